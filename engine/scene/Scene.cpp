/*
 * Sizes a root node from the Director's visible size in init(), so that size must be set
 * beforehand.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace e2d {

Scene* Scene::create() {
    return createAutoreleased<Scene>();
}

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getVisibleSize());
    return Node::init();
}

}  // namespace e2d
