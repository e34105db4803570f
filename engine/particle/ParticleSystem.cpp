/*
 * Simulates the particles of one emitter. Settings are copied into the emitter, addParticle()
 * draws each particle's start values and per-second changes from them, and update() emits, ages
 * and moves the particles every step. Live particles sit in one unordered vector whose size never
 * exceeds the clamped capacity. Each particle remembers the origin it was emitted from, and
 * getDrawPosition() uses it to decide how far the particle follows a moving node. Once stopped and
 * empty, an emitter may take itself out of its parent.
 */
#include "engine/particle/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Random.h"

namespace e2d {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

ParticleSystem::ParticleSystem() = default;
ParticleSystem::~ParticleSystem() = default;

bool ParticleSystem::initWithTotalParticles(int count) {
    if (!Node::init()) return false;
    // Default settings have an emission rate of 0, so update() emits nothing until a rate is set.
    _s = ParticleSettings();
    setTotalParticles(count);
    // Read back after clamping: a request for 20000 stores 16384.
    _s.maxParticles = _totalParticles;
    _active = true;
    _elapsed = 0;
    _emitCounter = 0;
    return true;
}

bool ParticleSystem::initWithSettings(const ParticleSettings& settings) {
    if (!initWithTotalParticles(settings.maxParticles)) return false;
    setSettings(settings);
    return true;
}

void ParticleSystem::setSettings(const ParticleSettings& settings) {
    _s = settings;
    setTotalParticles(settings.maxParticles);
    // The position moves to the node and is zeroed here, since addParticle() adds it to each
    // particle and it would otherwise count twice.
    if (_sourcePositionCompatible) {
        setPosition(settings.sourcePosition);
        _s.sourcePosition = Vec2::ZERO;
    }
}

// Shrinking drops live particles from the end of the vector at once. The emission rate stays as it
// was.
void ParticleSystem::setTotalParticles(int count) {
    _totalParticles = std::clamp(count, 0, ParticleSettings::kMaxParticles);
    if (static_cast<int>(_particles.size()) > _totalParticles)
        _particles.resize(static_cast<size_t>(_totalParticles));
    _particles.reserve(static_cast<size_t>(_totalParticles));
    capacityChanged();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdateWithPriority(1);
}

Vec2 ParticleSystem::currentOrigin() const {
    switch (_positionType) {
        case PositionType::FREE:
            return convertToWorldSpace(Vec2::ZERO);
        case PositionType::RELATIVE:
            return _position;
        case PositionType::GROUPED:
            break;
    }
    return Vec2::ZERO;
}

// Cancels the node's own movement where the position type asks for it. For RELATIVE, a particle
// emitted at x 10 is shifted by -5 once the node stands at x 15, so it stays put in the parent.
Vec2 ParticleSystem::getDrawPosition(const Particle& p) const {
    switch (_positionType) {
        case PositionType::FREE:
            return p.pos + convertToNodeSpace(p.startPos);
        case PositionType::RELATIVE:
            return p.pos + (p.startPos - _position);
        case PositionType::GROUPED:
            break;
    }
    return p.pos;
}

// The order of the random draws is part of the behaviour: moving, adding or skipping one changes
// what a given seed produces. Braced lists evaluate left to right, which keeps the colour channels
// in order.
bool ParticleSystem::addParticle() {
    if (isFull()) return false;
    Particle p;
    p.timeToLive = std::max(0.0f, _s.life + _s.lifeVar * Random::minus1To1());
    p.pos.x = _s.sourcePosition.x + _s.posVar.x * Random::minus1To1();
    p.pos.y = _s.sourcePosition.y + _s.posVar.y * Random::minus1To1();
    p.startPos = currentOrigin();

    Color4F start{clamp01(_s.startColor.r + _s.startColorVar.r * Random::minus1To1()),
                  clamp01(_s.startColor.g + _s.startColorVar.g * Random::minus1To1()),
                  clamp01(_s.startColor.b + _s.startColorVar.b * Random::minus1To1()),
                  clamp01(_s.startColor.a + _s.startColorVar.a * Random::minus1To1())};
    Color4F end{clamp01(_s.endColor.r + _s.endColorVar.r * Random::minus1To1()),
                clamp01(_s.endColor.g + _s.endColorVar.g * Random::minus1To1()),
                clamp01(_s.endColor.b + _s.endColorVar.b * Random::minus1To1()),
                clamp01(_s.endColor.a + _s.endColorVar.a * Random::minus1To1())};
    p.color = start;
    // A particle without life changes nothing before it is removed at the next step.
    float inv = p.timeToLive > 0.0f ? 1.0f / p.timeToLive : 0.0f;
    // Changes are per second: red going from 1 to 0 over a life of 2 gives -0.5.
    p.deltaColor = {(end.r - start.r) * inv, (end.g - start.g) * inv, (end.b - start.b) * inv,
                    (end.a - start.a) * inv};

    p.size = std::max(0.0f, _s.startSize + _s.startSizeVar * Random::minus1To1());
    // With the sentinel, deltaSize stays 0 and no random number is drawn for the end size.
    if (_s.endSize != START_SIZE_EQUAL_TO_END_SIZE) {
        float endSize = std::max(0.0f, _s.endSize + _s.endSizeVar * Random::minus1To1());
        p.deltaSize = (endSize - p.size) * inv;
    }
    float startSpin = _s.startSpin + _s.startSpinVar * Random::minus1To1();
    float endSpin = _s.endSpin + _s.endSpinVar * Random::minus1To1();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) * inv;

    float a = (_s.angle + _s.angleVar * Random::minus1To1()) * kDegToRad;
    if (_s.mode == Mode::GRAVITY) {
        float s = _s.speed + _s.speedVar * Random::minus1To1();
        p.dir = Vec2(std::cos(a), std::sin(a)) * s;
        p.radialAccel = _s.radialAccel + _s.radialAccelVar * Random::minus1To1();
        p.tangentialAccel = _s.tangentialAccel + _s.tangentialAccelVar * Random::minus1To1();
        // Clockwise node degrees from the counter-clockwise direction of travel.
        if (_s.rotationIsDir) p.rotation = -std::atan2(p.dir.y, p.dir.x) * kRadToDeg;
    } else {
        float startRadius = _s.startRadius + _s.startRadiusVar * Random::minus1To1();
        float endRadius = _s.endRadius + _s.endRadiusVar * Random::minus1To1();
        // Tested after the draw, so the sentinel does not shift the random sequence here.
        if (_s.endRadius == START_RADIUS_EQUAL_TO_END_RADIUS) endRadius = startRadius;
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) * inv;
        p.angle = a;
        // Holds radians per second despite its name, matching p.angle.
        p.degreesPerSecond = (_s.rotatePerSecond + _s.rotatePerSecondVar * Random::minus1To1()) * kDegToRad;
    }
    _particles.push_back(p);
    return true;
}

// Live particles are kept. With an endless duration, getElapsed() reads -1 afterwards.
void ParticleSystem::stopSystem() {
    _active = false;
    _elapsed = _s.duration;
    _emitCounter = 0;
}

void ParticleSystem::resetSystem() {
    _active = true;
    _elapsed = 0;
    _emitCounter = 0;
    _particles.clear();
}

void ParticleSystem::update(float dt) {
    if (_active && _s.emissionRate > 0.0f) {
        // Seconds per particle. At 10 per second and a step of 0.25, two particles are emitted and
        // 0.05 carries over to the next step.
        float rate = 1.0f / _s.emissionRate;
        // No time is saved up while full, so freed places are not filled in a burst.
        if (!isFull()) _emitCounter += dt;
        while (!isFull() && _emitCounter > rate) {
            addParticle();
            _emitCounter -= rate;
        }
        _elapsed += dt;
        if (_s.duration != DURATION_INFINITY && _s.duration < _elapsed) stopSystem();
    } else if (_active && _s.duration != DURATION_INFINITY) {
        _elapsed += dt;
        if (_s.duration < _elapsed) stopSystem();
    }

    float flip = _s.yCoordFlipped == -1 ? -1.0f : 1.0f;
    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.0f) {
            // The last particle fills the gap and i stays, so the moved one gets its own step.
            // This makes removal cheap but does not keep the order.
            p = _particles.back();
            _particles.pop_back();
            continue;
        }
        if (_s.mode == Mode::GRAVITY) {
            Vec2 radial = p.pos.getNormalized();
            Vec2 tangential(-radial.y, radial.x);
            Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + _s.gravity;
            // Velocity changes before position, so the new velocity already acts in this step. The
            // flip touches only the vertical displacement, never p.dir.
            p.dir += accel * dt;
            p.pos.x += p.dir.x * dt;
            p.pos.y += p.dir.y * dt * flip;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // Rebuilt from angle and radius each step, not accumulated. Angle 0 at radius 10 lies
            // at x -10.
            p.pos.x = -std::cos(p.angle) * p.radius;
            p.pos.y = -std::sin(p.angle) * p.radius * flip;
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    // Runs after the removal loop, so the emitter can leave in the same step its last particle
    // dies.
    if (!_active && _particles.empty() && _autoRemoveOnFinish && _parent) {
        unscheduleUpdate();
        // The parent may hold the last reference; keep this node alive until the frame ends.
        retain();
        autorelease();
        removeFromParent();
    }
}

}  // namespace e2d
