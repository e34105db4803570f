// Whole flights as a player flies them: the tutorial's first flight, timed stages, a forced landing and
// a missed window with its explosion and died panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "Flight/PeopleRefugee.h"
#include "Pages/PageBase.h"
#include "Pages/RescuePage.h"
#include "Physics/PhysicsParticleView.h"
#include "UI/ItemButtonLightScale.h"
#include "engine/platform/KeyCodes.h"
#include "unit/flight/FlightSceneFixture.h"

namespace {

// Plays whole flights through the real scenes with simulated taps and checks the thrust windows,
// the stages, the landing or crash, and what each flight leaves in gold, records and statistics. A
// test prepares the player, starts the game, waits for the launch panel and taps to launch, in
// that order, because the flight display and the window switch appear only after the launch. From
// there it steps frames until a condition holds or a time limit passes, so a stuck flight fails
// instead of hanging. Results are read from the game's singletons and from the events kept by the
// recording host.
class FlightLoopTest : public FlightSceneFixture {
  protected:
    // Counts exact name matches among the events recorded since the host was installed for this
    // test.
    int countEvents(const std::string& name) const {
        int n = 0;
        for (const auto& e : host->events())
            n += e.name == name;
        return n;
    }
    // Later events overwrite earlier ones, so the result is the value from the last event that
    // carries the key. It stays empty when there is none.
    std::string lastParam(const std::string& event, const std::string& key) const {
        std::string value;
        for (const auto& e : host->events())
            if (e.name == event && e.params.count(key)) value = e.params.at(key);
        return value;
    }
    // Looks at direct children only. The cast also accepts classes derived from T.
    template <class T>
    static int countChildren(e2d::Node* parent) {
        int n = 0;
        for (e2d::Node* child : parent->getChildren())
            n += dynamic_cast<T*>(child) != nullptr;
        return n;
    }
};

TEST_F(FlightLoopTest, ANewPlayersFirstFlightIsGuidedFromTheFirstScreenToTheLanding) {
    startPlay();
    ASSERT_NE(RocketFlyLayer::instance, nullptr) << "the first screen of a new player is the launch layer";
    EXPECT_EQ(RocketFlyLayer::instance->getParent(), GamePlayScene::instance->getLayerHolder());
    EXPECT_EQ(RocketFlyLayer::instance->getLocalZOrder(), 2);
    waitForPanel();
    RocketLaunchPrepare* panel = RocketLaunchPrepare::instance;
    // A new player does not board people by hand: the rocket fills itself and the menu groups stay
    // out of sight.
    EXPECT_TRUE(panel->isAutoBoarding());
    for (e2d::Node* group : {panel->getBottomGroup(), panel->getRightGroup(), panel->getTopGroup()})
        EXPECT_FALSE(group->isVisible());
    EXPECT_EQ(UserPropertyData::getInstance()->getGuide(), 1);
    PlanetData* home = PlanetManageData::getInstance()->getCurrentPlanet();
    EXPECT_TRUE(home->isRocketFull());
    // Kept now because the launch moves these people from the planet to the flight data.
    const int64_t aboard = home->peopleRocket;
    EXPECT_EQ(aboard, home->getCurrentSeats());
    const int64_t goldBefore = UserPropertyData::getInstance()->getGold();

    tapToLaunch();
    ASSERT_TRUE(runUntil([] { return RocketFlyLayer::instance->isLaunchStarted(); }, 1.0f));
    EXPECT_EQ(FlyingData::getInstance()->getPeopleOnFlight(), aboard);
    // The launch leaves one person at the rocket, not zero.
    EXPECT_EQ(home->peopleRocket, 1);
    EXPECT_EQ(countEvents("UseRocket"), 1);
    ASSERT_TRUE(runUntil([] { return RocketLaunchFly::instance != nullptr; }, 3.0f));
    ASSERT_NE(RocketPushSwitch::instance, nullptr);
    EXPECT_TRUE(RocketPushSwitch::instance->isGuidePending());
    EXPECT_EQ(UserPropertyData::getInstance()->getGuide(), 2);

    // The guided window stops the world just past the perfect mark and waits, however long.
    ASSERT_TRUE(runUntil([] { return RocketPushSwitch::instance->isWaitingGuideTap(); }, 8.0f));
    EXPECT_FALSE(RocketFlyLayer::instance->isPhysicsRunning());
    EXPECT_TRUE(RocketPushSwitch::instance->getGuideBox()->isVisible());
    // Taken while the physics stands still; after four more seconds it must be exactly the same.
    const float heightAtPause = RocketHead::instance->getRocketLocationY();
    // Longer than the 3 s an ordinary first window lasts, so an unguided one would have run out
    // and blown up the rocket.
    runFor(4.0f);
    EXPECT_TRUE(RocketPushSwitch::instance->isRunning());
    EXPECT_FALSE(RocketHead::instance->isExploded());
    EXPECT_FLOAT_EQ(RocketHead::instance->getRocketLocationY(), heightAtPause);

    // The window was stopped past its perfect mark, so this tap earns the perfect rank and sets
    // the physics going again.
    tapAt(e2d::Vec2(600, 200));
    EXPECT_EQ(RocketPushSwitch::instance->getRank(), RocketPushSwitch::kPerfect);
    EXPECT_TRUE(RocketFlyLayer::instance->isPhysicsRunning());
    EXPECT_EQ(UserPropertyData::getInstance()->getGold(),
              goldBefore + RocketPushSwitch::instance->getRankReward(RocketPushSwitch::kPerfect));
    EXPECT_EQ(lastParam("ControlRank", "Rank"), "PERFECT");

    // The tutorial offers the land button only once the first planet is reached, with its pointer.
    ASSERT_TRUE(runUntil([] { return RocketLaunchFly::instance->getLandButton()->isVisible(); }, 6.0f));
    EXPECT_EQ(FlyingData::getInstance()->getPlanetReached(), 1);
    EXPECT_TRUE(RocketLaunchFly::instance->getLandGuide()->isVisible());
    // The land button is left untouched: the flight has to end by itself.
    ASSERT_TRUE(runUntil([] { return RocketHead::instance && RocketHead::instance->isLanded(); }, 8.0f));
    EXPECT_EQ(UserPropertyData::getInstance()->getGuide(), 3);
    EXPECT_EQ(FlyingData::getInstance()->getPlanetReached(), 1)
        << "the tutorial flight reaches the first planet";
    EXPECT_EQ(countEvents("SuccessFlight"), 1);
    EXPECT_EQ(lastParam("FlyingHight", "hight"), "0~20000");
    rapidjson::Document saved;
    // Read back from the save, not from memory, to show that landing wrote the record out.
    ASSERT_TRUE(GameIOTools::getInstance()->readSavingData("Flying", saved));
    EXPECT_EQ(saved["bestRecord"].GetInt64(), FlyingData::getInstance()->getBestRecord());
    EXPECT_GT(FlyingData::getInstance()->getBestRecord(), 3000);

    // The landing transition hands over to the planet reached.
    ASSERT_TRUE(runUntil([] { return RocketFlyLayer::instance == nullptr; }, 3.0f));
    // The landing planet is stored by id, so index 1 has to be turned into an id before comparing.
    EXPECT_EQ(PlanetManageData::getInstance()->landingPlanet,
              PlanetPool::getInstance()->findUnitByIndex(1)->id);
}

TEST_F(FlightLoopTest, StagesFireOnTimedTapsWithShorterWindowsAndTheLastOneLands) {
    setUpVeteran(3);
    startPlay();
    GamePlayScene::instance->viewLayerRocketLaunch();
    waitForPanel();
    ASSERT_FALSE(RocketLaunchPrepare::instance->isAutoBoarding());
    RocketHead* head = RocketHead::instance;
    ASSERT_NE(head, nullptr);
    ASSERT_EQ(head->getBodies().size(), 3u);
    tapToLaunch();
    ASSERT_TRUE(
        runUntil([] { return RocketPushSwitch::instance && RocketPushSwitch::instance->isRunning(); }, 6.0f));
    EXPECT_FALSE(RocketPushSwitch::instance->isGuideRun());

    // Points of the window at which to tap, as shares of its length, with the rank each must earn:
    // 0.55 is good, 0.95 perfect and 0.99 crazy.
    const float wanted[] = {0.55f, 0.95f, 0.99f};
    const int ranks[] = {RocketPushSwitch::kGood, RocketPushSwitch::kPerfect, RocketPushSwitch::kCrazy};
    // Each window lasts nine tenths of the one before: 3.0, then 2.7, then 2.43 seconds.
    const float windows[] = {3.0f, 2.7f, 2.43f};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The tap of the previous round closed its window, so the next one has to open first.
        ASSERT_TRUE(runUntil([] { return RocketPushSwitch::instance->isRunning(); }, 8.0f));
        EXPECT_NEAR(RocketPushSwitch::instance->getWindowLength(), windows[i], 1e-4);
        // Counted before the tap, since the tap itself may drop a stage. The three rounds end with
        // 3, 2 and 1 stages attached.
        const size_t attached = head->getBodies().size();
        const int64_t gold = UserPropertyData::getInstance()->getGold();
        tapWindowAt(wanted[i]);
        EXPECT_EQ(RocketPushSwitch::instance->getRank(), ranks[i]);
        EXPECT_EQ(UserPropertyData::getInstance()->getGold(),
                  gold + RocketPushSwitch::instance->getRankReward(ranks[i]));
        // From the second window on, the tap lets the burned-out bottom stage go.
        EXPECT_EQ(head->getBodies().size(), i == 0 ? attached : attached - 1);
        RocketBody* burning = head->getBackBody();
        ASSERT_NE(burning, nullptr);
        EXPECT_EQ(burning->getBurnState(), RocketBody::kBurning);
        // A stage burns for its push time multiplied by the progress at the tap, so a tap at 0.55
        // gives only 55 percent of the full burn.
        EXPECT_NEAR(burning->getRemainingTime(),
                    burning->getPushTime() * RocketPushSwitch::instance->getProgress(), 0.02f);
    }
    // The last stage burns out, drops 0.24 s later and the rocket lands two seconds after that.
    ASSERT_TRUE(runUntil([head] { return head->getBodies().empty(); }, 6.0f));
    int framesToLand = 0;
    // The frame limit ends the loop if the rocket never lands, and the time check below then
    // fails.
    while (!head->isLanded() && framesToLand < 200) {
        frames(1);
        ++framesToLand;
    }
    EXPECT_NEAR(static_cast<float>(framesToLand) * kDt, 2.0f, 0.05f);
    // One for each window tapped.
    EXPECT_EQ(countEvents("ALLControlRank"), 3);
    EXPECT_EQ(countEvents("DieFlight"), 0);
}

TEST_F(FlightLoopTest, TheLandButtonFrom2560DropsEveryStageAndLandsAtOnce) {
    setUpVeteran(3);
    FlyingData::getInstance()->setBestRecord(100000);
    startPlay();
    GamePlayScene::instance->viewLayerRocketLaunch();
    waitForPanel();
    tapToLaunch();
    ASSERT_TRUE(runUntil([] { return RocketLaunchFly::instance != nullptr; }, 3.0f));
    RocketLaunchFly* hud = RocketLaunchFly::instance;
    int hiddenFrames = 0;
    // The loop ends above 2560 or after 900 frames, and the assertion after it tells the two
    // apart. The button must stay hidden up to and including 2560.
    while (FlyingData::getInstance()->getCurrentHeight() <= 2560 && hiddenFrames < 900) {
        EXPECT_FALSE(hud->getLandButton()->isVisible()) << FlyingData::getInstance()->getCurrentHeight();
        // Each window is tapped once it is past 0.8, because a window that runs out would blow up
        // the rocket before it gets high enough.
        if (RocketPushSwitch::instance->isRunning() && RocketPushSwitch::instance->getProgress() > 0.8f)
            tapAt(e2d::Vec2(500, 300));
        frames(1);
        ++hiddenFrames;
    }
    ASSERT_GT(FlyingData::getInstance()->getCurrentHeight(), 2560);
    ASSERT_TRUE(hud->getLandButton()->isVisible());
    EXPECT_FALSE(hud->getLandButton()->isLocked());
    runFor(0.4f);
    RocketHead* head = RocketHead::instance;
    // With fewer than two stages left, the check that a landing drops them all would show little.
    ASSERT_GE(head->getBodies().size(), 2u);
    ASSERT_TRUE(RocketPushSwitch::instance->isRunning() || !head->isLanded());
    tapNode(hud->getLandButton());
    EXPECT_TRUE(head->isLanded());
    EXPECT_TRUE(head->getBodies().empty()) << "a landing drops every stage";
    // Landing must also close an open window, which could otherwise run out after the flight is
    // over.
    EXPECT_FALSE(RocketPushSwitch::instance->isRunning());
    EXPECT_EQ(countEvents("force_land"), 1);
    EXPECT_EQ(FlyingData::getInstance()->getBestViewCount(), 0u) << "the record line goes with the flight";
    EXPECT_EQ(UserPropertyData::getInstance()->getDailyCount(UserPropertyData::kForceLand), 1);
    runFor(0.5f);
    EXPECT_FALSE(hud->getLandButton()->isVisible());
}

// One crash: how many people fly and what must follow from that number.
struct CrashCase {
    int64_t people;
    // Whether the rescue page must appear. In the cases below, 19 people bring none, while 25 and
    // 40 do.
    bool rescue;
    // Little people expected in the flight container after the crash. The number follows the
    // people on board up to 32, so 40 people still give 32.
    int figures;
    bool payRescue;  // the rescue page is paid (a diamond) rather than closed
};

// Adds the crash parameter to the flight helpers; the cases are listed at the end of the file.
class FlightCrashTest : public FlightLoopTest, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(FlightCrashTest, AMissedWindowBlowsTheRocketUpBottomFirstAndTheDiedPanelFollows) {
    const CrashCase c = GetParam();
    setUpVeteran(3);
    // Enough diamonds for the case that pays on the rescue page.
    UserPropertyData::getInstance()->setDiamond(5);
    startPlay();
    GamePlayScene::instance->viewLayerRocketLaunch();
    waitForPanel();
    // Set after the panel is ready and before the tap, since the launch takes the number on board
    // from here.
    PlanetManageData::getInstance()->getCurrentPlanet()->peopleRocket = c.people;
    tapToLaunch();
    ASSERT_TRUE(
        runUntil([] { return RocketPushSwitch::instance && RocketPushSwitch::instance->isRunning(); }, 6.0f));
    RocketHead* head = RocketHead::instance;
    std::vector<RocketObject*> parts;
    // The bodies are stored from the top down, so walking them backwards and adding the head last
    // gives the order of the explosions.
    for (auto it = head->getBodies().rbegin(); it != head->getBodies().rend(); ++it)
        parts.push_back(*it);
    parts.push_back(head);
    // The explosion takes the parts out of the scene while the test goes on reading them, so each
    // gets a reference, given back at the end.
    for (RocketObject* part : parts)
        part->retain();
    e2d::Node* container = RocketFlyLayer::instance->getFlightContainer();

    // No tap: the window runs out and every part blows up, bottom first, the head last.
    ASSERT_TRUE(runUntil([head] { return head->isExploded(); }, 4.0f));
    // The frame in which each part was first seen without its physics body; -1 means it has not
    // blown up.
    std::vector<int> blownAt(parts.size(), -1);
    for (int frame = 0; frame < 120; ++frame) {
        for (size_t i = 0; i < parts.size(); ++i)
            if (blownAt[i] < 0 && !parts[i]->getBody()) blownAt[i] = frame;
        frames(1);
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_GE(blownAt[i], 0) << "every part blows up";
        if (i > 0) {
            // Strictly later: two parts blowing up in the same frame would fail.
            EXPECT_GT(blownAt[i], blownAt[i - 1]) << "from the bottom up";
        }
        EXPECT_EQ(parts[i]->getParent(), nullptr);
    }
    // The head goes 0.4 s after the last stage left it.
    EXPECT_GE(blownAt.back() - blownAt[blownAt.size() - 2], 6);
    EXPECT_EQ(countChildren<PeopleRefugee>(container), c.figures);
    // At least two particle effects for each part, so 8 for three stages and the head.
    EXPECT_GE(countChildren<PhysicsParticleView>(container), 2 * static_cast<int>(parts.size()));
    EXPECT_EQ(countEvents("DieFlight"), 1);
    EXPECT_EQ(lastParam("DieFlightBody", "number"), "3");
    EXPECT_TRUE(RocketLaunchFly::instance->isRoleEffectRunning());
    EXPECT_EQ(RocketFlyLayer::instance->getSpeedSprite()->getOpacity(), 0) << "no head, no speed";

    // However high the record of the frames still to come, no landing is offered or made.
    FlyingData::getInstance()->updateLocation(5000);
    // The button may still be in view as long as it is locked. Only one that is both visible and
    // unlocked would offer a landing.
    EXPECT_FALSE(RocketLaunchFly::instance->getLandButton()->isVisible() &&
                 !RocketLaunchFly::instance->getLandButton()->isLocked());
    // Called directly, past the button, to show that the exploded head itself refuses to land.
    head->landRocket();
    EXPECT_FALSE(head->isLanded());

    ASSERT_TRUE(runUntil([] { return RocketLaunchFly::instance->isDiedShown(); }, 5.0f));
    runFor(0.5f);
    RocketLaunchFly* hud = RocketLaunchFly::instance;
    ASSERT_NE(hud->getScrollerButton(), nullptr);
    EXPECT_TRUE(hud->getScrollerButton()->isVisible());
    EXPECT_TRUE(hud->getRelaunchButton()->isVisible());
    EXPECT_EQ(std::count(pages.begin(), pages.end(), flight_pages::Page::Rescue), c.rescue ? 1 : 0);
    rapidjson::Document saved;
    EXPECT_TRUE(GameIOTools::getInstance()->readSavingData("Flying", saved));

    // The rescue page sits over the panel until it is closed; the relaunch button then builds a new
    // launch layer. Paid, the page itself goes back to a new launch with the people on board.
    EXPECT_EQ(PageBase::livePages(), c.rescue ? 1 : 0);
    // Stays null when no page is due. The page is searched for among the direct children of the
    // running scene.
    RescuePage* rescue = nullptr;
    for (e2d::Node* child : e2d::Director::getInstance()->getRunningScene()->getChildren())
        if (auto* page = dynamic_cast<RescuePage*>(child)) rescue = page;
    if (c.payRescue) {
        ASSERT_NE(rescue, nullptr);
        runFor(0.6f);  // the page has come in
        // Read before the tap, because paying closes the page and starts a new launch.
        const int64_t rescued = rescue->getPeople();
        EXPECT_EQ(rescued, c.people);
        tapNode(rescue->getDiamondButton());
        ASSERT_TRUE(runUntil([] { return panelReady(); }, 3.0f));
        EXPECT_EQ(PlanetManageData::getInstance()->getCurrentPlanet()->peopleRocket, rescued);
    } else {
        // The page covers the panel, so it has to go before the relaunch button can be tapped.
        if (rescue) rescue->pageOut();
        runFor(0.5f);
        tapNode(hud->getRelaunchButton());
        ASSERT_TRUE(runUntil([] { return panelReady(); }, 3.0f));
    }
    // The test still holds the old head, so its address cannot have been used again and a
    // different pointer does mean a new rocket.
    EXPECT_NE(RocketHead::instance, head);
    for (RocketObject* part : parts)
        part->release();
}

TEST_F(FlightLoopTest, ACrashBeforeAnyColonyStartsTheTutorialAgainWithOnlyTheRelaunch) {
    // A new player who bought a second stage: the first window is the guided one, the second is not.
    PlanetData* home = PlanetManageData::getInstance()->getCurrentPlanet();
    // One upgrade gives the rocket two stages, which makes a second window possible while the
    // player is still in the tutorial.
    home->doRocketUpgrade();
    ASSERT_EQ(home->getUpgradeInfo()->bodys, 2);
    startPlay();
    waitForPanel();
    ASSERT_TRUE(RocketLaunchPrepare::instance->isAutoBoarding());
    tapToLaunch();
    // The guided window waits at its mark for the tap; the next one is the player's own.
    tapWindowAt(0.99f);
    // Nothing taps the second window. The limit leaves time for the first burn and then for that
    // window to run out.
    ASSERT_TRUE(runUntil([] { return RocketHead::instance->isExploded(); }, 12.0f))
        << "the second window runs out";
    ASSERT_TRUE(runUntil([] { return RocketLaunchFly::instance->isDiedShown(); }, 6.0f));
    runFor(1.0f);
    RocketLaunchFly* hud = RocketLaunchFly::instance;
    // The guide goes back to 0, so the next launch begins the tutorial again.
    EXPECT_EQ(UserPropertyData::getInstance()->getGuide(), 0);
    EXPECT_FALSE(hud->getScrollerButton()->isVisible());
    EXPECT_TRUE(hud->getRelaunchButton()->isVisible());
    // Half the 720 width of the view: with the other button hidden, this one stands in the middle.
    EXPECT_FLOAT_EQ(hud->getRelaunchButton()->getPositionX(), 360.0f);
    EXPECT_TRUE(pages.empty()) << "no rescue without a colony";
}

// The opacity is the height minus 745, held between 0 and 255: 800 gives 55, 999 gives 254, and
// 1000 reaches the full 255. The function is static, so no scene is needed.
TEST(FlightPanelScore, TheScoreFadesInFrom745AndIsOpaqueFrom1000) {
    const struct {
        int64_t height;
        int opacity;
    } cases[] = {{0, 0}, {744, 0}, {745, 0}, {800, 55}, {999, 254}, {1000, 255}, {500000, 255}};
    for (const auto& c : cases)
        EXPECT_EQ(RocketLaunchFly::scoreOpacity(c.height), c.opacity) << c.height;
}

// The first case is too small for a rescue, the second pays for one, and the third goes over the
// limit on figures and closes the page unpaid.
INSTANTIATE_TEST_SUITE_P(People, FlightCrashTest,
                         ::testing::Values(CrashCase{19, false, 19, false}, CrashCase{25, true, 25, true},
                                           CrashCase{40, true, 32, false}));

}  // namespace
