/*
 * Runs a skeletal animation as a scene node and draws it in batches. Each update advances the
 * animation state, applies it to the skeleton and then recomputes world matrices; draw and the
 * bounds methods read those matrices, so they show the pose of the last recomputation. State
 * events come back through one internal callback that passes them to the listeners set on the
 * node. Drawing gathers vertices into member buffers, groups neighbouring slots by texture and
 * blend, and queues commands that point into those buffers. The skeleton and state exist only
 * after a successful initWithData, and the forwarding methods check for that.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include <algorithm>
#include <cfloat>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/SkeletonJson.h"

namespace e2d {

namespace {

// Indices are 16-bit, so with at most 65535 vertices in a batch the highest index is 65534 and
// still fits.
constexpr int kMaxBatchVertices = 65535;
// Splits a region's four corners into two triangles that share the edge between corners 0 and 2.
const uint16_t kQuadIndices[6] = {0, 1, 2, 2, 3, 0};

// Only Additive and Normal depend on premultiplication: when the colour already contains its
// alpha, multiplying by source alpha again would darken it. Multiply and Screen use the same
// factors for both kinds of texture.
BlendFunc blendFor(SlotBlend blend, bool premultiplied) {
    switch (blend) {
        case SlotBlend::Additive:
            return {premultiplied ? blend::ONE : blend::SRC_ALPHA, blend::ONE};
        case SlotBlend::Multiply:
            return {blend::DST_COLOR, blend::ONE_MINUS_SRC_ALPHA};
        case SlotBlend::Screen:
            return {blend::ONE, blend::ONE_MINUS_SRC_COLOR};
        case SlotBlend::Normal:
            break;
    }
    return premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

// Plain MipMap is treated as the smoothest mode, linear within and between levels. The return
// after the switch covers values outside the enum.
GLenum glFilter(AtlasFilter f) {
    switch (f) {
        case AtlasFilter::Nearest:
            return GL_NEAREST;
        case AtlasFilter::Linear:
            return GL_LINEAR;
        case AtlasFilter::MipMap:
        case AtlasFilter::MipMapLinearLinear:
            return GL_LINEAR_MIPMAP_LINEAR;
        case AtlasFilter::MipMapNearestNearest:
            return GL_NEAREST_MIPMAP_NEAREST;
        case AtlasFilter::MipMapLinearNearest:
            return GL_LINEAR_MIPMAP_NEAREST;
        case AtlasFilter::MipMapNearestLinear:
            return GL_NEAREST_MIPMAP_LINEAR;
    }
    return GL_LINEAR;
}

bool isMipMap(AtlasFilter f) {
    return f != AtlasFilter::Nearest && f != AtlasFilter::Linear;
}

PixelFormat pixelFormatOf(AtlasFormat f) {
    switch (f) {
        case AtlasFormat::Alpha:
            return PixelFormat::A8;
        case AtlasFormat::Intensity:
            return PixelFormat::I8;
        case AtlasFormat::LuminanceAlpha:
            return PixelFormat::AI88;
        case AtlasFormat::RGB565:
            return PixelFormat::RGB565;
        case AtlasFormat::RGBA4444:
            return PixelFormat::RGBA4444;
        case AtlasFormat::RGB888:
            return PixelFormat::RGB888;
        case AtlasFormat::RGBA8888:
            break;
    }
    return PixelFormat::RGBA8888;
}

// Clamps first, because converting an out-of-range float to a byte is undefined, then adds a half
// to round to nearest: 0.5 gives 127.5 + 0.5 = 128.
uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

SkeletonAtlas::TextureLoader SkeletonAnimation::textureCacheLoader() {
    return [](const std::string& path, const AtlasPage& page) -> Ref* {
        // The page's format applies to this upload only.
        PixelFormat previous = Texture2D::getDefaultAlphaPixelFormat();
        Texture2D::setDefaultAlphaPixelFormat(pixelFormatOf(page.format));
        Texture2D* texture = TextureCache::getInstance()->addImage(path);
        // The default format is shared by all texture loading, so it is restored before the null
        // check; a failed load must not leave the page's format in force.
        Texture2D::setDefaultAlphaPixelFormat(previous);
        if (!texture) return nullptr;
        AtlasFilter minFilter = page.minFilter;
        // Mipmaps need power-of-two sides in GLES2; other pages fall back to linear filtering.
        if (isMipMap(minFilter) && !texture->generateMipmap()) minFilter = AtlasFilter::Linear;
        Texture2D::TexParams params{};
        params.minFilter = glFilter(minFilter);
        // Magnification never uses mipmaps and GL accepts only these two values for it, so every
        // filter except Nearest becomes linear.
        params.magFilter = page.magFilter == AtlasFilter::Nearest ? GL_NEAREST : GL_LINEAR;
        params.wrapS = page.wrapU == AtlasWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        params.wrapT = page.wrapV == AtlasWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        texture->setTexParameters(params);
        return texture;
    };
}

SkeletonAnimation* SkeletonAnimation::createWithData(SkeletonData* data, AnimationStateData* stateData) {
    return createAutoreleasedWith<SkeletonAnimation>(
        [&](SkeletonAnimation* node) { return node->initWithData(data, stateData); });
}

SkeletonAnimation* SkeletonAnimation::createWithFiles(const std::string& skeletonJson,
                                                      const std::string& atlasFile) {
    // The atlas comes first because the attachment loader takes its regions from it while the JSON
    // is read. The loader is a local object and serves only for that read.
    SkeletonAtlas* atlas = SkeletonAtlas::createFromFile(atlasFile, textureCacheLoader());
    if (!atlas) return nullptr;
    AtlasAttachmentLoader loader(atlas);
    SkeletonData* data = SkeletonJson::readSkeletonDataFile(skeletonJson, loader);
    return data ? createWithData(data) : nullptr;
}

SkeletonAnimation::SkeletonAnimation() = default;
SkeletonAnimation::~SkeletonAnimation() {
    // The state's listeners point back at this node.
    if (_state) _state->setListener(nullptr);
}

// Data is checked before anything is built, so a failed call leaves the node without skeleton or
// state. The skeleton and the state are separate objects that meet only in update, where the state
// is applied to the skeleton.
bool SkeletonAnimation::initWithData(SkeletonData* data, AnimationStateData* stateData) {
    if (!data || !Node::init()) return false;
    RefPtr<AnimationStateData> mixes(stateData);
    if (!mixes) {
        mixes = RefPtr<AnimationStateData>(new AnimationStateData(data));
        // The new object starts with a reference of its own and the RefPtr adds another; releasing
        // the first leaves the RefPtr as sole owner until the state below is built from it.
        mixes->release();
    }
    _skeleton = std::make_unique<Skeleton>(data);
    _state = std::make_unique<AnimationState>(mixes.get());
    // The lambda holds a plain pointer to this node, not a reference count, so it doesn't keep the
    // node alive. That is why the destructor has to detach it.
    _state->setListener([this](AnimationEventType type, TrackEntry* entry, const SkeletonEvent* event) {
        onStateEvent(type, entry, event);
    });
    _skeleton->updateWorldTransform();
    return true;
}

// Passes a state event to the matching listener, if one is set. Event is forwarded only with a
// non-null payload, since its listener takes the payload by reference; types without a listener
// here are dropped.
void SkeletonAnimation::onStateEvent(AnimationEventType type, TrackEntry* entry, const SkeletonEvent* event) {
    switch (type) {
        case AnimationEventType::Start:
            if (_startListener) _startListener(entry);
            break;
        case AnimationEventType::End:
            if (_endListener) _endListener(entry);
            break;
        case AnimationEventType::Complete:
            if (_completeListener) _completeListener(entry);
            break;
        case AnimationEventType::Event:
            if (_eventListener && event) _eventListener(entry, *event);
            break;
        default:
            break;
    }
}

// Before initialisation there is no state, so this and the other track methods return null or do
// nothing.
TrackEntry* SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    return _state ? _state->setAnimation(track, name, loop) : nullptr;
}

TrackEntry* SkeletonAnimation::setAnimation(int track, const Animation* animation, bool loop) {
    return _state ? _state->setAnimation(track, animation, loop) : nullptr;
}

TrackEntry* SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
    return _state ? _state->addAnimation(track, name, loop, delay) : nullptr;
}

TrackEntry* SkeletonAnimation::addAnimation(int track, const Animation* animation, bool loop, float delay) {
    return _state ? _state->addAnimation(track, animation, loop, delay) : nullptr;
}

TrackEntry* SkeletonAnimation::getCurrent(int track) const {
    return _state ? _state->getCurrent(track) : nullptr;
}

void SkeletonAnimation::clearTracks() {
    if (_state) _state->clearTracks();
}

void SkeletonAnimation::clearTrack(int track) {
    if (_state) _state->clearTrack(track);
}

// Writes into the mix data held by the state, not into the node, so nodes created with the same
// AnimationStateData share the change.
void SkeletonAnimation::setMix(const std::string& from, const std::string& to, float duration) {
    if (_state) _state->getData()->setMix(from, to, duration);
}

Bone* SkeletonAnimation::findBone(const std::string& name) const {
    return _skeleton ? _skeleton->findBone(name) : nullptr;
}

Slot* SkeletonAnimation::findSlot(const std::string& name) const {
    return _skeleton ? _skeleton->findSlot(name) : nullptr;
}

// False means either that the node isn't initialised or that the skin is unknown. No world update
// is needed, because draw reads each slot's attachment afresh.
bool SkeletonAnimation::setSkin(const std::string& name) {
    return _skeleton && _skeleton->setSkin(name);
}

bool SkeletonAnimation::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    return _skeleton && _skeleton->setAttachment(slotName, attachmentName);
}

// Changes the local pose only. Drawing and bounds keep the old bone matrices until the next update
// or a call to updateWorldTransform.
void SkeletonAnimation::setToSetupPose() {
    if (_skeleton) _skeleton->setToSetupPose();
}

void SkeletonAnimation::setBonesToSetupPose() {
    if (_skeleton) _skeleton->setBonesToSetupPose();
}

void SkeletonAnimation::setSlotsToSetupPose() {
    if (_skeleton) _skeleton->setSlotsToSetupPose();
}

void SkeletonAnimation::updateWorldTransform() {
    if (_skeleton) _skeleton->updateWorldTransform();
}

// The flip is baked into the bones' world matrices, so they are recomputed at once; otherwise
// drawing and bounds would keep the old side until the next update.
void SkeletonAnimation::setFlipX(bool flip) {
    if (!_skeleton) return;
    _skeleton->flipX = flip;
    _skeleton->updateWorldTransform();
}

void SkeletonAnimation::setFlipY(bool flip) {
    if (!_skeleton) return;
    _skeleton->flipY = flip;
    _skeleton->updateWorldTransform();
}

void SkeletonAnimation::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void SkeletonAnimation::update(float dt) {
    if (!_skeleton) return;
    // A listener may remove this node from its parent; it must live until the step is over.
    RefPtr<SkeletonAnimation> keep(this);
    // The order matters: time moves first, the state then writes local values, and the matrices
    // are built from those last. A time scale of 0 passes a zero step, but the pose is still
    // applied and the matrices recomputed.
    _state->update(dt * _timeScale);
    _state->apply(*_skeleton);
    _skeleton->updateWorldTransform();
}

// Works in two passes. The first walks the draw order and fills the vertex, index and batch lists;
// the second turns each batch into a command. The lists are cleared but keep their capacity, which
// is how later frames avoid allocating.
void SkeletonAnimation::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    // Reset before the early return, so a node without a skeleton reports no commands.
    _commandCount = 0;
    if (!_skeleton) return;
    _vertices.clear();
    _indices.clear();
    _batches.clear();
    const Color4F nodeColor(_displayedColor.r / 255.0f, _displayedColor.g / 255.0f,
                            _displayedColor.b / 255.0f, _displayedOpacity / 255.0f);
    const Color4F& sk = _skeleton->color;
    for (const Slot* slot : _skeleton->getDrawOrder()) {
        const Attachment* attachment = slot->getAttachment();
        if (!attachment) continue;
        // The region stores its texture as a general reference. The cast holds only when the atlas
        // pages were loaded as Texture2D, as textureCacheLoader does.
        auto* texture = static_cast<Texture2D*>(attachment->region.texture.get());
        if (!texture) continue;
        const Color4F& ac = attachment->color;
        const Color4F& sc = slot->color;
        // The four alphas multiply, so a zero in any of them hides the slot, and it is skipped
        // before its vertices are computed.
        float a = nodeColor.a * sk.a * sc.a * ac.a;
        if (a <= 0.0f) continue;
        float r = nodeColor.r * sk.r * sc.r * ac.r;
        float g = nodeColor.g * sk.g * sc.g * ac.g;
        float b = nodeColor.b * sk.b * sc.b * ac.b;
        bool premultiplied = texture->hasPremultipliedAlpha();
        // Has to happen while the colour is still in floats and before the alpha byte may be
        // replaced by 0. Red 1 at alpha 0.5 becomes 0.5, stored as 128; an additive slot keeps
        // that 128 with alpha 0, so its fade still works.
        if (premultiplied) r *= a, g *= a, b *= a;
        SlotBlend slotBlend = slot->getData().blend;
        // On a premultiplied texture, adding is the normal blend with no alpha (src + dst x (1 - 0)):
        // the same colours, and the slot stays in its neighbours' batch.
        const bool addAsNormal = premultiplied && slotBlend == SlotBlend::Additive;
        if (addAsNormal) slotBlend = SlotBlend::Normal;
        const Color4B color(toByte(r), toByte(g), toByte(b), addAsNormal ? uint8_t(0) : toByte(a));

        int count;
        const float* uvs;
        const uint16_t* triangles;
        int triangleIndexCount;
        if (attachment->getType() == Attachment::Type::Region) {
            const auto* region = static_cast<const RegionAttachment*>(attachment);
            count = 4;
            // Four corners with an x and a y each. The buffer is shared by all slots and is
            // overwritten for each one, so its contents must be copied out before the next.
            _world.resize(8);
            region->computeWorldVertices(slot->getBone(), _world.data());
            uvs = region->getUVs();
            triangles = kQuadIndices;
            triangleIndexCount = 6;
        } else {
            const auto* mesh = static_cast<const MeshAttachment*>(attachment);
            count = mesh->getVertexCount();
            // A mesh is never split across batches, so one with more vertices than a batch can
            // index is left out of the drawing.
            if (count > kMaxBatchVertices) continue;
            _world.resize(static_cast<size_t>(count) * 2);
            mesh->computeWorldVertices(*_skeleton, *slot, _world.data());
            uvs = mesh->uvs.data();
            triangles = mesh->triangles.data();
            triangleIndexCount = static_cast<int>(mesh->triangles.size());
        }

        // Only the last batch can be extended, because joining an earlier one would change what is
        // drawn on top. Slots with textures A, B, A therefore make three batches. The vertex limit
        // also starts a new batch, even when texture and blend match.
        BlendFunc blend = blendFor(slotBlend, premultiplied);
        if (_batches.empty() || _batches.back().texture != texture || _batches.back().blend != blend ||
            _batches.back().vertexCount + count > kMaxBatchVertices) {
            // The new batch starts at the current ends of both lists with zero counts, which grow
            // as slots are added. Offsets are stored instead of pointers because the lists may
            // still reallocate.
            _batches.push_back({texture, blend, static_cast<int>(_vertices.size()), 0,
                                static_cast<int>(_indices.size()), 0});
        }
        Batch& batch = _batches.back();
        // Indices count from the batch's first vertex, not from the start of the list, matching
        // the vertex pointer given to the command. For a second quad in a batch the base is 4, so
        // its triangle 2, 3, 0 becomes 6, 7, 4.
        auto base = static_cast<uint16_t>(batch.vertexCount);
        for (int i = 0; i < count; ++i) {
            V3F_C4B_T2F v;
            v.vertices = Vec3(_world[static_cast<size_t>(i) * 2], _world[static_cast<size_t>(i) * 2 + 1], 0);
            v.colors = color;
            v.texCoords = Tex2F(uvs[i * 2], uvs[i * 2 + 1]);
            _vertices.push_back(v);
        }
        for (int i = 0; i < triangleIndexCount; ++i)
            _indices.push_back(static_cast<uint16_t>(base + triangles[i]));
        batch.vertexCount += count;
        batch.indexCount += triangleIndexCount;
    }
    // Commands are sized only now, when every vertex is in place and nothing points into them yet.
    if (_commands.size() < _batches.size()) _commands.resize(_batches.size());
    // The command list only grows, so it may hold more entries than there are batches; the surplus
    // is kept for reuse and not queued. The renderer receives pointers to these entries, so the
    // list must not be resized once the first is added.
    for (size_t i = 0; i < _batches.size(); ++i) {
        const Batch& b = _batches[i];
        TrianglesCommand::Triangles t;
        // From here the command depends on the member lists staying unchanged; the next draw
        // clears and refills them.
        t.verts = &_vertices[static_cast<size_t>(b.firstVertex)];
        t.indices = &_indices[static_cast<size_t>(b.firstIndex)];
        t.vertCount = b.vertexCount;
        t.indexCount = b.indexCount;
        _commands[i].init(_globalZOrder, b.texture, _programState, b.blend, t, transform, flags);
        renderer->addCommand(&_commands[i]);
    }
    _commandCount = static_cast<int>(_batches.size());
}

// Measures the current world vertices of all attached slots. Unlike draw, it also counts
// attachments that are fully transparent or have no texture, so fading a skeleton out doesn't
// shrink its bounds.
Rect SkeletonAnimation::getSkeletonBounds() const {
    if (!_skeleton) return Rect::ZERO;
    // The range starts inside out, so the first vertex sets all four limits whatever its sign.
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    std::vector<float> world;
    for (const Slot* slot : _skeleton->getDrawOrder()) {
        const Attachment* attachment = slot->getAttachment();
        if (!attachment) continue;
        if (attachment->getType() == Attachment::Type::Region) {
            world.resize(8);
            static_cast<const RegionAttachment*>(attachment)
                ->computeWorldVertices(slot->getBone(), world.data());
        } else {
            const auto* mesh = static_cast<const MeshAttachment*>(attachment);
            // Sized exactly to this mesh, since the loop below reads the whole vector and
            // leftovers from a larger attachment would widen the bounds.
            world.resize(static_cast<size_t>(mesh->getVertexCount()) * 2);
            mesh->computeWorldVertices(*_skeleton, *slot, world.data());
        }
        for (size_t i = 0; i + 1 < world.size(); i += 2) {
            minX = std::min(minX, world[i]);
            maxX = std::max(maxX, world[i]);
            minY = std::min(minY, world[i + 1]);
            maxY = std::max(maxY, world[i + 1]);
        }
    }
    // Still inside out means that no vertex was seen, and subtracting the limits would give a
    // meaningless size.
    if (minX > maxX) return Rect::ZERO;
    return {minX, minY, maxX - minX, maxY - minY};
}

// Transforms all four corners because rotation can make any of them the outermost. A box 2 wide
// and 1 high at the origin, turned by 90 degrees, spans x from -1 to 0 and y from 0 to 2. The
// result encloses the turned box, so it can be larger than the attachments themselves. An empty
// skeleton gives a zero-sized rectangle at the node's transformed origin.
Rect SkeletonAnimation::getBoundingBox() const {
    Rect local = getSkeletonBounds();
    const Mat4& t = getNodeToParentTransform();
    Vec2 corners[4] = {t.transformPoint(local.origin), t.transformPoint({local.getMaxX(), local.getMinY()}),
                       t.transformPoint({local.getMinX(), local.getMaxY()}),
                       t.transformPoint({local.getMaxX(), local.getMaxY()})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace e2d
