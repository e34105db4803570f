/*
 * Gives a control its single touch listener and keeps the class-wide focus pointer from outliving
 * the control it names. The owner passed to stopListeningToTouches should be the one used for
 * listening, because the listener is removed through that node's dispatcher.
 */
#include "UI/ItemControl.h"

#include <utility>

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Node.h"

ItemControl* ItemControl::_current_selected = nullptr;

ItemControl::~ItemControl() {
    if (_current_selected == this) _current_selected = nullptr;
}

void ItemControl::setSwallowTouches(bool swallow) {
    // The setting belongs to the current listener: without one the call does nothing, and
    // listenToTouches starts again with swallowing on.
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

void ItemControl::listenToTouches(e2d::Node* owner, std::function<bool(e2d::Touch*)> began,
                                  std::function<void(e2d::Touch*)> moved,
                                  std::function<void(e2d::Touch*)> ended) {
    stopListeningToTouches(owner);
    _touchListener = e2d::EventListenerTouchOneByOne::create();
    _touchListener->setSwallowTouches(true);
    _touchListener->onTouchBegan = [began = std::move(began)](e2d::Touch* touch, e2d::Event*) {
        return began(touch);
    };
    _touchListener->onTouchMoved = [moved = std::move(moved)](e2d::Touch* touch, e2d::Event*) {
        moved(touch);
    };
    _touchListener->onTouchEnded = [ended](e2d::Touch* touch, e2d::Event*) { ended(touch); };
    // The ended callback serves two events, so it is copied for the first and may be moved only
    // here.
    _touchListener->onTouchCancelled = [ended = std::move(ended)](e2d::Touch* touch, e2d::Event*) {
        ended(touch);
    };
    if (owner && owner->getEventDispatcher())
        owner->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener.get(), owner);
}

void ItemControl::stopListeningToTouches(e2d::Node* owner) {
    if (!_touchListener) return;
    if (owner && owner->getEventDispatcher())
        owner->getEventDispatcher()->removeEventListener(_touchListener.get());
    _touchListener.reset();
}
