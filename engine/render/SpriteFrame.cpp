#include "engine/render/SpriteFrame.h"

#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace e2d {

SpriteFrame::~SpriteFrame() {
    if (_texture) _texture->release();
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
    if (!texture) return nullptr;
    auto* frame = new SpriteFrame();
    frame->initWithTexture(texture, rect, rotated, offset, originalSize);
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::create(const std::string& textureFile, const Rect& rect) {
    return createWithTexture(TextureCache::getInstance()->addImage(textureFile), rect);
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                  const Size& originalSize) {
    setTexture(texture);
    _rect = rect;
    _rotated = rotated;
    _offset = offset;
    _originalSize = originalSize;
    return true;
}

void SpriteFrame::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
}

void SpriteFrame::getTexCoords(Tex2F& tl, Tex2F& bl, Tex2F& tr, Tex2F& br) const {
    const float w = _texture ? float(_texture->getPixelsWide()) : 1.0f;
    const float h = _texture ? float(_texture->getPixelsHigh()) : 1.0f;
    const float x = _rect.origin.x, y = _rect.origin.y;
    if (_rotated) {
        // Stored turned clockwise: the shown top-left corner sits at the stored top-right.
        const float left = x / w, right = (x + _rect.size.height) / w;
        const float top = y / h, bottom = (y + _rect.size.width) / h;
        tl = {right, top};
        tr = {right, bottom};
        bl = {left, top};
        br = {left, bottom};
    } else {
        const float left = x / w, right = (x + _rect.size.width) / w;
        const float top = y / h, bottom = (y + _rect.size.height) / h;
        tl = {left, top};
        tr = {right, top};
        bl = {left, bottom};
        br = {right, bottom};
    }
}

SpriteFrame* SpriteFrame::clone() const {
    auto* copy = new SpriteFrame();
    copy->initWithTexture(_texture, _rect, _rotated, _offset, _originalSize);
    return copy;
}

}  // namespace e2d
