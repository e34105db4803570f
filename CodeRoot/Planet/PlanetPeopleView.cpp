/*
 * Walks a figure around the planet by turning this node, whose origin is the planet's centre. The
 * current step counts the phase timer down and, once it falls below zero, tosses a coin for
 * running or standing. The figure's own animation is chosen at the start of each phase.
 */
#include "Planet/PlanetPeopleView.h"

#include "Planet/PeopleView.h"
#include "engine/base/Random.h"

namespace {
bool coin() {
    return e2d::Random::range(0, 1) == 1;
}
float phaseSeconds(int fromMs, int toMs) {
    return float(e2d::Random::range(fromMs, toMs)) * 0.001f;
}
}  // namespace

PlanetPeopleView* PlanetPeopleView::create(float angle) {
    return e2d::createAutoreleased<PlanetPeopleView>(angle);
}

bool PlanetPeopleView::init(float angle) {
    if (!e2d::Node::init()) return false;
    _person = PeopleView::create();
    if (!_person) return false;
    _person->setPosition(0.0f, kRimHeight);
    addChild(_person);
    _angle = angle;
    setRotation(angle);
    scheduleUpdate();
    if (coin()) {
        startRunning();
    } else {
        startStanding();
        _person->setFlippedX(coin());
    }
    return true;
}

void PlanetPeopleView::update(float dt) {
    if (_step) (this->*_step)(dt);
}

void PlanetPeopleView::startRunning() {
    _timer = phaseSeconds(0, 2000);
    _step = &PlanetPeopleView::runningStep;
    _person->activeRun();
    _speed = float(e2d::Random::range(18, 36));
    if (coin()) {
        // The flip goes with the sign of the speed: flipped for a growing angle, unflipped for a
        // shrinking one.
        _person->setFlippedX(true);
    } else {
        _speed = -_speed;
        _person->setFlippedX(false);
    }
}

void PlanetPeopleView::startStanding() {
    _timer = phaseSeconds(0, 2000);
    _step = &PlanetPeopleView::standingStep;
    _person->activeStand();
}

void PlanetPeopleView::startJump() {
    _timer = phaseSeconds(1000, 2000);
    // Jumping needs no step of its own, as the figure goes over to standing by itself when the
    // jump has played.
    _step = &PlanetPeopleView::standingStep;
    _person->activeJump();
}

void PlanetPeopleView::standingStep(float dt) {
    _timer -= dt;
    if (_timer >= 0.0f) return;
    if (coin())
        startRunning();
    else
        startStanding();
}

void PlanetPeopleView::runningStep(float dt) {
    // The phase may change in this call, and the angle below then moves by the speed now set. At
    // speed 24, a dt of 0.5 s turns the node by 12 degrees.
    standingStep(dt);
    _angle += dt * _speed;
    setRotation(_angle);
}
