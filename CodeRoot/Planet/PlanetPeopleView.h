#pragma once
// One walker on the planet's rim: a person figure standing on the planet (the node's origin is the
// planet centre, the figure's feet at 216) that stands or runs around it for phases of random length,
// and jumps when the planet is tapped.

#include "engine/scene/Node.h"

class PeopleView;

class PlanetPeopleView : public e2d::Node {
  public:
    static constexpr float kRimHeight = 216.0f;

    static PlanetPeopleView* create(float angle);

    PlanetPeopleView() = default;
    virtual bool init(float angle);
    void update(float dt) override;

    void startRunning();
    void startStanding();
    // A standing phase of 1 to 2 s that begins with one jump.
    void startJump();

    PeopleView* getPerson() const { return _person; }
    float getTimer() const { return _timer; }
    float getSpeed() const { return _speed; }
    float getAngle() const { return _angle; }
    bool isRunning() const { return _step == &PlanetPeopleView::runningStep; }

    void runningStep(float dt);
    void standingStep(float dt);

  private:
    using e2d::Node::init;
    using Step = void (PlanetPeopleView::*)(float);

    PeopleView* _person = nullptr;  // a child
    float _timer = 0.0f;
    float _speed = 0.0f;
    float _angle = 0.0f;
    Step _step = nullptr;
};
