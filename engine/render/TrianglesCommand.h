#pragma once
// Indexed triangles of one material (texture, program state, blend function) in a node's local space.
//
// The renderer multiplies the vertices by the model-view matrix while it copies them into its shared
// buffer, so the node's vertex array stays in local space and is only read. Neighbouring commands with
// the same material are drawn in one call.

#include <cstdint>

#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/render/RenderCommand.h"
#include "engine/render/Types.h"

namespace e2d {

class Texture2D;
class ProgramState;

class TrianglesCommand : public RenderCommand {
  public:
    struct Triangles {
        const V3F_C4B_T2F* verts = nullptr;
        const uint16_t* indices = nullptr;
        int vertCount = 0;
        int indexCount = 0;
    };

    TrianglesCommand() : RenderCommand(Type::TRIANGLES) {}

    // A null program state draws with the shared position-texture-colour program (or position-colour
    // when there is no texture). The pointers must stay valid until the frame is rendered.
    void init(float globalZOrder, Texture2D* texture, ProgramState* programState, const BlendFunc& blend,
              const Triangles& triangles, const Mat4& modelView, uint32_t flags = 0);

    Texture2D* getTexture() const { return _texture; }
    uint32_t getTextureName() const { return _textureName; }
    ProgramState* getProgramState() const { return _programState; }
    const BlendFunc& getBlendFunc() const { return _blend; }
    const Triangles& getTriangles() const { return _triangles; }
    const Mat4& getModelView() const { return _modelView; }
    bool isIdentityTransform() const { return _identity; }
    uint64_t getMaterialID() const { return _materialID; }
    // True when both draw with the same texture, equal program states and the same blend function.
    bool hasSameMaterial(const TrianglesCommand& other) const;

  protected:
    explicit TrianglesCommand(Type type) : RenderCommand(type) {}

    Texture2D* _texture = nullptr;
    uint32_t _textureName = 0;
    ProgramState* _programState = nullptr;
    BlendFunc _blend;
    Triangles _triangles;
    Mat4 _modelView;
    bool _identity = true;
    uint64_t _materialID = 0;
};

}  // namespace e2d
