#pragma once
// A person thrown out of an exploding capsule: a floating figure with a small round body of the flight
// world that tumbles away with the rocket's speed. Figures of a crowded flight are split into two
// groups whose members never collide with each other, so that the crowd spreads rather than jams.

#include <cstdint>

#include "Physics/PhysicsObject.h"
#include "Planet/PeopleView.h"

class PeopleRefugee : public PeopleView, public PhysicsObject {
  public:
    // peopleOnFlight decides the collision group. None without a flight world and container.
    static PeopleRefugee* create(int64_t peopleOnFlight);
    using PeopleView::init;
    virtual bool init(int64_t peopleOnFlight);

    void followBody();
    void visit(e2d::Renderer* renderer, const e2d::Mat4& parentTransform, uint32_t parentFlags) override;

    static constexpr float kRadius = 0.140625f;
    static constexpr int kZFigure = 13;
};
