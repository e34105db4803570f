#pragma once
// What a slot shows: a textured quad (region) or a textured triangle mesh, optionally weighted to
// several bones.
//
// An attachment keeps its own copy of the texture region it draws (texture, coordinates, sizes), so
// re-pointing it to another atlas region or a whole texture is a matter of rewriting that copy and
// calling the matching update. Local geometry is in the space of the slot's bone, y up, degrees
// counter-clockwise.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Color.h"

namespace e2d {

class Bone;
class Slot;
class Skeleton;
struct AtlasRegion;
class SkeletonAtlas;

// The part of a texture an attachment draws. Coordinates have v = 0 at the top of the texture.
struct AttachmentRegion {
    RefPtr<Ref> texture;
    float u = 0, v = 0, u2 = 1, v2 = 1;
    // The image is stored turned 90 degrees clockwise inside (u, v)-(u2, v2).
    bool rotate = false;
    // In pixels: the packed image, where it sits in the untrimmed image, and the untrimmed size.
    float offsetX = 0, offsetY = 0;
    float width = 0, height = 0;
    float originalWidth = 0, originalHeight = 0;

    // Copies an atlas region (with its page texture).
    void assign(const SkeletonAtlas& atlas, const AtlasRegion& region);
    // Maps a whole texture of the given size, untrimmed.
    void assignWholeTexture(Ref* texture, float width, float height);
};

class Attachment {
  public:
    enum class Type { Region, Mesh };
    virtual ~Attachment() = default;
    Type getType() const { return _type; }
    const std::string& getName() const { return _name; }
    // The atlas region name (the attachment name unless the file gave a path).
    const std::string& getPath() const { return _path; }

    AttachmentRegion region;
    Color4F color;

  protected:
    Attachment(Type type, std::string name, std::string path)
        : _type(type), _name(std::move(name)), _path(std::move(path)) {}

  private:
    Type _type;
    std::string _name;
    std::string _path;
};

class RegionAttachment : public Attachment {
  public:
    RegionAttachment(std::string name, std::string path)
        : Attachment(Type::Region, std::move(name), std::move(path)) {}

    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;

    // Recomputes the corner offsets from the placement and the region's trim; call after changing either.
    void updateOffset();
    // Recomputes the corner texture coordinates from the region.
    void updateUVs();

    // Corners in bone space, in the order bottom-left, top-left, top-right, bottom-right (x, y pairs).
    const float* getOffset() const { return _offset; }
    const float* getUVs() const { return _uvs; }
    // The four corners in skeleton space.
    void computeWorldVertices(const Bone& bone, float* out8) const;

  private:
    float _offset[8] = {};
    float _uvs[8] = {};
};

class MeshAttachment : public Attachment {
  public:
    MeshAttachment(std::string name, std::string path)
        : Attachment(Type::Mesh, std::move(name), std::move(path)) {}

    // Per vertex u, v in 0..1 of the region's image (v = 0 at its top), as the file gives them.
    std::vector<float> regionUVs;
    // The same mapped into the texture; rebuilt by updateUVs().
    std::vector<float> uvs;
    std::vector<uint16_t> triangles;
    // Unweighted: x, y per vertex in bone space and `bones` empty. Weighted: for each vertex, `bones`
    // holds its influence count followed by that many bone indices, and `vertices` holds x, y, weight
    // for each influence in the same order.
    std::vector<int> bones;
    std::vector<float> vertices;
    int hullLength = 0;
    float width = 0, height = 0;

    int getVertexCount() const { return static_cast<int>(regionUVs.size() / 2); }
    bool isWeighted() const { return !bones.empty(); }
    void updateUVs();
    // 2 x getVertexCount() floats in skeleton space.
    void computeWorldVertices(const Skeleton& skeleton, const Slot& slot, float* out) const;
};

}  // namespace e2d
