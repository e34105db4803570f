#pragma once
// The arrival wobble: one refracted layer whose scale, speed and strength grow with the fourth power of
// the time. It never ends by itself; the landing replaces it with the land shake.

#include "Effects/RenderViewEffect.h"

class EffectWaveIn : public RenderViewEffect {
  public:
    static EffectWaveIn* create();
    bool init() override;
    void startEffect(RenderViewSprite* sprite) override;
    void update(float dt) override;

    float getElapsed() const { return _elapsed; }
    void setStrength(float strength) { _strength = strength; }
    float getStrength() const { return _strength; }

  private:
    int _scaleLocation = -1;
    int _timeLocation = -1;
    int _refractionLocation = -1;
    int _offsetLocation = -1;
    float _elapsed = 0.0f;
    float _phase = 0.0f;
    float _strength = 1.0f;
};
