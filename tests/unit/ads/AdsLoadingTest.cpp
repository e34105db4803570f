// The loading thread: steps opened one tick at a time, the step time-out, waiting for loads, stopping
// when a unit is ready or the steps run out, cancelling, and rebuilding the tables under running
// loads and waiting shows. The clock is frozen, so each tick is one move of it by the test.
#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "desktop/services/DesktopHost.h"

namespace {

class AdsLoading : public AdsFixture {
  protected:
    void TearDown() override {
        EXPECT_EQ(host->offMainThreadCalls, 0) << "the host was called off the main thread";
        AdsFixture::TearDown();
    }
    // Five units in steps of two: [1 2] [3 4] [5].
    AdsQueue* fiveUnits(int subTimeout, bool loadMethod) {
        build({sceneRow("S", 1)},
              {queueRow(1, 1, 2, "1|2|3|4|5",
                        "\"subTimeout\": " + std::to_string(subTimeout) +
                            ", \"loadMethod\": " + std::to_string(int(loadMethod)))},
              {unitRow(1, "p1"), unitRow(2, "p2"), unitRow(3, "p3"), unitRow(4, "p4"), unitRow(5, "p5")});
        return controller()->getQueue(1);
    }
    float progress(int* loaded = nullptr) { return controller()->getAdsSceneLoadingPercent("S", loaded); }
};

}  // namespace

TEST_F(AdsLoading, EachStepWaitsItsTimeOutForPendingLoadsAndTheLastOneEndsTheLoading) {
    AdsQueue* q = fiveUnits(3, false);
    controller()->loadAdsScene("S", true);
    started(q);
    EXPECT_EQ(host->calls("loadAds"), (std::vector<std::string>{"p1", "p2"}));
    int loaded = -1;
    EXPECT_FLOAT_EQ(progress(&loaded), 0.0f);
    EXPECT_EQ(loaded, 0);
    // The loads are still pending: the second step opens after subTimeout seconds, not before.
    tick(q);
    tick(q);
    EXPECT_EQ(host->calls("loadAds").size(), 2u);
    tick(q);
    EXPECT_EQ(host->calls("loadAds"), (std::vector<std::string>{"p1", "p2", "p3", "p4"}));
    EXPECT_FLOAT_EQ(progress(), 2.0f / 5.0f);
    // Once every requested load has failed, the next step does not wait.
    for (const char* p : {"p1", "p2", "p3", "p4"})
        host->fail(p, false);
    frame();
    tick(q);
    EXPECT_EQ(host->calls("loadAds").size(), 5u);
    EXPECT_FLOAT_EQ(progress(), 3.0f / 5.0f);
    for (int i = 0; i < 3; ++i)
        tick(q);
    EXPECT_FALSE(q->isLoadingThreadRunning());
    EXPECT_FALSE(q->isLoading());
    EXPECT_FLOAT_EQ(progress(), 1.0f);
    EXPECT_FALSE(controller()->isAdsSceneReady("S", 0));
}

TEST_F(AdsLoading, LoadingStopsAsSoonAsAVisibleUnitIsReady) {
    AdsQueue* q = fiveUnits(5, false);
    controller()->loadAdsScene("S", true);
    started(q);
    host->fill("p2");
    frame();
    tick(q);
    EXPECT_FALSE(q->isLoadingThreadRunning());
    EXPECT_TRUE(controller()->isAdsSceneReady("S", 0));
    EXPECT_EQ(host->calls("loadAds").size(), 2u);
    // A ready first step: loading does not even start.
    controller()->loadAdsScene("S", true);
    EXPECT_FALSE(q->isLoading());
}

TEST_F(AdsLoading, WaitingModeWaitsForEveryLoadWithoutTimeLimitUnlessAskedWithOne) {
    AdsQueue* q = fiveUnits(2, true);
    controller()->loadAdsScene("S", false);
    started(q);
    EXPECT_TRUE(q->isWaitingMode());
    for (int i = 0; i < 6; ++i)
        tick(q);
    EXPECT_EQ(host->calls("loadAds").size(), 2u);
    host->fail("p1", false);
    frame();
    tick(q);
    EXPECT_EQ(host->calls("loadAds").size(), 2u);
    host->fail("p2", true);
    frame();
    tick(q);
    EXPECT_EQ(host->calls("loadAds").size(), 4u);
    // Asked again with a time limit: the waiting thread is replaced by one that keeps time.
    controller()->loadAdsScene("S", true);
    EXPECT_FALSE(q->isWaitingMode());
    started(q);
    EXPECT_TRUE(q->isLoading());
    EXPECT_EQ(q->getLoadingCount(), 2);
}

TEST_F(AdsLoading, PriorUnitsLoadAtOnceAndASecondLoadStartsNoSecondThread) {
    build({sceneRow("S", 1)}, {queueRow(1, 1, 1, "1|2|3", "\"subTimeout\": 4")},
          {unitRow(1, "p1"), unitRow(2, "p2"), unitRow(3, "p3", "\"prior\": 1")});
    AdsQueue* q = controller()->getQueue(1);
    controller()->loadAdsScene("S", true);
    controller()->loadAdsScene("S", true);
    controller()->loadAdsScene("S", false);
    // The prior unit asked once; it stays loading, so later loads do not ask again.
    EXPECT_EQ(host->calls("loadAds"), (std::vector<std::string>{"p3"}));
    started(q);
    EXPECT_EQ(host->calls("loadAds"), (std::vector<std::string>{"p3", "p1"}));
    EXPECT_EQ(q->getLoadingTicks(), 1u);
    controller()->cancelAdsSceneLoading("S");
    EXPECT_FALSE(q->isLoadingThreadRunning());
    EXPECT_FLOAT_EQ(progress(), 1.0f);
}

TEST_F(AdsLoading, RebuildingUnderRunningLoadsAndWaitingShowsLosesNothing) {
    build({sceneRow("S", 1), sceneRow("T", 2)},
          {queueRow(1, 1, 1, "1|2", "\"subTimeout\": 2"), queueRow(2, 1, 1, "3")},
          {unitRow(1, "p1"), unitRow(2, "p2"), unitRow(3, "p3")});
    host->fill("p3");
    frame();
    int answered = 0;
    bool rewardedSeen = false;
    controller()->showAdsScene("T", "", [&](AdsUnit* unit, bool rewarded) {
        ++answered;
        rewardedSeen = rewarded && unit != nullptr;
    });
    AdsQueue* q = controller()->getQueue(1);
    controller()->loadAdsScene("S", true);
    waitFor([&] { return q->getLoadingTicks() > 0; });
    // The first load is posted but not yet run when the tables are rebuilt without unit 1.
    build({sceneRow("S", 1), sceneRow("T", 2)},
          {queueRow(1, 1, 1, "2", "\"subTimeout\": 2"), queueRow(2, 1, 1, "3")},
          {unitRow(2, "p2"), unitRow(3, "p3")});
    frame();
    EXPECT_TRUE(host->calls("loadAds").empty());
    EXPECT_FALSE(controller()->getQueue(1)->isLoading());
    // The show that was under way still hears its close through the rebuilt queue.
    host->close(300, true);
    frame();
    EXPECT_EQ(answered, 1);
    EXPECT_TRUE(rewardedSeen);
    // A waiting show whose queue is gone after a rebuild is told at once.
    host->fill("p3");
    frame();
    controller()->showAdsScene("T", "", [&](AdsUnit* unit, bool) { answered += unit ? 10 : 100; });
    build({sceneRow("S", 1)}, {queueRow(1, 1, 1, "2")}, {unitRow(2, "p2")});
    EXPECT_EQ(answered, 101);
}

TEST_F(AdsLoading, HostReportsFromManyThreadsWhileQueuesLoadAndCancel) {
    build({sceneRow("S", 1)}, {queueRow(1, 3, 2, "1|2|3|4", "\"subTimeout\": 1")},
          {unitRow(1, "p1"), unitRow(2, "p2"), unitRow(3, "p3"), unitRow(4, "p4")});
    AdsQueue* q = controller()->getQueue(1);
    std::atomic<bool> stop{false};
    std::vector<std::thread> reporters;
    for (int t = 0; t < 3; ++t)
        reporters.emplace_back([&, t] {
            for (int i = 0; !stop; ++i) {
                const std::string placement = "p" + std::to_string(1 + (i + t) % 4);
                if (i % 3 == 0)
                    PlatformBridge::callNativeVoid("onAdsReady", 0, placement);
                else
                    PlatformBridge::callNativeVoid("onAdsLoadError", i % 2, placement);
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        });
    for (int round = 0; round < 40; ++round) {
        controller()->loadAdsScene("S", round % 2 == 0);
        e2d::Clock::advance(round % 3 == 0 ? 1000 : 10);
        frame();
        (void)controller()->isAdsSceneReady("S", round % 3);
        (void)controller()->getAdsSceneLoadingPercent("S");
        if (round % 5 == 4) controller()->cancelAdsSceneLoading("S");
    }
    stop = true;
    for (auto& t : reporters)
        t.join();
    controller()->cancelAdsSceneLoading("S");
    frame();
    EXPECT_FALSE(q->isLoadingThreadRunning());
}

TEST_F(AdsLoading, StoppingALoadingThreadFromQueuedMainThreadWorkNeverWaitsForItsHandOver) {
    // The desktop host's hand-off, as the game runs it.
    auto desktop = DesktopHost::install(scratch.writable(), false);
    HostServices::installAdsController(host);
    AdsQueue* q = fiveUnits(0, false);
    controller()->loadAdsScene("S", false);
    waitFor([&] { return q->getLoadingTicks() > 0; });
    bool handedOver = false;
    GameUtils::getInstance()->runOnMainThread([&] {
        // Inside the game's main-thread queue: the loading thread opens its next step and hands its
        // loads over while this work runs, then the queue is stopped from here.
        e2d::Clock::advance(1000);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (q->getLoadingTicks() < 2 && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        handedOver = q->getLoadingTicks() >= 2;
        if (handedOver) controller()->cancelAdsSceneLoading("S");
    });
    frame();
    EXPECT_TRUE(handedOver) << "the loading thread waited for the main thread to hand over its loads";
    frame();
    EXPECT_EQ(host->calls("loadAds"), (std::vector<std::string>{"p1", "p2", "p3", "p4"}));
    HostServices::clear();
}
