// Every popup page as the game draws it, opened by the page scene through the real command line on a
// player with gold and a few diamonds, and compared with a stored picture within a tolerance.
// ORVANE_UPDATE_GOLDEN=1 writes the pictures instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/render/Image.h"
#include "support/GameRun.h"
#include "support/GoldenCompare.h"
#include "support/ScratchDir.h"

using namespace e2d;

namespace {

const std::string kStored = std::string(ORVANE_SOURCE_DIR) + "/tests/golden/images/";

class PagesGolden : public ::testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(PagesGolden, PageLooksAsStored) {
    const std::string name = GetParam();
    ScratchDir scratch;
    const std::string data = scratch.path() + "data/";
    // Three sign-ins, the rate reward still to take, a diamond rocket's worth of pieces on its way.
    ASSERT_TRUE(gamerun::writeSave(data, "UserProperty",
                                   R"({"gold": 25000, "diamond": 12, "guide": 8, "signDayPassed": 3,
                                       "last_launch_day": 19675})"));
    const std::string shot = scratch.path() + "page.png";
    ASSERT_EQ(
        gamerun::runGame({"--headless", "--seed", "7", "--now", "1700000000", "--data-dir", data, "--scene",
                          "pages:" + name, "--seconds", "2.2", "--screenshot", "2.0:" + shot}),
        0);
    RefPtr<Image> now = test::loadImage(shot);
    ASSERT_TRUE(now);
    const std::string stored = kStored + "page_" + name + ".png";
    if (std::getenv("ORVANE_UPDATE_GOLDEN")) {
        ASSERT_TRUE(now->saveToFile(stored));
        return;
    }
    RefPtr<Image> expected = test::loadImage(stored);
    ASSERT_TRUE(expected) << "no stored picture; run with ORVANE_UPDATE_GOLDEN=1";
    ASSERT_EQ(expected->getWidth(), now->getWidth());
    ASSERT_EQ(expected->getHeight(), now->getHeight());
    const test::Difference d = test::compare(*now, *expected);
    std::printf("difference page_%s.png: mean %.3f far %.4f\n", name.c_str(), d.meanAbs, d.farPixelShare);
    EXPECT_LT(d.meanAbs, 3.0);
    EXPECT_LT(d.farPixelShare, 0.02);
}

INSTANTIATE_TEST_SUITE_P(EveryPage, PagesGolden,
                         ::testing::Values("chest", "wheel", "daily", "offline", "double", "autorescue",
                                           "seats", "rescue", "rockets", "satellites", "shop", "coins",
                                           "options", "comment"),
                         [](const ::testing::TestParamInfo<const char*>& page) {
                             return std::string(page.param);
                         });
