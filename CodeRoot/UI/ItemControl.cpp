#include "UI/ItemControl.h"

#include "engine/input/EventListener.h"

ItemControl* ItemControl::_current_selected = nullptr;

ItemControl::~ItemControl() {
    if (_current_selected == this) _current_selected = nullptr;
    if (_touchListener) _touchListener->release();
}

void ItemControl::setSwallowTouches(bool swallow) {
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}
