#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "Frame/CollisionTheory.h"
#include "Frame/GameUtils.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace e2d;

namespace {
class MainThreadQueue : public ::testing::Test {
  protected:
    void SetUp() override {
        utils = GameUtils::getInstance();
        utils->stopAllRunOnMainThreadPerFrame();
        utils->startMainThreadCheck();
    }
    void TearDown() override {
        utils->stopAllRunOnMainThreadPerFrame();
        utils->closeMainThreadCheck();
        Director::destroyInstance();
    }
    void frame() { Director::getInstance()->mainLoop(1.0f / 60.0f); }
    GameUtils* utils = nullptr;
};
}  // namespace

TEST_F(MainThreadQueue, WorkFromOtherThreadsRunsOnTheEngineThreadInQueueOrder) {
    const auto mainId = std::this_thread::get_id();
    std::vector<int> order;
    std::atomic<bool> allOnMain{true};
    std::vector<std::thread> threads;
    // Each thread queues its own increasing sequence; within a thread the order must hold.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 100; ++i) {
                utils->runOnMainThread([&, t, i] {
                    if (std::this_thread::get_id() != mainId) allOnMain = false;
                    order.push_back(t * 1000 + i);
                });
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_TRUE(order.empty());
    frame();
    ASSERT_EQ(order.size(), 400u);
    EXPECT_TRUE(allOnMain);
    int last[4] = {-1, -1, -1, -1};
    for (int v : order) {
        EXPECT_GT(v % 1000, last[v / 1000]);
        last[v / 1000] = v % 1000;
    }
}

TEST_F(MainThreadQueue, PerFrameTableKeepsTheFirstCallableAndRunsInKeyOrder) {
    std::string log;
    utils->runOnMainThreadPerFrame([&] { log += "b"; }, "k2");
    utils->runOnMainThreadPerFrame([&] { log += "a"; }, "k1");
    utils->runOnMainThreadPerFrame([&] { log += "X"; }, "k1");
    frame();
    frame();
    EXPECT_EQ(log, "abab");
    utils->stopRunOnMainThreadPerFrame("k1");
    frame();
    EXPECT_EQ(log, "ababb");
}

TEST_F(MainThreadQueue, WorkQueuedByQueuedWorkRunsNextFrameInsteadOfDeadlocking) {
    int runs = 0;
    utils->runOnMainThread([&] {
        ++runs;
        utils->runOnMainThread([&] { ++runs; });
        utils->runOnMainThreadPerFrame([&] { runs += 10; }, "late");
    });
    frame();
    EXPECT_EQ(runs, 1);
    frame();
    EXPECT_EQ(runs, 12);
}

TEST_F(MainThreadQueue, ABusyLockSkipsTheFrame) {
    int runs = 0;
    utils->runOnMainThread([&] { ++runs; });
    std::atomic<bool> holding{false}, release{false};
    std::thread holder([&] {
        utils->runOnMainThreadPerFrame(
            [&] {}, "placeholder");  // touch the lock once so the table is not empty either
        // Hold the lock from outside by queueing under it repeatedly until told to stop.
        while (!release) {
            utils->stopRunOnMainThreadPerFrame("none");
            holding = true;
        }
    });
    while (!holding)
        std::this_thread::yield();
    // The pump either gets the lock or skips; over many frames it must run the work exactly once.
    for (int i = 0; i < 200 && runs == 0; ++i)
        frame();
    release = true;
    holder.join();
    frame();
    EXPECT_EQ(runs, 1);
}

namespace {
// Notes when the frame draws it.
class DrawnNode : public Node {
  public:
    explicit DrawnNode(std::string& log) : _log(log) {}
    void visit(Renderer* renderer, const Mat4& transform, uint32_t flags) override {
        _log += "draw ";
        Node::visit(renderer, transform, flags);
    }

  private:
    std::string& _log;
};
}  // namespace

TEST_F(MainThreadQueue, WorkRunsAfterTheFrameStepsAndBeforeItsDrawing) {
    // Queued work may take nodes out of the scene (a page that an ad's end closes); it runs after the
    // frame's steps and before it draws the scene, never while draw commands refer to those nodes.
    std::string order;
    Scene* scene = Scene::create();
    auto* page = new DrawnNode(order);
    page->init();
    page->autorelease();
    scene->addChild(page);
    Director::getInstance()->runWithScene(scene);
    page->schedule([&](float) { order += "step "; }, 0.0f, "step");
    frame();
    frame();
    order.clear();
    utils->runOnMainThread([&] { order += "work "; });
    frame();
    EXPECT_EQ(order, "step work draw ");
    // Started again on a new director: the queue runs there, once a frame.
    utils->closeMainThreadCheck();
    Director::destroyInstance();
    utils->startMainThreadCheck();
    int runs = 0;
    utils->runOnMainThread([&] {
        ++runs;
        utils->runOnMainThread([&] { ++runs; });
    });
    frame();
    EXPECT_EQ(runs, 1);
    frame();
    EXPECT_EQ(runs, 2);
}

TEST(GameUtilsTime, TimeZoneIsFoldedIntoTwelveHours) {
    const char* saved = std::getenv("TZ");
    std::string savedTz = saved ? saved : "";
    struct Case {
        const char* tz;
        int expected;
    } cases[] = {{"UTC0", 0}, {"XXX-13", -11}, {"XXX-14", -10}, {"XXX-9", 9}, {"XXX+5", -5}};
    Clock::setManual(1'700'000'000'000LL, 0);
    for (const auto& c : cases) {
        setenv("TZ", c.tz, 1);
        tzset();
        EXPECT_EQ(GameUtils::getTimeZone(true), c.expected) << c.tz;
    }
    if (saved) {
        setenv("TZ", savedTz.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
    GameUtils::getTimeZone(true);
    Clock::setReal();
}

TEST(GameUtilsTime, FormatTimeSplitsIntoUnits) {
    int s = -1, m = -1, h = -1;
    int64_t d = -1;
    GameUtils::formatTime(90061000, false, &s, &m, &h, &d);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(d, 1);
    GameUtils::formatTime(59999, false, &s, nullptr, nullptr, nullptr);
    EXPECT_EQ(s, 59);
}

TEST(GameUtilsGeometry, RectsFromPointsAndIntersections) {
    Rect r = GameUtils::makeRectWithTwoPoints(Vec2(10, 5), Vec2(2, 8));
    EXPECT_EQ(r, Rect(2, 5, 8, 3));
    EXPECT_EQ(GameUtils::getIntersectionByTwoRects(Rect(0, 0, 10, 10), Rect(5, 5, 10, 10)), Rect(5, 5, 5, 5));
    Rect apart = GameUtils::getIntersectionByTwoRects(Rect(0, 0, 1, 1), Rect(3, 0, 1, 1));
    EXPECT_LT(apart.size.width, 0);
}

TEST(CollisionTheoryTest, SeparatingAxisCases) {
    using CT = CollisionTheory;
    std::vector<Vec2> square = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    std::vector<Vec2> diamond = {{3, 1}, {4, 0}, {5, 1}, {4, 2}};
    std::vector<Vec2> touching = {{2, 1}, {3, 0}, {4, 1}, {3, 2}};
    EXPECT_FALSE(CT::polygonWithPolygon(square, diamond));
    EXPECT_TRUE(CT::polygonWithPolygon(square, touching));
    EXPECT_TRUE(CT::circleWithCircle({{0, 0}, 1}, {{2, 0}, 1}));
    EXPECT_FALSE(CT::circleWithCircle({{0, 0}, 1}, {{2.1f, 0}, 1}));
    // Near a corner the rectangle test must use the corner distance, not the box.
    EXPECT_FALSE(CT::circleWithRect({{2.8f, 2.8f}, 1}, Rect(0, 0, 2, 2)));
    EXPECT_TRUE(CT::circleWithRect({{2.5f, 1}, 1}, Rect(0, 0, 2, 2)));
    EXPECT_FALSE(CT::circleWithPolygon({{2.8f, 2.8f}, 1}, square));
    EXPECT_TRUE(CT::circleWithPolygon({{1, 1}, 0.1f}, square));
}
