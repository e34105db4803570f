#pragma once
// A frame animation carrying a rigid body: before it is drawn it takes the body's position (not its
// rotation, so a tumbling stone's frames keep their own turn).

#include <string>

#include "Animate/FrameAnimation.h"
#include "Physics/PhysicsObject.h"

class PhysicsFrameAnimation : public FrameAnimation, public PhysicsObject {
  public:
    static PhysicsFrameAnimation* create(FrameResource* frameResource, b2World* world,
                                         const e2d::ValueMap& bodyDefinition);
    static PhysicsFrameAnimation* create(const std::string& animationName, b2World* world,
                                         const e2d::ValueMap& bodyDefinition);
    using FrameAnimation::init;
    virtual bool init(FrameResource* frameResource, b2World* world, const e2d::ValueMap& bodyDefinition);

    void visit(e2d::Renderer* renderer, const e2d::Mat4& parentTransform, uint32_t parentFlags) override;
};
