/*
 * Floats a figure on an orbit and turns a touch on it into a rescue. The touch handler switches
 * further touches off and passes the view to the layer's savePeople; moveOut then does the
 * leaving, with a sparkle if rescued, by way of the common flight to the people counter.
 */
#include "Planet/PlanetRefugeeView.h"

#include "Animate/FrameAnimation.h"
#include "Planet/PeopleView.h"
#include "Planet/PlanetUi.h"
#include "Planet/PlanetViewLayer.h"
#include "Platform/SdkStatistics.h"
#include "engine/action/Actions.h"
#include "engine/base/Random.h"
#include "engine/input/Touch.h"

PlanetRefugeeView* PlanetRefugeeView::create() {
    return e2d::createAutoreleased<PlanetRefugeeView>();
}

bool PlanetRefugeeView::init() {
    if (!PlanetOrbitView::init()) return false;
    setLocalZOrder(_radius);
    setRotation(float(e2d::Random::range(0, 359)));
    _figure = PeopleView::create();
    if (!_figure) return false;
    _figure->setAnchorPoint(e2d::Vec2(0.5f, 0.5f));
    // A wider orbit gets a larger figure: radius 360 gives 1.125 and radius 480 gives 1.5.
    _figure->setScale(float(_radius) / 320.0f);
    _figure->activeFlow();
    _figure->setRotation(float(e2d::Random::range(0, 359)));
    addChild(_figure);
    setShownChild(_figure);
    scheduleUpdate();
    update(0.0f);
    // Scaling the view scales the orbit with it, so the figure starts four times as far out and
    // closes in over 3.2 s.
    setScale(4.0f);
    runAction(e2d::EaseSineOut::create(e2d::EaseSineOut::create(e2d::ScaleTo::create(3.2f, 1.0f))));

    listenTouches(true);
    return true;
}

bool PlanetRefugeeView::isTouchOnFigure(const e2d::Vec2& screenPoint) const {
    // The conversion undoes the figure's position, turn and scale, so the touch box follows the
    // figure as it is drawn.
    const e2d::Vec2 p = _figure->convertToNodeSpace(screenPoint);
    return p.x >= 0.0f && p.x <= kTouchWidth && p.y >= 0.0f && p.y <= kTouchHeight;
}

bool PlanetRefugeeView::onTouchBegan(e2d::Touch* touch) {
    if (_movingOut || !isTouchOnFigure(touch->getLocation())) return false;
    PlanetUi::playSound(e2d::Random::range(0, 1) ? "rescuerole_2" : "rescuerole_1");
    SdkStatistics::getInstance()->logEvent("RefugeeTouch", {{"Touch", "number"}}, 0);
    // Switched off before the layer is told, so that a second touch cannot count the same refugee
    // again.
    setTouchEnabled(false);
    // The layer counts the rescue and sends this view away; keep it alive until the handler is done.
    e2d::RefPtr<PlanetRefugeeView> self(this);
    if (PlanetViewLayer::instance) PlanetViewLayer::instance->savePeople(this);
    return true;
}

void PlanetRefugeeView::moveOut(bool rescued) {
    if (_movingOut) return;
    _movingOut = true;
    setTouchEnabled(false);
    if (rescued) {
        if (FrameAnimation* sparkle = FrameAnimation::create(PeopleView::cachedRes.add)) {
            sparkle->setPosition(_figure->getPosition());
            // The sparkle is a child of the view and flies along with it; the opposite turn keeps
            // it upright.
            sparkle->setRotation(-getRotation());
            addChild(sparkle, 10);
            sparkle->playAnimationOnce(0.0f);
        }
    }
    // The opening zoom may still be running, and a changing scale would carry the figure off the
    // path that flyOutTo works out.
    stopAllActions();
    flyOutTo(peopleCounterTarget());
}
