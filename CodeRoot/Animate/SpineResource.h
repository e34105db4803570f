#pragma once
// The skeleton data, mix data and texture overrides of one skeletal animation, cached by name.
//
// "Animation/Spine/" + name + ".json" is read against the atlas of the same name. The resource is
// shared by every SpineAnimation made from it, so a texture replaced here shows on all of them.
// Texture overrides map a whole texture onto attachments of a name in every skin; each override
// texture is retained until it is replaced or the resource goes.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"

class AtlasResource;
class AtlasTextures;

namespace e2d {
class Texture2D;
}

class SpineResource : public e2d::Ref {
  public:
    // Autoreleased, or none when the atlas or the skeleton cannot be read.
    static SpineResource* create(AtlasResource* atlas, const std::string& skeletonPath);
    static SpineResource* create(const std::string& atlasPath, const std::string& skeletonPath);
    static SpineResource* create(const AtlasTextures& textures, const std::string& skeletonPath);

    static SpineResource* getSpineResourceByName(const std::string& name);
    static void clearCachedResources();

    ~SpineResource() override;

    e2d::SkeletonData* getSkeletonData() const { return _skeletonData.get(); }
    e2d::AnimationStateData* getStateData() const { return _stateData.get(); }
    AtlasResource* getAtlas() const { return _atlas; }
    // Exact name, in file order; none when absent.
    e2d::Animation* getAnimation(const std::string& name) const;
    // The first attachment of that name over every skin, in order.
    e2d::Attachment* getAttachment(const std::string& name) const;
    // Every attachment name, each once, in skin and file order.
    void getAllAttachmentName(std::vector<std::string>& outNames) const;

    void replaceTexture(const std::string& attachmentName, e2d::Texture2D* texture);
    void replaceTexture(const std::string& attachmentName, const std::string& imagePath);
    // Re-points every attachment named like one of the atlas's regions to that region.
    void replaceTexture(AtlasResource* atlas);
    void replaceAtlas(const std::string& atlasName);
    // The override recorded for an attachment, or none.
    e2d::Texture2D* getTextureOverride(const e2d::Attachment* attachment) const;

  private:
    SpineResource() = default;
    bool init(AtlasResource* atlas, const std::string& skeletonPath);

    AtlasResource* _atlas = nullptr;  // retained
    std::unique_ptr<e2d::AtlasAttachmentLoader> _loader;
    e2d::RefPtr<e2d::SkeletonData> _skeletonData;
    e2d::RefPtr<e2d::AnimationStateData> _stateData;
    std::map<const e2d::Attachment*, e2d::Texture2D*> _textures;  // each retained
    // Atlases attachments were re-pointed to, kept alive with their pages.
    std::vector<e2d::RefPtr<AtlasResource>> _replacedAtlases;

    static std::map<std::string, SpineResource*> _cached_res;
};
