#pragma once
// The gallery's keys and taps, in one place: left/right (and up/down) turn pages, a tap goes to the
// tap handler with its design-space point.
//
// The engine's touch and keyboard listeners are not on main yet, so this takes the view's input
// directly while the gallery lives; it becomes a pair of listeners when they land.

#include <functional>

#include "engine/math/Vec2.h"

namespace e2d {
class Node;
}

namespace orvane {

class GalleryInput {
  public:
    GalleryInput(e2d::Node* owner, std::function<void(int step)> turn,
                 std::function<void(const e2d::Vec2&)> tap);
    ~GalleryInput();
    GalleryInput(const GalleryInput&) = delete;
    GalleryInput& operator=(const GalleryInput&) = delete;

  private:
    std::function<void(int)> _turn;
    std::function<void(const e2d::Vec2&)> _tap;
    bool _attached = false;
};

}  // namespace orvane
