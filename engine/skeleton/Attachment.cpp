/*
 * Turns attachment placement and texture regions into corner offsets, texture coordinates and
 * skeleton-space vertices. Assigning a region only rewrites the stored copy; the update methods
 * then derive cached offsets and coordinates from it, and computeWorldVertices reads current bone
 * transforms whenever a pose is needed. Quads cache their four corners in bone space, while meshes
 * transform their vertices directly, through one bone or a weighted blend of several.
 */
#include "engine/skeleton/Attachment.h"

#include <cmath>

#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonAtlas.h"

namespace e2d {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
}

void AttachmentRegion::assign(const SkeletonAtlas& atlas, const AtlasRegion& r) {
    texture = atlas.getTexture(r);
    u = r.u;
    v = r.v;
    u2 = r.u2;
    v2 = r.v2;
    rotate = r.rotate;
    offsetX = static_cast<float>(r.offsetX);
    offsetY = static_cast<float>(r.offsetY);
    width = static_cast<float>(r.width);
    height = static_cast<float>(r.height);
    originalWidth = static_cast<float>(r.originalWidth);
    originalHeight = static_cast<float>(r.originalHeight);
}

// Equal packed and original sizes with no offset make updateOffset fill the attachment's whole
// rectangle.
void AttachmentRegion::assignWholeTexture(Ref* newTexture, float w, float h) {
    texture = newTexture;
    u = 0;
    v = 0;
    u2 = 1;
    v2 = 1;
    rotate = false;
    offsetX = 0;
    offsetY = 0;
    width = originalWidth = w;
    height = originalHeight = h;
}

void RegionAttachment::updateOffset() {
    // A trimmed image covers only part of the attachment's rectangle; a zero original size draws nothing.
    float regionScaleX = region.originalWidth > 0 ? width / region.originalWidth * scaleX : 0.0f;
    float regionScaleY = region.originalHeight > 0 ? height / region.originalHeight * scaleY : 0.0f;
    // With width 100, scale 1, an original width of 50, a packed width of 20 and offset 10, one
    // pixel covers 2 units: left is -50 + 20 = -30 and right is -30 + 40 = 10.
    float left = -width / 2 * scaleX + region.offsetX * regionScaleX;
    float bottom = -height / 2 * scaleY + region.offsetY * regionScaleY;
    float right = left + region.width * regionScaleX;
    float top = bottom + region.height * regionScaleY;
    float cosine = std::cos(rotation * kDegToRad);
    float sine = std::sin(rotation * kDegToRad);
    const float corners[8] = {left, bottom, left, top, right, top, right, bottom};
    for (int i = 0; i < 8; i += 2) {
        float cx = corners[i], cy = corners[i + 1];
        // Scale is already in the corners, so the order is scale, rotate, then translate.
        _offset[i] = cx * cosine - cy * sine + x;
        _offset[i + 1] = cx * sine + cy * cosine + y;
    }
}

void RegionAttachment::updateUVs() {
    const AttachmentRegion& r = region;
    if (r.rotate) {
        // Turned clockwise in the texture: the image's bottom-left sits at the footprint's top-left.
        const float uvs[8] = {r.u, r.v, r.u2, r.v, r.u2, r.v2, r.u, r.v2};
        std::copy(uvs, uvs + 8, _uvs);
    } else {
        // Follows the corner order of _offset; the bottom corners take v2 because v grows
        // downwards.
        const float uvs[8] = {r.u, r.v2, r.u, r.v, r.u2, r.v, r.u2, r.v2};
        std::copy(uvs, uvs + 8, _uvs);
    }
}

void RegionAttachment::computeWorldVertices(const Bone& bone, float* out) const {
    for (int i = 0; i < 8; i += 2) {
        float lx = _offset[i], ly = _offset[i + 1];
        out[i] = lx * bone.a + ly * bone.b + bone.worldX;
        out[i + 1] = lx * bone.c + ly * bone.d + bone.worldY;
    }
}

void MeshAttachment::updateUVs() {
    const AttachmentRegion& r = region;
    uvs.resize(regionUVs.size());
    float du = r.u2 - r.u, dv = r.v2 - r.v;
    for (size_t i = 0; i + 1 < regionUVs.size(); i += 2) {
        float s = regionUVs[i], t = regionUVs[i + 1];
        // For a turned image, s runs along v and t runs backwards along u. With u 0.2 to 0.6 and v
        // 0.1 to 0.5, the point s = 0.25, t = 0 lands at (0.6, 0.2).
        if (r.rotate) {
            uvs[i] = r.u + (1.0f - t) * du;
            uvs[i + 1] = r.v + s * dv;
        } else {
            uvs[i] = r.u + s * du;
            uvs[i + 1] = r.v + t * dv;
        }
    }
}

void MeshAttachment::computeWorldVertices(const Skeleton& skeleton, const Slot& slot, float* out) const {
    int count = getVertexCount();
    if (!isWeighted()) {
        const Bone& bone = slot.getBone();
        for (int i = 0; i < count; ++i) {
            float lx = vertices[static_cast<size_t>(i) * 2], ly = vertices[static_cast<size_t>(i) * 2 + 1];
            out[i * 2] = lx * bone.a + ly * bone.b + bone.worldX;
            out[i * 2 + 1] = lx * bone.c + ly * bone.d + bone.worldY;
        }
        return;
    }
    const auto& skeletonBones = skeleton.getBones();
    // Two cursors run through the packed arrays and carry over between vertices. If the first
    // vertex has 2 influences, it uses bones[0..2] and vertices[0..5], and the second starts at b
    // = 3, w = 6.
    size_t b = 0, w = 0;
    for (int i = 0; i < count; ++i) {
        float wx = 0, wy = 0;
        int influences = bones[b++];
        for (int k = 0; k < influences; ++k, w += 3) {
            const Bone& bone = *skeletonBones[static_cast<size_t>(bones[b++])];
            float vx = vertices[w], vy = vertices[w + 1], weight = vertices[w + 2];
            // Each influence has its own x, y in that bone's space. The weights are used as given,
            // so they must add up to 1 for a vertex to keep its place.
            wx += (vx * bone.a + vy * bone.b + bone.worldX) * weight;
            wy += (vx * bone.c + vy * bone.d + bone.worldY) * weight;
        }
        out[i * 2] = wx;
        out[i * 2 + 1] = wy;
    }
}

}  // namespace e2d
