#pragma once
// A sprite carrying a rigid body: before it is drawn it takes the body's position and rotation.

#include "Physics/PhysicsObject.h"
#include "engine/scene/Sprite.h"

namespace e2d {
class SpriteFrame;
}

class PhysicsSprite : public e2d::Sprite, public PhysicsObject {
  public:
    // None without a world or when the sprite cannot be made.
    static PhysicsSprite* create(e2d::SpriteFrame* spriteFrame, b2World* world,
                                 const e2d::ValueMap& bodyDefinition);
    using e2d::Sprite::init;
    virtual bool init(e2d::SpriteFrame* spriteFrame, b2World* world, const e2d::ValueMap& bodyDefinition);

    void visit(e2d::Renderer* renderer, const e2d::Mat4& parentTransform, uint32_t parentFlags) override;
};
