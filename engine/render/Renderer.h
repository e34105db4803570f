#pragma once
// Collects the draw commands of a frame and draws them. This first form draws nothing; it is replaced
// by the batching GL renderer.

#include "engine/math/Color.h"
#include "engine/math/Mat4.h"

namespace e2d {

class RenderCommand {
  public:
    virtual ~RenderCommand() = default;
};

class Renderer {
  public:
    void setViewport(int x, int y, int w, int h) {}
    void setProjection(const Mat4& designToClip) { _projection = designToClip; }
    const Mat4& getProjection() const { return _projection; }
    void clear(const Color4F& c) {}
    void addCommand(RenderCommand* cmd) {}
    void render() {}

  private:
    Mat4 _projection;
};

}  // namespace e2d
