#pragma once
// A node that draws its children into an off-screen picture instead of the screen, every frame, cleared
// to transparent black first; the node itself shows nothing. A RenderViewSprite shows the picture.
//
// The play scene's view is the size of the visible area in opaque RGB; list views use RGBA so that their
// edges can fade. When the picture is the size of the design area it is drawn with the screen's
// projection, so children are placed exactly as they would be on screen.

#include "engine/render/Types.h"
#include "engine/scene/Node.h"

namespace e2d {
class RenderTexture;
class SpriteFrame;
}  // namespace e2d

class RenderViewNode : public e2d::Node {
  public:
    // Autoreleased, or nullptr when the picture cannot be made.
    static RenderViewNode* create(int width, int height, e2d::PixelFormat pixelFormat);
    // Width and height truncated to whole pixels.
    static RenderViewNode* create(const e2d::Size& size, e2d::PixelFormat pixelFormat);

    ~RenderViewNode() override;
    virtual bool init(int width, int height, e2d::PixelFormat pixelFormat);

    void visit(e2d::Renderer* renderer, const e2d::Mat4& parentTransform, uint32_t parentFlags) override;

    // The picture as stored (bottom row first), autoreleased; nullptr without a picture.
    e2d::SpriteFrame* getSpriteFrame() const;
    e2d::RenderTexture* getRenderTexture() const { return _renderTexture.get(); }

  private:
    using e2d::Node::init;
    e2d::RefPtr<e2d::RenderTexture> _renderTexture;
};
