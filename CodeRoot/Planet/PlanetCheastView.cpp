/*
 * Builds a chest and its pulsing glow under one holder node, which the orbit code moves as the
 * shown child. Touches are registered switched off and come on only when the fade-in ends. An
 * accepted touch shakes the chest and opens the page after a short wait. Leaving switches touches
 * off, fades the holder and then removes the view.
 */
#include "Planet/PlanetCheastView.h"

#include "Effects/ShiningSprite.h"
#include "Planet/PlanetPageLinks.h"
#include "Planet/PlanetUi.h"
#include "Planet/PlanetViewLayer.h"
#include "State/UserPropertyData.h"
#include "engine/action/Actions.h"
#include "engine/base/Random.h"
#include "engine/input/Touch.h"

PlanetCheastView* PlanetCheastView::create() {
    return e2d::createAutoreleased<PlanetCheastView>();
}

bool PlanetCheastView::init() {
    if (!PlanetOrbitView::init()) return false;
    setLocalZOrder(_radius);
    const float turn = float(e2d::Random::range(0, 359));
    setRotation(turn);
    _holder = e2d::Node::create();
    // The view's turn tilts the orbit; turning the holder back by the same angle keeps the chest
    // upright, as 90 and -90 add up to 0.
    _holder->setRotation(-turn);
    // Lets the fades run on the holder alone and still reach both the glow and the chest.
    _holder->setCascadeOpacityEnabled(true);
    addChild(_holder);
    setShownChild(_holder);

    if (ShiningSprite* glow = ShiningSprite::create("scene/chest/light.png")) {
        glow->setBlendFunc(e2d::BlendFunc::ADDITIVE);
        glow->runAction(e2d::RepeatForever::create(
            e2d::Sequence::create(e2d::FadeTo::create(0.4f, 127), e2d::FadeTo::create(0.2f, 255))));
        _holder->addChild(glow);
    }
    _chest = ShiningSprite::create("scene/chest/chest.png");
    if (!_chest) return false;
    _holder->addChild(_chest, 2);

    listenTouches(false);

    _holder->setOpacity(0);
    _holder->runAction(e2d::Sequence::create(
        e2d::EaseSineIn::create(e2d::FadeTo::create(kFadeInSeconds, 255)), e2d::CallFunc::create([this] {
            if (!_movingOut) setTouchEnabled(true);
        })));
    scheduleUpdate();
    // Places the holder on its orbit before the first frame is drawn.
    update(0.0f);
    return true;
}

bool PlanetCheastView::onTouchBegan(e2d::Touch* touch) {
    if (_localZOrder < 0 && PlanetViewLayer::instance && PlanetViewLayer::instance->isTouchingPlanet(touch))
        return false;
    if (!UserPropertyData::getInstance()->haveChest()) return false;
    if (_holder->convertToNodeSpace(touch->getLocation()).length() >= kTouchRadius) return false;
    PlanetUi::playSound("chest_touch");
    // A second touch within the 0.4 s drops the pending page call and starts the wait again, so
    // quick taps open one page.
    _chest->stopAllActions();
    _chest->sharkOnce(0.4f, 6.0f);
    _chest->runAction(e2d::Sequence::create(e2d::DelayTime::create(0.4f),
                                            e2d::CallFunc::create([] { PlanetPageLinks::openChestPage(); })));
    return true;
}

void PlanetCheastView::moveOut(bool) {
    if (_movingOut) return;
    _movingOut = true;
    setTouchEnabled(false);
    // Ends a fade-in still under way, along with its callback that would switch touches on.
    _holder->stopAllActions();
    _holder->runAction(e2d::Sequence::create(e2d::EaseSineIn::create(e2d::FadeTo::create(0.8f, 0)),
                                             e2d::CallFunc::create([this] { removeFromParent(); })));
}
