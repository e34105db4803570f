// The home planet and the landing view as the game draws them, compared with stored pictures within
// a tolerance. The planet layer runs through the real command line on a prepared data folder; the
// landing, which only a flight reaches, runs in the play scene frame by frame. ORVANE_UPDATE_GOLDEN=1
// writes the pictures instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Frame/AppDelegate.h"
#include "Platform/DesktopDeviceCode.h"
#include "desktop/Runner.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"
#include "support/GameRun.h"
#include "support/GoldenCompare.h"
#include "support/ScratchDir.h"
#include "unit/planet/PlanetFixture.h"

using namespace e2d;

namespace {

const std::string kStored = std::string(ORVANE_SOURCE_DIR) + "/tests/golden/images/";

// Compares with the stored picture of that name, or stores it when asked to.
void expectLooksAsStored(Image* now, const std::string& name) {
    SCOPED_TRACE(name);
    ASSERT_NE(now, nullptr);
    if (std::getenv("ORVANE_UPDATE_GOLDEN")) {
        ASSERT_TRUE(now->saveToFile(kStored + name));
        return;
    }
    RefPtr<Image> expected = test::loadImage(kStored + name);
    ASSERT_TRUE(expected) << "no stored picture; run with ORVANE_UPDATE_GOLDEN=1";
    ASSERT_EQ(expected->getWidth(), now->getWidth());
    ASSERT_EQ(expected->getHeight(), now->getHeight());
    const test::Difference d = test::compare(*now, *expected);
    std::printf("difference %s: mean %.3f far %.4f\n", name.c_str(), d.meanAbs, d.farPixelShare);
    EXPECT_LT(d.meanAbs, 4.0);
    EXPECT_LT(d.farPixelShare, 0.03);
}

class LandingGolden : public PlanetFixture {};

// A player with planet 1001 colonised (12 people, coins and refugees waiting, a chest due) and 1002
// found, standing on `landing`; the game's first screen is then the planet list.
void preparePlayer(const std::string& dataDir, int landing) {
    ASSERT_TRUE(gamerun::writeSave(dataDir, "UserProperty",
                                   R"({"gold": 5000, "diamond": 10, "guide": 8, "last_launch_day": 19675})"));
    ASSERT_TRUE(
        gamerun::writeSave(dataDir, "PlanetManage", R"({"landingPlanet": )" + std::to_string(landing) + R"(,
        "planets": [
          {"id": 1001, "people": 12, "refugee": 3, "goldProduction": 20, "productionTime": 1700000000,
           "people_productionTime": 1700000000, "colonize": {"have": 8, "need": 8, "completed": 1},
           "_people_colonize": 8, "_reward_index": 1},
          {"id": 1002, "colonize": {"have": 3, "need": 9, "completed": 0}}],
        "refugeeLastTime": 1700000000})"));
}

void expectPlanetScreen(int landing, const std::string& name) {
    ScratchDir scratch;
    const std::string data = scratch.path() + "data/";
    preparePlayer(data, landing);
    const std::string shot = scratch.path() + "planet.png";
    ASSERT_EQ(gamerun::runGame({"--headless", "--seed", "7", "--now", "1700000000", "--data-dir", data,
                                "--seconds", "6", "--screenshot", "5.5:" + shot}),
              0);
    RefPtr<Image> now = test::loadImage(shot);
    expectLooksAsStored(now.get(), name);
}

}  // namespace

TEST(PlanetGolden, ColonisedPlanetLooksAsStored) {
    expectPlanetScreen(1001, "planet_colonised.png");
}

TEST(PlanetGolden, FoundPlanetLooksAsStored) {
    expectPlanetScreen(1002, "planet_found.png");
}

TEST_F(LandingGolden, ColonisationMomentLooksAsStored) {
    colonise(1001, 10);
    planet(1003)->doColonize(2);
    manage()->refreahLastLaunch();
    standOn(1003);
    FlyingData::getInstance()->setPeopleOnFlight(planet(1003)->colonize.need);
    startScene();
    frame();
    GamePlayScene::instance->viewLayerRocketLand();
    ASSERT_TRUE(waitForPlanet());
    // The zoom, the rocket's arrival, the colonise box, then the celebration a second on.
    seconds(1.6f + 3.04f + 1.62f + 1.0f);
    ASSERT_TRUE(planet(1003)->isColonized());
    RefPtr<Image> shot = screenshot();
    expectLooksAsStored(shot.get(), "planet_landing_colonised.png");
}
