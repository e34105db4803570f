/*
 * Builds a Box2D body from a value map and keeps the pointers that let a display node move or
 * destroy it. buildBody() stores the world, creates a dynamic body, then turns each fixture entry
 * into polygon or circle shapes. Points go through parsePoint() and polygons through
 * acceptablePolygon(), so bad data is logged and skipped before Box2D sees it. Input is in screen
 * units and clockwise degrees, and it is converted where it is handed to Box2D.
 */
#include "Physics/PhysicsObject.h"

#include <cmath>
#include <cstdlib>

#include "engine/base/Log.h"

namespace {

bool finite(float v) {
    return std::isfinite(v);
}

// Box2D asserts on polygons it cannot hull; these are refused before they reach it.
bool acceptablePolygon(const b2Vec2* v, int count, std::string& why) {
    if (count < 3 || count > b2_maxPolygonVertices) {
        why = e2d::stringFormat("%d vertices (3 to %d allowed)", count, b2_maxPolygonVertices);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const b2Vec2& a = v[i];
        const b2Vec2& b = v[(i + 1) % count];
        // Neighbours closer than half of b2_linearSlop count as one point. Both sides are squared,
        // which saves the root.
        if (b2DistanceSquared(a, b) < 0.25f * b2_linearSlop * b2_linearSlop) {
            why = "two vertices on the same spot";
            return false;
        }
    }
    // Every turn the same way, none straight: convex and not degenerate, in either winding.
    float sign = 0.0f;
    float area = 0.0f;
    for (int i = 0; i < count; ++i) {
        b2Vec2 e1 = v[(i + 1) % count] - v[i];
        b2Vec2 e2 = v[(i + 2) % count] - v[(i + 1) % count];
        float cross = b2Cross(e1, e2);
        // Dividing the cross product by both edge lengths would give the sine of the turn, so
        // scaling the limit by them makes the test depend on the angle and not on the polygon's
        // size.
        float scale = e1.Length() * e2.Length();
        if (std::fabs(cross) <= 1e-4f * scale) {
            why = "three vertices in a line";
            return false;
        }
        // The first turn sets the direction and later ones must match it, so clockwise and
        // counter-clockwise outlines both pass.
        if (sign == 0.0f) sign = cross > 0 ? 1.0f : -1.0f;
        if (cross * sign < 0.0f) {
            why = "not convex";
            return false;
        }
        // The sum is twice the signed area, hence the half below. A unit square starting at the
        // origin adds 0, 1, 1 and 0, which gives an area of 1.
        area += b2Cross(v[i], v[(i + 1) % count]);
    }
    if (std::fabs(area) * 0.5f <= 4.0f * b2_epsilon) {
        why = "no area";
        return false;
    }
    return true;
}

}  // namespace

PhysicsObject::~PhysicsObject() = default;

bool PhysicsObject::parsePoint(const std::string& text, e2d::Vec2& out) {
    // Each search starts at the previous hit, so the marks must come in this order; text outside
    // the braces is ignored. In "{12.5,-3}" they sit at 0, 5 and 8, which cuts out "12.5" and
    // "-3".
    size_t open = text.find('{');
    size_t comma = text.find(',', open == std::string::npos ? 0 : open);
    size_t close = text.find('}', comma == std::string::npos ? 0 : comma);
    if (open == std::string::npos || comma == std::string::npos || close == std::string::npos) return false;
    std::string xs = text.substr(open + 1, comma - open - 1);
    std::string ys = text.substr(comma + 1, close - comma - 1);
    char* end = nullptr;
    // strtof stops at the first character it cannot use, so an unmoved `end` means no number, and
    // anything but spaces left over is refused: "{1 ,2}" passes, "{1x,2}" does not. It also reads
    // "inf" and "nan", hence the finite check. `out` is written only on success.
    float x = std::strtof(xs.c_str(), &end);
    if (end == xs.c_str() || !finite(x)) return false;
    while (*end == ' ')
        ++end;
    if (*end) return false;
    float y = std::strtof(ys.c_str(), &end);
    if (end == ys.c_str() || !finite(y)) return false;
    while (*end == ' ')
        ++end;
    if (*end) return false;
    out = e2d::Vec2(x, y);
    return true;
}

// Moves the body, not the node, which follows at its next visit. The factor is negative because
// the two sides turn opposite ways: 90 degrees clockwise becomes about -1.5708 radians.
void PhysicsObject::setTransform(const e2d::Vec2& position, float degrees) {
    if (!_body) return;
    _body->SetTransform(b2Vec2(position.x * kMetresPerUnit, position.y * kMetresPerUnit),
                        degrees * kRadiansPerDegree);
}

// Clearing both pointers makes a second call harmless and stops the node from following a freed
// body. To build again, pass the world anew.
void PhysicsObject::destroyBody() {
    if (_world && _body) _world->DestroyBody(_body);
    _world = nullptr;
    _body = nullptr;
}

// Expects an object without a body: the new one replaces _body, so an earlier one has to go
// through destroyBody() first.
void PhysicsObject::buildBody(b2World* world, const e2d::ValueMap& bodyDefinition) {
    _world = world;
    buildBody(bodyDefinition);
}

void PhysicsObject::buildBody(const e2d::ValueMap& definition) {
    if (!_world) return;
    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    bodyDef.position.Set(0, 0);
    bodyDef.angle = 0;
    bodyDef.allowSleep = true;
    bodyDef.awake = true;
    bodyDef.bullet = false;
    bodyDef.enabled = true;
    bodyDef.gravityScale = 1.0f;
    bodyDef.fixedRotation = !e2d::valueBool(definition, "allows_rotation");
    // The body exists before its fixtures are read, so it is kept, without shapes, even if every
    // fixture is refused. It starts at the world origin until setTransform() places it.
    _body = _world->CreateBody(&bodyDef);

    const e2d::Value& fixtures = definition.count("fixtures") ? definition.at("fixtures") : e2d::Value::Null;
    int index = 0;
    for (const e2d::Value& f : fixtures.asValueVector()) {
        const e2d::ValueMap& fixture = f.asValueMap();
        b2FixtureDef fixtureDef;
        fixtureDef.isSensor = false;
        // All fixtures share category 1 and accept every category, and group 0 leaves the decision
        // to these bits.
        fixtureDef.filter.categoryBits = 1;
        fixtureDef.filter.maskBits = 0xFFFF;
        fixtureDef.filter.groupIndex = 0;
        fixtureDef.density = static_cast<float>(e2d::valueDouble(fixture, "density"));
        fixtureDef.restitution = static_cast<float>(e2d::valueDouble(fixture, "restitution"));
        fixtureDef.friction = static_cast<float>(e2d::valueDouble(fixture, "friction"));
        // `index` also advances on each skip, so the number in the log matches the entry's place
        // in the definition.
        if (!finite(fixtureDef.density) || fixtureDef.density < 0 || !finite(fixtureDef.restitution) ||
            !finite(fixtureDef.friction)) {
            e2d::logError("PhysicsObject: fixture %d: density, restitution or friction out of range", index);
            ++index;
            continue;
        }
        std::string type = e2d::valueString(fixture, "fixture_type");
        if (type == "POLYGON") {
            int polygonIndex = 0;
            const e2d::Value& polygons =
                fixture.count("polygons") ? fixture.at("polygons") : e2d::Value::Null;
            for (const e2d::Value& polygon : polygons.asValueVector()) {
                const e2d::ValueVector& points = polygon.asValueVector();
                b2Vec2 vertices[b2_maxPolygonVertices];
                int count = 0;
                bool readable = true;
                std::string why;
                // The count is checked before any point is stored, because `vertices` has a fixed
                // size and the loop below writes without a further bound.
                if (points.size() > static_cast<size_t>(b2_maxPolygonVertices) || points.size() < 3) {
                    readable = false;
                    why = e2d::stringFormat("%zu vertices (3 to %d allowed)", points.size(),
                                            b2_maxPolygonVertices);
                }
                for (size_t i = 0; readable && i < points.size(); ++i) {
                    e2d::Vec2 p;
                    if (!parsePoint(points[i].asString(), p)) {
                        readable = false;
                        why = "a vertex is not a point string";
                        break;
                    }
                    // Converted before the shape test, since Box2D's tolerances are in metres:
                    // 12.5 units become 0.09765625.
                    vertices[count++] = b2Vec2(p.x * kMetresPerUnit, p.y * kMetresPerUnit);
                }
                // An unreadable polygon skips the shape test, so `why` keeps its first reason.
                // Only this polygon is dropped.
                if (!readable || !acceptablePolygon(vertices, count, why)) {
                    e2d::logError("PhysicsObject: fixture %d, polygon %d refused: %s", index, polygonIndex,
                                  why.c_str());
                    ++polygonIndex;
                    continue;
                }
                b2PolygonShape shape;
                shape.Set(vertices, count);
                shape.m_radius = 0.01f;
                fixtureDef.shape = &shape;
                // Box2D clones the shape, so the local one may go out of scope. Each polygon
                // becomes a fixture of its own with the same material, which lets several convex
                // pieces form a concave outline.
                _body->CreateFixture(&fixtureDef);
                ++polygonIndex;
            }
        } else if (type == "CIRCLE") {
            const e2d::ValueMap& circle =
                fixture.count("circle") ? fixture.at("circle").asValueMap() : e2d::ValueMap();
            float radius = static_cast<float>(e2d::valueDouble(circle, "radius"));
            // A circle without a position sits at the body's origin; one with a broken position is refused.
            e2d::Vec2 centre;
            const bool placed =
                !circle.count("position") || parsePoint(e2d::valueString(circle, "position"), centre);
            if (!finite(radius) || radius <= 0 || !placed) {
                e2d::logError("PhysicsObject: fixture %d: circle refused: bad radius or position", index);
                ++index;
                continue;
            }
            b2CircleShape shape;
            // Radius and centre are scaled alike: a radius of 64 units becomes 0.5 m.
            shape.m_radius = radius * kMetresPerUnit;
            shape.m_p.Set(centre.x * kMetresPerUnit, centre.y * kMetresPerUnit);
            fixtureDef.shape = &shape;
            _body->CreateFixture(&fixtureDef);
        }
        ++index;
    }
}
