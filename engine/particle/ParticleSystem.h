#pragma once
// A particle emitter: emits, moves, colours, sizes and turns particles (gravity or radius mode) and
// removes them when their life ends. Drawing is ParticleSystemQuad's.
//
// The emitter runs from its per-frame update while it is in the running scene. Emission stops when
// the duration has passed or on stopSystem() ("let it finish": the live particles go on until they
// die); with auto-remove set, the emitter leaves its parent once it is stopped and empty. Every
// random draw goes through the engine's shared generator, in a fixed order, so a seed repeats a run.
//
// Position types: FREE particles stay where they were emitted in the world, RELATIVE ones stay in
// the parent's space, GROUPED ones move with the emitter.

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/particle/ParticleSettings.h"
#include "engine/scene/Node.h"

namespace e2d {

class ParticleSystem : public Node {
  public:
    using Mode = ParticleSettings::Mode;
    enum class PositionType { FREE, RELATIVE, GROUPED };
    static constexpr float DURATION_INFINITY = ParticleSettings::DURATION_INFINITY;
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = ParticleSettings::START_SIZE_EQUAL_TO_END_SIZE;
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS =
        ParticleSettings::START_RADIUS_EQUAL_TO_END_RADIUS;

    struct Particle {
        Vec2 pos;       // from the emission origin
        Vec2 startPos;  // the emission origin, in the space of the position type
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        // Gravity mode.
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
        // Radius mode.
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    };

    ParticleSystem();
    ~ParticleSystem() override;

    // Room for `count` particles (clamped to ParticleSettings::kMaxParticles), emitting for ever.
    virtual bool initWithTotalParticles(int count);
    // Takes every parameter; the source position becomes the node's position when source-position
    // compatibility is on (the default), the emitter's source position otherwise.
    virtual bool initWithSettings(const ParticleSettings& settings);
    void setSettings(const ParticleSettings& settings);
    const ParticleSettings& getSettings() const { return _s; }

    void onEnter() override;
    void update(float dt) override;

    // Emits one particle now; false when full.
    bool addParticle();
    void stopSystem();
    // Starts emitting again from the beginning, dropping live particles.
    void resetSystem();
    bool isActive() const { return _active; }
    bool isFull() const { return static_cast<int>(_particles.size()) >= _totalParticles; }
    int getParticleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& getParticles() const { return _particles; }
    // Where particle i is drawn, in the node's own space.
    Vec2 getDrawPosition(const Particle& particle) const;

    int getTotalParticles() const { return _totalParticles; }
    void setTotalParticles(int count);
    void setAutoRemoveOnFinish(bool remove) { _autoRemoveOnFinish = remove; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }
    void setPositionType(PositionType type) { _positionType = type; }
    PositionType getPositionType() const { return _positionType; }
    void setSourcePositionCompatible(bool compatible) { _sourcePositionCompatible = compatible; }
    bool isSourcePositionCompatible() const { return _sourcePositionCompatible; }
    float getElapsed() const { return _elapsed; }

    // Parameters, one by one.
    void setDuration(float d) { _s.duration = d; }
    float getDuration() const { return _s.duration; }
    void setEmitterMode(Mode mode) { _s.mode = mode; }
    Mode getEmitterMode() const { return _s.mode; }
    void setAngle(float v) { _s.angle = v; }
    void setAngleVar(float v) { _s.angleVar = v; }
    void setLife(float v) { _s.life = v; }
    void setLifeVar(float v) { _s.lifeVar = v; }
    float getLife() const { return _s.life; }
    void setEmissionRate(float rate) { _s.emissionRate = rate; }
    float getEmissionRate() const { return _s.emissionRate; }
    void setStartColor(const Color4F& c) { _s.startColor = c; }
    void setStartColorVar(const Color4F& c) { _s.startColorVar = c; }
    void setEndColor(const Color4F& c) { _s.endColor = c; }
    void setEndColorVar(const Color4F& c) { _s.endColorVar = c; }
    void setStartSize(float v) { _s.startSize = v; }
    void setStartSizeVar(float v) { _s.startSizeVar = v; }
    void setEndSize(float v) { _s.endSize = v; }
    void setEndSizeVar(float v) { _s.endSizeVar = v; }
    void setSourcePosition(const Vec2& p) { _s.sourcePosition = p; }
    const Vec2& getSourcePosition() const { return _s.sourcePosition; }
    void setPosVar(const Vec2& v) { _s.posVar = v; }
    void setStartSpin(float v) { _s.startSpin = v; }
    void setStartSpinVar(float v) { _s.startSpinVar = v; }
    void setEndSpin(float v) { _s.endSpin = v; }
    void setEndSpinVar(float v) { _s.endSpinVar = v; }
    void setGravity(const Vec2& g) { _s.gravity = g; }
    void setSpeed(float v) { _s.speed = v; }
    void setSpeedVar(float v) { _s.speedVar = v; }
    void setRadialAccel(float v) { _s.radialAccel = v; }
    void setRadialAccelVar(float v) { _s.radialAccelVar = v; }
    void setTangentialAccel(float v) { _s.tangentialAccel = v; }
    void setTangentialAccelVar(float v) { _s.tangentialAccelVar = v; }
    void setRotationIsDir(bool v) { _s.rotationIsDir = v; }
    void setStartRadius(float v) { _s.startRadius = v; }
    void setStartRadiusVar(float v) { _s.startRadiusVar = v; }
    void setEndRadius(float v) { _s.endRadius = v; }
    void setEndRadiusVar(float v) { _s.endRadiusVar = v; }
    void setRotatePerSecond(float v) { _s.rotatePerSecond = v; }
    void setRotatePerSecondVar(float v) { _s.rotatePerSecondVar = v; }
    void setBlendFunc(const BlendFunc& blend) { _s.blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _s.blendFunc; }
    void setYCoordFlipped(int flipped) { _s.yCoordFlipped = flipped; }

  protected:
    // The emission origin of a particle emitted now, in the space of the position type.
    Vec2 currentOrigin() const;
    // Storage for drawing, resized with the particle capacity.
    virtual void capacityChanged() {}

    ParticleSettings _s;
    std::vector<Particle> _particles;
    int _totalParticles = 0;
    float _emitCounter = 0;
    float _elapsed = 0;
    bool _active = true;
    bool _autoRemoveOnFinish = false;
    bool _sourcePositionCompatible = true;
    PositionType _positionType = PositionType::FREE;
};

}  // namespace e2d
