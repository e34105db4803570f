/*
 * Scrolls layers at different speeds by rewriting child positions whenever the node has moved.
 * Each layer pairs a child with a ratio and an offset; addChild and the removal overrides keep
 * that list in step with the base class's children, and visit turns it into positions just before
 * the normal traversal.
 */
#include "engine/scene/ParallaxNode.h"

#include <algorithm>

namespace e2d {

ParallaxNode* ParallaxNode::create() {
    return createAutoreleased<ParallaxNode>();
}

void ParallaxNode::addChild(Node* child, int localZOrder, const Vec2& ratio, const Vec2& offset) {
    if (!child) return;
    _layers.push_back({child, ratio, offset});
    child->setPosition(offset + Vec2(_position.x * ratio.x, _position.y * ratio.y));
    Node::addChild(child, localZOrder);
    // No real position is expected to equal this value, so the next visit places the new child
    // even if the node has not moved.
    _lastPosition = Vec2(-1e30f, -1e30f);
}

void ParallaxNode::removeChild(Node* child, bool cleanup) {
    // The layer holds a bare pointer that visit dereferences, so it must go together with the
    // child.
    _layers.erase(
        std::remove_if(_layers.begin(), _layers.end(), [child](const Layer& l) { return l.child == child; }),
        _layers.end());
    Node::removeChild(child, cleanup);
}

void ParallaxNode::removeAllChildrenWithCleanup(bool cleanup) {
    _layers.clear();
    Node::removeAllChildrenWithCleanup(cleanup);
}

// Leaves out the cancelling term that visit adds, so it can differ from the child's getPosition().
// At x 100 with ratio 0.5 and offset 10 this gives 60, while visit stores -40, which the node's
// own +100 brings back to 60.
Vec2 ParallaxNode::childPosition(const Node* child) const {
    for (const Layer& l : _layers) {
        if (l.child == child) return l.offset + Vec2(_position.x * l.ratio.x, _position.y * l.ratio.y);
    }
    return child ? child->getPosition() : Vec2::ZERO;
}

void ParallaxNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (_position != _lastPosition) {
        // The children carry the movement; this node's own translation is cancelled out.
        for (const Layer& l : _layers) {
            l.child->setPosition(Vec2(-_position.x + _position.x * l.ratio.x + l.offset.x,
                                      -_position.y + _position.y * l.ratio.y + l.offset.y));
        }
        _lastPosition = _position;
    }
    Node::visit(renderer, parentTransform, parentFlags);
}

}  // namespace e2d
