/*
 * Runs one timing window at a time and turns the moment of the tap into thrust, gold and feedback.
 * startTimer opens the window, timerUpdate advances it each frame through setProgress, and it ends
 * in either effectPressed or effectFailed. Both check and clear _running first, so a window is
 * settled only once. The stage handed over by setStage must be in place before the tap, and
 * updateRankRewards must have run for gold to be paid. The guided window adds a pause in which the
 * timer and physics stand still until the player taps.
 */
#include "Flight/RocketPushSwitch.h"

#include <algorithm>
#include <cmath>

#include "Animate/FrameAnimation.h"
#include "Effects/EffectShake.h"
#include "Effects/ShiningSprite.h"
#include "Flight/FlightEffects.h"
#include "Flight/FlightPages.h"
#include "Flight/RocketBody.h"
#include "Flight/RocketFlyCache.h"
#include "Flight/RocketFlyLayer.h"
#include "Flight/RocketHead.h"
#include "Platform/AudioEffect.h"
#include "Platform/SdkStatistics.h"
#include "State/PlanetManageData.h"
#include "State/UserPropertyData.h"
#include "UI/ItemProgressCircle.h"
#include "UI/NumberFormat.h"
#include "UI/SmartLabel.h"
#include "engine/action/Actions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/platform/KeyCodes.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

// Points to the switch created last; the destructor clears it only if it still refers to the
// object being destroyed, so a newer switch keeps its place.
RocketPushSwitch* RocketPushSwitch::instance = nullptr;

namespace {
const char* const kTimerUpdate = "RocketPushSwitch::timerUpdate";
// This table and the two below are indexed by Rank, so their order has to follow the enum.
const char* const kRankFrames[RocketPushSwitch::kRankCount] = {
    "ui/gameplay/rank/sad.png", "ui/gameplay/rank/good.png", "ui/gameplay/rank/great.png",
    "ui/gameplay/rank/perfect.png", "ui/gameplay/rank/crazy.png"};
const char* const kRankTexts[RocketPushSwitch::kRankCount] = {"", "GOOD", "GREAT", "PERFECT", "CRAZY"};
const e2d::Color4B kRankFlash[RocketPushSwitch::kRankCount] = {
    {255, 127, 0, 63}, {255, 255, 0, 63}, {0, 255, 255, 63}, {0, 255, 127, 95}, {0, 255, 0, 127}};
constexpr int kTutorialGuideStep = 1;
constexpr int kTutorialFlightStep = 2;
// In a 3 s window this mark is reached at 2.94 s, which leaves 0.06 s for the top rank.
constexpr float kCrazyMark = 0.98f;
}  // namespace

RocketPushSwitch* RocketPushSwitch::create() {
    return e2d::createAutoreleased<RocketPushSwitch>();
}

RocketPushSwitch::RocketPushSwitch() {
    instance = this;
}

// Balances the retain() calls made in init(); the dispatcher's side is undone earlier, in
// onExit().
RocketPushSwitch::~RocketPushSwitch() {
    if (_touchListener) _touchListener->release();
    if (_keyListener) _keyListener->release();
    if (instance == this) instance = nullptr;
}

// Fails when the ring, marker or roll cannot be made, since later code uses them unchecked. The
// guide bubble, its label and the sounds are optional and are tested before use.
bool RocketPushSwitch::init() {
    if (!e2d::Node::init()) return false;
    auto* frames = e2d::SpriteFrameCache::getInstance();
    for (int i = 0; i < kRankCount; ++i)
        _rankFrames[static_cast<size_t>(i)] = frames->getSpriteFrameByName(kRankFrames[i]);
    for (int i = 0; i < kRollFrames; ++i)
        _rollFrames[static_cast<size_t>(i)] =
            frames->getSpriteFrameByName("effect/circle/roll/" + std::to_string(i) + ".png");

    _ring = ItemProgressCircle::create("ui/gameplay/circle_1.png", "ui/gameplay/circle_0.png");
    _marker = ItemProgressCircle::create("ui/gameplay/circle_1.png");
    if (!_ring || !_marker) return false;
    _ring->setAlpha(0.0f);
    addChild(_ring, 1);
    _marker->setAlpha(0.0f);
    _marker->setColor(e2d::Color3B(54, 255, 0));
    // The arc shows the perfect zone and has to agree with kPerfectMark: 1 - 0.92 = 0.08. Change
    // both together.
    _marker->setProgress(0.08f);
    addChild(_marker, 2);
    _roll = ShiningSprite::create(_rollFrames[0].get());
    if (!_roll) return false;
    _roll->startShining(9.99999f);
    addChild(_roll, 3);
    showRing(false);

    _tapSound = AudioEffect::getEffectByName("rocket_spray_1");
    _crazySound = AudioEffect::getEffectByName("rocket_spray_2");

    if (ShiningSprite* box = ShiningSprite::create("guide/box.png")) {
        box->setAnchorPoint(e2d::Vec2(0.5f, 0.0f));
        box->setPosition(110.0f, 190.0f);
        box->setVisible(false);
        // As a child of the ring, the bubble disappears whenever the ring is hidden and is scaled
        // with it, which keepOnScreen has to allow for.
        _ring->addChild(box);
        _guideBox = box;
        _guideLabel = SmartLabel::create("guide_text", "ui/page/guide/flying");
        if (_guideLabel) {
            _guideLabel->setAnchorPoint(e2d::Vec2(0.5f, 0.5f));
            _guideLabel->setPosition(230.0f, 315.0f);
            box->addChild(_guideLabel);
        }
    }

    _touchListener = e2d::EventListenerTouchOneByOne::create();
    _touchListener->retain();
    _touchListener->setSwallowTouches(true);
    // The switch fires on touch down; returning false declines the rest of that touch.
    _touchListener->onTouchBegan = [this](e2d::Touch*, e2d::Event*) {
        effectPressed();
        return false;
    };
    // Touches are listened for only while a window is open: startTimer enables the listener, and
    // both endings disable it.
    _touchListener->setEnabled(false);
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener, this);
    // Space taps the switch like a finger.
    _keyListener = e2d::EventListenerKeyboard::create();
    _keyListener->retain();
    // This listener stays enabled between windows; the _running check in effectPressed drops
    // presses that come then. An open page keeps the space key from firing the rocket underneath
    // it.
    _keyListener->onKeyPressed = [this](e2d::EventKeyboard::KeyCode code, e2d::Event*) {
        if (static_cast<int>(code) == e2d::keycode::SPACE && !flight_pages::pageOpen()) effectPressed();
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_keyListener, this);

    UserPropertyData* user = UserPropertyData::getInstance();
    // The step is advanced and saved here, before the guided window opens, so the guide is offered
    // to one switch only, even if the player leaves before its first window.
    if (user->getGuide() == kTutorialGuideStep) {
        _guidePending = true;
        user->setGuide(kTutorialFlightStep);
        user->saveData();
    }
    return true;
}

// The guide hand is a child of the scene, not of this node, so it would stay on screen if it were
// not taken down here.
void RocketPushSwitch::onExit() {
    if (_touchListener) getEventDispatcher()->removeEventListener(_touchListener);
    if (_keyListener) getEventDispatcher()->removeEventListener(_keyListener);
    if (_guideHand) {
        // While the whole scene is leaving (the game closes) it is walking its children: the hand goes
        // with the scene then, and taking it out of that walk would free it under the walker's feet.
        e2d::Node* parent = _guideHand->getParent();
        if (parent && parent->isRunning()) _guideHand->removeFromParent();
        _guideHand.reset();
    }
    e2d::Node::onExit();
}

// The reference keeps the stage alive until the window closes, even if it leaves the scene
// meanwhile.
void RocketPushSwitch::setStage(RocketBody* stage) {
    _stage = stage;
}

void RocketPushSwitch::updateRankRewards() {
    // Zeroing first means that a missing planet or a short list pays nothing for the ranks it does
    // not cover: with three rewards, perfect and crazy stay at 0.
    _rankRewards.fill(0);
    PlanetData* planet = PlanetManageData::getInstance()->getCurrentPlanet();
    if (!planet || !planet->getInfo()) return;
    const std::vector<int32_t>& rewards = planet->getInfo()->tapReward;
    for (size_t i = 0; i < _rankRewards.size() && i < rewards.size(); ++i)
        _rankRewards[i] = rewards[i];
}

void RocketPushSwitch::showRing(bool visible) {
    _ring->setVisible(visible);
    _marker->setVisible(visible);
    _roll->setVisible(visible);
}

// The pending guide is used up by the first window opened; later windows only hide the bubble and
// run normally.
void RocketPushSwitch::startTimer(float seconds) {
    if (_guideBox) _guideBox->setVisible(false);
    if (_guidePending) {
        _guidePending = false;
        _guideRun = true;
        setGuideText("ui/page/guide/flying");
        if (_guideBox) {
            _guideBox->setVisible(true);
            keepOnScreen(_guideBox);
        }
    }
    _elapsed = 0.0f;
    _progress = 0.0f;
    // The length is used as a divisor in timerUpdate, so zero or negative input becomes 0.01 s.
    _windowLength = seconds > 0.0f ? seconds : 0.01f;
    _running = true;
    setProgress(0.0f);
    showRing(true);
    schedule([this](float dt) { timerUpdate(dt); }, kTimerUpdate);
    _touchListener->setEnabled(true);
}

void RocketPushSwitch::setGuideText(const std::string& textId) {
    if (!_guideLabel || !_guideBox) return;
    // The scale is reset first so that a short text following a long one returns to full size.
    _guideLabel->setScale(1.0f);
    _guideLabel->setText(textId);
    // A long line in a translation shrinks to the bubble rather than spilling out of it.
    const float room = _guideBox->getContentSize().width - 48.0f;
    const float width = _guideLabel->getContentSize().width;
    if (width > room && width > 0.0f) _guideLabel->setScale(room / width);
}

void RocketPushSwitch::keepOnScreen(e2d::Node* node) {
    // The bubble is wider than the room left of the ring: it slides right until it is all shown.
    const float margin = 8.0f;
    const e2d::Size size = node->getContentSize();
    const float left = node->convertToWorldSpace(e2d::Vec2(0.0f, 0.0f)).x;
    const float right = node->convertToWorldSpace(e2d::Vec2(size.width, 0.0f)).x;
    const float width = e2d::Director::getInstance()->getVisibleSize().width;
    // All values are in world units. On a 640 wide view, edges at -20 and 620 ask for a shift of
    // 28, but that would put the right edge at 648, so it is cut to 12 and the edge stops at 632.
    // If only the right side sticks out, the shift turns negative and moves the bubble left.
    float shift = 0.0f;
    if (left < margin) shift = margin - left;
    if (right + shift > width - margin) shift = std::min(shift, width - margin - right);
    // The node's position is in the ring's scaled space, so a world shift of 12 under a ring scale
    // of 0.8 becomes 15. The lower bound prevents a division by zero.
    if (shift != 0.0f)
        node->setPositionX(node->getPositionX() + shift / std::max(0.001f, _ring->getScaleX()));
}

// Calls come in pairs: the guided window pauses, and the tap that ends it resumes. Without a
// flight layer nothing happens.
void RocketPushSwitch::pausePhysics(bool paused) {
    RocketFlyLayer* layer = RocketFlyLayer::instance;
    if (!layer) return;
    if (paused)
        layer->unschedulePhysics();
    else
        layer->schedulePhysics();
}

void RocketPushSwitch::timerUpdate(float dt) {
    // Written as a negated comparison so that a NaN step is rejected along with zero and negative
    // ones.
    if (!(dt > 0.0f) || !_running) return;
    _elapsed += dt;
    // A long frame could jump past the end of the guided window. In a 3 s window, 3.2 s is pulled
    // back to 2.99 s, which is still beyond the perfect mark, so the branch below takes over
    // instead of the failure check.
    if (_guideRun && _elapsed > _windowLength) _elapsed = _windowLength - 0.01f;
    setProgress(_elapsed / _windowLength);
    // The timer stops but _running stays true and the touch listener stays on, so the tap is still
    // accepted. Progress is frozen above 0.92, which guarantees the player at least a perfect
    // rank.
    if (_guideRun && _progress > kPerfectMark) {
        _guideRun = false;
        _waitingGuideTap = true;
        unschedule(kTimerUpdate);
        pausePhysics(true);
        setGuideText("ui/page/guide/flyend");
        e2d::Scene* scene = e2d::Director::getInstance()->getRunningScene();
        FrameAnimation* hand = FrameAnimation::create("guide/guide_touch");
        if (scene && hand) {
            const e2d::Size visible = e2d::Director::getInstance()->getVisibleSize();
            const e2d::Vec2 origin = e2d::Director::getInstance()->getVisibleOrigin();
            hand->setPosition(origin.x + visible.width * 0.55f, origin.y + visible.height * 0.2f);
            // Lets the fade started on the hand in effectPressed reach its label too.
            hand->setCascadeOpacityEnabled(true);
            if (SmartLabel* label = SmartLabel::create("guide_text_2", "ui/page/guide/touch")) {
                label->setAnchorPoint(e2d::Vec2(0.5f, 0.5f));
                label->setPosition(90.0f, 265.0f);
                hand->addChild(label);
            }
            scene->addChild(hand);
            hand->playAnimationLoop(0.0f);
            // Kept so that effectPressed can fade the hand out and onExit can remove it; if it
            // could not be created, the wait for the tap works without it.
            _guideHand = hand;
        }
        return;
    }
    // The comparison is strict: a tap at exactly the full length still counts.
    if (_elapsed > _windowLength) effectFailed();
}

// Below the perfect mark the colour runs from red to green: 0 gives (255, 54, 0), 0.475 gives
// (154, 154, 0), and just under 0.92 it is about (60, 248, 0), close to the fixed green that
// follows.
e2d::Color3B RocketPushSwitch::getRankColor(float p) {
    if (p >= kCrazyMark) return {255, 231, 127};
    if (p >= kPerfectMark) return {54, 255, 0};
    const float t = std::max(p, 0.0f) / 0.95f * 201.0f;
    // Clamping comes before the cast because converting an out-of-range float to uint8_t is
    // undefined.
    auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f)); };
    return {byte(255.0f - t), byte(t + 54.0f), 0};
}

// Each boundary belongs to the higher rank, so exactly 0.7 is great. In a 3 s window the ranks
// change at 1.5, 2.1, 2.76 and 2.94 s.
int32_t RocketPushSwitch::rankOf(float p) {
    if (p < 0.5f) return kSad;
    if (p < 0.7f) return kGood;
    if (p < kPerfectMark) return kGreat;
    if (p < kCrazyMark) return kPerfect;
    return kCrazy;
}

const char* RocketPushSwitch::rankText(int32_t rank) {
    return (rank >= 0 && rank < kRankCount) ? kRankTexts[rank] : "";
}

void RocketPushSwitch::setProgress(float p) {
    p = std::clamp(p, 0.0f, 1.0f);
    _progress = p;
    _rankColor = getRankColor(p);
    _ring->setColor(_rankColor);
    // The ring shows the time left, hence the inverted value.
    _ring->setProgress(1.0f - p);
    // Once the perfect zone is reached, the marker goes away and the ring itself turns green.
    _marker->setVisible(_running && p < kPerfectMark);
    // Maps progress to frames 0 to 59: 0.5 gives frame 29, and only a full 1.0 gives 59. A frame
    // that failed to load leaves the previous picture in place.
    const int frame = std::clamp(static_cast<int>(std::floor(p * 59.0f)), 0, kRollFrames - 1);
    if (e2d::SpriteFrame* roll = _rollFrames[static_cast<size_t>(frame)].get()) _roll->setSpriteFrame(roll);
}

// Also the way to close a window without a stage: sound, flash, rank word and cleanup still run,
// and only thrust and gold are left out.
void RocketPushSwitch::effectPressed() {
    if (!_running) return;
    if (_waitingGuideTap) {
        _waitingGuideTap = false;
        // Physics must be running again before the stage receives its push further down.
        pausePhysics(false);
        if (_guideHand) {
            _guideHand->runAction(
                e2d::Sequence::create(e2d::FadeTo::create(0.3f, 0), e2d::RemoveSelf::create()));
            _guideHand.reset();
        }
        if (_guideBox) _guideBox->setVisible(false);
    }
    // Cleared before any effect runs, so a nested call from one of them returns at once instead of
    // paying twice.
    _running = false;
    const float p = _progress;
    _rank = rankOf(p);
    if (AudioEffect* sound = (_rank == kCrazy ? _crazySound : _tapSound).get()) sound->playEffect();
    SdkStatistics* stats = SdkStatistics::getInstance();
    stats->logEvent("ALLControlRank", {{"Number", "number"}}, 0);
    stats->logEvent("ControlRank", {{"Rank", rankText(_rank)}}, 0);
    flight_fx::flash(RocketFlyCache::get().layer, kRankFlash[_rank], 3, 0.32f);
    flight_fx::screenEffect(EffectBoomShake::create());

    // A window closed by the landing has no stage: no thrust and no gold.
    if (e2d::RefPtr<RocketBody> stage = _stage) {
        // The member is emptied before the push, while the local reference keeps the stage alive
        // until the block ends.
        _stage.reset();
        stage->activePushPower(p);
        const int32_t reward = _rankRewards[static_cast<size_t>(_rank)];
        if (reward > 0) {
            UserPropertyData* user = UserPropertyData::getInstance();
            user->addGold(reward);
            user->refreashGoldView();
            showReward(reward);
        }
    }
    showRank(_rank);
    _touchListener->setEnabled(false);
    unschedule(kTimerUpdate);
    showRing(false);
    // _rankColor still holds the colour from the last setProgress, so the flash matches the ring
    // as it looked at the tap.
    pressFlash(_rankColor, true);
}

// The window is fully closed and the stage let go before the head explodes, so nothing set off by
// the explosion finds a window still open.
void RocketPushSwitch::effectFailed() {
    if (!_running) return;
    _running = false;
    _touchListener->setEnabled(false);
    unschedule(kTimerUpdate);
    showRing(false);
    _stage.reset();
    pressFlash(e2d::Color3B(255, 0, 0), false);
    if (RocketHead* head = RocketHead::instance) head->boom();
}

void RocketPushSwitch::pressFlash(const e2d::Color3B& color, bool playPress) {
    e2d::Sprite* flash = e2d::Sprite::createWithSpriteFrameName("ui/gameplay/circle_1.png");
    if (!flash) return;
    flash->setColor(color);
    addChild(flash, 4);
    // A failed window fades its flash at once; a successful tap holds it for 0.2 s, then starts
    // the press animation as the fade begins.
    if (!playPress) {
        flash->runAction(e2d::Sequence::create(e2d::FadeTo::create(0.2f, 0), e2d::RemoveSelf::create()));
        return;
    }
    // Capturing this is sound because the action runs on a child of the switch and ends with it.
    flash->runAction(e2d::Sequence::create(e2d::DelayTime::create(0.2f), e2d::CallFunc::create([this] {
                                               if (FrameAnimation* press =
                                                       FrameAnimation::create("circle/press")) {
                                                   addChild(press, 5);
                                                   press->playAnimationOnce(0.0f);
                                               }
                                           }),
                                           e2d::FadeTo::create(0.2f, 0), e2d::RemoveSelf::create()));
}

void RocketPushSwitch::showReward(int32_t gold) {
    e2d::Node* popup = e2d::Node::create();
    // Without cascading, the final fade of the popup would not reach the coin and the label.
    popup->setCascadeOpacityEnabled(true);
    popup->setPosition(0.0f, 144.0f);
    NumberFormat format;
    format.inputValue(gold);
    e2d::Sprite* coin = e2d::Sprite::createWithSpriteFrameName("ui/icon/coin_0.png");
    SmartLabel* label = SmartLabel::create("rocket_land_gold", "");
    const float coinWidth = coin ? coin->getContentSize().width : 0.0f;
    float labelWidth = 0.0f;
    if (label) {
        label->setString(format.getFullText());
        labelWidth = label->getContentSize().width;
    }
    // Half the width of the whole row, including a gap of 8, so coin and number are centred
    // together. A coin of 40 and a label of 72 give 60: the coin spans -60 to -20 and the label
    // -12 to 60.
    const float e = (coinWidth + labelWidth + 8.0f) / 2.0f;
    if (coin) {
        coin->setAnchorPoint(e2d::Vec2(0.0f, 0.5f));
        coin->setPositionX(-e);
        popup->addChild(coin);
    }
    if (label) {
        label->setAnchorPoint(e2d::Vec2(1.0f, 0.5f));
        label->setPositionX(e);
        popup->addChild(label);
    }
    addChild(popup, 5);
    popup->setScale(0.0f);
    // Pops up slightly too large, settles at 0.72, holds and fades, 1.6 s in all, then removes
    // itself.
    popup->runAction(e2d::Sequence::create(e2d::EaseSineOut::create(e2d::ScaleTo::create(0.2f, 0.864f)),
                                           e2d::EaseSineIn::create(e2d::ScaleTo::create(0.2f, 0.72f)),
                                           e2d::DelayTime::create(0.8f), e2d::FadeTo::create(0.4f, 0),
                                           e2d::RemoveSelf::create()));
}

// The rank is used as an index without a check, so it must be 0 to 4, as rankOf returns.
void RocketPushSwitch::showRank(int32_t rank) {
    ShiningSprite* word = ShiningSprite::create(_rankFrames[static_cast<size_t>(rank)].get());
    if (!word) return;
    word->setPosition(0.0f, -144.0f);
    word->setBlendFunc(e2d::BlendFunc::ADDITIVE);
    word->setScale(1.44f);
    word->sharkOnce(0.4f, 6.6f);
    addChild(word, 5);
    // The word shrinks from 1.44 to normal size, holds, then grows while fading. The fade takes
    // 0.4 s of the 0.6 s growth, so it is invisible before the growth ends and is removed
    // unnoticed.
    word->runAction(e2d::Sequence::create(
        e2d::EaseBackOut::create(e2d::ScaleTo::create(0.2f, 1.0f)), e2d::DelayTime::create(0.4f),
        e2d::Spawn::create(e2d::EaseSineIn::create(e2d::ScaleTo::create(0.6f, 2.4f)),
                           e2d::FadeTo::create(0.4f, 0)),
        e2d::RemoveSelf::create()));
}
