#pragma once
// Sine and cosine of an angle in degrees, for node and bone rotations.
//
// The angle is reduced to [-45, 45] degrees around the nearest multiple of 90 in float arithmetic,
// which is exact there, so whole quarter turns give exact 0 and ±1 and angles that grow for hours
// (a sprite that keeps turning) lose nothing to a conversion into radians first. Within the reduced
// range short polynomials are accurate to about one unit in the last place, at a fraction of the cost
// of two library calls.

#include <cmath>
#include <cstdint>
#include <limits>

namespace e2d {

inline void sinCosDegrees(float degrees, float& sine, float& cosine) {
    if (!std::isfinite(degrees)) {
        sine = cosine = std::numeric_limits<float>::quiet_NaN();
        return;
    }
    // Round to the nearest quarter turn by adding and removing 1.5 * 2^23, which leaves no fraction bits
    // (exact for |quarters| < 2^22); libm's rounding is a call on this target.
    const float scaled = degrees * (1.0f / 90.0f);
    const float quarters =
        std::fabs(scaled) < 4194304.0f ? (scaled + 12582912.0f) - 12582912.0f : std::nearbyint(scaled);
    // Past 2^24 quarter turns a float angle keeps no fraction of a quarter turn worth the name.
    const float rest = std::fabs(quarters) < 16777216.0f ? degrees - quarters * 90.0f : 0.0f;
    const int64_t q = std::fabs(quarters) < 9.0e18f ? int64_t(quarters) : 0;
    const float x = rest * (3.14159265358979323846f / 180.0f);
    const float x2 = x * x;
    // Taylor terms to x^11 and x^10: the first term left out is below 2e-9 for |x| <= pi/4.
    const float s =
        x + x * x2 *
                (-1.0f / 6 +
                 x2 * (1.0f / 120 + x2 * (-1.0f / 5040 + x2 * (1.0f / 362880 + x2 * (-1.0f / 39916800)))));
    const float c =
        1.0f +
        x2 * (-0.5f + x2 * (1.0f / 24 + x2 * (-1.0f / 720 + x2 * (1.0f / 40320 + x2 * (-1.0f / 3628800)))));
    // The quadrant picks and signs the pair without branches (angles come in any order).
    const bool odd = (q & 1) != 0;
    const float a = odd ? c : s, b = odd ? s : c;
    sine = (q & 2) != 0 ? -a : a;
    cosine = ((q + 1) & 2) != 0 ? -b : b;
}

}  // namespace e2d
