// The home planet and the landing view as the game draws them, in the play scene run frame by frame
// (texture loads finishing on fixed frames, so that the pictures do not depend on the machine's
// load), compared with stored pictures within a tolerance. ORVANE_UPDATE_GOLDEN=1 writes the pictures
// instead. The play scene keeps its last back light for the process, so each picture is made by its
// test in a process of its own, as ctest runs them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "support/GoldenCompare.h"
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

class PlanetGolden : public PlanetFixture {
  protected:
    // Planet 1001 colonised (12 people, coins and refugees waiting, a chest due) and 1002 found; the
    // game opens on the planet list, standing on `landing`, and runs until it has settled.
    void expectPlanetList(int32_t landing, const std::string& name,
                          const std::function<void()>& settled = {}) {
        colonise(1001, 12);
        planet(1001)->_reward_index = 1;
        planet(1001)->goldProduction = 20;
        planet(1001)->refugee = 3;
        planet(1002)->doColonize(3);
        standOn(landing);
        startScene();
        ASSERT_TRUE(waitForPlanet());
        seconds(4.0f);
        if (settled) settled();
        RefPtr<Image> shot = screenshot();
        expectLooksAsStored(shot.get(), name);
    }
};

}  // namespace

TEST_F(PlanetGolden, ColonisedPlanetLooksAsStored) {
    expectPlanetList(1001, "planet_colonised.png");
}

TEST_F(PlanetGolden, FoundPlanetLooksAsStored) {
    expectPlanetList(1002, "planet_found.png");
}

// The swipe hint of the tutorial beside the planet, and the star page open over the information box:
// the hint's bubble stays inside the screen and the box does not show through the page.
TEST_F(PlanetGolden, TutorialHintAndStarPageLookAsStored) {
    user()->setGuide(4);
    expectPlanetList(1001, "planet_hint_star_page.png", [this] {
        ASSERT_NE(layer()->getStarPage(), nullptr);
        layer()->getStarPage()->setVisible(true);
    });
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

// People landing on a colony: the people box with its gain, the star plate over it turned earned.
TEST_F(LandingGolden, PeopleAddedAndAStarEarnedLookAsStored) {
    colonise(1001, 20);
    planet(1001)->_people_colonize = 3;
    manage()->refreahLastLaunch();
    startScene();
    frame();
    standOn(1001);
    FlyingData::getInstance()->setPeopleOnFlight(10);
    GamePlayScene::instance->viewLayerRocketLand();
    ASSERT_TRUE(waitForPlanet());
    // The zoom and the rocket's arrival, the box's gain, the plate filled and turned.
    seconds(1.6f + 3.04f + 0.4f + 2.3f);
    ASSERT_EQ(planet(1001)->_reward_index, 1);
    RefPtr<Image> shot = screenshot();
    expectLooksAsStored(shot.get(), "planet_landing_people.png");
}
