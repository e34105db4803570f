#pragma once
// Draws all its sprite children (and their sprite children) from one texture in one draw call.
//
// The children keep their own transforms, colours, flips and visibility; the batch transforms their
// quads into its own space every frame into one reused array, in tree drawing order. Children must be
// sprites of the batch's texture; others are refused with a log line. Global z of the children is not
// looked at: the whole batch draws at the batch's global z.

#include <string>
#include <vector>

#include "engine/render/QuadCommand.h"
#include "engine/render/Types.h"
#include "engine/scene/Node.h"

namespace e2d {

class Sprite;
class Texture2D;

class SpriteBatchNode : public Node {
  public:
    static constexpr int DEFAULT_CAPACITY = 29;

    static SpriteBatchNode* create(const std::string& imageFile, int capacity = DEFAULT_CAPACITY);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, int capacity = DEFAULT_CAPACITY);
    SpriteBatchNode() = default;
    ~SpriteBatchNode() override;
    bool initWithTexture(Texture2D* texture, int capacity = DEFAULT_CAPACITY);

    Texture2D* getTexture() const { return _texture; }
    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    const BlendFunc& getBlendFunc() const { return _blend; }

    using Node::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    // Quads gathered by the last visit.
    size_t getQuadCount() const { return _quadCount; }

  private:
    bool accepts(Node* child) const;
    // Adds the node's quad and its children's, `parentToBatch` null for the batch's own children.
    void append(Node* node, const Mat4* parentToBatch);
    void appendWith(Node* node, const Mat4& toBatch, bool nested);
    // The quad of one sprite of this batch's texture.
    void appendQuad(Sprite* sprite, const Mat4& toBatch);
    void appendQuad(const Sprite* sprite, const Node::Affine2D& toBatch);
    // Whether the sprite's quad goes into this batch; makes room for it if so.
    bool takesQuadOf(const Sprite* sprite);

    Texture2D* _texture = nullptr;  // retained
    BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;
    // Grows only; the first _quadCount are this frame's.
    std::vector<V3F_C4B_T2F_Quad> _quads;
    size_t _quadCount = 0;
    std::vector<QuadCommand> _commands;
};

}  // namespace e2d
