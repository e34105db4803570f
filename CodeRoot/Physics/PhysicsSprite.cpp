/*
 * Joins a sprite to a Box2D body. init() builds the body once the sprite has its frame, and
 * visit() then copies position and rotation from body to sprite before each draw.
 */
#include "Physics/PhysicsSprite.h"

PhysicsSprite* PhysicsSprite::create(e2d::SpriteFrame* spriteFrame, b2World* world,
                                     const e2d::ValueMap& bodyDefinition) {
    return e2d::createAutoreleased<PhysicsSprite>(spriteFrame, world, bodyDefinition);
}

bool PhysicsSprite::init(e2d::SpriteFrame* spriteFrame, b2World* world, const e2d::ValueMap& bodyDefinition) {
    if (!world || !initWithSpriteFrame(spriteFrame)) return false;
    buildBody(world, bodyDefinition);
    return true;
}

void PhysicsSprite::visit(e2d::Renderer* renderer, const e2d::Mat4& parentTransform, uint32_t parentFlags) {
    if (_body) {
        const b2Vec2& p = _body->GetPosition();
        setPosition(p.x * kUnitsPerMetre, p.y * kUnitsPerMetre);
        // Radians become degrees with the sign turned: a quarter turn counter-clockwise, about
        // 1.5708, gives -90.
        setRotation(_body->GetAngle() * kDegreesPerRadian);
    }
    e2d::Sprite::visit(renderer, parentTransform, parentFlags);
}
