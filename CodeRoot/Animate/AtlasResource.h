#pragma once
// One texture atlas of the skeletal-animation runtime, cached by name for the process.
//
// "Animation/Spine/" + name + ".atlas" (through the file lookup, so a data-root copy wins); its page
// images are loaded next to it through the texture cache.

#include <map>
#include <string>

#include "engine/base/Ref.h"
#include "engine/skeleton/SkeletonAtlas.h"

class AtlasTextures;

class AtlasResource : public e2d::Ref {
  public:
    // Autoreleased, or none when the atlas cannot be read.
    static AtlasResource* create(const std::string& atlasPath);
    // One RGBA4444, linear, clamped page with one whole region per texture.
    static AtlasResource* create(const AtlasTextures& textures);

    static AtlasResource* getAtalasByName(const std::string& name);
    static void clearCachedAtalas();

    e2d::SkeletonAtlas* getAtlas() const { return _atlas.get(); }

  private:
    AtlasResource() = default;

    e2d::RefPtr<e2d::SkeletonAtlas> _atlas;

    static std::map<std::string, AtlasResource*> _cached_atlas;
};
