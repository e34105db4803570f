#include "engine/base/Clock.h"

#include <atomic>
#include <chrono>

namespace e2d {

namespace {
std::atomic<bool> g_manual{false};
std::atomic<int64_t> g_wallOffset{0};
std::atomic<int64_t> g_manualWall{0};
std::atomic<int64_t> g_manualMono{0};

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
}

void Clock::advance(int64_t milliseconds) {
    g_manualWall += milliseconds;
    g_manualMono += milliseconds;
}

void Clock::setReal() {
    g_manual = false;
    g_wallOffset = 0;
}

bool Clock::isManual() {
    return g_manual;
}

}  // namespace e2d
