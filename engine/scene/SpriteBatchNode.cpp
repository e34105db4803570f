/*
 * Collects the quads of a tree of sprites into one array in the batch's own space and hands it to
 * the renderer in slices. A visit walks the children in drawing order: a childless sprite goes
 * straight to appendQuad, one with children goes through append and appendWith, which call each
 * other down the tree. The commands are built after the walk, because they take pointers into an
 * array that may still move while it grows. Adding, removing and destroying keep the sprites' back
 * pointers to the batch in step with the tree.
 */
#include "engine/scene/SpriteBatchNode.h"

#include "engine/base/Log.h"
#include "engine/render/GLProgram.h"
#include "engine/render/ProgramState.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace e2d {

namespace {
// A node that is not a sprite is passed over, but its children are still reached, so sprites below
// it get the pointer too.
void setBatchRecursive(Node* node, SpriteBatchNode* batch) {
    if (auto* s = dynamic_cast<Sprite*>(node)) s->setBatchNode(batch);
    for (Node* c : node->getChildren())
        setBatchRecursive(c, batch);
}

// A sprite's quad is an upright rectangle in its own space (bl and tr are opposite corners, all four at
// one depth), so its corners in the batch's space come from the products of two x and two y values.
inline void transformQuad(const V3F_C4B_T2F_Quad& q, const float* m, V3F_C4B_T2F_Quad& out) {
    // The translation is folded into the x products alone, so each corner, being one x term plus
    // one y term, counts it once. With m[0] = 2, m[4] = 0, m[12] = 10 and x from 0 to 5, the left
    // corners land at 10 and the right ones at 20.
    const float x0 = q.bl.vertices.x, x1 = q.tr.vertices.x, y0 = q.bl.vertices.y, y1 = q.tr.vertices.y;
    const float z = q.bl.vertices.z;
    const float ox = m[8] * z + m[12], oy = m[9] * z + m[13], oz = m[10] * z + m[14];
    const float ax0 = m[0] * x0 + ox, ax1 = m[0] * x1 + ox, cy0 = m[4] * y0, cy1 = m[4] * y1;
    const float bx0 = m[1] * x0 + oy, bx1 = m[1] * x1 + oy, dy0 = m[5] * y0, dy1 = m[5] * y1;
    const float ex0 = m[2] * x0 + oz, ex1 = m[2] * x1 + oz, fy0 = m[6] * y0, fy1 = m[6] * y1;
    out.bl = {Vec3(ax0 + cy0, bx0 + dy0, ex0 + fy0), q.bl.colors, q.bl.texCoords};
    out.br = {Vec3(ax1 + cy0, bx1 + dy0, ex1 + fy0), q.br.colors, q.br.texCoords};
    out.tl = {Vec3(ax0 + cy1, bx0 + dy1, ex0 + fy1), q.tl.colors, q.tl.texCoords};
    out.tr = {Vec3(ax1 + cy1, bx1 + dy1, ex1 + fy1), q.tr.colors, q.tr.texCoords};
}

// The same for a sprite that turns about z only, straight from its 2D transform, in one colour.
inline void transformQuad(const V3F_C4B_T2F_Quad& q, const Node::Affine2D& f, Color4B color,
                          V3F_C4B_T2F_Quad& out) {
    // Depth is just shifted by f.z. For a quarter turn (a 0, b 1, c -1, d 0) the corner (3, 0)
    // goes to (0, 3) plus the translation.
    const float x0 = q.bl.vertices.x, x1 = q.tr.vertices.x, y0 = q.bl.vertices.y, y1 = q.tr.vertices.y;
    const float z = q.bl.vertices.z + f.z;
    const float ax0 = f.a * x0 + f.tx, ax1 = f.a * x1 + f.tx, cy0 = f.c * y0, cy1 = f.c * y1;
    const float bx0 = f.b * x0 + f.ty, bx1 = f.b * x1 + f.ty, dy0 = f.d * y0, dy1 = f.d * y1;
    out.bl = {Vec3(ax0 + cy0, bx0 + dy0, z), color, q.bl.texCoords};
    out.br = {Vec3(ax1 + cy0, bx1 + dy0, z), color, q.br.texCoords};
    out.tl = {Vec3(ax0 + cy1, bx0 + dy1, z), color, q.tl.texCoords};
    out.tr = {Vec3(ax1 + cy1, bx1 + dy1, z), color, q.tr.texCoords};
}
}  // namespace

// A null texture from a failed load needs no check here: initWithTexture refuses it.
SpriteBatchNode* SpriteBatchNode::create(const std::string& imageFile, int capacity) {
    return createWithTexture(TextureCache::getInstance()->addImage(imageFile), capacity);
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, int capacity) {
    return createAutoreleasedWith<SpriteBatchNode>(
        [&](SpriteBatchNode* b) { return b->initWithTexture(texture, capacity); });
}

SpriteBatchNode::~SpriteBatchNode() {
    // Sprites hold the batch without retaining it, so one that outlives the batch must lose its
    // pointer now.
    for (Node* c : _children)
        setBatchRecursive(c, nullptr);
    if (_texture) _texture->release();
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, int capacity) {
    if (!texture) {
        logError("SpriteBatchNode: no texture");
        return false;
    }
    // Both early returns come before the retain, so after a failed init the destructor finds a
    // null texture and releases nothing.
    if (!Node::init()) return false;
    texture->retain();
    _texture = texture;
    _blend = texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED
                                              : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    // Sized rather than reserved, since quads are written by index; _quadCount tells how many are
    // in use. A capacity of zero or less falls back to the default.
    _quads.resize(size_t(capacity > 0 ? capacity : DEFAULT_CAPACITY));
    setProgramState(
        ProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
    return true;
}

bool SpriteBatchNode::accepts(Node* child) const {
    // The cast also yields null for a null child, so that is refused here and the callers can use
    // the child freely afterwards.
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (!sprite) {
        logError("SpriteBatchNode: only sprites can be added");
        return false;
    }
    // A sprite without a texture may join; takesQuadOf skips it until it has the batch's texture.
    if (sprite->getTexture() && sprite->getTexture() != _texture) {
        logError("SpriteBatchNode: a sprite of another texture cannot be added");
        return false;
    }
    return true;
}

void SpriteBatchNode::addChild(Node* child, int localZOrder, int tag) {
    if (!accepts(child)) return;
    Node::addChild(child, localZOrder, tag);
    // The parent is compared afterwards so that a child the base class did not take is not marked
    // as belonging to this batch.
    if (child->getParent() == this) setBatchRecursive(child, this);
}

void SpriteBatchNode::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!accepts(child)) return;
    Node::addChild(child, localZOrder, name);
    if (child->getParent() == this) setBatchRecursive(child, this);
}

void SpriteBatchNode::removeChild(Node* child, bool cleanup) {
    // Done before the base call, which may drop the last reference to the child. A child of
    // another parent keeps its pointer.
    if (child && child->getParent() == this) setBatchRecursive(child, nullptr);
    Node::removeChild(child, cleanup);
}

void SpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    for (Node* c : _children)
        setBatchRecursive(c, nullptr);
    Node::removeAllChildrenWithCleanup(cleanup);
}

inline bool SpriteBatchNode::takesQuadOf(const Sprite* sprite) {
    // Checked again for each quad, because a sprite's texture can change after it was added and
    // nested sprites did not pass accepts.
    if (sprite->getTexture() != _texture) return false;
    const Rect& r = sprite->getTextureRect();
    if (r.size.width <= 0 || r.size.height <= 0) return false;
    // Doubling keeps regrowth rare: 29 places become 58, then 116. The empty case needs its own
    // start, as doubling zero would make no room.
    if (_quadCount == _quads.size()) _quads.resize(_quads.empty() ? 16 : _quads.size() * 2);
    return true;
}

inline void SpriteBatchNode::appendQuad(Sprite* sprite, const Mat4& toBatch) {
    // takesQuadOf must run first: it makes the room that the index then uses. getQuad also brings
    // the sprite's stored colours up to date.
    if (takesQuadOf(sprite)) transformQuad(sprite->getQuad(), toBatch.m, _quads[_quadCount++]);
}

inline void SpriteBatchNode::appendQuad(const Sprite* sprite, const Node::Affine2D& toBatch) {
    // The colour goes straight into the batch's copy: the sprite's own memory is only read.
    if (takesQuadOf(sprite))
        transformQuad(sprite->getQuadCorners(), toBatch, sprite->getQuadColor(), _quads[_quadCount++]);
}

void SpriteBatchNode::append(Node* node, const Mat4* parentToBatch) {
    // Returning here hides the whole subtree, not just the node's own quad.
    if (!node->isVisible()) return;
    const Mat4& local = node->getNodeToParentTransform();
    // For a direct child the local transform already leads to the batch, so a matrix product is
    // saved.
    if (!parentToBatch) {
        appendWith(node, local, false);
        return;
    }
    const Mat4 combined = *parentToBatch * local;
    appendWith(node, combined, true);
}

void SpriteBatchNode::appendWith(Node* node, const Mat4& toBatch, bool nested) {
    const auto& children = node->getChildren();
    size_t i = 0;
    if (!children.empty()) {
        node->sortAllChildren();
        // Children with negative z lie behind their parent and go first; the index then carries on
        // in the loop below. With z orders -2, 0 and 3 the sequence is -2, the node itself, 0, 3.
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
            append(children[i], &toBatch);
    }
    // Only sprites get in (addChild checks), but a sprite's own children were added past that check.
    auto* sprite = nested ? dynamic_cast<Sprite*>(node) : static_cast<Sprite*>(node);
    // A nested node that is not a sprite adds no quad, yet its transform still applies to its
    // children.
    if (sprite) appendQuad(sprite, toBatch);
    for (; i < children.size(); ++i)
        append(children[i], &toBatch);
}

void SpriteBatchNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    processParentFlags(parentTransform, parentFlags);
    sortAllChildren();
    // Resetting the count and not the array keeps the storage for reuse from frame to frame.
    _quadCount = 0;
    // The walk is bound by memory; children a few places ahead are fetched while this one is drawn.
    constexpr size_t kAhead = 6;
    const size_t childCount = _children.size();
    for (size_t i = 0; i < childCount; ++i) {
        // The unchecked casts in this loop rely on accepts having let in nothing but sprites. The
        // bound stops the look-ahead for the last six children.
        if (i + kAhead < childCount) static_cast<const Sprite*>(_children[i + kAhead])->prefetchForBatch();
        Node* child = _children[i];
        // Most sprites of a batch have no children of their own: their quad is all there is.
        if (child->getChildrenCount() == 0) {
            // This path bypasses append, so it has to test visibility itself.
            if (!child->isVisible()) continue;
            // Worked out from the sprite's own position, turn and scale: its cached matrix is not read.
            Node::Affine2D f;
            if (child->getAffineToParent(f))
                appendQuad(static_cast<Sprite*>(child), f);
            else
                appendQuad(static_cast<Sprite*>(child), child->getNodeToParentTransform());
        } else {
            append(child, nullptr);
        }
    }
    if (_quadCount == 0) return;
    const size_t perCommand = size_t(QuadCommand::kMaxQuads);
    // Rounds up: were the limit 1000, 2500 quads would need three commands of 1000, 1000 and 500.
    const size_t needed = (_quadCount + perCommand - 1) / perCommand;
    // Resized before the first addCommand below, because the renderer is given addresses of
    // elements and growing would move them.
    if (_commands.size() < needed) _commands.resize(needed);
    for (size_t k = 0; k < needed; ++k) {
        size_t first = k * perCommand;
        size_t count = std::min(perCommand, _quadCount - first);
        _commands[k].init(_globalZOrder, _texture, _programState, _blend, _quads.data() + first, int(count),
                          _modelViewTransform);
        renderer->addCommand(&_commands[k]);
    }
}

}  // namespace e2d
