#pragma once
// A node that owns an off-screen picture (RGBA8888 or RGB888): between begin() and end() whatever is
// visited draws into it instead of the screen, and the node shows the picture through its sprite.
//
// begin/end capture the Director's renderer at their place in the frame (see RenderTarget), so a sprite
// visited later in the same frame shows what was drawn. When the picture is the size of the design area
// it is drawn with the Director's projection (the same picture as the screen); otherwise (0, 0) to
// (width, height) of world space fills it. With auto-draw on, the node's children are drawn into the
// picture every frame, cleared to the clear colour first, placed in the picture's own pixels. The sprite
// shows the texture flipped, since GL stores it bottom up; its sprite frame is the texture as stored.

#include <string>

#include "engine/render/RenderTarget.h"
#include "engine/scene/Node.h"

namespace e2d {

class Image;
class Sprite;

class RenderTexture : public Node {
  public:
    static RenderTexture* create(int width, int height, PixelFormat format = PixelFormat::RGBA8888,
                                 bool depthStencil = false);
    RenderTexture() = default;
    ~RenderTexture() override;
    bool initWithWidthAndHeight(int width, int height, PixelFormat format = PixelFormat::RGBA8888,
                                bool depthStencil = false);

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();
    // Clears the picture now, outside any frame.
    void clear(float r, float g, float b, float a);

    Sprite* getSprite() const { return _sprite; }
    RenderTarget* getRenderTarget() const { return _target; }
    Texture2D* getTexture() const;

    void setAutoDraw(bool autoDraw) { _autoDraw = autoDraw; }
    bool isAutoDraw() const { return _autoDraw; }
    void setClearColor(const Color4F& color) { _clearColor = color; }
    const Color4F& getClearColor() const { return _clearColor; }

    // The picture as drawn up to the last Renderer::render(), upright (one reference for the caller).
    Image* newImage() const;
    // A PNG of the picture at the exact path given (or under the writable path when relative).
    bool saveToFile(const std::string& path, bool toRGB = false) const;

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

  private:
    void updateProjection();

    RenderTarget* _target = nullptr;  // retained
    Sprite* _sprite = nullptr;        // retained, not a child
    bool _autoDraw = false;
    Color4F _clearColor{0, 0, 0, 0};
};

}  // namespace e2d
