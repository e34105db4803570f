// The arrival of a landed rocket on the home planet and the colonisation celebration.
#include <algorithm>

#include "Animate/ParticleConfig.h"
#include "Animate/ParticleConfigNode.h"
#include "Animate/SpineAnimation.h"
#include "Data/RocketHeadInfo.h"
#include "Effects/ShiningSprite.h"
#include "Flight/FlyingData.h"
#include "Frame/GamePlayScene.h"
#include "Planet/PlanetViewLayer.h"
#include "Planet/RocketLandView.h"
#include "Platform/AudioEffect.h"
#include "State/PlanetManageData.h"
#include "engine/action/Actions.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"

namespace {
// PlanetViewLayerScroller.cpp stops the fireworks through its own constant with this text, so the
// two must stay equal.
const char* const kFireworkStep = "PlanetViewLayer::fireworkStep";
const char* const kAddPeopleStep = "PlanetViewLayer::addPeopleStep";
const char* const kExhaust = "Particle/rocket/spout/base.plist";

// The head of the rocket that has just landed: the flight's own, else the one that stood on the
// planet it left.
RocketHeadInfo* landedRocketHead() {
    if (RocketHeadInfo* flown = FlyingData::getInstance()->getRocketInfo()) return flown;
    auto* manage = PlanetManageData::getInstance();
    PlanetData* from =
        manage->getLastLaunchPlanet() ? manage->getLastLaunchPlanet() : manage->getCurrentPlanet();
    if (from && from->getRocketInfo()) return from->getRocketInfo();
    return RocketHeadPool::getInstance()->findUnit(PlanetData::kDefaultRocketId);
}

// The static pointer outlives the call, so the config is retained once and kept. A failed read is
// remembered as null and not tried again.
ParticleConfig* exhaustConfig() {
    // Read once; the landing plays it every time.
    static ParticleConfig* config = [] {
        ParticleConfig* c = ParticleConfig::create(kExhaust);
        if (c) c->retain();
        return c;
    }();
    return config;
}
}  // namespace

// Starts the arrival: the planet grows from nothing in 1.6 seconds, then viewLandRocket() flies
// the rocket in. The view is created first because its constructor sets RocketLandView::instance,
// which the end of the flight uses.
void PlanetViewLayer::viewLand() {
    if (GamePlayScene::instance) GamePlayScene::instance->switchNewUI(RocketLandView::create());
    // The count is clamped while still 64 bits wide, so the narrowing cannot overflow. A negative
    // count becomes 0 and a huge one kStartPeopleToAdd.
    _peopleToAdd =
        int32_t(std::clamp<int64_t>(FlyingData::getInstance()->getPeopleOnFlight(), 0, kStartPeopleToAdd));
    const e2d::Size size = e2d::Director::getInstance()->getVisibleSize();
    const e2d::Vec2 origin = e2d::Director::getInstance()->getVisibleOrigin();
    _root->setPosition(origin);
    _root->setScale(0.0f);
    _inner->setPosition(size.width / 2.0f, size.height / 2.0f);
    _root->runAction(e2d::Sequence::create(e2d::EaseSineOut::create(e2d::ScaleTo::create(1.6f, 1.0f)),
                                           e2d::CallFunc::create([this] { viewLandRocket(); })));
}

void PlanetViewLayer::viewLandRocket() {
    if (!_planetHolder) return;
    e2d::Node* rocket = e2d::Node::create();
    RocketHeadInfo* head = landedRocketHead();
    RocketObjectInfo* part = head ? head->objectInfo.get() : nullptr;
    if (part) {
        if (ShiningSprite* body = ShiningSprite::create(part->frameMain)) {
            // The body is anchored at its bottom and the spout at its top, so the two meet at the
            // origin of the rocket node.
            body->setAnchorPoint(e2d::Vec2(0.5f, 0.0f));
            rocket->addChild(body, 2);
        }
        if (ShiningSprite* spout = ShiningSprite::create(part->frameSpout)) {
            spout->setAnchorPoint(e2d::Vec2(0.5f, 1.0f));
            rocket->addChild(spout, 2);
        }
    }
    ParticleConfigNode* exhaust = ParticleConfigNode::create(exhaustConfig());
    if (exhaust) {
        exhaust->setPositionType(e2d::ParticleSystem::PositionType::RELATIVE);
        rocket->addChild(exhaust, 3);
    }
    // The tilt matches the path: start, overshoot and resting place lie almost on one line through
    // the holder's origin, 30 degrees off the vertical. The distances are about 960 at the start,
    // 277 at the far point and 240 at rest.
    rocket->setRotation(-30.0f);
    rocket->setPosition(480.0f, -831.38f);
    _planetHolder->addChild(rocket, 5);
    _landedRocket = rocket;
    for (int i = 0; i < 6; ++i)
        _boardingSounds[i] = AudioEffect::getEffectByName("people_boarding_" + std::to_string(i + 1));

    // The rocket flies past its resting place, has its exhaust stopped, waits 0.24 seconds and
    // moves to z 0, behind siblings with a higher order. It then sinks back, and only after that
    // do the landing view and the people step start.
    rocket->runAction(e2d::Sequence::create(
        e2d::EaseSineOut::create(e2d::MoveTo::create(2.4f, e2d::Vec2(-138.0f, 240.0f))),
        e2d::CallFunc::create([exhaust] {
            if (!exhaust) return;
            exhaust->setAutoRemoveOnFinish(true);
            exhaust->stopSystem();
        }),
        e2d::DelayTime::create(0.24f), e2d::CallFunc::create([rocket] { rocket->setLocalZOrder(0); }),
        e2d::EaseSineIn::create(e2d::MoveTo::create(0.4f, e2d::Vec2(-120.0f, 207.8f))),
        e2d::CallFunc::create([this] {
            if (RocketLandView::instance) RocketLandView::instance->viewLanding();
            schedule([this](float dt) { addPeopleStep(dt); }, 0.3f, kAddPeopleStep);
        })));
}

// The flag plays "1" and "1-2" once each, then loops "2". The fireworks repeat every 0.1 seconds
// until their key is unscheduled, which goLaunchRocket() and a change of planet both do.
void PlanetViewLayer::viewColonizeSuccess() {
    if (_planetHolder) {
        if (SpineAnimation* flag = SpineAnimation::create("land/flag")) {
            flag->setPositionY(220.0f);
            flag->setAnimation(0, "1", false);
            flag->addAnimation(0, "1-2", false, 0.0f);
            flag->addAnimation(0, "2", true, 0.0f);
            _planetHolder->addChild(flag, 2);
        }
    }
    schedule([this](float dt) { fireworkStep(dt); }, 0.1f, kFireworkStep);
}
