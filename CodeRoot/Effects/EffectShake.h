#pragma once
// The shake effects: two layers of a tiling normal map sliding in opposite directions refract the
// picture, and the distortion dies away quadratically until the effect hands the sprite back to the
// default. The death and land shakes also fade their tint to white over the first 0.6 s.
//
//   EffectBoomShake   offset 0.12, 0.45 s, white
//   EffectDeathShake  offset 0.32, 1.5 s, red to white
//   EffectLandShake   offset 0.32, 1 s, cyan to white

#include "Effects/RenderViewEffect.h"

class EffectBoomShake : public RenderViewEffect {
  public:
    static EffectBoomShake* create();
    bool init() override;
    void startEffect(RenderViewSprite* sprite) override;
    void update(float dt) override;

    float getElapsed() const { return _elapsed; }
    float getWavePhase() const { return _phase; }

  protected:
    // The distortion at the start ("offset" = O f^2 with f = 1 - elapsed k).
    virtual float startOffset() const { return 0.12f; }
    virtual float rate() const { return 2.222222f; }
    // The tint while it fades, for g = 0..254 of the way to white; the boom shake does not fade.
    virtual bool fadesTint() const { return false; }
    virtual e2d::Color3B fadedTint(uint8_t g) const { return e2d::Color3B::WHITE; }

    int _scaleLocation = -1;
    int _multipleLocation = -1;
    int _time0Location = -1;
    int _time1Location = -1;
    int _offsetLocation = -1;
    float _elapsed = 0.0f;
    float _phase = 0.0f;
};

class EffectDeathShake : public EffectBoomShake {
  public:
    static EffectDeathShake* create();
    bool init() override;

  protected:
    float startOffset() const override { return 0.32f; }
    float rate() const override { return 0.666666f; }
    bool fadesTint() const override { return true; }
    e2d::Color3B fadedTint(uint8_t g) const override { return {255, g, g}; }
};

class EffectLandShake : public EffectBoomShake {
  public:
    static EffectLandShake* create();
    bool init() override;

  protected:
    float startOffset() const override { return 0.32f; }
    float rate() const override { return 0.999999f; }
    bool fadesTint() const override { return true; }
    e2d::Color3B fadedTint(uint8_t g) const override { return {g, 255, 255}; }
};
