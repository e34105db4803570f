/*
 * Plays a growing wobble with one wave layer. Each update derives the uniforms from the total
 * elapsed time instead of adding to them, so the picture depends on the time since startEffect and
 * the strength, not on the frame rate.
 */
#include "Effects/EffectWaveIn.h"

#include <cmath>
#include <string>

#include "Effects/GLProgramFree.h"
#include "engine/render/GLProgram.h"
#include "engine/render/ProgramState.h"

namespace {
const std::string kScale = "scale";
const std::string kTime = "time";
const std::string kRefraction = "refraction";
const std::string kOffset = "offset";
}  // namespace

EffectWaveIn* EffectWaveIn::create() {
    return e2d::createAutoreleased<EffectWaveIn>();
}

bool EffectWaveIn::init() {
    if (!initWithFragment(GLProgramFree::_GL_WaveEffect)) return false;
    _scaleLocation = _program->getUniformLocation(kScale);
    _timeLocation = _program->getUniformLocation(kTime);
    _refractionLocation = _program->getUniformLocation(kRefraction);
    _offsetLocation = _program->getUniformLocation(kOffset);
    bindNormalMap();
    return true;
}

void EffectWaveIn::startEffect(RenderViewSprite* sprite) {
    RenderViewEffect::startEffect(sprite);
    _elapsed = 0.0f;
    // Starting resets the strength, so setStrength has to come after startEffect.
    _strength = 1.0f;
    _programState->setUniformFloat(kScale, 0.1666667f);
    _programState->setUniformVec2(kTime, e2d::Vec2::ZERO);
    _programState->setUniformFloat(kOffset, 0.1666667f);
    // With a ratio of 0, GLSL's refract returns the negated normal, so the normal map alone sets
    // the direction of the shift.
    _programState->setUniformFloat(kRefraction, 0.0f);
}

void EffectWaveIn::update(float dt) {
    _elapsed += dt;
    _phase = _elapsed * _elapsed * 0.166667f;
    const float t = std::fmod(_phase, 1.0f);
    const float s = _elapsed * _elapsed;
    // At 2 s, s * s is 16, so the scale is about 2.83 and the offset about 10.67.
    _programState->setUniformFloat(kScale, 0.1666667f + s * s * 0.166667f);
    _programState->setUniformFloat(kOffset, s * s * 0.66666f + _strength * 0.00333333f);
    _programState->setUniformVec2(kTime, e2d::Vec2(t, t));
}
