#pragma once
// The gallery's keys and taps, in one place. Keys become gallery commands (galleryKeyFor); a tap goes
// to the tap handler with its design-space point.
//
// Both come through the engine's event dispatcher, after every listener bound to a node: a touch that
// a page's own control (a button, a switcher) claims and swallows never reaches the gallery, so
// pressing a button does not also turn the page.

#include <functional>

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"

namespace e2d {
class EventDispatcher;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
}  // namespace e2d

namespace orvane {

// What a key asks of the gallery.
struct GalleryKey {
    enum class Kind {
        None,
        Turn,       // value pages on (negative: back): arrows and space one, page up and down ten
        Contents,   // the list of pages: home or back (escape)
        Last,       // end
        Digit,      // value 0..9, part of a page number to go to
        Enter,      // go to the page number typed, or the next page when none was typed
        Backspace,  // drop the last digit typed, or the previous page when none was typed
    };
    Kind kind = Kind::None;
    int value = 0;
    bool operator==(const GalleryKey&) const = default;
};
GalleryKey galleryKeyFor(int keyCode);

class GalleryInput {
  public:
    GalleryInput(std::function<void(const GalleryKey&)> key, std::function<void(const e2d::Vec2&)> tap);
    ~GalleryInput();
    GalleryInput(const GalleryInput&) = delete;
    GalleryInput& operator=(const GalleryInput&) = delete;

  private:
    std::function<void(const GalleryKey&)> _key;
    std::function<void(const e2d::Vec2&)> _tap;
    e2d::RefPtr<e2d::EventDispatcher> _dispatcher;
    e2d::RefPtr<e2d::EventListenerTouchOneByOne> _touches;
    e2d::RefPtr<e2d::EventListenerKeyboard> _keys;
};

}  // namespace orvane
