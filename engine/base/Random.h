#pragma once
// The shared, seedable 32-bit random generator (PCG32). Every random draw of the engine and the game
// goes through it so that `--seed` makes a run repeatable. Thread-safe.

#include <cstdint>

namespace e2d {

class Random {
  public:
    static void seed(uint64_t seed);
    // A uniformly distributed 32-bit value.
    static uint32_t next();
    // A uniformly distributed integer in [lo, hi], both inclusive, without modulo bias.
    static int32_t range(int32_t lo, int32_t hi);
    // Uniform in [0, bound) without bias; bound 0 yields 0.
    static uint32_t below(uint32_t bound);
    // Uniform in [0, 1).
    static float unit();
    static double unitDouble();
    // Uniform in [-1, 1).
    static float minus1To1() { return unit() * 2.0f - 1.0f; }
};

// Short forms used throughout.
inline int32_t randomInt(int32_t lo, int32_t hi) {
    return Random::range(lo, hi);
}
inline float random01() {
    return Random::unit();
}

}  // namespace e2d
