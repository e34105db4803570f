/*
 * Moves a figure round a planet's ground by turning this node, whose origin is the circle's
 * centre, rather than by shifting the figure. Each update counts down a timer; when it falls below
 * zero a coin toss picks standing or running, and either choice sets a new timer, speed and
 * animation.
 */
#include "Flight/GroundPeopleView.h"

#include "Planet/PeopleView.h"
#include "engine/base/Random.h"

GroundPeopleView* GroundPeopleView::create(float angle) {
    return e2d::createAutoreleased<GroundPeopleView>(angle);
}

bool GroundPeopleView::init(float angle) {
    if (!e2d::Node::init()) return false;
    _person = PeopleView::create();
    if (!_person) return false;
    setPositionY(-1920.0f);
    // At angle 0 the figure is 2048 - 1920 = 128 units above the parent's origin.
    _person->setPositionY(2048.0f);
    addChild(_person);
    _angle = angle;
    setRotation(_angle);
    startStanding();
    scheduleUpdate();
    return true;
}

float GroundPeopleView::randomSpell() {
    return static_cast<float>(e2d::Random::range(0, 2000)) * 0.001f;
}

void GroundPeopleView::startStanding() {
    _timer = randomSpell();
    _angularSpeed = 0.0f;
    _person->activeStand();
}

void GroundPeopleView::startRunning() {
    _timer = randomSpell();
    _angularSpeed = static_cast<float>(e2d::Random::range(128, 192)) * 0.0333f;
    // The figures are drawn facing left; a clockwise walk (to the right) shows them flipped.
    if (e2d::Random::range(0, 1) == 1) _angularSpeed = -_angularSpeed;
    _person->setFlippedX(_angularSpeed > 0.0f);
    _person->activeRun();
}

void GroundPeopleView::update(float dt) {
    _timer -= dt;
    if (_angularSpeed != 0.0f) {
        _angle += dt * _angularSpeed;
        // Passing one end brings the figure in at the other: 12.5 becomes -11.5.
        while (_angle > kMaxAngle)
            _angle -= 2.0f * kMaxAngle;
        while (_angle < -kMaxAngle)
            _angle += 2.0f * kMaxAngle;
        setRotation(_angle);
    }
    if (_timer < 0.0f) {
        if (e2d::Random::range(0, 1) == 1)
            startRunning();
        else
            startStanding();
    }
}
