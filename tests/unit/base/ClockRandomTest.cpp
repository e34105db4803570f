#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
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
// Ends every wait a failed check would leave behind (their threads are joined by the futures) and puts
// the clock back.
struct WaitGuard {
    std::atomic<bool> cancel{false};
    ~WaitGuard() {
        cancel = true;
        Clock::wakeWaiters();
        Clock::setReal();
    }
};
}  // namespace

TEST(Clock, AWaitEndsWhenTheClockReachesItsMomentOrWhenCancelled) {
    using namespace std::chrono_literals;
    std::atomic<bool> stay{false};
    WaitGuard guard;
    // Manual mode: only advance() moves the clock, and a wait wakes for it.
    Clock::setManual(0, 1000);
    auto reached =
        std::async(std::launch::async, [&] { return Clock::waitUntilMonotonic(2000, guard.cancel); });
    Clock::advance(999);
    EXPECT_EQ(reached.wait_for(30ms), std::future_status::timeout) << "ended before its moment";
    Clock::advance(1);
    ASSERT_EQ(reached.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(reached.get());
    EXPECT_TRUE(Clock::waitUntilMonotonic(1500, stay)) << "a moment already past ends at once";

    std::atomic<bool> cancel{false};
    auto cancelled = std::async(std::launch::async, [&] {
        const bool r = Clock::waitUntilMonotonic(9000, cancel);
        return r || guard.cancel;  // a wait ended by the guard counts as not cancelled
    });
    EXPECT_EQ(cancelled.wait_for(30ms), std::future_status::timeout);
    cancel = true;
    Clock::wakeWaiters();
    ASSERT_EQ(cancelled.wait_for(5s), std::future_status::ready);
    EXPECT_FALSE(cancelled.get());

    // Many waiters and a clock moved in small steps from another thread: none misses its moment.
    std::vector<std::future<bool>> many;
    for (int i = 1; i <= 8; ++i)
        many.push_back(std::async(std::launch::async,
                                  [&, i] { return Clock::waitUntilMonotonic(2000 + i * 10, stay); }));
    std::thread mover([] {
        for (int i = 0; i < 100; ++i)
            Clock::advance(1);
    });
    mover.join();
    for (auto& f : many) {
        ASSERT_EQ(f.wait_for(5s), std::future_status::ready) << "a wait missed the advance that reached it";
        EXPECT_TRUE(f.get());
    }

    // A wait begun in manual mode follows the clock into real mode, and there ends on its own; so does
    // one for a moment far off once it is cancelled (no deadline overflow, no busy loop).
    auto real = std::async(std::launch::async, [&] { return Clock::waitUntilMonotonic(3000, guard.cancel); });
    std::this_thread::sleep_for(10ms);
    Clock::setReal();
    ASSERT_EQ(real.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(real.get());
    EXPECT_TRUE(Clock::waitUntilMonotonic(Clock::monotonicMillis() + 20, stay));
    cancel = false;
    auto far = std::async(std::launch::async, [&] { return Clock::waitUntilMonotonic(INT64_MAX, cancel); });
    EXPECT_EQ(far.wait_for(30ms), std::future_status::timeout) << "a far-off moment ended at once";
    cancel = true;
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
