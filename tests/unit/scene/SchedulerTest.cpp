/*
 * Drives a Scheduler by hand with chosen time steps and checks when callbacks run, in what order
 * and with what elapsed time. Timed callbacks are identified by a target address together with a
 * key, and the first update after scheduling only starts their clock.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scheduler.h"

using namespace e2d;

namespace {
// Only the addresses matter, as two distinct targets; the values are not read.
int kTarget, kOther;
}

TEST(Scheduler, IntervalRepeatAndDelay) {
    Scheduler s;
    std::vector<float> calls;
    // First call after 0.5 s, then every 0.25 s, 2 repeats: 3 calls in all.
    s.schedule([&](float dt) { calls.push_back(dt); }, &kTarget, 0.25f, 2, 0.5f, false, "k");
    s.update(0.1f);  // the scheduling frame does not count
    EXPECT_TRUE(calls.empty());
    for (int i = 0; i < 4; ++i)
        s.update(0.125f);  // 0.5 s
    ASSERT_EQ(calls.size(), 1u);
    // The callback receives the time gathered since its clock started, 4 * 0.125 = 0.5, not the
    // last frame's step. Eighths are exact in binary, so the sum hits the delay exactly.
    EXPECT_FLOAT_EQ(calls[0], 0.5f);
    s.update(0.25f);
    s.update(0.25f);
    // One update more than there are calls left: the count stays at 3 and the finished timer has
    // removed itself.
    s.update(0.25f);
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_FALSE(s.isScheduled("k", &kTarget));
}

TEST(Scheduler, OneSecondTicksCatchUpOnLongFrames) {
    Scheduler s;
    int ticks = 0;
    s.schedule([&](float) { ++ticks; }, &kTarget, 1.0f, Scheduler::REPEAT_FOREVER, 0.0f, false, "sec");
    // Uses up the starting frame with no time passing, so the 120 frames below add up to two
    // seconds.
    s.update(0.0f);
    for (int i = 0; i < 120; ++i)
        s.update(1.0f / 60.0f);
    EXPECT_EQ(ticks, 2);
    // One long frame makes three separate calls, one for each whole second in it.
    s.update(3.0f);
    EXPECT_EQ(ticks, 5);
}

TEST(Scheduler, UnscheduleAndRescheduleFromInsideACallback) {
    Scheduler s;
    std::vector<std::string> log;
    s.schedule(
        [&](float) {
            log.push_back("a");
            // The running callback removes itself and then goes on using its captures, so the
            // scheduler must keep it alive until it returns.
            s.unschedule("a", &kTarget);
            s.schedule([&](float) { log.push_back("b"); }, &kTarget, 0.0f, Scheduler::REPEAT_FOREVER, 0.0f,
                       false, "b");
            // The other target is due later in this same frame, so its removal must take effect
            // during the walk.
            s.unscheduleAllForTarget(&kOther);
        },
        &kTarget, 0.0f, Scheduler::REPEAT_FOREVER, 0.0f, false, "a");
    s.schedule([&](float) { log.push_back("other"); }, &kOther, 0.0f, Scheduler::REPEAT_FOREVER, 0.0f, false,
               "o");
    // Frame 1 is the scheduling frame; "a" runs in frame 2; "b", scheduled in frame 2, first runs in
    // frame 4; "other" never runs.
    for (int i = 0; i < 5; ++i)
        s.update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "b"}));
}

TEST(Scheduler, RescheduleSameKeyReplacesAndPauseHoldsTime) {
    Scheduler s;
    int first = 0, second = 0;
    s.schedule([&](float) { ++first; }, &kTarget, 0.0f, Scheduler::REPEAT_FOREVER, 0.0f, false, "k");
    s.schedule([&](float) { ++second; }, &kTarget, 0.0f, Scheduler::REPEAT_FOREVER, 0.0f, false, "k");
    s.update(0.1f);
    s.update(0.1f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    s.pauseTarget(&kTarget);
    s.update(0.1f);
    EXPECT_EQ(second, 1);
    s.resumeTarget(&kTarget);
    // Resuming needs no new starting frame: the first update afterwards calls.
    s.update(0.1f);
    EXPECT_EQ(second, 2);
}

TEST(Scheduler, UpdatesRunByPriorityAndMainThreadWorkFirst) {
    Scheduler s;
    std::vector<std::string> log;
    // Added in the reverse of the expected order, so the result shows sorting by priority, lowest
    // first. These per-frame updates run in the very first update.
    s.scheduleUpdate(&kTarget, 5, false, [&](float) { log.push_back("p5"); });
    s.scheduleUpdate(&kOther, -1, false, [&](float) { log.push_back("p-1"); });
    s.performFunctionInMainThread([&] { log.push_back("main"); });
    s.update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"main", "p-1", "p5"}));
}
