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
}  // namespace

GalleryInput::GalleryInput(Node*, std::function<void(int)> turn, std::function<void(const Vec2&)> tap)
    : _turn(std::move(turn)), _tap(std::move(tap)) {
    _dispatcher = Director::getInstance()->getEventDispatcher();
    _dispatcher->retain();
    EventDispatcher* dispatcher = _dispatcher;
    _touches = EventListenerTouchOneByOne::create();
    _touches->retain();
    _touches->onTouchBegan = [](Touch*, Event*) { return true; };
    _touches->onTouchEnded = [this](Touch* touch, Event*) { _tap(touch->getLocation()); };
    dispatcher->addEventListenerWithFixedPriority(_touches, kAfterNodes);

    _keys = EventListenerKeyboard::create();
    _keys->retain();
    _keys->onKeyPressed = [this](EventKeyboard::KeyCode key, Event*) {
        const int code = static_cast<int>(key);
        if (code == keycode::RIGHT || code == keycode::DOWN || code == keycode::SPACE) _turn(1);
        if (code == keycode::LEFT || code == keycode::UP) _turn(-1);
    };
    dispatcher->addEventListenerWithFixedPriority(_keys, kAfterNodes);
}

GalleryInput::~GalleryInput() {
    // The dispatcher is our own reference: the Director may be gone when the scene goes down.
    for (EventListener* listener :
         {static_cast<EventListener*>(_touches), static_cast<EventListener*>(_keys)}) {
        if (listener->isRegistered()) _dispatcher->removeEventListener(listener);
        listener->release();
    }
    _dispatcher->release();
}

}  // namespace orvane
