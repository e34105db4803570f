/*
 * Keeps the state of one touch as it starts and moves, and converts its current location into a
 * node's space.
 */
#include "engine/input/Touch.h"

#include "engine/scene/Node.h"

namespace e2d {

Touch* Touch::create(int id, const Vec2& location) {
    return createAutoreleased<Touch>(id, location);
}

bool Touch::init(int id, const Vec2& location) {
    setTouchInfo(id, location);
    return true;
}

void Touch::setTouchInfo(int id, const Vec2& location) {
    _id = id;
    _location = _previous = _start = location;
}

void Touch::moveTo(const Vec2& location) {
    // Must come before the overwrite: moving from (1, 1) to (4, 5) leaves (1, 1) here, so
    // getDelta() gives (3, 4).
    _previous = _location;
    _location = location;
}

Vec2 convertTouchToNodeSpace(const Touch* touch, const Node* node) {
    return node->convertToNodeSpace(touch->getLocation());
}

Vec2 convertTouchToNodeSpaceAR(const Touch* touch, const Node* node) {
    return node->convertToNodeSpaceAR(touch->getLocation());
}

}  // namespace e2d
