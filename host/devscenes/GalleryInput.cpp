/*
 * Translates key codes into gallery commands and passes them, and the points where touches end, to
 * two callbacks. The constructor registers one touch and one keyboard listener, and the destructor
 * takes them off again. Both listeners hold a pointer to this object, so it must stay where it is
 * while they are registered, which is why it can't be copied.
 */
#include "devscenes/GalleryInput.h"

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/platform/KeyCodes.h"
#include "engine/scene/Director.h"

namespace orvane {

using namespace e2d;

namespace {
// Above zero: asked after the listeners of the page's nodes.
constexpr int kAfterNodes = 1;
constexpr int kBigStep = 10;
}  // namespace

GalleryKey galleryKeyFor(int code) {
    using Kind = GalleryKey::Kind;
    // Relies on the ten digit codes being consecutive: NUM_0 + 7 gives a Digit with value 7.
    if (code >= keycode::NUM_0 && code < keycode::NUM_0 + 10) return {Kind::Digit, code - keycode::NUM_0};
    switch (code) {
        case keycode::RIGHT:
        case keycode::DOWN:
        case keycode::SPACE:
            return {Kind::Turn, 1};
        case keycode::LEFT:
        case keycode::UP:
            return {Kind::Turn, -1};
        case keycode::PAGE_DOWN:
            return {Kind::Turn, kBigStep};
        case keycode::PAGE_UP:
            return {Kind::Turn, -kBigStep};
        case keycode::HOME:
        case keycode::BACK:
            return {Kind::Contents, 0};
        case keycode::END:
            return {Kind::Last, 0};
        case keycode::ENTER:
            return {Kind::Enter, 0};
        case keycode::BACKSPACE:
            return {Kind::Backspace, 0};
        default:
            return {};
    }
}

GalleryInput::GalleryInput(std::function<void(const GalleryKey&)> key, std::function<void(const Vec2&)> tap)
    : _key(std::move(key)), _tap(std::move(tap)), _dispatcher(Director::getInstance()->getEventDispatcher()) {
    _touches = EventListenerTouchOneByOne::create();
    _touches->onTouchBegan = [](Touch*, Event*) { return true; };
    _touches->onTouchEnded = [this](Touch* touch, Event*) { _tap(touch->getLocation()); };
    // A fixed-priority listener belongs to no node, so no node's removal takes it away; the
    // destructor has to.
    _dispatcher->addEventListenerWithFixedPriority(_touches.get(), kAfterNodes);

    _keys = EventListenerKeyboard::create();
    _keys->onKeyPressed = [this](EventKeyboard::KeyCode code, Event*) {
        GalleryKey command = galleryKeyFor(static_cast<int>(code));
        // Keys without a meaning stop here. The gallery ends its tour on each command it gets, so
        // an unrelated key leaves the tour running.
        if (command.kind != GalleryKey::Kind::None) _key(command);
    };
    _dispatcher->addEventListenerWithFixedPriority(_keys.get(), kAfterNodes);
}

GalleryInput::~GalleryInput() {
    // The dispatcher is our own reference: the Director may be gone when the scene goes down.
    for (EventListener* listener :
         {static_cast<EventListener*>(_touches.get()), static_cast<EventListener*>(_keys.get())})
        if (listener->isRegistered()) _dispatcher->removeEventListener(listener);
}

}  // namespace orvane
