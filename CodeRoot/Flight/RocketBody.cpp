/*
 * Runs one rocket stage through its burns, with scheduled steps that apply thrust each frame until
 * the time is used up. The launch burn ends by opening a tap window on RocketPushSwitch;
 * activePushPower then starts the stage's own burn, scaled by the progress it is given. When that
 * burn runs out, a delayed step has the head drop a body and prepare the next launch. A weld joint
 * ties the stage to the object above it until releaseTopObject cuts it.
 */
#include "Flight/RocketBody.h"

#include "Data/RocketBodyInfo.h"
#include "Flight/RocketFlyCache.h"
#include "Flight/RocketHead.h"
#include "Flight/RocketPushSwitch.h"
#include "engine/base/Random.h"

namespace {
const char* const kFirstStep = "RocketBody::pushPowerFirstStep";
const char* const kPushStep = "RocketBody::pushPowerStep";
const char* const kPushEnd = "RocketBody::delayPushPowerEnd";
}  // namespace

RocketBody* RocketBody::create(RocketBodyInfo* info) {
    auto* body = new RocketBody();
    if (!body->init(info)) {
        delete body;
        return nullptr;
    }
    body->autorelease();
    return body;
}

bool RocketBody::init(RocketBodyInfo* info) {
    if (!RocketObject::init() || !info || !info->objectInfo) return false;
    _pushPower = info->pushPower;
    _pushTime = info->pushTime;
    _remainingTime = info->pushTime;
    if (info->objectInfo->heightMain > 0) _height = static_cast<float>(info->objectInfo->heightMain);
    if (!buildObject(info->objectInfo.get())) {
        // A failed build may leave a body in the world, so it is removed before create deletes the
        // object.
        destroyBody();
        return false;
    }
    if (e2d::Node* container = RocketFlyCache::get().container) container->addChild(this, kZPart);
    scheduleLocationFix();
    return true;
}

void RocketBody::applyThrust() {
    if (!_body) return;
    _body->ApplyForceToCenter(thrustVector(_force), true);
}

void RocketBody::activePushPowerFirst() {
    viewSpoutLaunch();
    _remainingTime = kLaunchBurn;
    _force = _pushPower;
    // The launch burn leaves the stage unfired: its own timed burn follows the first window.
    schedule([this](float dt) { pushPowerFirstStep(dt); }, kFirstStep);
}

void RocketBody::pushPowerFirstStep(float dt) {
    _remainingTime -= dt;
    if (_remainingTime >= 0.0f) {
        applyThrust();
        return;
    }
    unschedule(kFirstStep);
    startPushPowerTimer();
}

void RocketBody::startPushPowerTimer() {
    if (RocketPushSwitch* pushSwitch = RocketPushSwitch::instance) {
        pushSwitch->setStage(this);
        pushSwitch->startTimer(_timer_length);
    }
    // Each further window of this stage is scaled again by kWindowShrink, even when there was no
    // switch to start.
    _timer_length *= kWindowShrink;
}

void RocketBody::activePushPower(float progress) {
    if (_head && _head->getBackBody() != this) _head->forceDropBody();
    // A stage burns only once: after the first burn starts, the state never returns to kNotFired
    // here.
    if (_burnState != kNotFired) return;
    // Progress scales both the time and the force. At 0.85 the stage pushes with 85% of its power
    // for 85% of its time, about 72% of the full effect.
    _remainingTime = _pushTime * progress;
    finishSpoutParticles();
    int rank = RocketPushSwitch::instance ? RocketPushSwitch::instance->getRank()
                                          : RocketPushSwitch::rankOf(progress);
    // The rank indexes spoutRanks, so a value outside the array falls back to 0.
    if (rank < 0 || rank >= ParticleCache::kRankCount) rank = 0;
    replaceSpoutParticles(_particle_cache.spoutRanks[rank].get());
    _burnState = kBurning;
    _force = _pushPower * progress;
    schedule([this](float dt) { pushPowerStep(dt); }, kPushStep);
}

void RocketBody::pushPowerStep(float dt) {
    _remainingTime -= dt;
    if (_remainingTime >= 0.0f) {
        applyThrust();
        return;
    }
    unscheduleLocationFix();
    unschedule(kPushStep);
    _burnState = kStopped;
    scheduleOnce([this](float delta) { delayPushPowerEnd(delta); }, kDropDelay, kPushEnd);
    viewSpoutFire();
}

void RocketBody::delayPushPowerEnd(float) {
    // The local copy lets the second call go ahead without reading _head again after the drop.
    RocketHead* head = _head;
    if (!head) return;
    head->dropBody(1);
    head->prepareNextLaunch();
}

// Ends the burn early without scheduling the delayed end, so no drop or next launch follows from
// it.
void RocketBody::stopPushPower() {
    if (_burnState != kBurning) return;
    finishSpoutParticles();
    _burnState = kStopped;
    unschedule(kPushStep);
}

void RocketBody::catchTopObject(RocketObject* top) {
    b2World* world = RocketFlyCache::get().world;
    if (!world || !_body || !top || !top->getBody()) return;
    b2WeldJointDef def;
    // The weld keeps the pose the two bodies have at this moment, so they must be in position
    // beforehand.
    def.Initialize(_body, top->getBody(), top->getBody()->GetPosition());
    _joint = world->CreateJoint(&def);
}

void RocketBody::releaseTopObject() {
    finishSpoutParticles();
    // Cancelling all three steps keeps a released stage from pushing on or making the head drop
    // another body.
    unschedule(kFirstStep);
    unschedule(kPushStep);
    unschedule(kPushEnd);
    unscheduleLocationFix();
    b2World* world = RocketFlyCache::get().world;
    if (!world || !_joint || !_body) {
        _joint = nullptr;
        return;
    }
    world->DestroyJoint(_joint);
    _joint = nullptr;
    int spin = e2d::Random::range(kSpinMin, kSpinMax);
    if (e2d::Random::range(0, 1) == 1) spin = -spin;
    if (_body->GetType() == b2_dynamicBody) {
        // The rotational inertia about the body's origin, as the impulse turns the body about it.
        const float inertia = _body->GetInertia();
        // Scaling by inertia gives large and small stages a similar spin. With the centre of mass
        // at the origin, a spin of 50 adds 0.5 radians per second.
        _body->ApplyAngularImpulse(static_cast<float>(spin) * 0.01f * inertia, true);
    }
}
