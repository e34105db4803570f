/*
 * Builds a rocket as one physics head on top of a list of stages and carries it through a single
 * flight. init builds and stacks the parts, startLaunch begins the per-frame height report and
 * fires the back stage, and stages then leave from the back of the list. forceDropBody, landRocket
 * and boomDelay shed a stage in the same order: stop its push, release the part it holds on top,
 * take it off the list, give back the reference. landRocket and boom are the two endings, and both
 * go through endFlight, whose flag shuts out the other.
 */
#include "Flight/RocketHead.h"

#include <algorithm>

#include "Data/RocketHeadInfo.h"
#include "Effects/EffectShake.h"
#include "Flight/FlightEffects.h"
#include "Flight/FlyingData.h"
#include "Flight/PeopleRefugee.h"
#include "Flight/RocketBody.h"
#include "Flight/RocketFlyCache.h"
#include "Flight/RocketFlyLayer.h"
#include "Flight/RocketLaunchFly.h"
#include "Flight/RocketPushSwitch.h"
#include "Platform/SdkStatistics.h"
#include "State/UserPropertyData.h"
#include "engine/action/Actions.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

RocketHead* RocketHead::instance = nullptr;

namespace {
// The timers are scheduled under these names, so that one can be stopped without touching the
// others.
const char* const kLocationUpdate = "RocketHead::locationUpdate";
const char* const kLandDelay = "RocketHead::landRocketDelay";
const char* const kBoomDelay = "RocketHead::boomDelay";
const char* const kCameraConfirm = "RocketHead::updateCameraConfirm";
const char* const kStreak = "RocketHead::streakStep";
constexpr float kHeadBoomDelay = 0.4f;
constexpr float kDiedPanelDelay = 3.6f;
constexpr int64_t kMaxRefugees = 32;
constexpr int kTutorialFlightStep = 2;
constexpr int kTutorialLandedStep = 3;

SdkStatistics::Params oneParam(const char* key, const std::string& value) {
    return SdkStatistics::Params{{key, value}};
}
}  // namespace

RocketHead* RocketHead::create(RocketHeadInfo* info, int stageCount) {
    auto* head = new RocketHead();
    if (!head->init(info, stageCount)) {
        // A failed init has already undone its own stages and body. The destructor run by this
        // delete also resets the instance pointer that the constructor set.
        delete head;
        return nullptr;
    }
    head->autorelease();
    return head;
}

RocketHead::RocketHead() {
    instance = this;
}

RocketHead::~RocketHead() {
    // Only stages still in the list are released here; destroyRocket empties the list first, so
    // none is released twice.
    for (RocketBody* body : _bodies)
        body->release();
    if (instance == this) instance = nullptr;
}

bool RocketHead::init(RocketHeadInfo* info, int stageCount) {
    if (!RocketObject::init() || !info || !info->objectInfo) return false;
    _timer_length = kFirstWindow;
    FlyingData::getInstance()->setRocketInfo(info);

    // The stages first: a head that cannot stand on any stage is no rocket.
    const size_t wanted = std::max<size_t>(1, stageCount > 0 ? static_cast<size_t>(stageCount) : 0);
    std::vector<RocketBody*> built;
    // A row that cannot be built is skipped and does not count. With two stages wanted and a bad
    // first row, the second and third rows are used.
    for (const auto& row : info->bodies) {
        if (built.size() >= wanted) break;
        if (RocketBody* body = RocketBody::create(row.get())) {
            // This reference belongs to the list and must be given back wherever a stage leaves
            // it.
            body->retain();
            body->setHead(this);
            built.push_back(body);
        }
    }
    // On failure the stages are still in the local list and _bodies is empty, so releasing them
    // here cannot clash with the destructor.
    if (built.empty() || !buildObject(info->objectInfo.get())) {
        for (RocketBody* body : built) {
            body->destroyBody();
            body->removeFromParent();
            body->release();
        }
        destroyBody();
        return false;
    }
    _bodies = std::move(built);
    if (e2d::Node* container = RocketFlyCache::get().container) container->addChild(this, kZPart);

    float stack = 0.0f;
    for (RocketBody* body : _bodies)
        stack += body->getHeight();
    _stackHeight = _cameraOffset = stack;
    setTransform(e2d::Vec2(0.0f, stack + kGroundLevel), 0.0f);
    // v is the height of the top edge of the next stage, counted from the ground. With stages 100
    // and 60 high the stack is 160: the head stands at 326, the first stage at 160 - 100 + 166 =
    // 226 and the second at 166, right on the ground level.
    float v = stack;
    RocketObject* above = this;
    for (RocketBody* body : _bodies) {
        body->setTransform(e2d::Vec2(0.0f, v - body->getHeight() + kGroundLevel), 0.0f);
        v -= body->getHeight();
        // Each stage holds the part directly above it, the first one the head itself, so letting
        // the back stage go takes one releaseTopObject on that stage.
        body->catchTopObject(above);
        body->followBody();
        above = body;
    }
    _bodies.back()->viewSpoutOnly();

    schedule([this](float dt) { updateCameraConfirm(dt); }, kCameraConfirm);
    scheduleLocationFix();
    // The trail of the flight is drawn by the exhaust; the streak step stays empty.
    schedule([](float) {}, kStreak);
    followBody();
    return true;
}

void RocketHead::startLaunch() {
    // A second call, or one after the end of the flight, does nothing. landRocket in turn refuses
    // to work until _launched is set here.
    if (_launched || _flightEnded) return;
    _launched = true;
    schedule([this](float dt) { locationUpdate(dt); }, kLocationUpdate);
    if (RocketBody* back = getBackBody()) back->activePushPowerFirst();
}

void RocketHead::locationUpdate(float) {
    // The cast drops the fraction, so the height is reported in whole units.
    FlyingData::getInstance()->updateLocation(static_cast<int64_t>(getRocketLocationY()));
}

float RocketHead::getRocketSpeedY() const {
    return _body ? _body->GetLinearVelocity().y : 0.0f;
}

float RocketHead::getRocketLocationY() const {
    return _body ? getPositionY() : 0.0f;
}

RocketBody* RocketHead::getBackBody() const {
    return _bodies.empty() ? nullptr : _bodies.back();
}

void RocketHead::activePushPower(float progress) {
    if (RocketBody* back = getBackBody()) back->activePushPower(progress);
}

void RocketHead::prepareNextLaunch() {
    if (_flightEnded || _bodies.size() < 2) return;
    // The back stage is the one burning, so the next to fire is the one before it: index 1 of
    // three stages. The size check above keeps the subtraction from wrapping round.
    _bodies[_bodies.size() - 2]->startPushPowerTimer();
}

void RocketHead::dropBody(size_t count) {
    // The count guards against repeated requests: after dropBody(3) has dropped a stage two are
    // left, and a second dropBody(3) does nothing.
    if (_bodies.size() == count) forceDropBody();
}

// The list must not be empty. Only the list and the stack height change here; the callers handle
// spout and release animation, and the list's reference passes to them. The height is held at zero
// or above against rounding in the float sums.
RocketBody* RocketHead::detachBackBody() {
    RocketBody* back = _bodies.back();
    _bodies.pop_back();
    _stackHeight = std::max(0.0f, _stackHeight - back->getHeight());
    return back;
}

void RocketHead::forceDropBody() {
    if (_bodies.empty()) return;
    flight_fx::playSound("rocket_disjointed");
    RocketBody* back = getBackBody();
    back->stopPushPower();
    back->releaseTopObject();
    detachBackBody();
    if (_bodies.empty()) {
        FlyingData::getInstance()->clearBestView();
        // With the last stage gone the head flies on alone until this timer fires. If the rocket
        // explodes in the meantime, landRocket sees the ended flight and returns.
        schedule([this](float dt) { landRocketDelay(dt); }, kLandingDelay, kLandDelay);
        viewSpout();
        playRelease();
    } else {
        _bodies.back()->viewSpoutOnly();
        _bodies.back()->playRelease();
    }
    // Released last, since the pointer is used above after the stage has left the list.
    back->release();
}

void RocketHead::landRocketDelay(float) {
    unschedule(kLandDelay);
    landRocket();
}

std::string RocketHead::heightBucket(int64_t height) {
    // Whole division finds the lower edge: 45000 / 20000 is 2, giving "40000~60000". A negative
    // height falls into the first bucket.
    const int64_t bucket = std::max<int64_t>(0, height / 20000) * 20000;
    if (bucket > 140000) return std::to_string(bucket) + "~";
    return std::to_string(bucket) + "~" + std::to_string(bucket + 20000);
}

void RocketHead::endFlight() {
    // The flag is set before the panel is told, so a landing or explosion asked for from its
    // callback is already refused.
    _flightEnded = true;
    FlyingData::getInstance()->clearBestView();
    if (RocketLaunchFly* panel = RocketLaunchFly::instance)
        if (panel->onFlightEnd) panel->onFlightEnd();
}

void RocketHead::landRocket() {
    // A rocket that has exploded, or already landed, lands no more.
    if (_flightEnded || !_launched) return;
    FlyingData* flying = FlyingData::getInstance();
    flying->uploadBestScore();
    UserPropertyData* user = UserPropertyData::getInstance();
    // A landing moves the tutorial on from step 2 to step 3 and stores it; an explosion does not
    // pass through here.
    if (user->getGuide() == kTutorialFlightStep) {
        user->setGuide(kTutorialLandedStep);
        user->saveData();
    }
    SdkStatistics* stats = SdkStatistics::getInstance();
    stats->logEvent("SuccessFlight", oneParam("number", "number"), 0);
    stats->logEvent("FlyingHight", oneParam("hight", heightBucket(flying->getCurrentHeight())), 0);
    flying->saveData();
    if (RocketPushSwitch* pushSwitch = RocketPushSwitch::instance) {
        // The switch is given no stage before the loop below releases them.
        pushSwitch->setStage(nullptr);
        pushSwitch->effectPressed();
    }
    _landed = true;
    if (RocketLaunchFly* panel = RocketLaunchFly::instance) panel->hideDown();
    endFlight();
    unschedule(kLocationUpdate);
    unschedule(kLandDelay);

    // Stages are left when the landing is forced by the button, and all of them come off in this
    // one call, bottom first. After the timed landing the list is empty, and the push and the
    // shake are skipped too.
    if (!_bodies.empty()) {
        while (!_bodies.empty()) {
            RocketBody* back = getBackBody();
            back->viewSpoutOnly();
            back->stopPushPower();
            back->releaseTopObject();
            detachBackBody();
            if (!_bodies.empty())
                _bodies.back()->playRelease();
            else
                playRelease();
            back->release();
        }
        viewSpout();
        if (_body) {
            const b2Vec2 v = _body->GetLinearVelocity();
            // The head gets 2 m/s of extra upward speed and keeps its sideways speed. Waking the
            // body makes sure the new speed acts even if it was asleep.
            _body->SetLinearVelocity(b2Vec2(v.x, v.y + 2.0f));
            _body->SetAwake(true);
        }
        flight_fx::screenEffect(EffectBoomShake::create());
    }
    if (RocketFlyLayer* layer = RocketFlyLayer::instance) layer->startLand();
}

void RocketHead::boom() {
    if (_flightEnded) return;
    SdkStatistics* stats = SdkStatistics::getInstance();
    stats->logEvent("DieFlight", oneParam("number", "number"), 0);
    // The number of stages is logged before boomDelay starts to empty the list.
    stats->logEvent("DieFlightBody", oneParam("number", std::to_string(_bodies.size())), 0);
    _exploded = true;
    endFlight();
    unscheduleLocationFix();
    for (RocketBody* body : _bodies)
        body->unscheduleLocationFix();
    if (_bodies.empty())
        playBoom();
    else
        boomDelay(0.0f);
}

// Blows up one part per call and books the next call 0.1 to 0.3 seconds later. With two stages
// there are three calls: the bottom stage at once from boom, then the upper stage, then the head
// when the list is found empty.
void RocketHead::boomDelay(float) {
    if (_bodies.empty()) {
        _boomDelay = kHeadBoomDelay;
        playBoom();
        return;
    }
    RocketBody* back = getBackBody();
    back->stopPushPower();
    back->releaseTopObject();
    detachBackBody();
    back->playBoom();
    if (_bodies.empty()) {
        playRelease();
        unscheduleLocationFix();
    } else {
        _bodies.back()->playRelease();
    }
    back->release();
    scheduleOnce([this](float dt) { boomDelay(dt); },
                 static_cast<float>(e2d::Random::range(100, 300)) * 0.001f, kBoomDelay);
}

void RocketHead::onBoom() {
    flight_fx::playOneOf({"rocket_boom_1", "rocket_boom_2"});
    FlyingData* flying = FlyingData::getInstance();
    flying->uploadBestScore();
    flying->saveData();
    unschedule(kLocationUpdate);
    flight_fx::screenEffect(EffectDeathShake::create());

    const float vy = _body ? _body->GetLinearVelocity().y : 0.0f;
    // At most 32 figures are thrown out however many people are on board, while create is still
    // given the full number.
    const int64_t people = std::min(flying->getPeopleOnFlight(), kMaxRefugees);
    const e2d::Vec2 at = getPosition();
    for (int64_t i = 0; i < people; ++i) {
        PeopleRefugee* refugee = PeopleRefugee::create(flying->getPeopleOnFlight());
        if (!refugee) continue;
        refugee->setTransform(at + e2d::Vec2(static_cast<float>(e2d::Random::range(-8, 8)),
                                             static_cast<float>(e2d::Random::range(-8, 8))),
                              static_cast<float>(e2d::Random::range(0, 359)));
        // The figures keep the vertical speed of the head and start without sideways speed.
        if (b2Body* body = refugee->getBody()) body->SetLinearVelocity(b2Vec2(0.0f, vy));
        refugee->followBody();
    }
    if (RocketLaunchFly* panel = RocketLaunchFly::instance) panel->startRoleEffect();
    // The speed is turned from metres into scene units and reversed: a head rising at 5 m/s gives
    // a push of -5 times kUnitsPerMetre.
    if (RocketFlyLayer* layer = RocketFlyLayer::instance)
        layer->pushScreenBySpeed(e2d::Vec2(0.0f, -PhysicsObject::kUnitsPerMetre * vy));

    // The died panel comes on its own timer: the head is gone by then.
    if (e2d::Scene* scene = e2d::Director::getInstance()->getRunningScene()) {
        e2d::Node* timer = e2d::Node::create();
        scene->addChild(timer);
        timer->runAction(e2d::Sequence::create(e2d::DelayTime::create(kDiedPanelDelay),
                                               e2d::CallFunc::create([] {
                                                   // The panel is looked up when the timer fires and
                                                   // not captured now, because it may be gone after the
                                                   // 3.6 seconds.
                                                   if (RocketLaunchFly* panel = RocketLaunchFly::instance)
                                                       panel->showDied();
                                               }),
                                               e2d::RemoveSelf::create()));
    }
}

void RocketHead::updateCameraConfirm(float dt) {
    if (_cameraOffset > _stackHeight) {
        // Closes a share of the gap each frame, so the view glides after a stage drop. With an
        // offset of 160, a stack of 100 and dt 0.05 the share is 0.1 and the offset becomes 154.
        // The clamp keeps a long frame from overshooting.
        _cameraOffset -= (_cameraOffset - _stackHeight) * std::clamp(2.0f * dt, 0.0f, 1.0f);
        _cameraOffset = std::max(_cameraOffset, _stackHeight);
    }
}

const e2d::Vec2& RocketHead::getCameraConfirm() {
    // The result is a reference to a member, which the next call overwrites. A head at 326 with an
    // offset of 160 gives 166, the foot of the stack.
    _cameraTarget = e2d::Vec2(getPositionX(), getPositionY() - _cameraOffset);
    return _cameraTarget;
}

void RocketHead::destroyRocket() {
    // All holds are let go before the first body is destroyed. In a single pass the second stage
    // would have to release the first one after its body had gone.
    for (RocketBody* body : _bodies)
        body->releaseTopObject();
    for (RocketBody* body : _bodies) {
        body->destroyBody();
        body->removeFromParent();
        body->release();
    }
    _bodies.clear();
    destroyBody();
    // Must stay last, because leaving the parent may drop the final reference and delete this
    // head.
    removeFromParent();
}
