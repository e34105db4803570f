#pragma once
// One picture of a texture: the rectangle it takes, whether the packer stored it turned, and how it sits
// in its untrimmed original.
//
// `rect` is in texture pixels, origin at the top left of the image; its size is the picture's size as
// shown. A rotated frame is stored turned 90 degrees clockwise, so it covers rect.size.height x
// rect.size.width pixels of the texture. `offset` is the centre of the trimmed picture relative to the
// centre of the original (y up); `originalSize` is the untrimmed size.

#include <string>

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"
#include "engine/render/Types.h"

namespace e2d {

class Texture2D;

class SpriteFrame : public Ref {
  public:
    SpriteFrame() = default;
    ~SpriteFrame() override;

    // Autoreleased frames (nullptr without a texture).
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize);
    // The whole texture as one frame.
    static SpriteFrame* createWithTexture(Texture2D* texture);
    // The texture comes from the TextureCache.
    static SpriteFrame* create(const std::string& textureFile, const Rect& rect);
    // The whole picture of an image file through the TextureCache; nullptr for an empty path or a
    // file that cannot be loaded (the cache logs why).
    static SpriteFrame* createWithImageFile(const std::string& imageFile);

    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                         const Size& originalSize);

    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);
    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& rect) { _rect = rect; }
    bool isRotated() const { return _rotated; }
    void setRotated(bool rotated) { _rotated = rotated; }
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offset) { _offset = offset; }
    const Size& getOriginalSize() const { return _originalSize; }
    void setOriginalSize(const Size& size) { _originalSize = size; }

    // Texture coordinates of the picture's corners as shown (rotation undone), v = 0 at the image's top.
    void getTexCoords(Tex2F& topLeft, Tex2F& bottomLeft, Tex2F& topRight, Tex2F& bottomRight) const;

    // A new frame with the same values (one reference for the caller).
    SpriteFrame* clone() const;

  private:
    Texture2D* _texture = nullptr;  // retained
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
};

// The texture coordinate of a point of a picture, given in the picture's own pixels as shown (origin top
// left), for a picture at `rect` of the texture, stored turned when `rotated`.
Tex2F textureCoordOf(const Texture2D* texture, const Rect& rect, bool rotated, float px, float py);

}  // namespace e2d
