#pragma once
// Loose textures by page name, from which an atlas of whole-texture regions can be built.

#include <map>
#include <string>

namespace e2d {
class Texture2D;
}

class AtlasTextures {
  public:
    AtlasTextures() = default;
    AtlasTextures(const AtlasTextures& other);
    AtlasTextures& operator=(const AtlasTextures& other);
    ~AtlasTextures();

    // Each texture is retained while it is in the map; an existing name is replaced.
    void insertTexture(const std::string& name, e2d::Texture2D* texture);
    // Through the engine's texture cache; nothing when the image cannot be loaded.
    void insertTexture(const std::string& name, const std::string& imagePath);
    void removeTexture(const std::string& name);
    void clear();
    const std::map<std::string, e2d::Texture2D*>& getTextures() const { return _textures; }

  private:
    std::map<std::string, e2d::Texture2D*> _textures;
};
