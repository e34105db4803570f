#pragma once
// A person on the curved ground of a planet without launcher: the figure stands on a circle of radius
// 2048 around the ground's centre and walks to and fro within 12 degrees of the top, standing and
// running for random spells.

#include "engine/scene/Node.h"

class PeopleView;

class GroundPeopleView : public e2d::Node {
  public:
    static constexpr float kMaxAngle = 12.0f;

    static GroundPeopleView* create(float angle);
    using e2d::Node::init;
    virtual bool init(float angle);
    void update(float dt) override;

    PeopleView* getPerson() const { return _person; }
    float getAngle() const { return _angle; }
    float getAngularSpeed() const { return _angularSpeed; }
    bool isRunning() const { return _angularSpeed != 0.0f; }

  private:
    void startStanding();
    void startRunning();
    static float randomSpell();

    PeopleView* _person = nullptr;
    float _timer = 0.0f;
    float _angularSpeed = 0.0f;
    float _angle = 0.0f;
};
