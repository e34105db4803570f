#pragma once
// A textured rectangle: a whole texture, a rectangle of it or a sprite frame (trimmed and rotated sheet
// frames are placed as in their untrimmed original, whose size is the content size).
//
// Flipping mirrors the picture inside the content rectangle. The colour and opacity shown are the
// displayed (cascaded) ones; with a premultiplied texture the colour is multiplied by the opacity. The
// blend function follows the texture (premultiplied or straight) until set explicitly. A sprite without a
// texture draws nothing. Inside a SpriteBatchNode the batch draws it.

#include <string>

#include "engine/math/Color.h"
#include "engine/render/QuadCommand.h"
#include "engine/render/Types.h"
#include "engine/scene/Node.h"

namespace e2d {

class SpriteBatchNode;
class SpriteFrame;
class Texture2D;

class Sprite : public Node {
  public:
    // Autoreleased; the file forms give nullptr (and a log line) when the picture cannot be loaded.
    static Sprite* create();
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);

    Sprite();
    ~Sprite() override;
    bool init() override;
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithFile(const std::string& filename, const Rect& rect);

    virtual void setTexture(Texture2D* texture);
    void setTexture(const std::string& filename);
    Texture2D* getTexture() const { return _texture; }
    // The rectangle of the texture shown (pixels, origin top left), rotated when the sheet stored it so.
    void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }

    virtual void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& name);
    // A new frame (autoreleased) describing what is shown now.
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    void setBlendFunc(const BlendFunc& blend) {
        _blend = blend;
        _blendSet = true;
    }
    const BlendFunc& getBlendFunc() const { return _blend; }

    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }
    void setContentSize(const Size& size) override;

    // Starts fetching what a batch reads of a sprite: its first two lines, the texture and the quad.
    void prefetchForBatch() const {
        prefetchHead();
        E2D_PREFETCH(&_texture);
        E2D_PREFETCH(reinterpret_cast<const char*>(&_quad) + sizeof(_quad) - 1);
    }
    // The quad in node space, with the current colours.
    const V3F_C4B_T2F_Quad& getQuad() {
        updateColors();
        return _quad;
    }
    // The colour of all four corners of getQuad(), worked out without writing it into the quad (a
    // batch that copies the quad anyway leaves the sprite's memory untouched that way).
    Color4B getQuadColor() const {
        Color4B c(_displayedColor, _displayedOpacity);
        if (_opacityModifyRGB && c.a != 255) {
            c.r = uint8_t(c.r * c.a / 255);
            c.g = uint8_t(c.g * c.a / 255);
            c.b = uint8_t(c.b * c.a / 255);
        }
        return c;
    }
    // The quad's corners and texture coordinates; its colours are those of the last getQuad().
    const V3F_C4B_T2F_Quad& getQuadCorners() const { return _quad; }
    // Offset of the trimmed picture inside the content rectangle.
    const Vec2& getOffsetPosition() const { return _offsetPosition; }

    void setBatchNode(SpriteBatchNode* batch) { _batchNode = batch; }
    SpriteBatchNode* getBatchNode() const { return _batchNode; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

  protected:
    void updatePositions();
    void updateTexCoords();
    // Inline: batches call it for every sprite every frame.
    void updateColors() {
        const Color4B c = getQuadColor();
        if (c == _quadColor && !_colorsDirty) return;
        _quadColor = c;
        _colorsDirty = false;
        _quad.bl.colors = _quad.br.colors = _quad.tl.colors = _quad.tr.colors = c;
    }
    void updateBlendFunc();

    // What a batch reads every frame comes first and fills two cache lines (see Node).
    Texture2D* _texture = nullptr;  // retained
    Rect _rect;
    Color4B _quadColor{0, 0, 0, 0};
    bool _colorsDirty = true;
    bool _opacityModifyRGB = true;
    bool _rectRotated = false;
    bool _flippedX = false;
    V3F_C4B_T2F_Quad _quad{};
    SpriteBatchNode* _batchNode = nullptr;  // not retained; the batch is the parent
    bool _flippedY = false;
    bool _blendSet = false;
    BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;
    Vec2 _unflippedOffset;  // from the frame: centre of the trimmed picture relative to the original's
    Vec2 _offsetPosition;
    Size _untrimmedSize;
    QuadCommand _command;
};

}  // namespace e2d
