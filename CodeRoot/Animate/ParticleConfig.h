#pragma once
// Every parameter of one particle emitter, read once from its property-list file, and its texture.
//
// The texture named by "textureFileName" is looked up beside the property list when the list has a
// folder (a folder in the name that differs from the list's is replaced by the list's); the game keeps
// configs in caches and makes a fresh ParticleConfigNode for each use. A file that cannot describe an
// emitter gives none and a log line.

#include <string>

#include "engine/base/Ref.h"
#include "engine/particle/ParticleSettings.h"

namespace e2d {
class Texture2D;
}

class ParticleConfig : public e2d::Ref {
  public:
    static ParticleConfig* create(const std::string& plistPath);
    ~ParticleConfig() override;

    const e2d::ParticleSettings& getSettings() const { return _settings; }
    int getMaxParticles() const { return _settings.maxParticles; }
    const std::string& getConfigName() const { return _settings.configName; }
    int getEmitterType() const { return static_cast<int>(_settings.mode); }
    float getParticleLifespan() const { return _settings.life; }
    e2d::Texture2D* getTexture() const { return _texture.get(); }
    bool isYCoordFlipped() const { return _settings.yCoordFlipped == -1; }
    // The path the texture was looked for at ("" when the file names none).
    const std::string& getTexturePath() const { return _texturePath; }

    // The texture path rule on its own, for a property list at plistPath naming textureFileName.
    static std::string resolveTexturePath(const std::string& plistPath, const std::string& textureFileName);

  private:
    ParticleConfig() = default;
    bool init(const std::string& plistPath);

    e2d::ParticleSettings _settings;
    e2d::RefPtr<e2d::Texture2D> _texture;
    std::string _texturePath;
};
