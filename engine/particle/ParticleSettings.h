#pragma once
// Every parameter of one particle emitter, as the property-list emitter configuration gives them.
//
// `readFromDictionary` reads the configuration keys (listed in engine/particle/FORMAT.md); missing
// keys read as 0 except where noted. The texture is only named here; the emitter loads it.

#include <string>

#include "engine/base/Value.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

namespace e2d {

struct ParticleSettings {
    enum class Mode { GRAVITY = 0, RADIUS = 1 };
    // One quad command holds at most this many quads, so one emitter draws at most this many particles.
    static constexpr int kMaxParticles = 16384;
    static constexpr float DURATION_INFINITY = -1.0f;
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1.0f;
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = -1.0f;

    int maxParticles = 0;
    std::string configName;
    float angle = 0, angleVar = 0;
    // Seconds of emission; DURATION_INFINITY emits for ever.
    float duration = DURATION_INFINITY;
    BlendFunc blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    Color4F startColor{1, 1, 1, 1}, startColorVar{0, 0, 0, 0};
    Color4F endColor{1, 1, 1, 1}, endColorVar{0, 0, 0, 0};
    float startSize = 0, startSizeVar = 0, endSize = 0, endSizeVar = 0;
    Vec2 sourcePosition, posVar;
    // Degrees, clockwise like node rotation.
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
    Mode mode = Mode::GRAVITY;

    // Gravity mode.
    Vec2 gravity;
    float speed = 0, speedVar = 0;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    bool rotationIsDir = false;

    // Radius mode: particles turn about the source while their radius goes from start to end.
    float startRadius = 0, startRadiusVar = 0, endRadius = 0, endRadiusVar = 0;
    float rotatePerSecond = 0, rotatePerSecondVar = 0;

    float life = 0, lifeVar = 0;
    // Particles per second.
    float emissionRate = 0;
    std::string textureFileName;
    // -1 mirrors the particles' motion vertically (for configurations made with y pointing down).
    int yCoordFlipped = 1;

    // Reads the configuration keys. False (with `error`) when the dictionary cannot describe an emitter:
    // a particle count outside 0..kMaxParticles, an unknown emitter type or non-finite numbers.
    bool readFromDictionary(const ValueMap& dictionary, std::string& error);
};

}  // namespace e2d
