/*
 * Keeps a map from name to texture in which each entry holds one reference: copying retains,
 * removing and destroying release.
 */
#include "Animate/AtlasTextures.h"

#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

AtlasTextures::AtlasTextures(const AtlasTextures& other) : _textures(other._textures) {
    for (auto& [name, texture] : _textures)
        texture->retain();
}

AtlasTextures& AtlasTextures::operator=(const AtlasTextures& other) {
    if (this == &other) return *this;
    // Retained before clear(): a texture in both maps might otherwise lose its last reference
    // there.
    for (auto& [name, texture] : other._textures)
        texture->retain();
    clear();
    _textures = other._textures;
    return *this;
}

AtlasTextures::~AtlasTextures() {
    clear();
}

void AtlasTextures::insertTexture(const std::string& name, e2d::Texture2D* texture) {
    if (!texture) return;
    // Retained before the old entry goes, so inserting the same texture again under its name
    // cannot free it.
    texture->retain();
    removeTexture(name);
    _textures[name] = texture;
}

void AtlasTextures::insertTexture(const std::string& name, const std::string& imagePath) {
    insertTexture(name, e2d::TextureCache::getInstance()->addImage(imagePath));
}

void AtlasTextures::removeTexture(const std::string& name) {
    auto it = _textures.find(name);
    if (it == _textures.end()) return;
    it->second->release();
    _textures.erase(it);
}

void AtlasTextures::clear() {
    for (auto& [name, texture] : _textures)
        texture->release();
    _textures.clear();
}
