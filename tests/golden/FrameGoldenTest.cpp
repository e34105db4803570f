// The start-up and play scenes as the game shows them, run headless through the real command line and
// compared with stored pictures within a tolerance (texture loading runs on its own thread, so a fade
// may start a frame earlier or later). ORVANE_UPDATE_GOLDEN=1 writes the pictures instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Frame/AppDelegate.h"
#include "desktop/Runner.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"
#include "support/GoldenCompare.h"
#include "support/ScratchDir.h"

using namespace e2d;

using test::compare;
using test::Difference;

TEST(FrameGolden, StartUpAndPlayScenesLookAsStored) {
    static AppDelegate app;
    orvane::setGameApplication(&app);
    ScratchDir scratch;
    const std::string start = scratch.path() + "start.png", play = scratch.path() + "play.png";
    std::vector<std::string> args = {"orvane",       "--headless",
                                     "--seed",       "7",
                                     "--seconds",    "6",
                                     "--data-dir",   scratch.path() + "data",
                                     "--screenshot", "0.3:" + start,
                                     "--screenshot", "5:" + play};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    ASSERT_EQ(orvane::runMain(int(argv.size()), argv.data()), 0);

    const std::string stored = std::string(ORVANE_SOURCE_DIR) + "/tests/golden/images/";
    const bool update = std::getenv("ORVANE_UPDATE_GOLDEN") != nullptr;
    for (const auto& [shot, name] :
         {std::pair<std::string, std::string>{start, "start.png"}, {play, "play.png"}}) {
        SCOPED_TRACE(name);
        RefPtr<Image> now = test::loadImage(shot);
        ASSERT_TRUE(now);
        EXPECT_EQ(now->getWidth(), 720);
        EXPECT_EQ(now->getHeight(), 1280);
        if (update) {
            ASSERT_TRUE(FileUtils::getInstance()->renameFile(shot, stored + name) ||
                        now->saveToFile(stored + name));
            continue;
        }
        RefPtr<Image> expected = test::loadImage(stored + name);
        ASSERT_TRUE(expected) << "no stored picture; run with ORVANE_UPDATE_GOLDEN=1";
        ASSERT_EQ(expected->getWidth(), now->getWidth());
        ASSERT_EQ(expected->getHeight(), now->getHeight());
        Difference d = compare(*now, *expected);
        EXPECT_LT(d.meanAbs, 3.0);
        EXPECT_LT(d.farPixelShare, 0.01);
    }
}
