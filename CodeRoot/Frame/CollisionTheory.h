#pragma once
// Separating-axis overlap tests between circles, rectangles and convex polygons, and between the rotated
// bounding boxes of two nodes. Touching shapes count as overlapping.

#include <vector>

#include "engine/math/Vec2.h"

namespace e2d {
class Node;
}

class CollisionTheory {
  public:
    struct Circle {
        e2d::Vec2 center;
        float radius = 0.0f;
    };

    static bool circleWithCircle(const Circle& a, const Circle& b);
    static bool circleWithRect(const Circle& c, const e2d::Rect& r);
    static bool rectWithRect(const e2d::Rect& a, const e2d::Rect& b);
    // Polygons are convex, in order (either winding).
    static bool polygonWithPolygon(const std::vector<e2d::Vec2>& a, const std::vector<e2d::Vec2>& b);
    static bool circleWithPolygon(const Circle& c, const std::vector<e2d::Vec2>& polygon);
    // The four world-space corners of the node's content rectangle.
    static std::vector<e2d::Vec2> worldCorners(const e2d::Node* node);
    static bool nodeWithNode(const e2d::Node* a, const e2d::Node* b);
};
