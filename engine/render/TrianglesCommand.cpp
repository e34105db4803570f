/*
 * Records what a draw of triangles or quads needs and decides whether two draws can share a
 * material. Quads are turned into a triangle description and passed to the same init, which also
 * computes a material hash. hasSameMaterial uses that hash to reject quickly before it compares
 * the real values.
 */
#include "engine/render/TrianglesCommand.h"

#include "engine/render/ProgramState.h"
#include "engine/render/QuadCommand.h"
#include "engine/render/Texture2D.h"

namespace e2d {

namespace {
// The result depends on the order of the calls, so commands must mix their values in the same
// sequence to be comparable.
uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

}  // namespace

void TrianglesCommand::init(float globalZOrder, Texture2D* texture, ProgramState* programState,
                            const BlendFunc& blend, const Triangles& triangles, const Mat4& modelView,
                            uint32_t flags) {
    _globalZOrder = globalZOrder;
    _texture = texture;
    _textureName = texture ? texture->getName() : 0;
    _programState = programState;
    _blend = blend;
    _triangles = triangles;
    _modelView = modelView;
    _identity = modelView.isIdentity();
    uint64_t h = _textureName;
    h = mix(h, programState ? programState->getValueHash() : 0);
    // Source and destination factors share one value, the source in the upper 32 bits, so swapping
    // them changes the hash.
    h = mix(h, uint64_t(blend.src) << 32 | blend.dst);
    _materialID = h;
}

bool TrianglesCommand::hasSameMaterial(const TrianglesCommand& o) const {
    // Different hashes settle the matter, but equal ones may be a collision, so texture, blend and
    // program state are still compared. Separate program states with equal contents count as the
    // same material.
    if (_materialID != o._materialID || _textureName != o._textureName || _blend != o._blend) return false;
    if (_programState == o._programState) return true;
    if (!_programState || !o._programState) return false;
    return _programState->equals(*o._programState);
}

void QuadCommand::init(float globalZOrder, Texture2D* texture, ProgramState* programState,
                       const BlendFunc& blend, const V3F_C4B_T2F_Quad* quads, int quadCount,
                       const Mat4& modelView, uint32_t flags) {
    // Counts outside 0 to kMaxQuads are clamped silently, and quads beyond the limit are not
    // drawn.
    if (quadCount > kMaxQuads) quadCount = kMaxQuads;
    if (quadCount < 0) quadCount = 0;
    _quads = quads;
    _quadCount = quadCount;
    Triangles t;
    // Each quad is read as four consecutive vertices: 3 quads give 12 vertices and 18 indices.
    t.verts = reinterpret_cast<const V3F_C4B_T2F*>(quads);
    t.vertCount = quadCount * 4;
    // The renderer writes the (0,1,2, 3,2,1) pattern itself while it copies the vertices.
    t.indices = nullptr;
    t.indexCount = quadCount * 6;
    TrianglesCommand::init(globalZOrder, texture, programState, blend, t, modelView, flags);
}

}  // namespace e2d
