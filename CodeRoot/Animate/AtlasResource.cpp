/*
 * Wraps skeleton atlases, read from an atlas file or built from loose textures, in
 * reference-counted objects. create() hands out autoreleased objects. getAtalasByName() holds one
 * extra reference per name in a static map and returns that object again until clearCachedAtalas()
 * gives the references back.
 */
#include "Animate/AtlasResource.h"

#include "Animate/AtlasTextures.h"
#include "Storage/GameIOTools.h"
#include "engine/render/Texture2D.h"
#include "engine/skeleton/SkeletonAnimation.h"

std::map<std::string, AtlasResource*> AtlasResource::_cached_atlas;

AtlasResource* AtlasResource::create(const std::string& atlasPath) {
    e2d::SkeletonAtlas* atlas =
        e2d::SkeletonAtlas::createFromFile(atlasPath, e2d::SkeletonAnimation::textureCacheLoader());
    if (!atlas) return nullptr;
    auto* res = new AtlasResource();
    res->_atlas = atlas;
    res->autorelease();
    return res;
}

// The map is walked in name order, so page numbers follow the sorted names; page and region share
// the texture's name.
AtlasResource* AtlasResource::create(const AtlasTextures& textures) {
    e2d::SkeletonAtlas* atlas = e2d::SkeletonAtlas::createEmpty();
    for (const auto& [name, texture] : textures.getTextures()) {
        e2d::AtlasPage page;
        page.name = name;
        page.width = texture->getPixelsWide();
        page.height = texture->getPixelsHigh();
        page.format = e2d::AtlasFormat::RGBA4444;
        page.minFilter = page.magFilter = e2d::AtlasFilter::Linear;
        page.wrapU = page.wrapV = e2d::AtlasWrap::ClampToEdge;
        page.texture = texture;
        atlas->pages().push_back(page);
        e2d::AtlasRegion region;
        region.name = name;
        // The page was just appended, so its index is the size minus one: 0 for the first texture.
        region.page = static_cast<int>(atlas->pages().size()) - 1;
        region.width = region.originalWidth = page.width;
        region.height = region.originalHeight = page.height;
        atlas->updateUVs(region);
        atlas->regions().push_back(region);
    }
    auto* res = new AtlasResource();
    res->_atlas = atlas;
    res->autorelease();
    return res;
}

// The pointer is borrowed from the cache: retain it to keep it past clearCachedAtalas(). A failed
// load is not stored, so the next call tries again.
AtlasResource* AtlasResource::getAtalasByName(const std::string& name) {
    auto it = _cached_atlas.find(name);
    if (it != _cached_atlas.end()) return it->second;
    std::string path = GameIOTools::getInstance()->getCorrectFilePath("Animation/Spine/" + name + ".atlas");
    AtlasResource* res = create(path);
    if (!res) return nullptr;
    // Balances the autorelease in create(); without it the map would keep a dangling pointer.
    res->retain();
    _cached_atlas[name] = res;
    return res;
}

void AtlasResource::clearCachedAtalas() {
    // Releasing may run code that looks at the cache; take each entry out first.
    while (!_cached_atlas.empty()) {
        auto it = _cached_atlas.begin();
        AtlasResource* res = it->second;
        _cached_atlas.erase(it);
        res->release();
    }
}
