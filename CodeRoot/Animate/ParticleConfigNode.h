#pragma once
// An emitter initialised from a ParticleConfig without reading the file again.

#include "engine/particle/ParticleSystemQuad.h"

class ParticleConfig;

class ParticleConfigNode : public e2d::ParticleSystemQuad {
  public:
    // None for a missing config.
    static ParticleConfigNode* create(ParticleConfig* config);
    using e2d::ParticleSystemQuad::init;
    virtual bool init(ParticleConfig* config);
};
