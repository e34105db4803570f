#include "devscenes/GalleryInput.h"

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventKeyboard.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

namespace orvane {

using namespace e2d;

GalleryInput::GalleryInput(Node* owner, std::function<void(int)> turn, std::function<void(const Vec2&)> tap) {
    EventDispatcher* dispatcher = owner->getEventDispatcher();
    auto* touches = EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [](Touch*, Event*) { return true; };
    touches->onTouchEnded = [tap](Touch* touch, Event*) { tap(touch->getLocation()); };
    dispatcher->addEventListenerWithSceneGraphPriority(touches, owner);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [turn](EventKeyboard::KeyCode code, Event*) {
        using Key = EventKeyboard::KeyCode;
        if (code == Key::KEY_RIGHT_ARROW || code == Key::KEY_DOWN_ARROW || code == Key::KEY_SPACE) turn(1);
        if (code == Key::KEY_LEFT_ARROW || code == Key::KEY_UP_ARROW) turn(-1);
    };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, owner);
}

}  // namespace orvane
