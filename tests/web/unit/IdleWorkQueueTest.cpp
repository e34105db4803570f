// The browser's WorkQueue (engine/platform/web/WebWorkQueue.cpp), built for the desktop: jobs wait for
// idle time, queues take turns, the time budget is kept, and stop drops what has not started; tickers
// step in idle time by the engine clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/WorkQueue.h"

using namespace e2d;

namespace {
void drain() {
    for (int i = 0; i < 1000 && runIdleWork(1.0);)
        ++i;
}
}  // namespace

TEST(IdleWorkQueue, JobsRunOnlyInIdleTimeInOrderAndQueuesTakeTurns) {
    std::vector<std::string> ran;
    WorkQueue a("a"), b("b");
    for (int i = 0; i < 3; ++i)
        a.post([&ran, i] { ran.push_back("a" + std::to_string(i)); });
    b.post([&ran] { ran.push_back("b0"); });
    runDetached([&ran] { ran.push_back("d"); });
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(a.pending(), 3u);
    drain();
    ASSERT_EQ(ran.size(), 5u);
    // One job per queue per turn: b and the detached job do not wait for all of a.
    std::vector<std::string> aOnly;
    for (const auto& r : ran)
        if (r[0] == 'a') aOnly.push_back(r);
    EXPECT_EQ(aOnly, (std::vector<std::string>{"a0", "a1", "a2"}));
    EXPECT_LT(std::find(ran.begin(), ran.end(), "b0") - ran.begin(), 3);
    EXPECT_EQ(a.pending(), 0u);
    EXPECT_FALSE(runIdleWork(1.0));
}

TEST(IdleWorkQueue, KeepsTheBudgetButAlwaysRunsOneJob) {
    WorkQueue queue("slow");
    int ran = 0;
    for (int i = 0; i < 10; ++i) {
        queue.post([&ran] {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ++ran;
        });
    }
    EXPECT_TRUE(runIdleWork(0.0));
    EXPECT_EQ(ran, 1);
    // One more job at least; and since each takes 5 ms or more, no more than fit the 12 ms and one.
    EXPECT_TRUE(runIdleWork(0.012));
    EXPECT_GE(ran, 2);
    EXPECT_LE(ran, 4);
    drain();
    EXPECT_EQ(ran, 10);
}

TEST(IdleWorkQueue, FinishRunsWhatIsQueuedAtOnce) {
    WorkQueue queue("finish");
    std::vector<int> ran;
    for (int i = 0; i < 4; ++i)
        queue.post([&ran, i] { ran.push_back(i); });
    queue.finish();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(queue.pending(), 0u);
    EXPECT_FALSE(runIdleWork(1.0));
}

TEST(IdleWorkQueue, StopDropsWaitingJobsAndLaterPosts) {
    int ran = 0;
    {
        WorkQueue queue("stopped");
        queue.post([&] {
            ++ran;
            queue.stop();  // a job may stop its own queue
        });
        queue.post([&] { ran += 10; });
        drain();
        queue.post([&] { ran += 100; });
        drain();
        EXPECT_EQ(queue.pending(), 0u);
    }
    EXPECT_EQ(ran, 1);
    // A queue that is gone is forgotten, jobs and all.
    auto* gone = new WorkQueue("gone");
    gone->post([&] { ran += 1000; });
    delete gone;
    drain();
    EXPECT_EQ(ran, 1);
}

TEST(IdleBackgroundTicker, StepsInIdleTimeByTheEngineClockUntilFalseOrStopped) {
    Clock::setManual(0, 1000);
    int steps = 0;
    BackgroundTicker ticker;
    ticker.start(1000, [&] { return ++steps < 3; });
    EXPECT_EQ(steps, 0) << "a step ran inside start()";
    runIdleWork(0.01);
    EXPECT_EQ(steps, 1);
    Clock::advance(999);
    runIdleWork(0.01);
    EXPECT_EQ(steps, 1);
    Clock::advance(1);
    runIdleWork(0.01);
    EXPECT_EQ(steps, 2);
    Clock::advance(1000);
    runIdleWork(0.01);
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(ticker.isRunning());
    Clock::advance(5000);
    runIdleWork(0.01);
    EXPECT_EQ(steps, 3);

    BackgroundTicker stopped;
    stopped.start(1000, [&] {
        stopped.stop();  // a step may stop its own ticker
        return ++steps > 0;
    });
    runIdleWork(0.01);
    Clock::advance(1000);
    runIdleWork(0.01);
    EXPECT_EQ(steps, 4);
    EXPECT_FALSE(stopped.isRunning());
    Clock::setReal();
}
