/*
 * Joins a frame animation to a Box2D body. create() finds the animation and init() builds the
 * body; from then on the body leads and visit() copies its position to the node before each draw.
 */
#include "Physics/PhysicsFrameAnimation.h"

#include "Animate/FrameResource.h"

PhysicsFrameAnimation* PhysicsFrameAnimation::create(FrameResource* frameResource, b2World* world,
                                                     const e2d::ValueMap& bodyDefinition) {
    return e2d::createAutoreleased<PhysicsFrameAnimation>(frameResource, world, bodyDefinition);
}

PhysicsFrameAnimation* PhysicsFrameAnimation::create(const std::string& animationName, b2World* world,
                                                     const e2d::ValueMap& bodyDefinition) {
    FrameResource* resource = FrameResource::getAnimationByName(animationName);
    return resource ? create(resource, world, bodyDefinition) : nullptr;
}

bool PhysicsFrameAnimation::init(FrameResource* frameResource, b2World* world,
                                 const e2d::ValueMap& bodyDefinition) {
    // The body is built only after the animation has initialised, so a failed init leaves nothing
    // behind in the world.
    if (!world || !FrameAnimation::init(frameResource)) return false;
    buildBody(world, bodyDefinition);
    return true;
}

void PhysicsFrameAnimation::visit(e2d::Renderer* renderer, const e2d::Mat4& parentTransform,
                                  uint32_t parentFlags) {
    if (_body) {
        // Metres become screen units: a body at (2, 0.5) puts the node at (256, 64). Doing this
        // after the base visit would draw the previous position.
        const b2Vec2& p = _body->GetPosition();
        setPosition(p.x * kUnitsPerMetre, p.y * kUnitsPerMetre);
    }
    FrameAnimation::visit(renderer, parentTransform, parentFlags);
}
