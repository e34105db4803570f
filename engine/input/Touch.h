#pragma once
// One finger (or the mouse) on the screen, from touch-down to touch-up. Locations are in design units
// (origin bottom left, y up), which is the world space of the running scene.

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"

namespace e2d {

class Node;

class Touch : public Ref {
  public:
    static Touch* create(int id, const Vec2& location);
    Touch() = default;
    bool init(int id, const Vec2& location);

    int getId() const { return _id; }
    const Vec2& getLocation() const { return _location; }
    // Where the touch was before its last move (its start before any move).
    const Vec2& getPreviousLocation() const { return _previous; }
    const Vec2& getStartLocation() const { return _start; }
    Vec2 getDelta() const { return _location - _previous; }

    // Starts the touch over at a location.
    void setTouchInfo(int id, const Vec2& location);
    // Moves the touch, keeping where it was as the previous location.
    void moveTo(const Vec2& location);

  private:
    int _id = 0;
    Vec2 _location;
    Vec2 _previous;
    Vec2 _start;
};

// The touch's location in a node's space (origin at the node's bottom-left corner).
Vec2 convertTouchToNodeSpace(const Touch* touch, const Node* node);
// The same, relative to the node's anchor point.
Vec2 convertTouchToNodeSpaceAR(const Touch* touch, const Node* node);

}  // namespace e2d
