#pragma once
// The debug view of a rigid body: its fixtures' outlines (polygons and circles) and a mark at its
// origin, following the body each frame, in design units (128 to the metre).

#include <box2d/box2d.h>

#include <vector>

#include "engine/render/TrianglesCommand.h"
#include "engine/render/Types.h"
#include "engine/scene/Node.h"

namespace orvane {

class OutlineNode : public e2d::Node {
  public:
    static OutlineNode* create(b2Body* body);
    bool init(b2Body* body);
    // The body is gone; stop following it.
    void forget() { _body = nullptr; }

    void visit(e2d::Renderer* renderer, const e2d::Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(e2d::Renderer* renderer, const e2d::Mat4& transform, uint32_t flags) override;

  private:
    void line(const e2d::Vec2& a, const e2d::Vec2& b, e2d::Color4B color);

    b2Body* _body = nullptr;
    std::vector<e2d::V3F_C4B_T2F> _vertices;
    std::vector<uint16_t> _indices;
    e2d::TrianglesCommand _command;
};

}  // namespace orvane
