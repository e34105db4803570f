#pragma once
// The one clock service every "now" of the engine and the game reads.
//
// Real mode follows the system clocks. A start offset (`--now EPOCH`) shifts the wall clock while it
// keeps running. Manual mode freezes both clocks until `advance()` moves them, which is how tests and
// the headless runner make time repeatable. All calls are thread-safe.
//
// A thread that waits for a moment of the monotonic clock sleeps in waitUntilMonotonic: in real mode
// until the moment is due, in manual mode until advance() (or a change of mode) moves the clock, so a
// waiting thread wakes once per advance instead of polling.

#include <atomic>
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

    // Blocks until monotonicMillis() reaches targetMs (true) or `cancel` reads true (false). A thread
    // that sets `cancel` calls wakeWaiters() afterwards so that the wait ends at once.
    static bool waitUntilMonotonic(int64_t targetMs, const std::atomic<bool>& cancel);
    // Wakes every waitUntilMonotonic so that it looks at the clock and its cancel flag again.
    static void wakeWaiters();
};

}  // namespace e2d
