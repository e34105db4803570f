#pragma once
// A nine-slice sprite: corners keep their size, edges stretch along one axis and the centre along both,
// so a small frame fills any content size.
//
// Cap insets give the centre rectangle in the frame's picture pixels (origin top left); a zero rectangle
// means the middle third in each direction. When the content is smaller than both corners together, the
// corners shrink to fit. Trimming of sheet frames is not taken into account: the stored rectangle is the
// picture. Rotated frames are drawn the right way up.

#include <string>

#include "engine/math/Color.h"
#include "engine/render/QuadCommand.h"
#include "engine/render/Types.h"
#include "engine/scene/Node.h"

namespace e2d {

class SpriteFrame;
class Texture2D;

class Scale9Sprite : public Node {
  public:
    static Scale9Sprite* create();
    static Scale9Sprite* create(const std::string& imageFile, const Rect& capInsets = Rect::ZERO);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name,
                                                   const Rect& capInsets = Rect::ZERO);

    Scale9Sprite();
    ~Scale9Sprite() override;
    bool init() override;
    virtual bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);

    // Changes the picture; the content size stays.
    void setSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return _contentSize; }
    // The frame's own size.
    Size getOriginalSize() const { return _frameRect.size; }
    Texture2D* getTexture() const { return _texture; }
    void setContentSize(const Size& size) override;

    void setBlendFunc(const BlendFunc& blend) {
        _blend = blend;
        _blendSet = true;
    }
    const BlendFunc& getBlendFunc() const { return _blend; }
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }
    void setOpacityModifyRGB(bool modify) override { _opacityModifyRGB = modify; }

    const V3F_C4B_T2F_Quad* getQuads() const { return _quads; }
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

  private:
    void rebuild();

    Texture2D* _texture = nullptr;  // retained
    Rect _frameRect;
    bool _rotated = false;
    Rect _capInsets;
    Rect _centre;  // the centre actually used
    BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _blendSet = false;
    bool _opacityModifyRGB = true;
    V3F_C4B_T2F_Quad _quads[9]{};
    QuadCommand _command;
};

}  // namespace e2d
