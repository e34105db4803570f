// The planet's orbiting views and walkers on their own: orbits and depth, leaving, walking phases.
#include <gtest/gtest.h>

#include <cmath>

#include "Animate/FrameAnimation.h"
#include "Planet/PlanetCoinView.h"
#include "Planet/PlanetPeopleView.h"
#include "Planet/PlanetRefugeeView.h"
#include "PlanetFixture.h"
#include "Storage/GameIOTools.h"

using namespace e2d;

namespace {

// Checks the orbiting and walking planet views without the planet layer around them. Each test
// hangs views on one bare node placed at (360, 640) and moves them in two ways: calling update()
// with a chosen step gives exact positions to compare, while running whole frames lets the views'
// actions and delays play out. Radius, speed and starting phase differ from view to view, so the
// checks use ranges or values read back from the view itself. The sheet and the people frames are
// loaded in SetUp, before a test creates its views.
class PlanetViewsTest : public PlanetFixture {
  protected:
    void SetUp() override {
        PlanetFixture::SetUp();
        GameIOTools::getInstance()->loadFrameRes("TexturePacker/GameRes-1");
        PeopleView::FrameCache::preload();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        frame();
        centre = Node::create();
        centre->setPosition(360, 640);
        scene->addChild(centre);
    }
    Scene* scene = nullptr;
    Node* centre = nullptr;
};

// A coin whose flattening the test chooses.
struct FlatCoin : PlanetCoinView {
    static FlatCoin* create(float k) {
        FlatCoin* coin = createAutoreleased<FlatCoin>();
        // Set after creation, so it replaces whatever flattening the coin was created with.
        coin->_flatten = k;
        return coin;
    }
};

}  // namespace

TEST_F(PlanetViewsTest, OrbitPlacesTheChildAndDrawsInFrontOnlyOnTheNearSide) {
    // 0 squeezes the orbit to a horizontal line, 0.5 makes an ellipse half as high as wide, and 1
    // leaves a circle.
    for (float k : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(k);
        FlatCoin* coin = FlatCoin::create(k);
        centre->addChild(coin);
        const int r = coin->getRadius();
        EXPECT_GE(r, 280);
        EXPECT_LE(r, 320);
        EXPECT_GE(std::fabs(coin->getOrbitSpeed()), 6.0f);
        EXPECT_LE(std::fabs(coin->getOrbitSpeed()), 60.0f);
        int front = 0, behind = 0;
        for (int i = 0; i < 360; ++i) {
            // The speed is in degrees per second and may be negative, so its absolute value keeps
            // the time step positive. At 20 degrees per second the step is 0.05 s, and 360 steps
            // make one full turn either way.
            coin->update(1.0f / std::fabs(coin->getOrbitSpeed()));  // one degree
            const float theta = coin->getOrbitAngle() * 0.0174533f;
            const Vec2 at = coin->getCoin()->getPosition();
            // The angle is counted from the top of the orbit, hence sine for x and cosine for y.
            // With radius 300, k 0.5 and 60 degrees the coin is at about (259.8, 75).
            EXPECT_NEAR(at.x, float(r) * std::sin(theta), 0.01f);
            EXPECT_NEAR(at.y, float(r) * k * std::cos(theta), 0.01f);
            // The comparison is strict: a height of exactly 0 counts as behind, which is why the
            // flat orbit never comes to the front.
            EXPECT_EQ(coin->getLocalZOrder(), at.y > 0.0f ? r : -r);
            (coin->getLocalZOrder() > 0 ? front : behind)++;
        }
        if (k == 0.0f) {
            EXPECT_EQ(front, 0);  // a straight line through the centre, always behind
        } else {
            // The height is positive for half of the 360 steps. The slack of 2 covers steps that
            // fall right at the two crossings.
            EXPECT_NEAR(front, 180, 2);
        }
        coin->removeFromParent();
    }
}

TEST_F(PlanetViewsTest, RefugeesStayInFrontAndShrinkIn) {
    PlanetRefugeeView* refugee = PlanetRefugeeView::create();
    centre->addChild(refugee, refugee->getRadius());
    EXPECT_FLOAT_EQ(refugee->getScale(), 4.0f);
    // The figure is sized by its orbit: a radius of 280 gives 280 / 320 = 0.875.
    EXPECT_FLOAT_EQ(refugee->getFigure()->getScale(), float(refugee->getRadius()) / 320.0f);
    EXPECT_GE(refugee->getFlatten(), 0.666f);
    // Twenty seconds of orbit, with the order checked after each step: unlike a coin's, it must
    // not flip to minus the radius.
    for (int i = 0; i < 200; ++i) {
        refugee->update(0.1f);
        EXPECT_EQ(refugee->getLocalZOrder(), refugee->getRadius());
    }
    seconds(3.3f);
    EXPECT_FLOAT_EQ(refugee->getScale(), 1.0f);
}

TEST_F(PlanetViewsTest, EveryCoinToldToLeaveStartsWithinAMomentAndIsGoneSoonAfter) {
    // The references keep the coins alive after they leave the scene, so their parent can still be
    // asked for at the end.
    std::vector<RefPtr<PlanetCoinView>> coins;
    for (int i = 0; i < 20; ++i) {
        coins.emplace_back(PlanetCoinView::create());
        centre->addChild(coins.back().get());
    }
    seconds(1.0f);
    for (auto& coin : coins)
        coin->moveOut();
    // Within 0.8 s (give or take the frames a delay and an action start in) every coin is on its way,
    // or already there.
    Vec2 last = onScreen(coins.front()->getCoin());
    auto step = [&](float secondsToRun) {
        // Adding 0.5 rounds to the nearest frame, so 0.85 s gives 51 frames even if the float
        // product lands just below 51.
        for (int i = 0; i < int(secondsToRun * 60.0f + 0.5f); ++i) {
            frame();
            // Once the coin is removed its position is no longer read, so `last` keeps the final
            // point seen on screen for the distance check.
            if (coins.front()->getParent()) last = onScreen(coins.front()->getCoin());
        }
    };
    step(0.8f + 3.0f / 60.0f);
    for (auto& coin : coins) {
        const bool flying =
            coin->getNumberOfRunningActions() > 0 && coin->getCoin()->getNumberOfRunningActions() > 0;
        EXPECT_TRUE(flying || coin->getParent() == nullptr);
    }
    // Another 51 frames, long enough for a coin that set off at the end of the first stretch to
    // finish its flight.
    step(0.8f + 3.0f / 60.0f);
    for (auto& coin : coins)
        EXPECT_EQ(coin->getParent(), nullptr);
    // To the gold counter, where they end.
    EXPECT_LT(last.distance(PlanetOrbitView::goldCounterTarget()), 20.0f);
}

TEST_F(PlanetViewsTest, WalkersRunStandAndJump) {
    int running = 0;
    for (int i = 0; i < 100; ++i) {
        PlanetPeopleView* walker = PlanetPeopleView::create(40.0f);
        centre->addChild(walker);
        EXPECT_FLOAT_EQ(walker->getRotation(), 40.0f);
        running += walker->isRunning();
        if (walker->isRunning()) {
            EXPECT_GE(std::fabs(walker->getSpeed()), 18.0f);
            EXPECT_LE(std::fabs(walker->getSpeed()), 36.0f);
            // Facing the way it runs.
            EXPECT_EQ(walker->getPerson()->isFlippedX(), walker->getSpeed() > 0.0f);
            const float timer = walker->getTimer();
            // The step never exceeds the time left in the phase, so the whole of it is spent
            // running. At -20 degrees per second a step of 0.1 s takes the angle from 40 to 38.
            walker->update(std::min(0.1f, timer));
            EXPECT_NEAR(walker->getAngle(), 40.0f + std::min(0.1f, timer) * walker->getSpeed(), 1e-3f);
            EXPECT_FLOAT_EQ(walker->getRotation(), walker->getAngle());
        }
    }
    // The phase is chosen by chance, so 30 to 70 runners out of 100 pass.
    EXPECT_NEAR(running, 50, 20);

    PlanetPeopleView* walker = PlanetPeopleView::create(0.0f);
    centre->addChild(walker);
    walker->startJump();
    EXPECT_FALSE(walker->isRunning());
    EXPECT_GE(walker->getTimer(), 1.0f);
    EXPECT_LE(walker->getTimer(), 2.0f);
    EXPECT_EQ(walker->getPerson()->getResource(), PeopleView::cachedRes.jump);
    // The length of one play of the jump: the delay per frame times the number of frames.
    const float jump = PeopleView::cachedRes.jump->getDelay() * float(PeopleView::cachedRes.jump->getCount());
    // Only the person's animation is advanced here. The walker's own timer stands still, so the
    // change to the waiting frames comes from the jump ending, not from a new phase.
    for (float t = 0.0f; t < jump + 0.05f; t += 0.01f)
        walker->getPerson()->update(0.01f);
    EXPECT_EQ(walker->getPerson()->getResource(), PeopleView::cachedRes.wait);
    walker->update(walker->getTimer() + 0.01f);  // the phase ends: run or stand again
    EXPECT_LE(walker->getTimer(), 2.0f);
}
