/*
 * Moves a child node around an ellipse and carries the touch and leaving logic that the derived
 * views build on. The constructor draws the orbit, a derived init names the shown child and
 * schedules update, and each update advances the angle and places the child. flyOutTo ends this
 * cycle: it stops the orbit first and then moves the whole view, not the child, to a point on
 * screen.
 */
#include "Planet/PlanetOrbitView.h"

#include <cmath>

#include "engine/action/Actions.h"
#include "engine/base/Random.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Director.h"

namespace {
constexpr float kDegreesToRadians = 0.0174533f;
constexpr float kFlyOutSeconds = 0.8f;
}  // namespace

PlanetOrbitView::PlanetOrbitView(const Ranges& ranges) {
    _radius = e2d::Random::range(ranges.radiusMin, ranges.radiusMax);
    _speed = float(e2d::Random::range(ranges.speedMin, ranges.speedMax));
    if (e2d::Random::range(0, 1) == 1) _speed = -_speed;
    _flatten = float(e2d::Random::range(ranges.flattenMin, ranges.flattenMax)) * 0.001f;
    _theta = float(e2d::Random::range(0, 359));
    _orbitRadius = float(_radius);
    _followDepth = ranges.followDepth;
}

e2d::Vec2 PlanetOrbitView::orbitPosition(float theta) const {
    const float radians = theta * kDegreesToRadians;
    // With radius 300 and flattening 0.5, angle 0 gives (0, 150) and angle 90 gives (300, 0).
    return {_orbitRadius * std::sin(radians), _orbitRadius * _flatten * std::cos(radians)};
}

void PlanetOrbitView::update(float dt) {
    _theta += dt * _speed;
    const e2d::Vec2 at = orbitPosition(_theta);
    if (_shown) _shown->setPosition(at);
    if (_followDepth) setLocalZOrder(at.y > 0.0f ? _radius : -_radius);
}

void PlanetOrbitView::onExit() {
    if (_listener) {
        // The listener's callback captures this view, so it must not stay registered after the
        // view has left the scene. Clearing the pointer lets listenTouches register a new one.
        getEventDispatcher()->removeEventListener(_listener);
        _listener = nullptr;
    }
    e2d::Node::onExit();
}

void PlanetOrbitView::listenTouches(bool enabled) {
    if (!_listener) {
        _listener = e2d::EventListenerTouchOneByOne::create();
        _listener->setSwallowTouches(true);
        _listener->onTouchBegan = [this](e2d::Touch* touch, e2d::Event*) { return onTouchBegan(touch); };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(_listener, this);
    }
    _listener->setEnabled(enabled);
}

void PlanetOrbitView::setTouchEnabled(bool enabled) {
    if (_listener) _listener->setEnabled(enabled);
}

bool PlanetOrbitView::isTouchable() const {
    return _listener && _listener->isEnabled();
}

bool PlanetOrbitView::onTouchBegan(e2d::Touch*) {
    return false;
}

e2d::Vec2 PlanetOrbitView::goldCounterTarget() {
    // Worked out on the first call and kept from then on, so the director must know its visible
    // size by that time.
    static const e2d::Vec2 target(555.0f, e2d::Director::getInstance()->getVisibleSize().height - 88.0f);
    return target;
}

e2d::Vec2 PlanetOrbitView::peopleCounterTarget() {
    static const e2d::Vec2 target(102.0f, e2d::Director::getInstance()->getVisibleSize().height - 44.0f);
    return target;
}

void PlanetOrbitView::flyOutTo(const e2d::Vec2& screenTarget) {
    // A further orbit step would move the child away from the place the flight is measured from.
    unscheduleUpdate();
    if (!_shown || !_parent) {
        removeFromParent();
        return;
    }
    // A fade-in still running would work against the fade-out started next.
    _shown->stopAllActions();
    _shown->runAction(
        e2d::Spawn::create(e2d::EaseSineIn::create(e2d::ScaleTo::create(kFlyOutSeconds, 0.666666f)),
                           e2d::EaseSineIn::create(e2d::FadeTo::create(kFlyOutSeconds, 31))));
    // The move is worked out in the parent's space, so the child ends on the counter whatever the
    // planet's zoom and turn.
    const e2d::Vec2 from = _parent->convertToNodeSpace(_shown->convertToWorldSpaceAR(e2d::Vec2::ZERO));
    // Shifting the view by the difference carries the child along: from (100, 50) to (300, 450) is
    // a move by (200, 400).
    const e2d::Vec2 to = _parent->convertToNodeSpace(screenTarget);
    runAction(e2d::Sequence::create(e2d::EaseSineIn::create(e2d::MoveBy::create(kFlyOutSeconds, to - from)),
                                    e2d::RemoveSelf::create()));
}
