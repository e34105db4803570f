/*
 * Turns a frame name or an image path into a sprite frame, and tests a touch against a node's
 * content box. Both lookups answer failure with nullptr, so a caller can collect several frames
 * and test them together before it builds anything.
 */
#include "UI/ButtonParts.h"

#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"

namespace button_parts {

e2d::SpriteFrame* frameByName(const std::string& name, const char* what) {
    e2d::SpriteFrameCache* frames = e2d::SpriteFrameCache::getInstance();
    if (!frames->hasSpriteFrame(name)) {
        e2d::logError("button: no sprite frame \"%s\" for the %s look", name.c_str(), what);
        return nullptr;
    }
    return frames->getSpriteFrameByName(name);
}

e2d::SpriteFrame* frameOfPicture(const std::string& path, const char* what) {
    e2d::Texture2D* texture = e2d::TextureCache::getInstance()->addImage(path);
    if (!texture) {
        e2d::logError("button: the picture \"%s\" for the %s look cannot be loaded", path.c_str(), what);
        return nullptr;
    }
    return e2d::SpriteFrame::createWithTexture(texture);
}

bool touchInContent(const e2d::Touch* touch, const e2d::Node* node) {
    // The comparison is made in the node's own coordinates, so the box starts at 0: on a node 100
    // wide, x = 100 still hits and x = 100.5 misses.
    const e2d::Vec2 p = e2d::convertTouchToNodeSpace(touch, node);
    const e2d::Size& size = node->getContentSize();
    return p.x >= 0.0f && p.x <= size.width && p.y >= 0.0f && p.y <= size.height;
}

}  // namespace button_parts
