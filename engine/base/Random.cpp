/*
 * Draws numbers from one shared state, which step advances. step and belowLocked expect g_mutex to
 * be held, and the public functions see to that. Without a call to seed, the fixed start state
 * gives the same sequence in each run.
 */
#include "engine/base/Random.h"

#include <mutex>

namespace e2d {

namespace {
std::mutex g_mutex;
uint64_t g_state = 0x853c49e6748fea9bULL;
constexpr uint64_t kIncrement = 0xda3e39cb94b95bdbULL;

uint32_t step() {
    uint64_t old = g_state;
    g_state = old * 6364136223846793005ULL + kIncrement;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    // With rot 0 the mask makes the left shift 0 as well; a shift by 32 would be undefined.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

uint32_t belowLocked(uint32_t bound) {
    if (bound == 0) return 0;
    // Lemire's method with rejection: exact uniformity.
    uint64_t m = static_cast<uint64_t>(step()) * bound;
    auto low = static_cast<uint32_t>(m);
    if (low < bound) {
        // For bound 6 this is 2^32 mod 6 = 4, so a product whose low half is below 4 is drawn
        // again.
        uint32_t threshold = (0u - bound) % bound;
        while (low < threshold) {
            m = static_cast<uint64_t>(step()) * bound;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<uint32_t>(m >> 32);
}
}  // namespace

void Random::seed(uint64_t seed) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state = 0;
    step();
    g_state += seed;
    step();
}

uint32_t Random::next() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return step();
}

uint32_t Random::below(uint32_t bound) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return belowLocked(bound);
}

int32_t Random::range(int32_t lo, int32_t hi) {
    if (hi < lo) std::swap(lo, hi);
    auto span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    std::lock_guard<std::mutex> lock(g_mutex);
    // From INT32_MIN to INT32_MAX the span is 2^32, one more than a 32-bit bound can hold, so a
    // raw draw serves.
    if (span > 0xffffffffULL) return static_cast<int32_t>(step());
    return static_cast<int32_t>(lo + static_cast<int64_t>(belowLocked(static_cast<uint32_t>(span))));
}

float Random::unit() {
    // 24 random bits: every value exactly representable, never 1.0.
    return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f);
}

double Random::unitDouble() {
    uint64_t hi, lo;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        hi = step();
        lo = step();
    }
    uint64_t bits = ((hi << 32) | lo) >> 11;
    return static_cast<double>(bits) * (1.0 / 9007199254740992.0);
}

}  // namespace e2d
