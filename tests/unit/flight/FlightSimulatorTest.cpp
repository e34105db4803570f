// The drawless flight against the game's own: the same rocket tapped the same way reaches the same
// height; and its windows, ranks and explosions.
#include <gtest/gtest.h>

#include "Flight/FlightSimulator.h"
#include "Physics/PhysicsFrameAnimation.h"
#include "unit/flight/FlightSceneFixture.h"

namespace {

class FlightSimulatorTest : public FlightSceneFixture {
  protected:
    // The game's flight of the home rocket with `stages`, each window tapped at `at[i]`, without the
    // stones (they are drawn from the game's own generator, the drawless flight's from its own).
    int64_t flyInGame(int64_t stages, const std::vector<float>& at) {
        setUpVeteran(stages);
        startPlay();
        GamePlayScene::instance->viewLayerRocketLaunch();
        waitForPanel();
        tapToLaunch();
        EXPECT_TRUE(runUntil([] { return RocketFlyLayer::instance->isLaunchStarted(); }, 1.0f));
        e2d::Node* container = RocketFlyLayer::instance->getFlightContainer();
        std::vector<PhysicsFrameAnimation*> stones;
        for (e2d::Node* child : container->getChildren())
            if (auto* stone = dynamic_cast<PhysicsFrameAnimation*>(child)) stones.push_back(stone);
        EXPECT_FALSE(stones.empty());
        for (PhysicsFrameAnimation* stone : stones) {
            stone->destroyBody();
            stone->removeFromParent();
        }
        for (float p : at) {
            tapWindowAt(p);
            if (HasFatalFailure()) return -1;
        }
        EXPECT_TRUE(runUntil([] { return RocketHead::instance->isLanded(); }, 12.0f));
        return FlyingData::getInstance()->getCurrentHeight();
    }
    static FlightSimulator::Plan plan(int stages, std::vector<float> at, uint64_t seed = 3) {
        FlightSimulator::Plan p;
        p.rocket = PlanetManageData::getInstance()->getCurrentPlanet()->getRocketInfo();
        p.stages = stages;
        p.tapAt = [at](int i) { return i < static_cast<int>(at.size()) ? at[static_cast<size_t>(i)] : 0.85; };
        p.seed = seed;
        return p;
    }
};

TEST_F(FlightSimulatorTest, ReachesTheHeightTheGameReachesTappedTheSameWay) {
    const std::vector<float> taps = {0.62f, 0.81f, 0.95f};
    const int64_t game = flyInGame(3, taps);
    ASSERT_GT(game, 0);
    FlightSimulator::Plan stoneless = plan(3, taps);
    stoneless.stones = false;
    const FlightSimulator::Result sim = FlightSimulator::fly(stoneless);
    ASSERT_TRUE(sim.flown);
    EXPECT_FALSE(sim.exploded);
    EXPECT_NEAR(static_cast<double>(sim.height), static_cast<double>(game), 0.02 * static_cast<double>(game))
        << "game " << game << ", drawless " << sim.height;
    EXPECT_EQ(sim.ranks, (std::vector<int>{1, 2, 3}));
}

TEST_F(FlightSimulatorTest, WindowsShortenRanksFollowTheTapsAndAMissedWindowExplodes) {
    setUpVeteran(1);
    FlightSimulator::Result three = FlightSimulator::fly(plan(3, {0.3f, 0.75f, 0.99f}));
    ASSERT_TRUE(three.flown);
    ASSERT_EQ(three.windows.size(), 3u);
    EXPECT_NEAR(three.windows[0], 3.0f, 1e-5);
    EXPECT_NEAR(three.windows[1], 2.7f, 1e-5);
    EXPECT_NEAR(three.windows[2], 2.43f, 1e-5);
    EXPECT_EQ(three.ranks, (std::vector<int>{0, 2, 4}));

    FlightSimulator::Result missed = FlightSimulator::fly(plan(3, {0.8f, -1.0f}));
    EXPECT_TRUE(missed.exploded);
    EXPECT_EQ(missed.ranks.size(), 1u);

    // Stones in the way slow the rocket down.
    FlightSimulator::Plan clear = plan(3, {0.3f, 0.75f, 0.99f});
    clear.stones = false;
    EXPECT_GT(FlightSimulator::fly(clear).height, three.height);

    // Same seed, same flight; more stages and better taps fly higher.
    EXPECT_EQ(FlightSimulator::fly(plan(3, {0.3f, 0.75f, 0.99f})).height, three.height);
    const int64_t one = FlightSimulator::fly(plan(1, {0.85f})).height;
    const int64_t two = FlightSimulator::fly(plan(2, {0.85f, 0.85f})).height;
    EXPECT_LT(one, two);
    EXPECT_LT(FlightSimulator::fly(plan(2, {0.5f, 0.5f})).height, two);
    EXPECT_FALSE(FlightSimulator::fly(FlightSimulator::Plan()).flown);
}

}  // namespace
