// The timing switch's ranks and colours, its rewards, a window closed by the landing, and the rocket's
// assembly, statistics buckets and camera.
#include <gtest/gtest.h>

#include "Data/RocketBodyInfo.h"
#include "Data/RocketHeadInfo.h"
#include "unit/flight/FlightSceneFixture.h"

namespace {

// Checks the timing switch and the rocket on two levels. Tables of values go straight to the
// static functions for ranks, ring colours and height bands, which need no scene; the fixture's
// tests then build a veteran's rocket in the play scene and tap, land or push it. They reach the
// switch, the head and the launch layer through static instances, which exist only once the launch
// screen has been opened, so each waits for the panel or an open window first. The last test
// builds heads in a local world through RocketFlyCache instead.
TEST(PushSwitchRanks, TheShareOfTheWindowPassedRanksTheTap) {
    const struct {
        float progress;
        int rank;
    } cases[] = {{0.0f, 0},   {0.49f, 0}, {0.5f, 1},   {0.69f, 1}, {0.7f, 2},
                 {0.919f, 2}, {0.92f, 3}, {0.979f, 3}, {0.98f, 4}, {1.0f, 4}};
    // The limits 0.5, 0.7, 0.92 and 0.98 belong to the higher rank: 0.919 is still 2 and 0.92 is
    // already 3.
    for (const auto& c : cases)
        EXPECT_EQ(RocketPushSwitch::rankOf(c.progress), c.rank) << c.progress;
    EXPECT_STREQ(RocketPushSwitch::rankText(0), "");
    EXPECT_STREQ(RocketPushSwitch::rankText(3), "PERFECT");
}

TEST(PushSwitchRanks, TheRingTurnsFromRedThroughYellowToGreenAndGold) {
    EXPECT_EQ(RocketPushSwitch::getRankColor(0.0f), e2d::Color3B(255, 54, 0));
    // A negative progress gives the same red as 0, so the colour does not run past its start.
    EXPECT_EQ(RocketPushSwitch::getRankColor(-1.0f), e2d::Color3B(255, 54, 0));
    EXPECT_EQ(RocketPushSwitch::getRankColor(0.5f), e2d::Color3B(149, 159, 0));
    // 0.92 and 0.98 are the lower limits of ranks 3 and 4, so the ring is fully green or gold by
    // the time a tap earns them.
    EXPECT_EQ(RocketPushSwitch::getRankColor(0.92f), e2d::Color3B(54, 255, 0));
    EXPECT_EQ(RocketPushSwitch::getRankColor(0.98f), e2d::Color3B(255, 231, 127));
}

TEST(RocketHeadBuckets, FlightHeightsAreReportedInBandsOfTwentyThousand) {
    const struct {
        int64_t height;
        const char* bucket;
    } cases[] = {{0, "0~20000"},
                 {19999, "0~20000"},
                 {20000, "20000~40000"},
                 {140000, "140000~160000"},
                 {159999, "140000~160000"},
                 {165000, "160000~"},
                 {199999, "180000~"},
                 {-5, "0~20000"}};
    // The band starts at the height rounded down to a multiple of 20000: 159999 goes to 140000 and
    // 165000 to 160000. From 160000 on the label leaves out its upper end, and a negative height
    // falls into the first band.
    for (const auto& c : cases)
        EXPECT_EQ(RocketHead::heightBucket(c.height), c.bucket) << c.height;
}

class PushSwitchTest : public FlightSceneFixture {
  protected:
    // A veteran's flight up to its first open window.
    void flyToFirstWindow(int64_t stages) {
        setUpVeteran(stages);
        startPlay();
        GamePlayScene::instance->viewLayerRocketLaunch();
        waitForPanel();
        tapToLaunch();
        ASSERT_TRUE(runUntil(
            [] { return RocketPushSwitch::instance && RocketPushSwitch::instance->isRunning(); }, 6.0f));
    }
    int popups() const {
        int n = 0;
        // A popup is recognised by its height of exactly 144. Both uses count straight after a
        // tap, with no frame run in between.
        for (e2d::Node* child : RocketPushSwitch::instance->getChildren())
            n += child->getPositionY() == 144.0f;
        return n;
    }
};

TEST_F(PushSwitchTest, RanksWithoutARewardPayNothingAndShowNoPopup) {
    PlanetInfo* homeRow = PlanetPool::getInstance()->findUnit(PlanetPool::kHomePlanetId);
    // The row belongs to the shared planet pool, so its rewards are kept here and put back at the
    // end; otherwise later tests would read the changed ones. The list is indexed by rank, and
    // with this one only rank 1 pays.
    const std::vector<int32_t> kept = homeRow->tapReward;
    homeRow->tapReward = {0, 25, 0, 0, 0};
    flyToFirstWindow(2);
    EXPECT_EQ(RocketPushSwitch::instance->getRankReward(1), 25);
    const int64_t gold = UserPropertyData::getInstance()->getGold();
    // 0.93 lies between 0.92 and 0.98, which is rank 3 with a reward of 0.
    tapWindowAt(0.93f);
    EXPECT_EQ(RocketPushSwitch::instance->getRank(), RocketPushSwitch::kPerfect);
    EXPECT_EQ(UserPropertyData::getInstance()->getGold(), gold);
    EXPECT_EQ(popups(), 0);

    // 0.55 lies between 0.5 and 0.7, which is rank 1, so this window pays 25.
    tapWindowAt(0.55f);
    EXPECT_EQ(UserPropertyData::getInstance()->getGold(), gold + 25);
    EXPECT_EQ(popups(), 1);
    homeRow->tapReward = kept;
}

TEST_F(PushSwitchTest, ALandingClosesAnOpenWindowWithoutThrustOrGold) {
    flyToFirstWindow(3);
    tapWindowAt(0.8f);
    // The first window has been tapped, so this is the next one, and it is left open for the
    // landing to close.
    ASSERT_TRUE(runUntil([] { return RocketPushSwitch::instance->isRunning(); }, 8.0f));
    runFor(1.2f);
    RocketHead* head = RocketHead::instance;
    // The list runs from the top stage to the bottom one, so this is the stage just above the
    // lowest. It is taken before the landing, which empties the list.
    RocketBody* waiting = head->getBodies()[head->getBodies().size() - 2];
    const int64_t gold = UserPropertyData::getInstance()->getGold();
    head->landRocket();
    EXPECT_FALSE(RocketPushSwitch::instance->isRunning());
    EXPECT_EQ(RocketPushSwitch::instance->getStage(), nullptr);
    EXPECT_EQ(waiting->getBurnState(), RocketBody::kNotFired) << "no thrust";
    EXPECT_EQ(UserPropertyData::getInstance()->getGold(), gold) << "no gold";
    EXPECT_TRUE(head->getBodies().empty());
}

TEST_F(PushSwitchTest, TheRocketStandsOnTheGroundWithItsStagesWelded) {
    setUpVeteran(3);
    startPlay();
    GamePlayScene::instance->viewLayerRocketLaunch();
    waitForPanel();
    RocketHead* head = RocketHead::instance;
    ASSERT_NE(head, nullptr);
    const auto& bodies = head->getBodies();
    ASSERT_EQ(bodies.size(), 3u);
    float stack = 0.0f;
    for (RocketBody* body : bodies)
        stack += body->getHeight();
    EXPECT_FLOAT_EQ(head->getStackHeight(), stack);
    // A stage's position is its lower end, so the bottom one is at ground level, and the head sits
    // on top of the summed heights of the three.
    EXPECT_NEAR(bodies.back()->getPositionY(), RocketHead::kGroundLevel, 0.01f)
        << "the bottom stage on the ground";
    EXPECT_NEAR(head->getPositionY(), stack + RocketHead::kGroundLevel, 0.01f);
    for (RocketBody* body : bodies) {
        EXPECT_NE(body->getJoint(), nullptr);
        EXPECT_EQ(body->getBurnState(), RocketBody::kNotFired);
    }
    EXPECT_TRUE(bodies.back()->getSpoutSprite()->isVisible());
    EXPECT_EQ(RocketFlyLayer::instance->getTower()->getPosition(), RocketFlyLayer::towerPosition(3));
    // With one stage the tower stands 5 * 46 = 230 points lower, at y 238; with twelve it is at
    // its full height of 468.
    EXPECT_EQ(RocketFlyLayer::towerPosition(1), e2d::Vec2(-94, 468 - 5 * 46));
    EXPECT_EQ(RocketFlyLayer::towerPosition(12), e2d::Vec2(-94, 468));
}

TEST_F(PushSwitchTest, TheCameraFollowsUpOnlyOnceTheRocketPassesTheMiddleAndNeverGoesBack) {
    setUpVeteran(2);
    startPlay();
    GamePlayScene::instance->viewLayerRocketLaunch();
    waitForPanel();
    RocketFlyLayer* layer = RocketFlyLayer::instance;
    e2d::Node* container = layer->getFlightContainer();
    const float start = container->getPositionY();
    EXPECT_FLOAT_EQ(start, -640.0f);
    tapToLaunch();
    RocketHead* head = RocketHead::instance;
    // runUntil calls the condition before each frame, so the check inside it is made all through
    // the climb. The camera rises by moving the container down, and the wait ends once that has
    // gone 50 points.
    ASSERT_TRUE(runUntil(
        [&] {
            const float lowerEnd = head->getPositionY() - head->getCameraOffset();
            // Half of the 1280-point view is 640. The limit stays ten points below that, so the
            // check does not depend on the exact frame in which the camera starts.
            if (lowerEnd < 630.0f) {
                EXPECT_FLOAT_EQ(container->getPositionY(), start);
            }
            return container->getPositionY() < start - 50.0f;
        },
        8.0f));
    // Pushed back down, the rocket leaves the view rather than pulling it down.
    const float highest = container->getPositionY();
    // Turns the rocket downwards. If the camera followed it, the container would move up again and
    // its y would exceed the value kept above.
    head->getBody()->SetLinearVelocity(b2Vec2(0.0f, -20.0f));
    runFor(0.5f);
    EXPECT_LE(container->getPositionY(), highest + 0.001f);
}

}  // namespace

namespace {

TEST_F(PushSwitchTest, AHeadWithoutAnyBuildableStageIsNoRocket) {
    b2World world(b2Vec2(0, 0));
    e2d::RefPtr<e2d::Node> container = e2d::Node::create();
    RocketFlyCache::get().world = &world;
    RocketFlyCache::get().container = container.get();
    RocketHeadInfo* real = RocketHeadPool::getInstance()->findUnit(PlanetData::kDefaultRocketId);
    ASSERT_NE(real, nullptr);

    e2d::RefPtr<RocketHeadInfo> bare = new RocketHeadInfo();
    // The new object starts with one reference and the RefPtr adds its own. Giving up the first
    // leaves the RefPtr as the owner that frees it.
    bare->release();
    bare->id = 4242;
    // Borrows the head part of a real rocket, so that the stages are what this one lacks.
    bare->objectInfo = real->objectInfo;
    EXPECT_EQ(RocketHead::create(bare.get(), 3), nullptr) << "no stages at all";
    e2d::RefPtr<RocketBodyInfo> broken = new RocketBodyInfo();
    broken->release();
    bare->bodies.push_back(broken);  // a stage row without its part
    EXPECT_EQ(RocketHead::create(bare.get(), 3), nullptr) << "no stage that can be built";
    // Both refused heads must have taken their bodies and nodes with them, as the world and
    // container are shared with the next create.
    EXPECT_EQ(world.GetBodyCount(), 0) << "nothing left behind in the world";
    EXPECT_EQ(container->getChildrenCount(), 0u);

    // A complete rocket in the same world shows that the refusals came from the stages and not
    // from the setup.
    RocketHead* head = RocketHead::create(real, 2);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->getBodies().size(), 2u);
    // Removes the head and both stages from the world, which must be empty before it goes out of
    // scope.
    head->destroyRocket();
    EXPECT_EQ(world.GetBodyCount(), 0);
    RocketFlyCache::get().clear();
}

}  // namespace
