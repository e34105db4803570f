/*
 * Draws into an off-screen target and shows the resulting picture through a sprite. The target can
 * be filled by hand, with drawing placed between begin or beginWithClear and end, or from the
 * node's children on each visit when _autoDraw is set. Both ways refresh the projection before the
 * target begins. The sprite is not one of the children: this class retains it, positions it and
 * visits it itself.
 */
#include "engine/scene/RenderTexture.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

namespace e2d {

RenderTexture* RenderTexture::create(int width, int height, PixelFormat format, bool depthStencil) {
    return createAutoreleasedWith<RenderTexture>(
        [&](RenderTexture* rt) { return rt->initWithWidthAndHeight(width, height, format, depthStencil); });
}

RenderTexture::~RenderTexture() {
    // Either pointer may still be null here, because initWithWidthAndHeight can fail before
    // setting it.
    if (_sprite) _sprite->release();
    if (_target) _target->release();
}

bool RenderTexture::initWithWidthAndHeight(int width, int height, PixelFormat format, bool depthStencil) {
    if (!Node::init()) return false;
    auto* target = new RenderTarget();
    if (!target->init(width, height, format, depthStencil)) {
        // The target has not reached _target yet, so the destructor would not release it. Once it
        // is stored there, a later failure can simply return false.
        target->release();
        return false;
    }
    _target = target;
    _sprite = Sprite::createWithTexture(_target->getTexture());
    if (!_sprite) return false;
    // Sprite visits itself outside the child list, so this reference is what keeps it alive until
    // the destructor.
    _sprite->retain();
    _sprite->setFlippedY(true);
    // The picture holds premultiplied colours, whatever the texture's own flag says.
    _sprite->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
    setContentSize(Size(float(width), float(height)));
    return true;
}

Texture2D* RenderTexture::getTexture() const {
    return _target ? _target->getTexture() : nullptr;
}

// A target matching the window size, compared in whole units, shares the director's projection, so
// content is projected as it is on screen. Other sizes get one unit per pixel from the corner: a
// 256 by 128 target covers x 0 to 256 and y 0 to 128.
void RenderTexture::updateProjection() {
    Director* director = Director::getInstance();
    Size win = director->getWinSize();
    if (int(win.width) == _target->getWidth() && int(win.height) == _target->getHeight())
        _target->setProjection(director->getProjectionMatrix());
    else
        _target->setProjection(
            Mat4::orthographic(0, float(_target->getWidth()), 0, float(_target->getHeight()), -1024, 1024));
}

// Needs a matching end() once the drawing is issued. Unlike beginWithClear, it passes no clear
// colour.
void RenderTexture::begin() {
    if (!_target) return;
    updateProjection();
    _target->begin(Director::getInstance()->getRenderer(), _globalZOrder);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    if (!_target) return;
    updateProjection();
    _target->beginWithClear(Director::getInstance()->getRenderer(), Color4F(r, g, b, a), _globalZOrder);
}

void RenderTexture::end() {
    if (_target) _target->end(Director::getInstance()->getRenderer());
}

void RenderTexture::clear(float r, float g, float b, float a) {
    if (_target) _target->clearNow(Color4F(r, g, b, a));
}

Image* RenderTexture::newImage() const {
    return _target ? _target->newImage() : nullptr;
}

// A relative path is appended to the writable directory; an absolute one is used as given.
bool RenderTexture::saveToFile(const std::string& path, bool toRGB) const {
    if (!_target) return false;
    std::string full =
        FileUtils::isAbsolutePath(path) ? path : FileUtils::getInstance()->getWritablePath() + path;
    return _target->saveToFile(full, toRGB);
}

// Replaces the base traversal, so children are drawn only into the target and only when _autoDraw
// is set; otherwise the sprite shows what the target already holds. A hidden node does not refresh
// its picture either.
void RenderTexture::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible || !_target) return;
    // Comes first because the children need these flags and the sprite is visited with
    // _modelViewTransform.
    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (_autoDraw) {
        updateProjection();
        _target->beginWithClear(renderer, _clearColor, _globalZOrder);
        sortAllChildren();
        // Children are placed in the picture's own pixels, wherever the node itself stands.
        for (Node* child : _children)
            child->visit(renderer, Mat4::IDENTITY, flags);
        _target->end(renderer);
    }
    // The sprite sits on the node's anchor like a child would.
    _sprite->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
    // The sprite was just put at the middle of the content, (100, 50) for a 200 by 100 picture. It
    // is visited after end(), so it draws outside the target's own pass.
    _sprite->visit(renderer, _modelViewTransform, flags);
}

}  // namespace e2d
