#pragma once
// The one clock service every "now" of the engine and the game reads.
//
// Real mode follows the system clocks. A start offset (`--now EPOCH`) shifts the wall clock while it
// keeps running. Manual mode freezes both clocks until `advance()` moves them, which is how tests and
// the headless runner make time repeatable. All calls are thread-safe.

#include <cstdint>

namespace e2d {

class Clock {
  public:
    static int64_t wallMillis();
    static int64_t wallSeconds() { return wallMillis() / 1000; }
    static int64_t monotonicMillis();

    // Shifts the wall clock so that it reads `epochSeconds` now; it keeps running from there.
    static void startWallAt(int64_t epochSeconds);
    // Freezes both clocks at the given readings; only advance() moves them afterwards.
    static void setManual(int64_t wallMs, int64_t monotonicMs);
    static void advance(int64_t milliseconds);
    // Back to the system clocks, no offset.
    static void setReal();
    static bool isManual();
};

}  // namespace e2d
