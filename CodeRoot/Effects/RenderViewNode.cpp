/*
 * Draws its children into an off-screen texture instead of straight to the screen, and offers the
 * result as a sprite frame for others to show.
 */
#include "Effects/RenderViewNode.h"

#include "engine/render/SpriteFrame.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

RenderViewNode* RenderViewNode::create(int width, int height, e2d::PixelFormat pixelFormat) {
    return e2d::createAutoreleased<RenderViewNode>(width, height, pixelFormat);
}

RenderViewNode* RenderViewNode::create(const e2d::Size& size, e2d::PixelFormat pixelFormat) {
    return create(int(size.width), int(size.height), pixelFormat);
}

RenderViewNode::~RenderViewNode() = default;

bool RenderViewNode::init(int width, int height, e2d::PixelFormat pixelFormat) {
    // Sizes are checked after the float overload has cut them to int, so a width of 0.9 becomes 0
    // and fails.
    if (!e2d::Node::init() || width <= 0 || height <= 0) return false;
    _renderTexture = e2d::RenderTexture::create(width, height, pixelFormat);
    if (!_renderTexture) return false;
    setContentSize(e2d::Size(float(width), float(height)));
    return true;
}

void RenderViewNode::visit(e2d::Renderer* renderer, const e2d::Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    // Clearing to transparent removes the last frame's picture. The texture is used unchecked, so
    // visit relies on a successful init.
    _renderTexture->beginWithClear(0, 0, 0, 0);
    e2d::Node::visit(renderer, parentTransform, parentFlags);
    _renderTexture->end();
}

e2d::SpriteFrame* RenderViewNode::getSpriteFrame() const {
    if (!_renderTexture || !_renderTexture->getSprite()) return nullptr;
    return _renderTexture->getSprite()->getSpriteFrame();
}
