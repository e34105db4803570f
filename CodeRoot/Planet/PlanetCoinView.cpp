/*
 * Shows the shared coin animation on an orbit and, when told to leave, hands it to the common
 * flight to the gold counter. The coin keeps circling during the random wait, because only
 * flyOutTo stops the orbit.
 */
#include "Planet/PlanetCoinView.h"

#include "Animate/FrameAnimation.h"
#include "Planet/PeopleView.h"
#include "engine/action/Actions.h"
#include "engine/base/Random.h"

namespace {
const char* const kMoveOutDelay = "PlanetCoinView::moveOutDelay";
}

PlanetCoinView* PlanetCoinView::create() {
    return e2d::createAutoreleased<PlanetCoinView>();
}

bool PlanetCoinView::init() {
    if (!PlanetOrbitView::init()) return false;
    const float turn = float(e2d::Random::range(0, 359));
    setRotation(turn);
    _coin = FrameAnimation::create(PeopleView::cachedRes.coin);
    if (!_coin) return false;
    // Cancels the view's turn, which is there to tilt the orbit.
    _coin->setRotation(-turn);
    _coin->playAnimationLoopRandom();
    _coin->setOpacity(0);
    addChild(_coin);
    _coin->runAction(e2d::EaseSineIn::create(e2d::FadeTo::create(0.8f, 255)));
    setShownChild(_coin);
    scheduleUpdate();
    return true;
}

void PlanetCoinView::moveOut() {
    if (_movingOut) return;
    _movingOut = true;
    // Coins told to leave together set off at different moments; a draw of 250 waits 0.25 s.
    scheduleOnce([this](float dt) { moveOutDelay(dt); }, float(e2d::Random::range(0, 800)) * 0.001f,
                 kMoveOutDelay);
}

void PlanetCoinView::moveOutDelay(float) {
    flyOutTo(goldCounterTarget());
}
