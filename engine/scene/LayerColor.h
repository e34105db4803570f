#pragma once
// A rectangle of one colour (the visible size unless sized otherwise), with its opacity.
//
// Colours are straight (not premultiplied), blended with (source alpha, one minus source alpha) unless
// another blend function is set, so an additive layer is (source alpha, one).

#include "engine/math/Color.h"
#include "engine/render/TrianglesCommand.h"
#include "engine/render/Types.h"
#include "engine/scene/Node.h"

namespace e2d {

class LayerColor : public Node {
  public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    LayerColor();
    bool init() override;
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);

    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    const BlendFunc& getBlendFunc() const { return _blend; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

  private:
    BlendFunc _blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    V3F_C4B_T2F _verts[4]{};
    TrianglesCommand _command;
};

}  // namespace e2d
