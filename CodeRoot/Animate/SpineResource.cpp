/*
 * Loads skeleton data against an atlas, shares it by name and swaps the pictures of its
 * attachments. Every create() overload ends in init(), which builds the attachment loader before
 * it reads the skeleton. Replacements edit the attachments inside the shared data: a whole texture
 * is recorded per attachment in a map, while an atlas re-points attachments to its regions and
 * drops their records. The name cache holds its own reference to each resource.
 */
#include "Animate/SpineResource.h"

#include <algorithm>

#include "Animate/AtlasResource.h"
#include "Animate/AtlasTextures.h"
#include "Storage/GameIOTools.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/Animation.h"

std::map<std::string, SpineResource*> SpineResource::_cached_res;

SpineResource* SpineResource::create(AtlasResource* atlas, const std::string& skeletonPath) {
    auto* res = new SpineResource();
    if (!res->init(atlas, skeletonPath)) {
        // Releasing runs the destructor, which gives back the atlas reference if init() had
        // already taken it.
        res->release();
        return nullptr;
    }
    res->autorelease();
    return res;
}

SpineResource* SpineResource::create(const std::string& atlasPath, const std::string& skeletonPath) {
    return create(AtlasResource::create(atlasPath), skeletonPath);
}

SpineResource* SpineResource::create(const AtlasTextures& textures, const std::string& skeletonPath) {
    return create(AtlasResource::create(textures), skeletonPath);
}

bool SpineResource::init(AtlasResource* atlas, const std::string& skeletonPath) {
    // The other create() overloads pass on whatever atlas they obtained, so a failed atlas load
    // ends here.
    if (!atlas) return false;
    atlas->retain();
    _atlas = atlas;
    _loader = std::make_unique<e2d::AtlasAttachmentLoader>(atlas->getAtlas());
    e2d::SkeletonData* data = e2d::SkeletonJson::readSkeletonDataFile(skeletonPath, *_loader);
    if (!data) return false;
    _skeletonData = data;
    _stateData = e2d::RefPtr<e2d::AnimationStateData>(new e2d::AnimationStateData(data));
    // The RefPtr holds its own reference, so the one that came with new is dropped here; otherwise
    // the mix data would never be freed.
    _stateData->release();
    return true;
}

// Each map entry owns one reference, so a texture put on two attachments is released twice here.
// This loop has no null check and relies on the map never keeping a null texture.
SpineResource::~SpineResource() {
    for (auto& [attachment, texture] : _textures)
        texture->release();
    if (_atlas) _atlas->release();
}

// Failures are not cached, so a later call tries again. The atlas is fetched first because the
// skeleton's attachments are made from it.
SpineResource* SpineResource::getSpineResourceByName(const std::string& name) {
    auto it = _cached_res.find(name);
    if (it != _cached_res.end()) return it->second;
    AtlasResource* atlas = AtlasResource::getAtalasByName(name);
    if (!atlas) return nullptr;
    std::string skeleton =
        GameIOTools::getInstance()->getCorrectFilePath("Animation/Spine/" + name + ".json");
    SpineResource* res = create(atlas, skeleton);
    if (!res) return nullptr;
    // The cache's own reference, needed because create() returns an autoreleased object.
    res->retain();
    _cached_res[name] = res;
    return res;
}

// Nodes that retained a resource keep using it after this; the next lookup by name loads a
// separate one.
void SpineResource::clearCachedResources() {
    // Releasing may run code that looks at the cache; take each entry out first.
    while (!_cached_res.empty()) {
        auto it = _cached_res.begin();
        SpineResource* res = it->second;
        _cached_res.erase(it);
        res->release();
    }
}

e2d::Animation* SpineResource::getAnimation(const std::string& name) const {
    return _skeletonData ? _skeletonData->findAnimation(name) : nullptr;
}

e2d::Attachment* SpineResource::getAttachment(const std::string& name) const {
    if (!_skeletonData) return nullptr;
    for (const auto& skin : _skeletonData->skins) {
        for (const auto& entry : skin->getEntries()) {
            if (entry.name == name) return entry.attachment.get();
        }
    }
    return nullptr;
}

// Appends without clearing: names already in the list are kept and not added again, so {"a"} with
// entries a and b becomes {"a", "b"}.
void SpineResource::getAllAttachmentName(std::vector<std::string>& outNames) const {
    if (!_skeletonData) return;
    for (const auto& skin : _skeletonData->skins) {
        for (const auto& entry : skin->getEntries()) {
            if (std::find(outNames.begin(), outNames.end(), entry.name) == outNames.end())
                outNames.push_back(entry.name);
        }
    }
}

e2d::Texture2D* SpineResource::getTextureOverride(const e2d::Attachment* attachment) const {
    // Uses find() rather than [], which would insert a null texture for an unknown attachment.
    auto it = _textures.find(attachment);
    return it == _textures.end() ? nullptr : it->second;
}

// Goes through all skins without stopping at the first match, since several skins may have an
// attachment of this name.
void SpineResource::replaceTexture(const std::string& attachmentName, e2d::Texture2D* texture) {
    if (!texture || !_skeletonData) return;
    e2d::Size size = texture->getContentSize();
    for (const auto& skin : _skeletonData->skins) {
        for (const auto& entry : skin->getEntries()) {
            if (entry.name != attachmentName) continue;
            e2d::Attachment* attachment = entry.attachment.get();
            // Must stay ahead of the map access below, so that other attachment types get no null
            // entry. It also makes the mesh cast in the else branch valid.
            if (attachment->getType() != e2d::Attachment::Type::Region &&
                attachment->getType() != e2d::Attachment::Type::Mesh)
                continue;
            // A reference into the map: a first override starts as null, and assigning to it later
            // updates the entry.
            e2d::Texture2D*& recorded = _textures[attachment];
            // The attachment already shows this texture, so mapping it again is skipped and no
            // second reference is taken.
            if (recorded == texture) continue;
            texture->retain();
            if (recorded) recorded->release();
            recorded = texture;
            attachment->region.assignWholeTexture(texture, size.width, size.height);
            if (attachment->getType() == e2d::Attachment::Type::Region) {
                auto* region = static_cast<e2d::RegionAttachment*>(attachment);
                region->updateOffset();
                region->updateUVs();
            } else {
                auto* mesh = static_cast<e2d::MeshAttachment*>(attachment);
                mesh->width = size.width;
                mesh->height = size.height;
                // The region is the whole texture, so the vertices' texture coordinates are their own.
                mesh->uvs = mesh->regionUVs;
            }
        }
    }
}

void SpineResource::replaceTexture(const std::string& attachmentName, const std::string& imagePath) {
    // If no image comes back, the null check in the other overload makes this a no-op.
    replaceTexture(attachmentName, e2d::TextureCache::getInstance()->addImage(imagePath));
}

void SpineResource::replaceTexture(AtlasResource* atlas) {
    if (!atlas || !atlas->getAtlas() || !_skeletonData) return;
    const e2d::SkeletonAtlas& a = *atlas->getAtlas();
    // Set on the first match, so the atlas is kept once per call however many attachments use it,
    // and not at all if none do.
    bool used = false;
    for (const e2d::AtlasRegion& region : a.getRegions()) {
        for (const auto& skin : _skeletonData->skins) {
            for (const auto& entry : skin->getEntries()) {
                if (entry.name != region.name) continue;
                e2d::Attachment* attachment = entry.attachment.get();
                attachment->region.assign(a, region);
                if (attachment->getType() == e2d::Attachment::Type::Region) {
                    auto* r = static_cast<e2d::RegionAttachment*>(attachment);
                    r->updateOffset();
                    r->updateUVs();
                } else {
                    static_cast<e2d::MeshAttachment*>(attachment)->updateUVs();
                }
                // The attachment no longer shows its override; a later override of the same texture
                // must map it again.
                auto it = _textures.find(attachment);
                if (it != _textures.end()) {
                    it->second->release();
                    _textures.erase(it);
                }
                used = true;
            }
        }
    }
    // The re-pointed attachments now refer to this atlas's regions, so it has to live as long as
    // this resource.
    if (used) _replacedAtlases.emplace_back(atlas);
}

void SpineResource::replaceAtlas(const std::string& atlasName) {
    replaceTexture(AtlasResource::getAtalasByName(atlasName));
}
