#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <future>
#include <map>
#include <thread>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Random.h"

using namespace e2d;

TEST(Clock, ManualModeMovesOnlyWhenAdvanced) {
    Clock::setManual(1'000'000, 50);
    EXPECT_EQ(Clock::wallMillis(), 1'000'000);
    EXPECT_EQ(Clock::wallSeconds(), 1000);
    Clock::advance(1500);
    EXPECT_EQ(Clock::wallMillis(), 1'001'500);
    EXPECT_EQ(Clock::monotonicMillis(), 1550);
    Clock::startWallAt(2000);
    EXPECT_EQ(Clock::wallSeconds(), 2000);
    Clock::setReal();
    Clock::startWallAt(86400);
    EXPECT_NEAR(static_cast<double>(Clock::wallSeconds()), 86400.0, 2.0);
    Clock::setReal();
}

namespace {
using namespace std::chrono_literals;

// Waits on other threads that a failed check cannot leave hanging: the futures are declared before
// the guard, so the guard goes first, cancels every wait still running and puts the clock back, and
// only then are the threads joined.
struct Waits {
    std::atomic<bool> stop{false};
    std::deque<std::future<bool>> futures;  // a deque: references stay valid as it grows

    // Waits for the moment on a thread of its own; `cancel` ends it early (false), as does the guard.
    std::future<bool>& start(int64_t targetMs, const std::atomic<bool>* cancel = nullptr) {
        futures.push_back(std::async(std::launch::async, [this, targetMs, cancel] {
            for (;;) {
                const bool reached = Clock::waitUntilMonotonic(targetMs, cancel ? *cancel : stop);
                if (reached || stop || (cancel && *cancel)) return reached;
            }
        }));
        return futures.back();
    }
};

struct WaitGuard {
    Waits& waits;
    std::vector<std::atomic<bool>*> flags;
    ~WaitGuard() {
        waits.stop = true;
        for (auto* flag : flags)
            *flag = true;
        Clock::wakeWaiters();
        Clock::setReal();
    }
};
}  // namespace

TEST(Clock, AWaitEndsWhenTheClockReachesItsMomentOrWhenCancelled) {
    std::atomic<bool> stay{false}, cancel{false}, cancelFar{false};
    Waits waits;
    WaitGuard guard{waits, {&cancel, &cancelFar}};
    // Manual mode: only advance() moves the clock, and a wait wakes for it.
    Clock::setManual(0, 1000);
    auto& reached = waits.start(2000);
    Clock::advance(999);
    EXPECT_EQ(reached.wait_for(30ms), std::future_status::timeout) << "ended before its moment";
    Clock::advance(1);
    ASSERT_EQ(reached.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(reached.get());
    EXPECT_TRUE(Clock::waitUntilMonotonic(1500, stay)) << "a moment already past ends at once";

    auto& cancelled = waits.start(9000, &cancel);
    EXPECT_EQ(cancelled.wait_for(30ms), std::future_status::timeout);
    cancel = true;
    Clock::wakeWaiters();
    ASSERT_EQ(cancelled.wait_for(5s), std::future_status::ready);
    EXPECT_FALSE(cancelled.get());

    // Many waiters and a clock moved in small steps from another thread: none misses its moment.
    std::vector<std::future<bool>*> many;
    for (int i = 1; i <= 8; ++i)
        many.push_back(&waits.start(2000 + i * 10));
    std::thread mover([] {
        for (int i = 0; i < 100; ++i)
            Clock::advance(1);
    });
    mover.join();
    for (auto* f : many) {
        ASSERT_EQ(f->wait_for(5s), std::future_status::ready) << "a wait missed the advance that reached it";
        EXPECT_TRUE(f->get());
    }

    // A wait begun in manual mode follows the clock into real mode, and there ends on its own; one for
    // a moment far off waits (no deadline overflow, no busy loop) until it is cancelled.
    auto& real = waits.start(3000);
    std::this_thread::sleep_for(10ms);
    Clock::setReal();
    ASSERT_EQ(real.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(real.get());
    EXPECT_TRUE(Clock::waitUntilMonotonic(Clock::monotonicMillis() + 20, stay));
    auto& far = waits.start(INT64_MAX, &cancelFar);
    EXPECT_EQ(far.wait_for(30ms), std::future_status::timeout) << "a far-off moment ended at once";
    cancelFar = true;
    Clock::wakeWaiters();
    ASSERT_EQ(far.wait_for(5s), std::future_status::ready);
    EXPECT_FALSE(far.get());
}

TEST(Random, SeedRepeatsTheSequence) {
    Random::seed(7);
    uint32_t a = Random::next(), b = Random::next();
    Random::seed(7);
    EXPECT_EQ(Random::next(), a);
    EXPECT_EQ(Random::next(), b);
}

TEST(Random, RangeIsInclusiveAndUniform) {
    Random::seed(3);
    std::map<int, int> counts;
    for (int i = 0; i < 60000; ++i)
        counts[Random::range(-1, 4)]++;
    ASSERT_EQ(counts.size(), 6u);
    EXPECT_EQ(counts.begin()->first, -1);
    EXPECT_EQ(counts.rbegin()->first, 4);
    for (auto& [v, n] : counts)
        EXPECT_NEAR(n, 10000, 500) << v;
    EXPECT_EQ(Random::range(5, 5), 5);
    for (int i = 0; i < 1000; ++i) {
        float u = Random::unit();
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
    }
}
