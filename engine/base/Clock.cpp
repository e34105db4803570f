#include "engine/base/Clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace e2d {

namespace {
std::atomic<bool> g_manual{false};
std::atomic<int64_t> g_wallOffset{0};
std::atomic<int64_t> g_manualWall{0};
std::atomic<int64_t> g_manualMono{0};

// Waiters check the clock and their cancel flag under this lock; whoever changes either takes it
// before notifying, so no change can fall between a waiter's check and its sleep.
std::mutex& waitMutex() {
    static std::mutex m;
    return m;
}
std::condition_variable& waitChanged() {
    static std::condition_variable c;
    return c;
}

int64_t systemWall() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
int64_t systemMono() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

int64_t Clock::wallMillis() {
    return g_manual ? g_manualWall.load() : systemWall() + g_wallOffset.load();
}

int64_t Clock::monotonicMillis() {
    return g_manual ? g_manualMono.load() : systemMono();
}

void Clock::startWallAt(int64_t epochSeconds) {
    if (g_manual) {
        g_manualWall = epochSeconds * 1000;
    } else {
        g_wallOffset = epochSeconds * 1000 - systemWall();
    }
}

void Clock::setManual(int64_t wallMs, int64_t monotonicMs) {
    g_manualWall = wallMs;
    g_manualMono = monotonicMs;
    g_manual = true;
    wakeWaiters();
}

void Clock::advance(int64_t milliseconds) {
    g_manualWall += milliseconds;
    g_manualMono += milliseconds;
    wakeWaiters();
}

void Clock::setReal() {
    g_manual = false;
    g_wallOffset = 0;
    wakeWaiters();
}

bool Clock::isManual() {
    return g_manual;
}

bool Clock::waitUntilMonotonic(int64_t targetMs, const std::atomic<bool>& cancel) {
    std::unique_lock<std::mutex> lock(waitMutex());
    for (;;) {
        if (cancel) return false;
        const int64_t now = monotonicMillis();
        if (now >= targetMs) return true;
        if (g_manual) {
            waitChanged().wait(lock);
        } else {
            // At most a minute at a time: a far-off moment must not overflow the system's deadline
            // arithmetic, and the loop looks again anyway.
            waitChanged().wait_for(lock, std::chrono::milliseconds(std::min<int64_t>(targetMs - now, 60000)));
        }
    }
}

void Clock::wakeWaiters() {
    { std::lock_guard<std::mutex> lock(waitMutex()); }
    waitChanged().notify_all();
}

}  // namespace e2d
