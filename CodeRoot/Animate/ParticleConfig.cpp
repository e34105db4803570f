/*
 * Reads a particle property list into settings and loads the texture it names. Creation either
 * yields an autoreleased config or deletes the half-made one and returns null. The file must
 * exist, parse to a non-empty map and be accepted by the settings before a texture is looked for.
 */
#include "Animate/ParticleConfig.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

ParticleConfig* ParticleConfig::create(const std::string& plistPath) {
    auto* config = new ParticleConfig();
    if (!config->init(plistPath)) {
        delete config;
        return nullptr;
    }
    config->autorelease();
    return config;
}

ParticleConfig::~ParticleConfig() = default;

// The folder is joined as it comes, with no separator added. For a list at "fx/a.plist", both
// "b.png" and "img/b.png" give "fx/b.png"; for a list without a folder, "img/b.png" stays as it
// is. An empty name stays empty, which init() takes as no texture.
std::string ParticleConfig::resolveTexturePath(const std::string& plistPath,
                                               const std::string& textureFileName) {
    std::string listFolder = e2d::pathDirectory(plistPath);
    std::string nameFolder = e2d::pathDirectory(textureFileName);
    if (!nameFolder.empty()) {
        if (!listFolder.empty() && listFolder != nameFolder)
            return listFolder + e2d::pathFileName(textureFileName);
        return textureFileName;
    }
    if (!textureFileName.empty() && !listFolder.empty()) return listFolder + textureFileName;
    return textureFileName;
}

bool ParticleConfig::init(const std::string& plistPath) {
    e2d::FileUtils* fu = e2d::FileUtils::getInstance();
    if (plistPath.empty() || !fu->isFileExist(plistPath)) {
        e2d::logError("ParticleConfig: no particle file '%s'", plistPath.c_str());
        return false;
    }
    e2d::ValueMap dictionary = fu->getValueMapFromFile(plistPath);
    if (dictionary.empty()) {
        e2d::logError("ParticleConfig: '%s' is not a particle configuration", plistPath.c_str());
        return false;
    }
    // The same keys as the engine's emitter reads; "blendFuncSource" as a number or an integer comes
    // out the same through the value map.
    std::string error;
    if (!_settings.readFromDictionary(dictionary, error)) {
        e2d::logError("ParticleConfig: %s: %s", plistPath.c_str(), error.c_str());
        return false;
    }
    _texturePath = resolveTexturePath(plistPath, _settings.textureFileName);
    // The result is not checked, so a config can succeed without a texture; users of getTexture()
    // must allow for null.
    if (!_texturePath.empty()) _texture = e2d::TextureCache::getInstance()->addImage(_texturePath);
    return true;
}
