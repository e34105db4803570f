#pragma once
// Base of everything a node hands the renderer for one frame.
//
// Commands belong to the nodes that add them and must stay alive, unchanged, until Renderer::render()
// returns. The renderer orders them by global z, keeping the order of arrival (tree drawing order) among
// equal values.

#include <cstdint>

namespace e2d {

class RenderCommand {
  public:
    enum class Type { TRIANGLES, QUAD, CUSTOM, GROUP };

    virtual ~RenderCommand() = default;
    Type getType() const { return _type; }
    float getGlobalZOrder() const { return _globalZOrder; }

  protected:
    explicit RenderCommand(Type type) : _type(type) {}
    Type _type;
    float _globalZOrder = 0.0f;

  private:
    friend class Renderer;
    uint32_t _arrival = 0;
};

}  // namespace e2d
