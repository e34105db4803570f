/*
 * Builds frames that share a retained texture, and turns points of a picture into texture
 * coordinates. The static creators end in one overload that checks for a null texture, so a failed
 * image load comes out as nullptr.
 */
#include "engine/render/SpriteFrame.h"

#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace e2d {

SpriteFrame::~SpriteFrame() {
    if (_texture) _texture->release();
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    return createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

SpriteFrame* SpriteFrame::createWithImageFile(const std::string& imageFile) {
    if (imageFile.empty()) return nullptr;
    return createWithTexture(TextureCache::getInstance()->addImage(imageFile));
}

// Treats the picture as untrimmed and unturned: no offset, and the original size is the
// rectangle's.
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
    // Returning early for the same texture avoids giving up what may be its last reference.
    if (texture == _texture) return;
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
}

void SpriteFrame::getTexCoords(Tex2F& tl, Tex2F& bl, Tex2F& tr, Tex2F& br) const {
    const float w = _rect.size.width, h = _rect.size.height;
    tl = textureCoordOf(_texture, _rect, _rotated, 0, 0);
    tr = textureCoordOf(_texture, _rect, _rotated, w, 0);
    bl = textureCoordOf(_texture, _rect, _rotated, 0, h);
    br = textureCoordOf(_texture, _rect, _rotated, w, h);
}

// Without a texture the divisor is 1, so the result stays in pixels. Example: a 30 x 40 picture at
// (10, 20), stored turned in a 100 x 100 texture, has its shown top left at (50, 20), or (0.5,
// 0.2), and its bottom right at (10, 50), or (0.1, 0.5).
Tex2F textureCoordOf(const Texture2D* texture, const Rect& rect, bool rotated, float px, float py) {
    const float w = texture ? float(texture->getPixelsWide()) : 1.0f;
    const float h = texture ? float(texture->getPixelsHigh()) : 1.0f;
    // Stored turned clockwise: the shown point (px, py) sits at (x + height - py, y + px).
    if (rotated) return {(rect.origin.x + rect.size.height - py) / w, (rect.origin.y + px) / h};
    return {(rect.origin.x + px) / w, (rect.origin.y + py) / h};
}

// Not autoreleased, unlike the static creators' frames; the texture is shared and retained once
// more.
SpriteFrame* SpriteFrame::clone() const {
    auto* copy = new SpriteFrame();
    copy->initWithTexture(_texture, _rect, _rotated, _offset, _originalSize);
    return copy;
}

}  // namespace e2d
