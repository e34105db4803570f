#pragma once
// An off-screen frame buffer with a colour texture (RGBA8888 or RGB888) and, when asked for, a
// depth-stencil buffer.
//
// begin()/end() bracket the commands that draw into it: they open a renderer group, so the target is
// filled at its place in the frame, before anything later that samples getTexture(). While it draws, the
// viewport is the whole texture and the projection maps (0, 0)..(width, height) onto it unless another
// projection is set. GL keeps the first row at the bottom, so a sprite showing the texture flips it
// vertically; newImage() and saveToFile() return the picture upright. One begin/end per frame.

#include <string>

#include "engine/base/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/render/CustomCommand.h"
#include "engine/render/GroupCommand.h"
#include "engine/render/Types.h"

namespace e2d {

class Image;
class Renderer;
class Texture2D;

class RenderTarget : public Ref {
  public:
    RenderTarget() = default;
    ~RenderTarget() override;

    // Autoreleased, or nullptr when the frame buffer cannot be made.
    static RenderTarget* create(int width, int height, PixelFormat format = PixelFormat::RGBA8888,
                                bool depthStencil = false);
    bool init(int width, int height, PixelFormat format = PixelFormat::RGBA8888, bool depthStencil = false);

    Texture2D* getTexture() const { return _texture; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    PixelFormat getPixelFormat() const { return _format; }
    uint32_t getFramebuffer() const { return _fbo; }

    void setProjection(const Mat4& projection) { _projection = projection; }
    const Mat4& getProjection() const { return _projection; }
    void setClearColor(const Color4F& color) { _clearColor = color; }

    // Starts capturing the renderer's commands into this target; the target is not cleared.
    void begin(Renderer* renderer, float globalZOrder = 0.0f);
    // As begin(), clearing colour (and depth and stencil) first.
    void beginWithClear(Renderer* renderer, const Color4F& color, float globalZOrder = 0.0f);
    void end(Renderer* renderer);

    // Clears the target at once, outside the renderer's queue.
    void clearNow(const Color4F& color);

    // The pixels as drawn so far (call after Renderer::render()); one reference for the caller.
    Image* newImage() const;
    // A PNG of the picture; `toRGB` drops alpha. Writes to the exact path given.
    bool saveToFile(const std::string& fullPath, bool toRGB = false) const;

  private:
    void onBegin();
    void onEnd();

    Texture2D* _texture = nullptr;  // retained
    uint32_t _fbo = 0;
    uint32_t _depthStencil[2] = {0, 0};
    int _width = 0;
    int _height = 0;
    PixelFormat _format = PixelFormat::RGBA8888;
    Mat4 _projection;
    Color4F _clearColor{0, 0, 0, 0};
    bool _clearOnBegin = false;

    Renderer* _renderer = nullptr;
    GroupCommand _group;
    CustomCommand _beginCommand;
    CustomCommand _endCommand;
    // What onBegin replaced, for onEnd to put back.
    int _savedFramebuffer = 0;
    int _savedViewport[4] = {0, 0, 0, 0};
    Mat4 _savedProjection;
};

// Reads a rectangle of the given frame buffer as an upright RGBA8888 image (rows top to bottom).
// `premultiplied` records how the pixels were blended. One reference for the caller, nullptr on failure.
Image* readFramebuffer(uint32_t framebuffer, int x, int y, int width, int height, bool premultiplied = true);

}  // namespace e2d
