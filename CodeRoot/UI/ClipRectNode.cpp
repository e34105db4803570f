/*
 * Clips a subtree by putting its draw commands between two commands of its own: the first narrows
 * the GL scissor box, the second puts the former state back. visit only queues work; beginClip and
 * endClip run later, when the renderer executes the commands. The two halves share the world
 * corners and the saved scissor state held in the node, so one node serves one begin/end pair at a
 * time.
 */
#include "UI/ClipRectNode.h"

#include <algorithm>
#include <cmath>

#include "engine/render/GL.h"
#include "engine/render/Renderer.h"

ClipRectNode* ClipRectNode::create(const e2d::Rect& region) {
    return e2d::createAutoreleased<ClipRectNode>(region);
}

bool ClipRectNode::init(const e2d::Rect& region) {
    if (!e2d::Node::init()) return false;
    _region = region;
    return true;
}

void ClipRectNode::visit(e2d::Renderer* renderer, const e2d::Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    if (!_enabled) {
        e2d::Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    const e2d::Vec2 corners[4] = {
        _region.origin,
        {_region.origin.x + _region.size.width, _region.origin.y},
        {_region.origin.x, _region.origin.y + _region.size.height},
        {_region.origin.x + _region.size.width, _region.origin.y + _region.size.height}};
    // All four corners are kept, because after a rotation any of them may be the outermost one.
    for (int i = 0; i < 4; ++i)
        _worldCorners[i] = _modelViewTransform.transformPoint(corners[i]);
    // The lambda holds a bare pointer to this node and the command is a member, so the node must
    // outlive the queued commands.
    _beginCommand.init(_globalZOrder, [this, renderer] { beginClip(renderer); });
    renderer->addCommand(&_beginCommand);

    // The first loop stops at the first child whose order is not negative, which needs sorted
    // children. With orders -1, 0 and 2, the first child is visited before this node's own draw
    // and the other two after it.
    sortAllChildren();
    size_t i = 0;
    for (; i < _children.size() && _children[i]->getLocalZOrder() < 0; ++i)
        _children[i]->visit(renderer, _modelViewTransform, flags);
    draw(renderer, _modelViewTransform, flags);
    for (; i < _children.size(); ++i)
        _children[i]->visit(renderer, _modelViewTransform, flags);

    _endCommand.init(_globalZOrder, [this] { endClip(); });
    renderer->addCommand(&_endCommand);
}

void ClipRectNode::beginClip(e2d::Renderer* renderer) {
    // The projection and viewport in force when the command runs: a render target sets its own.
    const e2d::Mat4& projection = renderer->getProjection();
    int viewport[4];
    renderer->getViewport(viewport);
    float left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY;
    for (const e2d::Vec2& corner : _worldCorners) {
        const e2d::Vec3 clip = projection.transformPoint3(e2d::Vec3(corner.x, corner.y, 0.0f));
        // Maps -1..1 onto the viewport: with viewport x 0 and width 800, clip.x = -0.5 gives 0 +
        // 0.5 * 0.5 * 800 = 200.
        const float x = viewport[0] + (clip.x + 1.0f) * 0.5f * viewport[2];
        const float y = viewport[1] + (clip.y + 1.0f) * 0.5f * viewport[3];
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::min(bottom, y);
        top = std::max(top, y);
    }
    int x0 = static_cast<int>(std::lround(left));
    int y0 = static_cast<int>(std::lround(bottom));
    int x1 = static_cast<int>(std::lround(right));
    int y1 = static_cast<int>(std::lround(top));

    _savedEnabled = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    glGetIntegerv(GL_SCISSOR_BOX, _savedBox);
    // Inside an outer clip only the overlap remains: an outer box at x = 100, 200 wide, and own
    // edges 50 and 250 give 100 to 250.
    if (_savedEnabled) {
        x0 = std::max(x0, _savedBox[0]);
        y0 = std::max(y0, _savedBox[1]);
        x1 = std::min(x1, _savedBox[0] + _savedBox[2]);
        y1 = std::min(y1, _savedBox[1] + _savedBox[3]);
    }
    glEnable(GL_SCISSOR_TEST);
    // Boxes that do not overlap would give a negative size, which glScissor rejects, leaving the
    // old box in force; zero cuts everything instead.
    glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void ClipRectNode::endClip() {
    glScissor(_savedBox[0], _savedBox[1], _savedBox[2], _savedBox[3]);
    if (!_savedEnabled) glDisable(GL_SCISSOR_TEST);
}
