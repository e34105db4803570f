#pragma once
// The gallery's keys and taps, in one place: left/right (and up/down) turn pages, a tap goes to the
// tap handler with its design-space point.
//
// Both come through the engine's event dispatcher, after every listener bound to a node: a touch that
// a page's own control (a button, a switcher) claims and swallows never reaches the gallery, so
// pressing a button does not also turn the page.

#include <functional>

#include "engine/math/Vec2.h"

namespace e2d {
class EventDispatcher;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Node;
}  // namespace e2d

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
    e2d::EventDispatcher* _dispatcher = nullptr;          // retained
    e2d::EventListenerTouchOneByOne* _touches = nullptr;  // retained
    e2d::EventListenerKeyboard* _keys = nullptr;          // retained
};

}  // namespace orvane
