#pragma once
// The gallery's keys and taps, in one place: left/right (and up/down, space) turn pages, a tap goes to
// the tap handler with its design-space point. Both listeners belong to the owner node and go with it.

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
};

}  // namespace orvane
