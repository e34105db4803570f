/*
 * Runs a prize wheel with one free spin and a second one after a video. createReward() lays out
 * the prizes, startRotate() fixes the result before the wheel moves, and overRotate() pays it and
 * shows it. When the result panel ends, createReward() resets the wheel for the next set.
 * _spinsMade steers what the pointer offers next, and _tickNode being attached marks a spin in
 * progress.
 */
#include "Pages/TurntablePage.h"

#include <cmath>

#include "Effects/ShiningSprite.h"
#include "Frame/GameUtils.h"
#include "Pages/PageParts.h"
#include "Pages/RewardView.h"
#include "Pages/WaitingNode.h"
#include "State/UserPropertyData.h"
#include "Text/TextIds.h"
#include "UI/ItemButtonLight.h"
#include "UI/SmartLabel.h"
#include "engine/action/Actions.h"
#include "engine/base/Random.h"
#include "engine/scene/LayerColor.h"

namespace {
constexpr float kWheelCentre = 386.0f;
constexpr float kUnitRadius = 240.0f;
constexpr float kPointerShine = 3.0f;
constexpr float kResultSeconds = 2.4f;
constexpr float kResultOutSeconds = 0.3f;
constexpr float kResultGapSeconds = 0.4f;

// The twice-applied sine-in-out of the spin, so that the wheel and its ticks keep together.
e2d::ActionInterval* spinEase(e2d::ActionInterval* action) {
    // Both the wheel and the tick counter must go through this same curve; easing only one of them
    // would let sound and movement drift apart.
    return e2d::EaseSineInOut::create(e2d::EaseSineInOut::create(action));
}
}  // namespace

TurntablePage* TurntablePage::create() {
    return e2d::createAutoreleased<TurntablePage>();
}

bool TurntablePage::init() {
    if (!PageBase::init()) return false;
    e2d::Node* content = getContentNode();
    page_parts::picture(content, "turntable/back.png", e2d::Vec2::ZERO);
    page_parts::picture(content, "turntable/title.png", e2d::Vec2(0, 322));
    _wheel = page_parts::picture(content, "turntable/wheel.png", e2d::Vec2::ZERO);
    _closeButton = page_parts::closeButton(content, e2d::Vec2(280, 386), [this] { pageOut(); });

    _pointer = ItemButtonLight::create("turntable/pointer_0.png", label_style::kPageTurntableText,
                                       text_id::kPageTurntableNormal);
    if (_pointer) {
        content->addChild(_pointer);
        _adMark = page_parts::picture(_pointer, "turntable/ads.png", e2d::Vec2(165, 115));
        if (_adMark) _adMark->setVisible(false);
        _pointer->setReleasedCallback([this] { startRotate(); });
        // The first tap spins without a video; showAdsButton() later replaces this callback.
        _pointer->startShining(kPointerShine);
    }
    createReward();
    return true;
}

void TurntablePage::createReward() {
    // The blocker opens when the page has come in; a set of prizes made before that leaves it to the entry.
    if (hasEntered()) setTopBlockerEnabled(false);
    if (_closeButton) {
        _closeButton->setVisible(true);
        _closeButton->unlockButton();
    }
    auto* user = UserPropertyData::getInstance();
    user->finishSignToday();
    user->saveData();

    TurntablePool::getInstance()->setTurntableReward();
    if (!_wheel) return;
    _wheel->stopAllActions();
    // The spin turns relative to the current angle, so the wheel must start from zero. A spin of
    // index 0 ends three quarters of a turn off, and without the reset the next one would stop at
    // the wrong unit.
    _wheel->setRotation(0.0f);
    _wheel->removeAllChildren();
    const auto& rewards = TurntablePool::getInstance()->getRewards();
    for (size_t i = 0; i < rewards.size(); ++i) {
        e2d::Node* unit = getRewardUnit(rewards[i].type, rewards[i].id, rewards[i].amount);
        if (!unit) continue;
        // The units sit 45 degrees apart. Index 0 has theta 0 and lands at (626, 386) with
        // rotation 90; index 2 has theta 90 and rotation 0 and lands straight above the centre.
        const float a = 90.0f - 45.0f * float(i);
        const float theta = (90.0f - a) * 3.14f / 180.0f;
        unit->setPosition(std::trunc(kWheelCentre + kUnitRadius * std::cos(theta)),
                          std::trunc(kWheelCentre + kUnitRadius * std::sin(theta)));
        unit->setRotation(a);
        _wheel->addChild(unit);
    }
}

void TurntablePage::startRotate() {
    const auto& rewards = TurntablePool::getInstance()->getRewards();
    // The tick node stays attached from here until overRotate(), so a second call during a spin
    // does nothing.
    if (!_wheel || rewards.empty() || (_tickNode && _tickNode->getParent())) return;
    setTopBlockerEnabled(true);
    ++_spinsMade;
    if (_pointer) {
        if (_pointer->getLabel()) _pointer->getLabel()->setVisible(false);
        _pointer->stopShining();
    }
    if (_adMark) _adMark->setVisible(false);
    if (_closeButton) {
        _closeButton->setVisible(false);
        _closeButton->lockButton();
    }

    // The result is settled now and the turn is computed from it. Index 2 gives 90 + 3510 = 3600
    // degrees, ten whole turns, which leaves unit 2 above the centre; each further index adds the
    // 45 degrees that separate neighbours.
    _drawnIndex = e2d::Random::range(0, 7);
    // Fewer than eight prizes (content that cannot pay) still stop on a prize.
    _drawn = rewards[size_t(_drawnIndex) % rewards.size()];

    // The order matters: overRotate() pays the finished spin first, then the count decides whether
    // the pointer offers the video spin or closes for good.
    _wheel->runAction(
        e2d::Sequence::create(spinEase(e2d::RotateBy::create(kSpinSeconds, spinDegrees(_drawnIndex))),
                              e2d::CallFunc::create([this] {
                                  overRotate();
                                  if (_spinsMade == 1) showAdsButton();
                                  if (_spinsMade == 2) showOverButton();
                              })));

    _ticksPlayed = 0;
    _tickNode = e2d::Node::create();
    addChild(_tickNode);
    _tickNode->runAction(
        spinEase(e2d::ActionFloat::create(kSpinSeconds, 0.0f, float(kTicks), [this](float value) {
            // A loop rather than a single test, because one slow frame can pass several ticks. If
            // 4 were played and the value jumps to 6.1, ticks 4, 5 and 6 sound at once. The first
            // sounds at value 0 and the last at 39, which makes 40.
            while (_ticksPlayed < kTicks && value >= float(_ticksPlayed)) {
                ++_ticksPlayed;
                page_parts::playSound("turntable_open");
            }
        })));
}

void TurntablePage::overRotate() {
    if (_tickNode) {
        // Detaching the node ends its action and lifts the guard in startRotate().
        _tickNode->removeFromParent();
        _tickNode = nullptr;
    }
    page_parts::playSound("chest_open");
    if (!_drawn) return;
    // Grants the prize, refreshes the views and saves.
    _drawn->upDate();

    e2d::Node* panel = page_parts::overlay(128);
    if (!panel) return;
    page_parts::turningLight(panel);
    if (e2d::Node* card = getShowUnit()) {
        panel->addChild(card);
        page_parts::popIn(card);
    }
    GameUtils::setCascadeOpacityEnabledRecursively(panel, true);
    auto next = whileShown([this] { createReward(); });
    // The pauses and the fade add up to 3.1 s before the new prizes are laid out. Until then the
    // blocker set by startRotate() stays on, although the pointer already shows its next offer.
    panel->runAction(e2d::Sequence::create(
        e2d::DelayTime::create(kResultSeconds),
        e2d::Spawn::create(e2d::FadeTo::create(kResultOutSeconds, 0),
                           e2d::EaseBackIn::create(e2d::ScaleTo::create(kResultOutSeconds, 0.0f))),
        e2d::DelayTime::create(kResultGapSeconds), e2d::CallFunc::create(next), e2d::RemoveSelf::create()));
}

void TurntablePage::showAdsButton() {
    if (!_pointer) return;
    if (SmartLabel* words = _pointer->getLabel()) {
        words->setText(text_id::kPageTurntableAds);
        words->setPositionY(185);
        words->setVisible(true);
    }
    if (_adMark) _adMark->setVisible(true);
    _pointer->startShining(kPointerShine);
    _pointer->setReleasedCallback([this] { showAds(); });
}

void TurntablePage::showOverButton() {
    if (!_pointer) return;
    if (SmartLabel* words = _pointer->getLabel()) {
        words->setText(text_id::kPageTurntableOver);
        words->setPositionY(165);
        words->setVisible(true);
    }
    if (_adMark) _adMark->setVisible(false);
    // The video callback is still attached to the pointer, so the lock is what prevents a third
    // spin.
    _pointer->lockButton();
}

void TurntablePage::showAds() {
    WaitingNode::showAds(WaitingNode::kSceneOpenTurntable, whileShown([this] { startRotate(); }));
}

e2d::Node* TurntablePage::getRewardUnit(int32_t type, int32_t id, int32_t number) {
    return reward_view::wheelUnit(type, id, number);
}

e2d::Node* TurntablePage::getShowUnit() {
    // _drawn holds its own copy of the prize, so a new set in the pool does not change what this
    // card shows.
    if (!_drawn) return nullptr;
    return reward_view::card(_drawn->type, _drawn->id, _drawn->amount);
}
