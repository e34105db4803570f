#pragma once
// The mixin of display nodes that carry a rigid body in the flight world, and the body-definition
// format they are built from.
//
// 128 screen units are one metre; a node's clockwise degrees are the body's counter-clockwise radians
// times -57.29578. A body definition is a value map: "allows_rotation" (missing: fixed rotation) and
// "fixtures", each with "density", "restitution", "friction" and "fixture_type" "POLYGON" (convex
// "polygons" of 3 to 8 point strings such as "{12.5,-3}") or "CIRCLE" ("circle" with "radius" and
// "position"). A fixture or polygon that Box2D cannot take (too many or too few vertices, not convex,
// degenerate, unreadable numbers, negative density) is refused with a log line; the rest of the body is
// built. The body belongs to whoever calls destroyBody(); destroying the node alone leaves it in the
// world.

#include <box2d/box2d.h>

#include "engine/base/Value.h"
#include "engine/math/Vec2.h"

class PhysicsObject {
  public:
    // Screen units to metres and back.
    static constexpr float kMetresPerUnit = 0.0078125f;
    static constexpr float kUnitsPerMetre = 128.0f;
    static constexpr float kRadiansPerDegree = -0.01745329f;
    static constexpr float kDegreesPerRadian = -57.29578f;

    virtual ~PhysicsObject();
    virtual void setTransform(const e2d::Vec2& position, float degrees);
    virtual void destroyBody();

    // Stores the world and builds the body from the definition (nothing without a world).
    void buildBody(b2World* world, const e2d::ValueMap& bodyDefinition);
    void buildBody(const e2d::ValueMap& bodyDefinition);

    b2World* getWorld() const { return _world; }
    b2Body* getBody() const { return _body; }

    // "{x,y}" to a point; false for anything else.
    static bool parsePoint(const std::string& text, e2d::Vec2& out);

  protected:
    b2World* _world = nullptr;
    b2Body* _body = nullptr;
};
