// The desktop's WorkQueue: jobs on a thread of their own, in order, and a stop that drops what has not
// started, and the ticker that steps on the engine clock. (The browser's idle-time versions have their
// own test in tests/web.)
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/WorkQueue.h"

using namespace e2d;

namespace {
bool waitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 2000 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}
}  // namespace

TEST(WorkQueue, RunsJobsInOrderAwayFromTheMainThread) {
    WorkQueue queue("test");
    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    for (int i = 0; i < 20; ++i) {
        queue.post([&, i] {
            std::lock_guard<std::mutex> lock(mutex);
            order.push_back(i);
            threads.push_back(std::this_thread::get_id());
        });
    }
    ASSERT_TRUE(waitUntil([&] { return queue.pending() == 0; }));
    ASSERT_EQ(order.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(order[size_t(i)], i);
        EXPECT_NE(threads[size_t(i)], std::this_thread::get_id());
    }
    // Nothing is left for idle time where jobs have threads.
    EXPECT_FALSE(runIdleWork(1.0));
}

TEST(WorkQueue, StopWaitsForTheRunningJobAndDropsTheRest) {
    WorkQueue queue("test");
    std::mutex mutex;
    std::condition_variable cv;
    bool started = false, release = false;
    std::atomic<int> ran{0};
    queue.post([&] {
        std::unique_lock<std::mutex> lock(mutex);
        started = true;
        cv.notify_all();
        cv.wait(lock, [&] { return release; });
        ++ran;
    });
    for (int i = 0; i < 5; ++i)
        queue.post([&] { ++ran; });
    {
        std::unique_lock<std::mutex> lock(mutex);
        cv.wait(lock, [&] { return started; });
    }
    EXPECT_EQ(queue.pending(), 6u);
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
        cv.notify_all();
    });
    queue.stop();
    releaser.join();
    EXPECT_EQ(ran.load(), 1) << "stop() returned before the running job ended, or ran dropped ones";
    queue.post([&] { ++ran; });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ran.load(), 1);
    EXPECT_EQ(queue.pending(), 0u);
}

TEST(WorkQueue, FinishReturnsOnceEveryPostedJobHasRun) {
    WorkQueue queue("test");
    std::atomic<int> ran{0};
    for (int i = 0; i < 5; ++i) {
        queue.post([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            ++ran;
        });
    }
    queue.finish();
    EXPECT_EQ(ran.load(), 5);
    EXPECT_EQ(queue.pending(), 0u);
    queue.finish();  // nothing left: returns at once
}

TEST(WorkQueue, DetachedJobsRun) {
    std::atomic<bool> ran{false};
    runDetached([&] { ran = true; });
    EXPECT_TRUE(waitUntil([&] { return ran.load(); }));
}

TEST(BackgroundTicker, StepsOnceAtOnceThenOncePerIntervalOfTheEngineClock) {
    Clock::setManual(0, 1000);
    std::atomic<int> steps{0};
    BackgroundTicker ticker;
    ticker.start(1000, [&] { return ++steps < 3; });
    ASSERT_TRUE(waitUntil([&] { return steps == 1; }));
    Clock::advance(999);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(steps.load(), 1) << "a step came before its interval";
    Clock::advance(1);
    ASSERT_TRUE(waitUntil([&] { return steps == 2; }));
    EXPECT_TRUE(ticker.isRunning());
    Clock::advance(1000);
    ASSERT_TRUE(waitUntil([&] { return !ticker.isRunning(); })) << "a step returning false did not end it";
    Clock::advance(5000);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(steps.load(), 3);
    Clock::setReal();
}

TEST(BackgroundTicker, AClockMovedWhileAStepRunsCountsTowardsTheNextStep) {
    // A test (or the frame loop) that sees a step and moves the clock at once may do so before the
    // ticker begins its wait: the interval must still count from that step.
    Clock::setManual(0, 1000);
    std::atomic<int> steps{0};
    BackgroundTicker ticker;
    ticker.start(1000, [&] {
        if (++steps == 1) Clock::advance(1000);  // the whole interval passes during the first step
        return steps < 2;
    });
    EXPECT_TRUE(waitUntil([&] { return steps == 2; })) << "the advance made during the step was lost";
    ticker.stop();
    Clock::setReal();
}

TEST(BackgroundTicker, StopEndsAWaitAtOnceAndRestartsCleanly) {
    Clock::setManual(0, 1000);
    std::atomic<int> steps{0};
    BackgroundTicker ticker;
    ticker.start(1000, [&] { return ++steps > 0; });
    ASSERT_TRUE(waitUntil([&] { return steps == 1; }));
    const auto before = std::chrono::steady_clock::now();
    ticker.stop();  // the clock is frozen: the wait would never end on its own
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
    EXPECT_FALSE(ticker.isRunning());
    ticker.start(1000, [&] { return ++steps > 0; });
    ASSERT_TRUE(waitUntil([&] { return steps == 2; }));
    Clock::setReal();
}
