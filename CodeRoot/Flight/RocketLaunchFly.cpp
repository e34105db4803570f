/*
 * Builds the panel shown during a flight and keeps it in step with the rocket. init lays out three
 * sliding groups and registers callbacks, and from then on the data comes to the panel: onLocation
 * updates score, meter and pointer and offers the land button, onRecord shows the banner, and
 * flightEnded takes the button away. After an explosion startRoleEffect keeps voices playing and
 * showDied brings in the exit buttons, which leave through RocketFlyLayer. The callbacks capture
 * this panel, so onExit has to reset those held by FlyingData.
 */
#include "Flight/RocketLaunchFly.h"

#include <algorithm>

#include "Animate/FrameAnimation.h"
#include "Effects/EffectFadeList.h"
#include "Effects/RenderViewNode.h"
#include "Effects/RenderViewSprite.h"
#include "Effects/ShiningSprite.h"
#include "Flight/FlightPages.h"
#include "Flight/FlightPanelFrame.h"
#include "Flight/FlightUi.h"
#include "Flight/FlyingData.h"
#include "Flight/RocketFlyLayer.h"
#include "Flight/RocketHead.h"
#include "Flight/RocketPushSwitch.h"
#include "Platform/AudioEffect.h"
#include "Platform/AudioMusic.h"
#include "Platform/SdkStatistics.h"
#include "State/PlanetManageData.h"
#include "State/UserPropertyData.h"
#include "UI/ItemButtonLightScale.h"
#include "UI/SmartLabel.h"
#include "engine/action/Actions.h"
#include "engine/base/Random.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/platform/KeyCodes.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

RocketLaunchFly* RocketLaunchFly::instance = nullptr;

namespace {
const char* const kShowUpDelay = "RocketLaunchFly::showUpDelay";
const char* const kRoleEffect = "RocketLaunchFly::roleEffect";
// Meter units per unit of distance: a planet at 100000 sits at 560 on the meter.
constexpr float kMeterScale = 0.0056f;
constexpr int kTutorialFlightStep = 2;

e2d::Size visibleSize() {
    return e2d::Director::getInstance()->getVisibleSize();
}

}  // namespace

RocketLaunchFly* RocketLaunchFly::create() {
    return e2d::createAutoreleased<RocketLaunchFly>();
}

RocketLaunchFly::RocketLaunchFly() {
    instance = this;
}

RocketLaunchFly::~RocketLaunchFly() {
    if (_keyListener) _keyListener->release();
    // A newer panel may already have registered itself, and its pointer must survive the end of
    // this one.
    if (instance == this) instance = nullptr;
}

uint8_t RocketLaunchFly::scoreOpacity(int64_t height) {
    // The early return keeps the subtraction from going negative: a height of 700 would give -45,
    // which wraps to 211 in eight bits. Above the limit opacity grows by one per unit, so 800
    // gives 55.
    if (height <= 744) return 0;
    return static_cast<uint8_t>(std::min<int64_t>(height - 745, 255));
}

bool RocketLaunchFly::init() {
    if (!e2d::Node::init()) return false;
    _frame = std::make_unique<FlightPanelFrame>();
    _frame->init(this);
    const e2d::Size size = visibleSize();
    const float w = size.width;
    const float h = size.height;

    // Each group has a position at its screen edge and a second one further out: the bottom group
    // lies at y 0 or at y -172.
    _bottom = _frame->addGroup(e2d::Vec2(0, 0), e2d::Vec2(0, -172));
    _right = _frame->addGroup(e2d::Vec2(w, 0), e2d::Vec2(w + 172, 0));
    _top = _frame->addGroup(e2d::Vec2(0, h), e2d::Vec2(0, h + 96));

    _scoreLabel = SmartLabel::create("rocket_fly_score", "");
    if (_scoreLabel) {
        _scoreLabel->viewNumber(0);
        // The origin of the top group is the upper screen edge, so its children have negative
        // heights; this one is 72 units below the edge.
        _scoreLabel->setPosition(w / 2.0f, -72.0f);
        _scoreLabel->setOpacity(0);
        _top->addChild(_scoreLabel);
    }
    _recordNode = e2d::Node::create();
    // The node's opacity follows the height while the label's own follows the record, and
    // cascading combines the two. A record set low down therefore stays unseen until the score
    // appears.
    _recordNode->setCascadeOpacityEnabled(true);
    _recordNode->setPosition(w / 2.0f, -118.0f);
    _recordNode->setOpacity(0);
    _top->addChild(_recordNode);
    _recordLabel = SmartLabel::create("rocket_fly_record", "ui/launch/new_record");
    if (_recordLabel) {
        _recordLabel->setVisible(false);
        _recordNode->addChild(_recordLabel);
    }

    _landButton = flight_ui::iconButton("button/icon/land.png");
    if (_landButton) {
        _landButton->setPosition(w / 2.0f, 90.0f);
        // The button starts transparent, hidden and locked. onLocation has to undo all three when
        // it offers the landing.
        _landButton->setOpacity(0);
        _landButton->setVisible(false);
        _landButton->lockButton();
        _landButton->setReleasedCallback([this] { forceLanding(); });
        _bottom->addChild(_landButton);
        _landGuide = flight_ui::guidePointer();
        if (_landGuide) {
            _landGuide->setVisible(false);
            _landButton->addChild(_landGuide);
        }
    }
    buildMeter();

    _pushSwitch = RocketPushSwitch::create();
    // The flight cannot be flown without its switch.
    if (!_pushSwitch) return false;
    _pushSwitch->updateRankRewards();
    _pushSwitch->setPosition(w * 0.233f, h / 2.0f);
    addChild(_pushSwitch);

    // The head calls this through the panel's instance pointer, from endFlight, for a landing as
    // well as an explosion.
    onFlightEnd = [this] { flightEnded(); };
    FlyingData* flying = FlyingData::getInstance();
    flying->setLocationCallback(
        [this](int64_t height, int64_t distance, int64_t index) { onLocation(height, distance, index); });
    flying->setRecordCallback([this](int64_t height) { onRecord(height); });

    _keyListener = e2d::EventListenerKeyboard::create();
    // The panel's own reference keeps the listener valid until the destructor, past its removal
    // from the dispatcher in onExit.
    _keyListener->retain();
    _keyListener->onKeyPressed = [this](e2d::EventKeyboard::KeyCode code, e2d::Event*) {
        if (static_cast<int>(code) == e2d::keycode::BACK) onBack();
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_keyListener, this);

    // Even a zero delay waits for the scheduler, so the slide starts after init has returned.
    scheduleOnce([this](float dt) { showUpDelay(dt); }, 0.0f, kShowUpDelay);
    return true;
}

// Draws the planets into a separate view and shows that view through a sprite with a fading
// effect. A part that cannot be created ends the work early and leaves its pointers null, which
// the other methods check; the panel works on without a meter.
void RocketLaunchFly::buildMeter() {
    const e2d::Size size = visibleSize();
    _meterView = RenderViewNode::create(128, 1024, e2d::PixelFormat::RGBA8888);
    if (!_meterView) return;
    addChild(_meterView, 0);
    _meterSprite = RenderViewSprite::create(_meterView);
    if (!_meterSprite) return;
    _meterSprite->setEffect(EffectFadeList::create());
    _meterSprite->setAnchorPoint(e2d::Vec2(0.5f, 0.0f));
    // The anchor is at the bottom centre, so starting 512 units below the middle of the screen
    // centres a picture 1024 high.
    _meterSprite->setPosition(64.0f, size.height / 2.0f - 512.0f);
    _meterSprite->setOpacity(0);
    _bottom->addChild(_meterSprite);
    _frame->addFading(_meterSprite);

    _meterContent = e2d::Node::create();
    _meterContent->setPosition(42.0f, 0.0f);
    _meterView->addChild(_meterContent);
    PlanetManageData* economy = PlanetManageData::getInstance();
    PlanetPool::getInstance()->forEach([&](PlanetInfo* info) {
        PlanetData* planet = economy->getPlanetData(info);
        if (!planet) return;
        e2d::Node* marker = e2d::Node::create();
        marker->setPosition(0.0f, static_cast<float>(info->location) * kMeterScale);
        if (planet->isFind()) {
            if (e2d::Sprite* icon = e2d::Sprite::createWithSpriteFrameName(info->getLittleIconName())) {
                // Each icon turns at its own random speed, up to 120 degrees a second in either
                // direction.
                icon->runAction(e2d::RepeatForever::create(
                    e2d::RotateBy::create(1.0f, static_cast<float>(e2d::Random::range(-120, 120)))));
                marker->addChild(icon);
            }
            // The flag marks the home planet and colonised ones. A planet not yet found gets a
            // neutral icon in place of its own.
            if (info->type == PlanetInfo::Home || planet->isColonized())
                if (e2d::Sprite* flag = e2d::Sprite::createWithSpriteFrameName("ui/planet/flag_0.png"))
                    marker->addChild(flag, 1);
        } else if (e2d::Sprite* none = e2d::Sprite::createWithSpriteFrameName("ui/planet/little/none.png")) {
            marker->addChild(none);
        }
        _meterContent->addChild(marker, 1);
        // The markers are kept in the order the pool is walked, and onLocation picks one by index.
        _markers.push_back(marker);
    });
    _planetPointer = FrameAnimation::create("scene/planet_pointer");
    if (_planetPointer) {
        _planetPointer->playAnimationLoop(0.0f);
        if (!_markers.empty()) _planetPointer->setPosition(_markers.front()->getPosition());
        _meterContent->addChild(_planetPointer, 2);
    }
    // Shifts the content so that the base distance lies at y 256 of the view. For 50000 the
    // content moves to 256 - 280 = -24, and a marker at 280 then shows at 256. onLocation repeats
    // this with the current distance.
    _meterContent->setPositionY(
        256.0f - static_cast<float>(FlyingData::getInstance()->getPlanetBaseDistance()) * kMeterScale);
}

void RocketLaunchFly::showUpDelay(float) {
    unschedule(kShowUpDelay);
    showUp();
}

void RocketLaunchFly::showUp() {
    _frame->slide(true);
}

void RocketLaunchFly::hideDown() {
    // The panel is hidden in the callback of the slide, because hiding it at once would cut the
    // movement off.
    _frame->slide(false, [this] { setVisible(false); });
}

void RocketLaunchFly::onLocation(int64_t height, int64_t distance, int64_t index) {
    const uint8_t opacity = scoreOpacity(height);
    if (_scoreLabel) {
        _scoreLabel->setOpacity(opacity);
        // The label is given a 32-bit number, so a larger height is held at the limit and does not
        // wrap round.
        _scoreLabel->viewNumber(static_cast<int32_t>(std::clamp<int64_t>(height, INT32_MIN, INT32_MAX)));
    }
    _recordNode->setOpacity(opacity);

    bool offered = true;
    if (UserPropertyData::getInstance()->getGuide() == kTutorialFlightStep) {
        // In the tutorial step the landing is offered only while the index is 1; otherwise the
        // index does not matter. The pointer is a child of the button, so making it visible early
        // shows nothing until the button itself appears.
        offered = index == 1;
        if (offered && _landGuide) _landGuide->setVisible(true);
    }
    // Once the flight has ended the button never comes back.
    if (_landButton && !_flightEnded && !_landOffered && offered && height > kLandButtonHeight) {
        _landOffered = true;
        _landButton->setVisible(true);
        _landButton->unlockButton();
        _landButton->runAction(e2d::FadeTo::create(0.32f, 255));
    }
    if (_meterContent) _meterContent->setPositionY(256.0f - static_cast<float>(distance) * kMeterScale);
    // The sign is tested before the cast, since a negative index would turn into a huge one. An
    // index without a marker leaves the pointer where it was.
    if (_planetPointer && index >= 0 && static_cast<size_t>(index) < _markers.size())
        _planetPointer->setPosition(_markers[static_cast<size_t>(index)]->getPosition());
}

void RocketLaunchFly::onRecord(int64_t) {
    if (!_recordLabel) return;
    _recordLabel->setVisible(true);
    // Every report starts the fade again from transparent.
    _recordLabel->setOpacity(0);
    _recordLabel->runAction(e2d::FadeTo::create(0.24f, 255));
}

void RocketLaunchFly::flightEnded() {
    _flightEnded = true;
    if (_landButton) {
        // A button never offered is made visible here too, but its opacity is still 0, so nothing
        // flashes up. Stopping its actions ends a fade-in that may be under way and would work
        // against this fade-out.
        _landButton->setVisible(true);
        _landButton->lockButton();
        _landButton->stopAllActions();
        _landButton->runAction(e2d::Sequence::create(e2d::FadeTo::create(0.32f, 0), e2d::Hide::create()));
    }
    if (_meterSprite) {
        _meterSprite->stopAllActions();
        _meterSprite->runAction(e2d::FadeTo::create(0.32f, 0));
    }
}

void RocketLaunchFly::forceLanding() {
    if (_flightEnded) return;
    RocketHead* head = RocketHead::instance;
    // The head's own flag is checked as well, so that a press is counted only for a flight still
    // running.
    if (!head || head->isFlightEnded()) return;
    // This comes back into the panel before it returns: landRocket calls endFlight, which runs
    // flightEnded and locks the button.
    head->landRocket();
    SdkStatistics::getInstance()->logEvent("force_land", SdkStatistics::emptyMap, 0);
    UserPropertyData::getInstance()->addDailyCount(UserPropertyData::kForceLand);
}

void RocketLaunchFly::functionLaunch() {
    hideDown();
    // The layer does the actual leaving; without one the panel just slides away.
    if (RocketFlyLayer* layer = RocketFlyLayer::instance) layer->backToLaunch();
}

void RocketLaunchFly::functionScroller() {
    hideDown();
    if (RocketFlyLayer* layer = RocketFlyLayer::instance) layer->backToUniverse();
}

void RocketLaunchFly::startRoleEffect() {
    _roleVoices.clear();
    // The list holds references, so the voices stay loaded between plays. An entry may be null,
    // which roleEffect checks before playing.
    for (const char* name : {"people_daddy", "people_help", "people_mammy", "people_plase"})
        _roleVoices.emplace_back(AudioEffect::getEffectByName(name));
    // The first voice comes after 2 to 6 seconds, the later ones 2 to 5 seconds apart.
    scheduleOnce([this](float dt) { roleEffect(dt); }, static_cast<float>(e2d::Random::range(20, 60)) * 0.1f,
                 kRoleEffect);
}

void RocketLaunchFly::roleEffect(float) {
    unschedule(kRoleEffect);
    if (!_roleVoices.empty()) {
        const int pick = e2d::Random::range(0, static_cast<int>(_roleVoices.size()) - 1);
        if (AudioEffect* voice = _roleVoices[static_cast<size_t>(pick)].get()) voice->playEffect();
    }
    // Each run books the next under the same key, which makes an endless loop with uneven gaps. It
    // goes on even when a pick had no voice to play.
    scheduleOnce([this](float dt) { roleEffect(dt); }, static_cast<float>(e2d::Random::range(20, 50)) * 0.1f,
                 kRoleEffect);
}

bool RocketLaunchFly::isRoleEffectRunning() const {
    return isScheduled(kRoleEffect);
}

void RocketLaunchFly::showDied() {
    // The panel is built once; a second call would add another pair of buttons.
    if (_diedShown) return;
    _diedShown = true;
    if (AudioMusic* music = AudioMusic::rebuildInstance("rocket_boom")) music->playMusic(true);
    const float w = visibleSize().width;
    _right->stopAllActions();
    _right->runAction(e2d::EaseSineOut::create(e2d::MoveTo::create(0.4f, e2d::Vec2(w + 172, 0))));
    // Ends any slide still moving the group, which would compete with the sequence started below.
    _bottom->stopAllActions();

    _scrollerButton = flight_ui::iconButton("button/icon/planet.png");
    _relaunchButton = flight_ui::iconButton("button/icon/rocket.png");
    for (ItemButtonLightScale* button : {_scrollerButton, _relaunchButton}) {
        if (!button) continue;
        // Both buttons stay locked and hidden until reveal runs, so neither can be pressed while
        // the group is sliding out.
        button->lockButton();
        button->setVisible(false);
        _bottom->addChild(button);
    }
    if (_scrollerButton) {
        _scrollerButton->setPosition(w / 2.0f - 128.0f, 50.0f);
        _scrollerButton->setReleasedCallback([this] { functionScroller(); });
    }
    if (_relaunchButton) {
        _relaunchButton->setPosition(w / 2.0f + 128.0f, 50.0f);
        _relaunchButton->setReleasedCallback([this] { functionLaunch(); });
    }

    // Without a colonised planet there is no planet list to go to: the tutorial is set back to 0
    // and stored, and the relaunch button moves to the middle as the only way out.
    const bool colonised = PlanetManageData::getInstance()->getColonizePlanets() > 0;
    if (!colonised) {
        UserPropertyData* user = UserPropertyData::getInstance();
        user->setGuide(0);
        user->saveData();
        if (_relaunchButton) _relaunchButton->setPositionX(w / 2.0f);
    }
    // Runs later from the action sequence, so it takes copies of this and colonised and no
    // references to locals.
    auto reveal = [this, colonised] {
        if (colonised && _scrollerButton) {
            _scrollerButton->unlockButton();
            _scrollerButton->setVisible(true);
        }
        if (_relaunchButton) {
            _relaunchButton->unlockButton();
            _relaunchButton->setVisible(true);
        }
        if (colonised && FlyingData::getInstance()->getPeopleOnFlight() >= kRescuePeople)
            flight_pages::openRescuePage();
    };
    // The group drops out of view, the buttons are switched on at the lowest point, and it rises
    // to y 172. The buttons sit at 50 inside the group and so end at 222.
    _bottom->runAction(
        e2d::Sequence::create(e2d::EaseSineOut::create(e2d::MoveTo::create(0.4f, e2d::Vec2(0, -172))),
                              e2d::CallFunc::create(reveal),
                              e2d::EaseSineOut::create(e2d::MoveTo::create(0.4f, e2d::Vec2(0, 172)))));
}

void RocketLaunchFly::onBack() {
    // The back key works only on the died panel and not while a page is open. It prefers the
    // planet list and falls back to the relaunch; before reveal both are locked, so it does
    // nothing.
    if (!_diedShown || flight_pages::pageOpen()) return;
    if (_scrollerButton && _scrollerButton->isVisible() && !_scrollerButton->isLocked())
        functionScroller();
    else if (_relaunchButton && _relaunchButton->isVisible() && !_relaunchButton->isLocked())
        functionLaunch();
}

void RocketLaunchFly::onExit() {
    // The callbacks go first, so that no height report reaches a panel that is being taken down.
    FlyingData::getInstance()->resetCallbacks();
    _frame->removeBlocker();
    if (_keyListener) getEventDispatcher()->removeEventListener(_keyListener);
    e2d::Node::onExit();
}
