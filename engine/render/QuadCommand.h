#pragma once
// Rectangles (four vertices each) of one material; the indices come from one shared pattern.

#include "engine/render/TrianglesCommand.h"

namespace e2d {

class QuadCommand : public TrianglesCommand {
  public:
    // One command holds at most this many quads (16-bit indices).
    static constexpr int kMaxQuads = 65536 / 4;

    QuadCommand() : TrianglesCommand(Type::QUAD) {}

    void init(float globalZOrder, Texture2D* texture, ProgramState* programState, const BlendFunc& blend,
              const V3F_C4B_T2F_Quad* quads, int quadCount, const Mat4& modelView, uint32_t flags = 0);

    const V3F_C4B_T2F_Quad* getQuads() const { return _quads; }
    int getQuadCount() const { return _quadCount; }

  private:
    const V3F_C4B_T2F_Quad* _quads = nullptr;
    int _quadCount = 0;
};

}  // namespace e2d
