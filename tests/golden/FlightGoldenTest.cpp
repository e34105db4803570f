// The launch and flight screens as the game draws them, compared with stored pictures within a
// tolerance: the launch panel, an open timing window, a rocket blowing up among its debris and the
// died panel. The flight runs frame by frame without filling pixels until the frame of each picture.
// ORVANE_UPDATE_GOLDEN=1 writes the pictures instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/render/Image.h"
#include "support/GoldenCompare.h"
#include "unit/flight/FlightSceneFixture.h"

namespace {

const std::string kStored = std::string(ORVANE_SOURCE_DIR) + "/tests/golden/images/";

class FlightGolden : public FlightSceneFixture {
  protected:
    // Two frames drawn in full (the planet meter shows what its view drew the frame before), the
    // second read back and compared with (or stored as) the named picture.
    void expectLooksAsStored(const std::string& name) {
        SCOPED_TRACE(name);
        glDisable(GL_SCISSOR_TEST);
        frames(2);
        e2d::RefPtr<e2d::Image> now = view->readFrame();
        if (now) now->release();
        glEnable(GL_SCISSOR_TEST);
        ASSERT_TRUE(now);
        if (std::getenv("ORVANE_UPDATE_GOLDEN")) {
            ASSERT_TRUE(now->saveToFile(kStored + name));
            return;
        }
        e2d::RefPtr<e2d::Image> expected = e2d::test::loadImage(kStored + name);
        ASSERT_TRUE(expected) << "no stored picture; run with ORVANE_UPDATE_GOLDEN=1";
        ASSERT_EQ(expected->getWidth(), now->getWidth());
        ASSERT_EQ(expected->getHeight(), now->getHeight());
        const e2d::test::Difference d = e2d::test::compare(*now, *expected);
        std::printf("difference %s: mean %.3f far %.4f\n", name.c_str(), d.meanAbs, d.farPixelShare);
        EXPECT_LT(d.meanAbs, 4.0);
        EXPECT_LT(d.farPixelShare, 0.03);
    }
};

TEST_F(FlightGolden, LaunchPanelWindowExplosionAndDiedPanelLookAsStored) {
    setUpVeteran(3);
    startPlay();
    GamePlayScene::instance->viewLayerRocketLaunch();
    waitForPanel();
    runFor(0.5f);
    expectLooksAsStored("flight_launch_panel.png");

    tapToLaunch();
    ASSERT_TRUE(runUntil(
        [] { return RocketPushSwitch::instance && RocketPushSwitch::instance->getProgress() >= 0.6f; },
        7.0f));
    expectLooksAsStored("flight_window.png");

    // The window runs out: every part blows up and the people are thrown out.
    ASSERT_TRUE(runUntil([] { return RocketHead::instance->isExploded(); }, 3.0f));
    runFor(0.9f);
    expectLooksAsStored("flight_explosion.png");

    ASSERT_TRUE(runUntil([] { return RocketLaunchFly::instance->isDiedShown(); }, 4.0f));
    runFor(1.2f);
    expectLooksAsStored("flight_died_panel.png");
}

}  // namespace
