/*
 * Drives three shakes through one shared update: the subclasses supply only the tint, the starting
 * distortion, the decay rate and the tint fade. Starting an effect resets its clock and uniforms;
 * each update then slides the two wave layers, shrinks the distortion and finally gives the sprite
 * back.
 */
#include "Effects/EffectShake.h"

#include <cmath>
#include <string>

#include "Effects/GLProgramFree.h"
#include "Effects/RenderViewSprite.h"
#include "engine/base/Random.h"
#include "engine/render/GLProgram.h"
#include "engine/render/ProgramState.h"

namespace {
const std::string kScale = "scale";
const std::string kMultiple = "multiple";
const std::string kTime0 = "time0";
const std::string kTime1 = "time1";
const std::string kOffset = "offset";
constexpr float kTintFadeSeconds = 0.6f;
}  // namespace

EffectBoomShake* EffectBoomShake::create() {
    return e2d::createAutoreleased<EffectBoomShake>();
}
EffectDeathShake* EffectDeathShake::create() {
    return e2d::createAutoreleased<EffectDeathShake>();
}
EffectLandShake* EffectLandShake::create() {
    return e2d::createAutoreleased<EffectLandShake>();
}

bool EffectBoomShake::init() {
    if (!initWithFragment(GLProgramFree::_GL_WaveShake)) return false;
    _scaleLocation = _program->getUniformLocation(kScale);
    _multipleLocation = _program->getUniformLocation(kMultiple);
    _time0Location = _program->getUniformLocation(kTime0);
    _time1Location = _program->getUniformLocation(kTime1);
    _offsetLocation = _program->getUniformLocation(kOffset);
    bindNormalMap();
    return true;
}

bool EffectDeathShake::init() {
    // The base init must succeed first, as it builds the program state; the tint is applied later,
    // by startEffect.
    if (!EffectBoomShake::init()) return false;
    _tint = e2d::Color3B(255, 0, 0);
    return true;
}

bool EffectLandShake::init() {
    if (!EffectBoomShake::init()) return false;
    _tint = e2d::Color3B(0, 255, 255);
    return true;
}

void EffectBoomShake::startEffect(RenderViewSprite* sprite) {
    RenderViewEffect::startEffect(sprite);
    _elapsed = 0.0f;
    // A random phase makes repeated shakes start at different places in the wave pattern.
    _phase = float(e2d::Random::range(0, 1000)) * 0.001f;
    _programState->setUniformFloat(kScale, 0.1f);
    _programState->setUniformVec2(kTime0, e2d::Vec2::ZERO);
    _programState->setUniformVec2(kTime1, e2d::Vec2::ZERO);
    _programState->setUniformFloat(kOffset, startOffset());
    // The shader adds two samples of the picture, so one half keeps the brightness unchanged.
    _programState->setUniformFloat(kMultiple, 0.5f);
}

void EffectBoomShake::update(float dt) {
    _elapsed += dt;
    _phase += dt;
    const float t = std::fmod(_phase, 1.0f);
    _programState->setUniformVec2(kTime0, e2d::Vec2(t, t));
    _programState->setUniformVec2(kTime1, e2d::Vec2(1.0f - t, t));
    // For the boom shake f reaches 0 after 1 / 2.222222 = 0.45 s; at 0.225 s f is 0.5 and the
    // offset 0.12 * 0.25 = 0.03.
    const float f = 1.0f - _elapsed * rate();
    if (f < 0.0f) {
        // Releases this effect; nothing of it may be touched afterwards.
        if (_sprite) _sprite->setEffect(nullptr);
        return;
    }
    _programState->setUniformFloat(kOffset, startOffset() * f * f);
    if (fadesTint() && _elapsed < kTintFadeSeconds && _sprite) {
        // At 0.3 s g is 127, which gives the death shake the tint (255, 127, 127).
        const int g = int(_elapsed / kTintFadeSeconds * 255.0f);
        if (g <= 254) _sprite->setColor(fadedTint(uint8_t(g)));
    }
}
