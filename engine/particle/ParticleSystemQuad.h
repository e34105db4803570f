#pragma once
// The particle emitter that draws each particle as a textured, coloured, turned square, all in one
// quad command with the emitter's program state and blend function.
//
// Particle colours are multiplied by the node's displayed colour and opacity; with a premultiplied
// texture they are premultiplied too and a configuration's straight-alpha source factor (SRC_ALPHA)
// becomes ONE, so the same configuration looks the same with either kind of texture. Steady frames
// allocate nothing.

#include <string>
#include <vector>

#include "engine/particle/ParticleSystem.h"
#include "engine/render/QuadCommand.h"
#include "engine/render/Types.h"

namespace e2d {

class SpriteFrame;
class Texture2D;

class ParticleSystemQuad : public ParticleSystem {
  public:
    // Autoreleased, or null (with a log line) when the file is not a usable configuration.
    static ParticleSystemQuad* create(const std::string& plistFile);
    static ParticleSystemQuad* create(const ValueMap& dictionary, const std::string& directory = "");
    static ParticleSystemQuad* createWithTotalParticles(int count);

    ParticleSystemQuad();
    ~ParticleSystemQuad() override;
    bool initWithFile(const std::string& plistFile);
    // The texture file is looked up next to `directory` first, then as given.
    bool initWithDictionary(const ValueMap& dictionary, const std::string& directory);

    void setTexture(Texture2D* texture);
    // Part of the texture, in pixels with the origin at the top left.
    void setTextureWithRect(Texture2D* texture, const Rect& rect);
    void setSpriteFrame(SpriteFrame* frame);
    Texture2D* getTexture() const { return _texture; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    // Quads of the last draw.
    int getQuadCount() const { return _quadCount; }
    const V3F_C4B_T2F_Quad* getQuads() const { return _quads.data(); }
    // The blend function the draw uses, after the premultiplied-texture adjustment.
    BlendFunc getDrawBlendFunc() const;

  protected:
    void capacityChanged() override;

  private:
    Texture2D* _texture = nullptr;  // retained
    // Corners of the picture in the texture: bottom-left, top-left, top-right, bottom-right.
    Tex2F _uv[4] = {Tex2F(0, 1), Tex2F(0, 0), Tex2F(1, 0), Tex2F(1, 1)};
    std::vector<V3F_C4B_T2F_Quad> _quads;
    int _quadCount = 0;
    QuadCommand _command;
};

}  // namespace e2d
