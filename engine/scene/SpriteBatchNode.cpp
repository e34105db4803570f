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
void setBatchRecursive(Node* node, SpriteBatchNode* batch) {
    if (auto* s = dynamic_cast<Sprite*>(node)) s->setBatchNode(batch);
    for (Node* c : node->getChildren())
        setBatchRecursive(c, batch);
}

inline Vec3 mul(const float* m, const Vec3& v) {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12], m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13],
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14]};
}
}  // namespace

SpriteBatchNode* SpriteBatchNode::create(const std::string& imageFile, int capacity) {
    return createWithTexture(TextureCache::getInstance()->addImage(imageFile), capacity);
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, int capacity) {
    auto* b = new SpriteBatchNode();
    if (b->initWithTexture(texture, capacity)) {
        b->autorelease();
        return b;
    }
    delete b;
    return nullptr;
}

SpriteBatchNode::~SpriteBatchNode() {
    for (Node* c : _children)
        setBatchRecursive(c, nullptr);
    if (_texture) _texture->release();
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, int capacity) {
    if (!texture) {
        logError("SpriteBatchNode: no texture");
        return false;
    }
    if (!Node::init()) return false;
    texture->retain();
    _texture = texture;
    _blend = texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED
                                              : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    _quads.reserve(size_t(capacity > 0 ? capacity : DEFAULT_CAPACITY));
    setProgramState(
        ProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
    return true;
}

bool SpriteBatchNode::accepts(Node* child) const {
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (!sprite) {
        logError("SpriteBatchNode: only sprites can be added");
        return false;
    }
    if (sprite->getTexture() && sprite->getTexture() != _texture) {
        logError("SpriteBatchNode: a sprite of another texture cannot be added");
        return false;
    }
    return true;
}

void SpriteBatchNode::addChild(Node* child, int localZOrder, int tag) {
    if (!accepts(child)) return;
    Node::addChild(child, localZOrder, tag);
    if (child->getParent() == this) setBatchRecursive(child, this);
}

void SpriteBatchNode::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!accepts(child)) return;
    Node::addChild(child, localZOrder, name);
    if (child->getParent() == this) setBatchRecursive(child, this);
}

void SpriteBatchNode::removeChild(Node* child, bool cleanup) {
    if (child && child->getParent() == this) setBatchRecursive(child, nullptr);
    Node::removeChild(child, cleanup);
}

void SpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    for (Node* c : _children)
        setBatchRecursive(c, nullptr);
    Node::removeAllChildrenWithCleanup(cleanup);
}

void SpriteBatchNode::append(Node* node, const Mat4* parentToBatch) {
    if (!node->isVisible()) return;
    const Mat4& local = node->getNodeToParentTransform();
    Mat4 combined;
    if (parentToBatch) combined = *parentToBatch * local;
    const Mat4& toBatch = parentToBatch ? combined : local;
    const auto& children = node->getChildren();
    size_t i = 0;
    if (!children.empty()) {
        node->sortAllChildren();
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
            append(children[i], &toBatch);
    }
    // Only sprites get in (addChild checks), but a sprite's own children were added past that check.
    auto* sprite = parentToBatch ? dynamic_cast<Sprite*>(node) : static_cast<Sprite*>(node);
    if (sprite && sprite->getTexture() == _texture) {
        const Rect& r = sprite->getTextureRect();
        if (r.size.width > 0 && r.size.height > 0) {
            const V3F_C4B_T2F_Quad& q = sprite->getQuad();
            _quads.push_back(q);
            V3F_C4B_T2F_Quad& out = _quads.back();
            out.bl.vertices = mul(toBatch.m, q.bl.vertices);
            out.br.vertices = mul(toBatch.m, q.br.vertices);
            out.tl.vertices = mul(toBatch.m, q.tl.vertices);
            out.tr.vertices = mul(toBatch.m, q.tr.vertices);
        }
    }
    for (; i < children.size(); ++i)
        append(children[i], &toBatch);
}

void SpriteBatchNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    processParentFlags(parentTransform, parentFlags);
    sortAllChildren();
    _quads.clear();
    for (Node* child : _children)
        append(child, nullptr);
    if (_quads.empty()) return;
    const size_t perCommand = size_t(QuadCommand::kMaxQuads);
    const size_t needed = (_quads.size() + perCommand - 1) / perCommand;
    if (_commands.size() < needed) _commands.resize(needed);
    for (size_t k = 0; k < needed; ++k) {
        size_t first = k * perCommand;
        size_t count = std::min(perCommand, _quads.size() - first);
        _commands[k].init(_globalZOrder, _texture, _programState, _blend, _quads.data() + first, int(count),
                          _modelViewTransform);
        renderer->addCommand(&_commands[k]);
    }
}

}  // namespace e2d
