/*
 * Turns a property-list dictionary into the fields of one particle emitter. The reader checks the
 * particle count first, copies the values shared by both modes, then only the keys of the chosen
 * mode, and derives the emission rate from count and lifespan. Floats pass through one helper that
 * remembers a non-finite value, so that verdict comes at the very end.
 */
#include "engine/particle/ParticleSettings.h"

#include <cmath>

#include "engine/base/Log.h"

namespace e2d {

// Fields are written as they are read, so after a false return the struct may be partly or wholly
// overwritten; only a bad particle count leaves it untouched.
bool ParticleSettings::readFromDictionary(const ValueMap& d, std::string& error) {
    bool finite = true;
    // A missing key gives 0 and not the member's default, so a dictionary without "duration"
    // yields 0, not DURATION_INFINITY.
    auto f = [&](const char* key) {
        float v = valueFloat(d, key, 0.0f);
        if (!std::isfinite(v)) finite = false;
        return v;
    };
    int count = valueInt(d, "maxParticles", 0);
    if (count < 0 || count > kMaxParticles) {
        error = stringFormat("maxParticles %d is outside 0..%d", count, kMaxParticles);
        return false;
    }
    maxParticles = count;
    configName = valueString(d, "configName");
    angle = f("angle");
    angleVar = f("angleVariance");
    duration = f("duration");
    // A file that names no blend function draws with premultiplied alpha (0 and 0 would draw nothing).
    blendFunc.src = static_cast<uint32_t>(
        valueInt(d, "blendFuncSource", static_cast<int>(BlendFunc::ALPHA_PREMULTIPLIED.src)));
    blendFunc.dst = static_cast<uint32_t>(
        valueInt(d, "blendFuncDestination", static_cast<int>(BlendFunc::ALPHA_PREMULTIPLIED.dst)));
    startColor = {f("startColorRed"), f("startColorGreen"), f("startColorBlue"), f("startColorAlpha")};
    startColorVar = {f("startColorVarianceRed"), f("startColorVarianceGreen"), f("startColorVarianceBlue"),
                     f("startColorVarianceAlpha")};
    endColor = {f("finishColorRed"), f("finishColorGreen"), f("finishColorBlue"), f("finishColorAlpha")};
    endColorVar = {f("finishColorVarianceRed"), f("finishColorVarianceGreen"), f("finishColorVarianceBlue"),
                   f("finishColorVarianceAlpha")};
    startSize = f("startParticleSize");
    startSizeVar = f("startParticleSizeVariance");
    endSize = f("finishParticleSize");
    endSizeVar = f("finishParticleSizeVariance");
    sourcePosition = {f("sourcePositionx"), f("sourcePositiony")};
    posVar = {f("sourcePositionVariancex"), f("sourcePositionVariancey")};
    startSpin = f("rotationStart");
    startSpinVar = f("rotationStartVariance");
    endSpin = f("rotationEnd");
    endSpinVar = f("rotationEndVariance");
    int type = valueInt(d, "emitterType", 0);
    if (type != 0 && type != 1) {
        error = stringFormat("unknown emitterType %d", type);
        return false;
    }
    mode = type == 0 ? Mode::GRAVITY : Mode::RADIUS;
    // Fields of the mode not chosen keep their earlier values, and a non-finite number under their
    // keys goes unnoticed.
    if (mode == Mode::GRAVITY) {
        gravity = {f("gravityx"), f("gravityy")};
        speed = f("speed");
        speedVar = f("speedVariance");
        radialAccel = f("radialAcceleration");
        radialAccelVar = f("radialAccelVariance");
        tangentialAccel = f("tangentialAcceleration");
        tangentialAccelVar = f("tangentialAccelVariance");
        rotationIsDir = valueBool(d, "rotationIsDir");
    } else {
        // The radius runs from maximum to minimum: 100 and 20 make particles spiral inward from
        // 100 to 20.
        startRadius = f("maxRadius");
        startRadiusVar = f("maxRadiusVariance");
        endRadius = f("minRadius");
        endRadiusVar = f("minRadiusVariance");
        rotatePerSecond = f("rotatePerSecond");
        rotatePerSecondVar = f("rotatePerSecondVariance");
    }
    life = f("particleLifespan");
    lifeVar = f("particleLifespanVariance");
    // A zero lifespan would divide by zero; such an emitter emits nothing.
    emissionRate = life > 0.0f ? static_cast<float>(maxParticles) / life : 0.0f;
    textureFileName = valueString(d, "textureFileName");
    // Any integer is stored, but ParticleSystem::update mirrors only for exactly -1.
    yCoordFlipped = d.count("yCoordFlipped") ? valueInt(d, "yCoordFlipped", 1) : 1;
    // Must follow the last f() call, or a later bad number would slip through.
    if (!finite) {
        error = "a number is not finite";
        return false;
    }
    return true;
}

}  // namespace e2d
