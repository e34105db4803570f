/*
 * Decides whether two shapes overlap by looking for a gap between them. Polygons are projected
 * onto edge normals, and one axis with a gap proves them apart; circles compare squared distances
 * or widen their projected centre by the radius. Nodes are turned into their four world corners
 * and then tested as polygons.
 */
#include "Frame/CollisionTheory.h"

#include <algorithm>
#include <cfloat>

#include "engine/scene/Node.h"

using e2d::Rect;
using e2d::Vec2;

namespace {
// An empty list leaves lo at FLT_MAX and hi at -FLT_MAX, a meaningless range, so the polygon tests
// turn empty input away first.
void project(const std::vector<Vec2>& points, const Vec2& axis, float& lo, float& hi) {
    lo = FLT_MAX;
    hi = -FLT_MAX;
    for (const Vec2& p : points) {
        float d = p.dot(axis);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
}

// True when some edge normal of `shape` separates the two point sets.
bool separatedByEdgesOf(const std::vector<Vec2>& shape, const std::vector<Vec2>& a,
                        const std::vector<Vec2>& b) {
    for (size_t i = 0; i < shape.size(); ++i) {
        Vec2 edge = shape[(i + 1) % shape.size()] - shape[i];
        Vec2 axis(-edge.y, edge.x);
        // Two equal neighbouring points give a zero axis, on which nothing can be separated.
        if (axis.lengthSquared() == 0.0f) continue;
        float aLo, aHi, bLo, bHi;
        project(a, axis, aLo, aHi);
        project(b, axis, bLo, bHi);
        // The strict comparisons make touching ranges count as overlap. The axis needs no unit
        // length, since both ranges are stretched alike.
        if (aHi < bLo || bHi < aLo) return true;
    }
    return false;
}

}  // namespace

bool CollisionTheory::circleWithCircle(const Circle& a, const Circle& b) {
    float r = a.radius + b.radius;
    return (a.center - b.center).lengthSquared() <= r * r;
}

bool CollisionTheory::circleWithRect(const Circle& c, const Rect& r) {
    // Clamping the centre into the rectangle gives its closest point; a centre inside clamps to
    // itself, at distance 0.
    Vec2 nearest(std::clamp(c.center.x, r.getMinX(), r.getMaxX()),
                 std::clamp(c.center.y, r.getMinY(), r.getMaxY()));
    return (nearest - c.center).lengthSquared() <= c.radius * c.radius;
}

bool CollisionTheory::rectWithRect(const Rect& a, const Rect& b) {
    return a.intersectsRect(b);
}

bool CollisionTheory::polygonWithPolygon(const std::vector<Vec2>& a, const std::vector<Vec2>& b) {
    if (a.empty() || b.empty()) return false;
    // The edges of both shapes must be tried, as the gap may show on the normals of just one of
    // them.
    return !separatedByEdgesOf(a, a, b) && !separatedByEdgesOf(b, a, b);
}

bool CollisionTheory::circleWithPolygon(const Circle& c, const std::vector<Vec2>& polygon) {
    if (polygon.empty()) return false;
    // Axes: the polygon's edge normals and the line from the centre to the nearest vertex.
    std::vector<Vec2> axes;
    Vec2 nearest = polygon[0];
    for (size_t i = 0; i < polygon.size(); ++i) {
        Vec2 edge = polygon[(i + 1) % polygon.size()] - polygon[i];
        axes.emplace_back(-edge.y, edge.x);
        if ((polygon[i] - c.center).lengthSquared() < (nearest - c.center).lengthSquared())
            nearest = polygon[i];
    }
    // Near a corner the circle can overlap on each edge normal and still miss the polygon; this
    // extra axis catches that.
    axes.push_back(nearest - c.center);
    for (Vec2 axis : axes) {
        float len = axis.length();
        if (len == 0.0f) continue;
        // The radius is a length, so it can be added to a projection only on a unit axis.
        axis = axis / len;
        float lo, hi;
        project(polygon, axis, lo, hi);
        float center = c.center.dot(axis);
        if (center + c.radius < lo || center - c.radius > hi) return false;
    }
    return true;
}

std::vector<Vec2> CollisionTheory::worldCorners(const e2d::Node* node) {
    if (!node) return {};
    const e2d::Size& s = node->getContentSize();
    // The corners go round the rectangle, so neighbours in the list form its edges.
    return {node->convertToWorldSpace({0, 0}), node->convertToWorldSpace({s.width, 0}),
            node->convertToWorldSpace({s.width, s.height}), node->convertToWorldSpace({0, s.height})};
}

bool CollisionTheory::nodeWithNode(const e2d::Node* a, const e2d::Node* b) {
    return polygonWithPolygon(worldCorners(a), worldCorners(b));
}
