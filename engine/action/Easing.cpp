/*
 * Computes eased progress with stateless formulas, so a result depends only on the arguments.
 * Curves whose formula can miss an end point first go through a shared check that returns exactly
 * 0 or 1; the linear and quadratic ones hit both ends without it. In-out curves rescale t and
 * choose a formula for each half, and the bounce curves all derive from `bounceOut`.
 */
#include "engine/action/Easing.h"

#include <cmath>

namespace e2d::easing {

namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi / 2.0f;
constexpr float kBack = 1.70158f;
// The in-out back curve overshoots by the same 10 % on each half.
constexpr float kBackInOut = kBack * 1.525f;

// The end points are pinned so that float rounding in the curves never moves an end value.
inline bool pinned(float t, float& out) {
    // Exact comparison is intended: values merely near an end, or outside [0, 1], still go through
    // the curve. `out` is written only when this returns true, so callers must not read it
    // otherwise.
    if (t == 0.0f || t == 1.0f) {
        out = t;
        return true;
    }
    return false;
}
}  // namespace

float linear(float t) {
    return t;
}

float easeIn(float t, float rate) {
    float r;
    if (pinned(t, r)) return r;
    return std::pow(t, rate);
}

// The inverse of `easeIn` at the same rate: with rate 2, 0.5 eases in to 0.25 and 0.25 eases out
// to 0.5.
float easeOut(float t, float rate) {
    float r;
    if (pinned(t, r)) return r;
    return std::pow(t, 1.0f / rate);
}

float easeInOut(float t, float rate) {
    float r;
    if (pinned(t, r)) return r;
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * std::pow(t, rate);
    // At rate 2, t = 0.75 doubles to 1.5 and gives 1 - 0.5 * 0.25 = 0.875, mirroring 0.125 at t =
    // 0.25.
    return 1.0f - 0.5f * std::pow(2.0f - t, rate);
}

float sineIn(float t) {
    float r;
    if (pinned(t, r)) return r;
    return 1.0f - std::cos(t * kHalfPi);
}

float sineOut(float t) {
    float r;
    if (pinned(t, r)) return r;
    return std::sin(t * kHalfPi);
}

float sineInOut(float t) {
    float r;
    if (pinned(t, r)) return r;
    return -0.5f * (std::cos(kPi * t) - 1.0f);
}

float quadraticIn(float t) {
    return t * t;
}

float quadraticOut(float t) {
    // Equals 1 - (1 - t)^2, so 0.25 gives 0.4375.
    return -t * (t - 2.0f);
}

float quadraticInOut(float t) {
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * t * t;
    t -= 1.0f;
    return -0.5f * (t * (t - 2.0f) - 1.0f);
}

float exponentialIn(float t) {
    float r;
    if (pinned(t, r)) return r;
    // At t = 0 this would give 2^-10, about 0.001, rather than 0, so pinning corrects more than
    // rounding here. `exponentialOut` misses 1 by the same amount.
    return std::pow(2.0f, 10.0f * (t - 1.0f));
}

float exponentialOut(float t) {
    float r;
    if (pinned(t, r)) return r;
    return 1.0f - std::pow(2.0f, -10.0f * t);
}

float exponentialInOut(float t) {
    float r;
    if (pinned(t, r)) return r;
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * std::pow(2.0f, 10.0f * (t - 1.0f));
    return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (t - 1.0f)));
}

float backIn(float t) {
    float r;
    if (pinned(t, r)) return r;
    // Negative until t reaches kBack / (kBack + 1), about 0.63; t = 0.5 gives about -0.088.
    return t * t * ((kBack + 1.0f) * t - kBack);
}

float backOut(float t) {
    float r;
    if (pinned(t, r)) return r;
    t -= 1.0f;
    return t * t * ((kBack + 1.0f) * t + kBack) + 1.0f;
}

float backInOut(float t) {
    float r;
    if (pinned(t, r)) return r;
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * (t * t * ((kBackInOut + 1.0f) * t - kBackInOut));
    t -= 2.0f;
    return 0.5f * (t * t * ((kBackInOut + 1.0f) * t + kBackInOut)) + 1.0f;
}

float elasticIn(float t, float period) {
    float r;
    if (pinned(t, r)) return r;
    if (period <= 0.0f) period = 0.3f;
    // A quarter-period shift puts the sine at its extreme where the envelope reaches 1, so the
    // curve arrives at 1 rather than at a zero crossing.
    float s = period / 4.0f;
    t -= 1.0f;
    return -std::pow(2.0f, 10.0f * t) * std::sin((t - s) * 2.0f * kPi / period);
}

float elasticOut(float t, float period) {
    float r;
    if (pinned(t, r)) return r;
    if (period <= 0.0f) period = 0.3f;
    float s = period / 4.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2.0f * kPi / period) + 1.0f;
}

float elasticInOut(float t, float period) {
    float r;
    if (pinned(t, r)) return r;
    // The fallback here is 0.45, not the 0.3 used when the argument is omitted.
    if (period <= 0.0f) period = 0.3f * 1.5f;
    float s = period / 4.0f;
    // Maps t to [-1, 1]. Both branches give 0.5 at the middle, so the halves join without a jump.
    t = t * 2.0f - 1.0f;
    if (t < 0.0f) return -0.5f * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * 2.0f * kPi / period);
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2.0f * kPi / period) * 0.5f + 1.0f;
}

float bounceOut(float t) {
    float r;
    if (pinned(t, r)) return r;
    // Four parabolas share the factor 7.5625 = 2.75^2, so each reaches 1 where it meets the next.
    // Later ones dip to 0.75, 0.9375 and 0.984375; t = 0.5 falls in the second and gives 0.765625.
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float bounceIn(float t) {
    float r;
    if (pinned(t, r)) return r;
    return 1.0f - bounceOut(1.0f - t);
}

float bounceInOut(float t) {
    float r;
    if (pinned(t, r)) return r;
    // At t = 0.25 this is (1 - 0.765625) / 2, about 0.117.
    if (t < 0.5f) return (1.0f - bounceOut(1.0f - t * 2.0f)) * 0.5f;
    return bounceOut(t * 2.0f - 1.0f) * 0.5f + 0.5f;
}

}  // namespace e2d::easing
