#pragma once
// A node whose children move at their own rates: each child sits at offset + (this node's position x
// its ratio), so moving the parallax node moves near layers more than far ones. The node itself draws
// its children without its own translation.

#include <vector>

#include "engine/scene/Node.h"

namespace e2d {

class ParallaxNode : public Node {
  public:
    static ParallaxNode* create();

    // Adds a child that moves by `ratio` of this node's position, from `offset`.
    void addChild(Node* child, int localZOrder, const Vec2& ratio, const Vec2& offset);
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    // The position a child of this node takes for the node's current position.
    Vec2 childPosition(const Node* child) const;

  private:
    using Node::addChild;
    struct Layer {
        Node* child;
        Vec2 ratio;
        Vec2 offset;
    };
    std::vector<Layer> _layers;
    Vec2 _lastPosition{-1e30f, -1e30f};
};

}  // namespace e2d
