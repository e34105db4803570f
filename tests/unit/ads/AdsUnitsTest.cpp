// Units and queues on the main thread: readiness, expiry, no-fill waits, shared placements, the step
// order of the rotating queue types, invisible units, and every way a show can end.
#include <gtest/gtest.h>

#include <algorithm>

#include "AdsFixture.h"
#include "Storage/DataCoder.h"
#include "engine/scene/Scene.h"

namespace {

class AdsUnits : public AdsFixture {};

// The defaults differ from what an empty show reports: rewarded starts as true, so a false proves
// that the callback wrote it, and calls tells a null unit that was passed from one that was never
// set.
struct ShowResult {
    int calls = 0;
    AdsUnit* unit = nullptr;
    bool rewarded = true;
};

// The callback keeps a reference, so the result has to outlive the last call made through it.
AdsQueue::ShowCallback recordInto(ShowResult& r) {
    return [&r](AdsUnit* unit, bool rewarded) {
        ++r.calls;
        r.unit = unit;
        r.rewarded = rewarded;
    };
}

}  // namespace

TEST_F(AdsUnits, AReadyAdExpiresAfterItsLimitMinutes) {
    build({sceneRow("S", 1)}, {queueRow(1, 1, 1, "1|2")},
          {unitRow(1, "p1", "\"limitMinutes\": 30"), unitRow(2, "p2", "\"limitMinutes\": 0")});
    // Filling goes by placement, and the units learn of it in the next frame, so the frame has to
    // come before readiness is checked.
    host->fill("p1");
    host->fill("p2");
    frame();
    AdsUnit* limited = controller()->getAdsUnit(100);
    AdsUnit* forever = controller()->getAdsUnit(200);
    ASSERT_TRUE(limited->isReady());
    // Exactly 30 minutes is still within the limit. The next advance adds 61 seconds, which is
    // past it, while a limit of 0 never expires.
    e2d::Clock::advance(30 * 60 * 1000);
    EXPECT_TRUE(limited->isReady());
    e2d::Clock::advance(60 * 1000 + 1000);
    EXPECT_TRUE(limited->isTimeout());
    EXPECT_FALSE(limited->isReady());
    EXPECT_TRUE(forever->isReady());
    // Unit 1 stands first in the queue, but an expired ad is passed over and unit 2 is taken.
    EXPECT_EQ(controller()->getQueue(1)->getReadyUnit(0), forever);
}

TEST_F(AdsUnits, ANoFillAnswerSuspendsLoadsForItsWaitAndSaysSoOnEachTry) {
    build({sceneRow("S", 1)}, {queueRow(1, 1, 1, "1|2")},
          {unitRow(1, "p1", "\"noFillWait\": 60"), unitRow(2, "p2")});
    AdsUnit* waiting = controller()->getAdsUnit(100);
    AdsUnit* plain = controller()->getAdsUnit(200);
    waiting->load();
    plain->load();
    EXPECT_TRUE(waiting->isLoading());
    // Both units get the same answer from the host. Only unit 1 has a noFillWait, so it alone is
    // suspended and logs the no-fill reason.
    host->fail("p1", true);
    host->fail("p2", true);
    frame();
    EXPECT_EQ(logged("Unit1 -> Load Fail by No Fill").size(), 1u);
    EXPECT_EQ(logged("Unit2 -> Load Fail").size(), 1u);
    EXPECT_TRUE(waiting->isInNoFill());
    EXPECT_FALSE(plain->isInNoFill());
    // The status lines say why the unit does not load.
    const std::vector<std::string> state = controller()->describeState();
    EXPECT_NE(std::find_if(state.begin(), state.end(),
                           [](const std::string& line) {
                               return line.find("Unit1") != std::string::npos &&
                                      line.find("no fill, 60 s wait left") != std::string::npos;
                           }),
              state.end());
    // Drops the two loads made above, so the list checked below holds later calls only.
    host->forget();
    // The tries fall at 0, 19 and 38 seconds of the 60 second wait. Each is refused with a line of
    // its own and none reaches the host. The loop ends at 57 seconds.
    for (int i = 0; i < 3; ++i) {
        waiting->load();
        e2d::Clock::advance(19 * 1000);
    }
    EXPECT_TRUE(host->calls("loadAds").empty());
    EXPECT_EQ(logged("Unit1 load fail by In No Fill Status!").size(), 3u);
    // 57 + 3 = 60 seconds: the wait is over as soon as its full length has passed, and the next
    // load goes through.
    e2d::Clock::advance(3 * 1000);
    waiting->load();
    EXPECT_EQ(host->calls("loadAds"), (std::vector<std::string>{"p1"}));
    EXPECT_FALSE(waiting->isInNoFill());
    // A plain load error (not "no fill") never waits.
    plain->load();
    EXPECT_EQ(host->calls("loadAds").size(), 2u);
}

// Unit 1 sits in both queues and gets the instances 100 and 101; unit 2 is 200. All three use one
// placement, so the host holds a single ad for them, and showing it through scene A must leave
// scene B with nothing to show.
TEST_F(AdsUnits, UnitsSharingAPlacementShareEveryStateChange) {
    build({sceneRow("A", 1), sceneRow("B", 2)}, {queueRow(1, 1, 1, "1"), queueRow(2, 1, 1, "2|1")},
          {unitRow(1, "shared"), unitRow(2, "shared")});
    auto* c = controller();
    host->fill("shared");
    frame();
    for (int id : {100, 101, 200})
        EXPECT_TRUE(c->getAdsUnit(id)->isReady()) << id;
    ShowResult r;
    c->showAdsScene("A", "", recordInto(r));
    ASSERT_EQ(host->calls("showAds").size(), 1u);
    for (int id : {100, 101, 200}) {
        EXPECT_FALSE(c->getAdsUnit(id)->isReady()) << id;
        EXPECT_TRUE(c->getAdsUnit(id)->isShown()) << id;
    }
    EXPECT_FALSE(c->isAdsSceneReady("B", 0));
    // The show is still open, so its callback has to wait for the close.
    EXPECT_EQ(r.calls, 0);
}

// Type 1 ignores the show count. Type 2 rotates the whole queue by shows times subQueue: with 5
// units, subQueue 2 and 2 shows the offset is 4, giving 4, 0, 1, 2, 3. Type 3 rotates inside a
// step by the show count: with 1 show the step 2, 3 becomes 3, 2, and the lone 4 stays.
TEST_F(AdsUnits, StepsOfTheRotatingTypesFollowTheShowCount) {
    // Candidate positions of every step, for each (type, subQueue, units, show count).
    struct Case {
        int type, subQueue, units, shows;
        std::vector<std::vector<int>> steps;
    } cases[] = {
        {1, 2, 5, 3, {{0, 1}, {2, 3}, {4}}}, {2, 2, 4, 1, {{2, 3}, {0, 1}}},
        {2, 2, 5, 2, {{4, 0}, {1, 2}, {3}}}, {3, 3, 3, 1, {{1, 2, 0}}},
        {3, 2, 5, 1, {{1, 0}, {3, 2}, {4}}},
    };
    for (const Case& k : cases) {
        std::string order;
        std::vector<std::string> units;
        for (int i = 1; i <= k.units; ++i) {
            order += (i > 1 ? "|" : "") + std::to_string(i);
            units.push_back(unitRow(i, "p" + std::to_string(i)));
        }
        // The queue takes its show count from this stored value when it is built, so the value has
        // to be saved before build().
        DataCoder::getInstance()->saveValue("AQ1", k.shows);
        build({sceneRow("S", 1)}, {queueRow(1, k.type, k.subQueue, order)}, units);
        AdsQueue* q = controller()->getQueue(1);
        ASSERT_EQ(q->getShowCount(), k.shows);
        ASSERT_EQ(q->getSubQueueCount(), int(k.steps.size()));
        for (size_t s = 0; s < k.steps.size(); ++s) {
            // The last step may be short: with 5 units and subQueue 2 the third step runs from 4
            // to min(5, 6) = 5 and holds one position.
            const int start = int(s) * k.subQueue, end = std::min(k.units, start + k.subQueue);
            std::vector<int> got;
            for (int i = start; i < end; ++i)
                got.push_back(q->candidateIndex(i, start, end));
            EXPECT_EQ(got, k.steps[s]) << "type " << k.type << " step " << s;
        }
    }
}

TEST_F(AdsUnits, ShowTakesTheFirstReadyCandidateOfTheRotatedOrder) {
    // One earlier show with subQueue 2 shifts the order 1, 2, 3, 4 to 3, 4, 1, 2. Unit 3 has no
    // ad, so unit 4 wins over unit 1 although both are ready.
    DataCoder::getInstance()->saveValue("AQ1", 1);
    build({sceneRow("S", 1)}, {queueRow(1, 2, 2, "1|2|3|4")},
          {unitRow(1, "p1"), unitRow(2, "p2"), unitRow(3, "p3"), unitRow(4, "p4")});
    for (const char* p : {"p1", "p4"})
        host->fill(p);
    frame();
    // Positions 2, 3 come first with one show: unit 4 before unit 1.
    EXPECT_EQ(controller()->getQueue(1)->getReadyUnit(0)->getInstanceID(), 400);
    ShowResult r;
    controller()->showAdsScene("S", "chest", recordInto(r));
    EXPECT_EQ(host->calls("showAds"), (std::vector<std::string>{"p4"}));
    // The count rises and is saved when the show starts, without waiting for the close.
    EXPECT_EQ(controller()->getQueue(1)->getShowCount(), 2);
    int saved = 0;
    DataCoder::getInstance()->loadValue("AQ1", &saved);
    EXPECT_EQ(saved, 2);
    EXPECT_EQ(logged("Ads_Video_Show: Unit4 at S by chest").size(), 1u);
}

TEST_F(AdsUnits, InvisibleUnitsOfLaterStepsAreHiddenUntilTheirStepIsVisible) {
    build({sceneRow("S", 1)}, {queueRow(1, 1, 2, "1|2|3|4|5|6|5")},
          {unitRow(1, "p1"), unitRow(2, "p2"), unitRow(3, "p3"), unitRow(4, "p4"),
           unitRow(5, "p5", "\"invisibleMode\": 1"), unitRow(6, "p6"), unitRow(7, "p7")});
    host->fill("p5");
    frame();
    AdsQueue* q = controller()->getQueue(1);
    // With subQueue 2 the steps are 1, 2 then 3, 4 then 5, 6 then 5 again. Unit 5 first appears in
    // step 3, so steps 1 and 2 see nothing although its ad is ready. Step 0 means no limit and
    // shows it too.
    EXPECT_EQ(q->getReadyUnit(1), nullptr);
    EXPECT_EQ(q->getReadyUnit(2), nullptr);
    EXPECT_EQ(q->getReadyUnit(3)->getInstanceID(), 500);
    EXPECT_EQ(q->getReadyUnit(0)->getInstanceID(), 500);
    EXPECT_FALSE(q->isReady(1));
    EXPECT_TRUE(q->isReady(0));
    // A plain unit is never hidden, and an invisible one that also sits in an early step is not either.
    build({sceneRow("S", 1)}, {queueRow(1, 1, 1, "1|5|2|5")},
          {unitRow(1, "p1"), unitRow(2, "p2"), unitRow(5, "p5", "\"invisibleMode\": 1")});
    host->fill("p2");
    frame();
    // The rebuild replaces the queues, so the pointer taken before it must not be used any more.
    q = controller()->getQueue(1);
    EXPECT_EQ(q->getReadyUnit(1)->getInstanceID(), 200);
    host->fill("p5");
    frame();
    // Unit 5 comes before unit 2 in the order, but its first step is 2, so a search at step 1
    // skips it. At step 2 it is visible and goes ahead of unit 2.
    EXPECT_EQ(q->getReadyUnit(1)->getInstanceID(), 200);
    EXPECT_EQ(q->getReadyUnit(2)->getInstanceID(), 500);
}

// The scenes fail in different ways: Off has a queue of type 0, Nowhere names a queue that does
// not exist, Zero has no queue and Empty has a queue without units. A caller still gets exactly
// one answer, so it never waits for a show that will not come.
TEST_F(AdsUnits, EveryShowThatShowsNothingCallsBackWithNothing) {
    build({sceneRow("Off", 1), sceneRow("Nowhere", 9), sceneRow("Zero", 0), sceneRow("Empty", 2),
           sceneRow("S", 3)},
          {queueRow(1, 0, 1, "1"), queueRow(2, 1, 1, "-"), queueRow(3, 1, 1, "1")}, {unitRow(1, "p1")});
    // Unit 1 gets an ad, so scene Off is empty because of its queue type and not for want of an
    // ad.
    host->fill("p1");
    frame();
    for (const char* scene : {"unknown scene", "Off", "Nowhere", "Zero", "Empty"}) {
        ShowResult r;
        controller()->showAdsScene(scene, "", recordInto(r));
        EXPECT_EQ(r.calls, 1) << scene;
        EXPECT_EQ(r.unit, nullptr) << scene;
        EXPECT_FALSE(r.rewarded) << scene;
        EXPECT_FALSE(controller()->refreshAdsSceneReadyStatusSmartly(scene, true)) << scene;
    }
    EXPECT_TRUE(host->calls("showAds").empty());
    // The host no longer holds the ad when asked: closed without reward, loaded again.
    host->loaded.clear();
    host->forget();
    ShowResult r;
    controller()->showAdsScene("S", "", recordInto(r));
    EXPECT_EQ(r.calls, 1);
    // Unlike the cases above, a unit was picked here, so the callback names it. It is 101 because
    // queue 1 already took instance 100.
    EXPECT_EQ(r.unit, controller()->getAdsUnit(101));
    EXPECT_FALSE(r.rewarded);
    EXPECT_EQ(host->calls("loadAds"), (std::vector<std::string>{"p1"}));
    // A show that the host could not carry out does not count, so the rotation is not moved on.
    EXPECT_EQ(controller()->getQueue(3)->getShowCount(), 0);
}

TEST_F(AdsUnits, AClosedVideoReportsItsRewardOnTheMainThreadAndReloadsItsQueue) {
    build({sceneRow("S", 1)}, {queueRow(1, 1, 1, "1|2", "\"closeLoad\": 1, \"subTimeout\": 5")},
          {unitRow(1, "p1", "\"destroyOnClose\": 1"), unitRow(2, "p2")});
    // The close delay runs on the running scene.
    e2d::Director::getInstance()->runWithScene(e2d::Scene::create());
    frame();
    host->fill("p1");
    frame();
    // Both rounds run on the same set-up. Closing names the instance id 100, whereas filling names
    // the placement.
    for (bool rewarded : {true, false}) {
        ShowResult r;
        controller()->showAdsScene("S", "", recordInto(r));
        ASSERT_EQ(host->calls("showAds").size(), 1u);
        AdsUnit* shown = controller()->getAdsUnit(100);
        EXPECT_TRUE(shown->isShown());
        // From the host's own thread; nothing happens until the main thread runs it.
        std::thread([this, rewarded] { host->close(100, rewarded); }).join();
        EXPECT_EQ(r.calls, 0);
        frame();
        EXPECT_EQ(r.calls, 1);
        EXPECT_EQ(r.unit, shown);
        EXPECT_EQ(r.rewarded, rewarded);
        EXPECT_FALSE(shown->isShown());
        // destroyOnClose: gone for good until the next rebuild.
        EXPECT_TRUE(shown->isDestroyed());
        EXPECT_EQ(host->calls("destroyAds"), (std::vector<std::string>{"p1"}));
        host->forget();
        // 0.3 s later the queue loads again, step by step: the destroyed unit stays out.
        AdsQueue* q = controller()->getQueue(1);
        // 0.2 + 0.05 = 0.25 seconds is still short of the 0.3 second delay; the frames after the
        // check carry the time past it.
        frame(0.2f);
        frame(0.05f);
        EXPECT_FALSE(q->isLoading());
        frame(0.2f);
        frame(0.2f);
        EXPECT_TRUE(q->isLoading());
        // The first step holds just the destroyed unit 1, so starting the load asks the host for
        // nothing. The tick moves on to the second step, which loads p2.
        started(q);
        EXPECT_TRUE(host->calls("loadAds").empty());
        tick(q);
        EXPECT_EQ(host->calls("loadAds"), (std::vector<std::string>{"p2"}));
        // Stops the running load, so that the next round starts with an idle queue and its own
        // calls.
        controller()->cancelAdsSceneLoading("S");
        // Next round: rebuild, so that unit 100 is fresh again.
        controller()->reloadStaticInfos();
        host->loaded.insert("p1");
        host->fill("p1");
        frame();
        host->forget();
    }
    // A close for an id that names nothing is ignored.
    host->close(4242, true);
    frame();
}

TEST_F(AdsUnits, RefreshingBringsUnitsInLineWithTheHostAndAutoLoadUnitsOnlyByPolls) {
    build({sceneRow("S", 1)}, {queueRow(1, 1, 2, "1|2")},
          {unitRow(1, "p1"), unitRow(2, "p2", "\"isAutoLoad\": 1")});
    auto* c = controller();
    // This sets what the host holds without sending a report, so the units know nothing of it
    // until they are refreshed.
    host->loaded = {"p1", "p2"};
    // With false the auto-loading unit is not polled: unit 1 alone makes the scene ready and unit
    // 2 keeps its old state.
    EXPECT_TRUE(c->refreshAdsSceneReadyStatusSmartly("S", false));
    EXPECT_TRUE(c->getAdsUnit(100)->isReady());
    EXPECT_FALSE(c->getAdsUnit(200)->isReady());
    // Reports of the host do not count for an auto-loading unit...
    host->fill("p2");
    frame();
    EXPECT_FALSE(c->getAdsUnit(200)->isReady());
    // ...a poll does.
    EXPECT_TRUE(c->refreshAdsSceneReadyStatusSmartly("S", true));
    EXPECT_TRUE(c->getAdsUnit(200)->isReady());
    host->loaded.clear();
    EXPECT_FALSE(c->refreshAdsSceneReadyStatusSmartly("S", true));
    EXPECT_FALSE(c->getAdsUnit(100)->isReady());
    // Loading an auto-loading unit polls first and keeps no loading flag.
    host->forget();
    // The poll finds nothing, because the host's set was emptied above, so the load request still
    // follows.
    c->getAdsUnit(200)->load();
    EXPECT_EQ(host->calls("isAdsReady"), (std::vector<std::string>{"p2"}));
    EXPECT_EQ(host->calls("loadAds"), (std::vector<std::string>{"p2"}));
    EXPECT_FALSE(c->getAdsUnit(200)->isLoading());
}

// The word in the line follows the type of the unit, not of the queue: both queues have type 1,
// yet the unit of type 2 makes scene P a Page. An empty second argument leaves out the "by" part,
// and an unknown scene writes no line, so the total stays at 2.
TEST_F(AdsUnits, ReportingAndRequestLinesNameTheScene) {
    build({sceneRow("S", 1), sceneRow("P", 2)}, {queueRow(1, 1, 1, "1"), queueRow(2, 1, 1, "2")},
          {unitRow(1, "p1"), unitRow(2, "p2", "\"type\": 2")});
    controller()->countAdsSceneRequire("S", "");
    controller()->countAdsSceneRequire("P", "shop");
    controller()->countAdsSceneRequire("nowhere", "");
    EXPECT_EQ(logged("Ads_Video_Require: S").size(), 1u);
    EXPECT_EQ(logged("Ads_Page_Require: P by shop").size(), 1u);
    EXPECT_EQ(logged("_Require").size(), 2u);
}

TEST_F(AdsUnits, SceneCountsLoadingAllScenesAndDestroyingAScene) {
    build(
        {sceneRow("S", 1), sceneRow("T", 2), sceneRow("Off", 0)},
        {queueRow(1, 1, 2, "1|2|3|4|5"), queueRow(2, 1, 1, "6", "\"subTimeout\": 2"), queueRow(3, 1, 1, "7")},
        {unitRow(1, "p1"), unitRow(2, "p2"), unitRow(3, "p3", "\"isAutoLoad\": 1"),
         unitRow(4, "p4", "\"isAutoLoad\": 1"), unitRow(5, "p5"), unitRow(6, "p6"), unitRow(7, "p7")});
    auto* c = controller();
    // Five units with subQueue 2 make the steps 1, 2 then 3, 4 then 5, which are 3. The members
    // count is the step size 2, even though the last step holds one unit.
    EXPECT_EQ(c->getAdsSceneQueueCount("S"), 3);
    EXPECT_EQ(c->getAdsSubQueueCount("S"), 3);
    // The middle step holds only auto-loading units.
    EXPECT_EQ(c->getAdsSceneQueueCountExcludePureAutoLoadUnitsQueue("S"), 2);
    EXPECT_EQ(c->getAdsSceneSubQueueMembersCount("S"), 2);
    EXPECT_EQ(c->getAdsSceneSubQueueTimeout("T"), 2);
    EXPECT_EQ(c->getAdsSceneSubQueueTimeout("Off"), 0);
    // Starting at -1 shows that the call writes its outputs even for an unknown scene, which
    // counts as fully loaded so that nobody waits for it.
    int loaded = -1, total = -1, steps = -1;
    EXPECT_FLOAT_EQ(c->getAdsSceneLoadingPercent("nowhere", &loaded, &total, &steps), 1.0f);
    EXPECT_EQ(loaded + total + steps, 0);

    // Every scene's queue loads; the queue no scene names does not.
    c->loadAllAdsScene();
    EXPECT_TRUE(c->getQueue(1)->isLoading());
    EXPECT_TRUE(c->getQueue(2)->isLoading());
    EXPECT_FALSE(c->getQueue(3)->isLoading());

    host->fill("p6");
    frame();
    int answered = 0;
    // Adds 1 for an answer without a unit and 10 for one with a unit, so a total of 1 proves a
    // single, empty answer.
    c->showAdsScene("T", "", [&](AdsUnit* unit, bool) { answered += unit ? 10 : 1; });
    ASSERT_EQ(host->calls("showAds"), (std::vector<std::string>{"p6"}));
    // Destroying the scene stops its queue and tells the show under way that nothing more comes.
    c->destroyAdsScene("T");
    EXPECT_EQ(c->getAdsScene("T"), nullptr);
    EXPECT_EQ(c->getQueue(2), nullptr);
    EXPECT_EQ(answered, 1);
    // The close arrives after the scene has gone. The show was already answered, so this must not
    // call back again.
    host->close(600, true);
    frame();
    EXPECT_EQ(answered, 1);
}
