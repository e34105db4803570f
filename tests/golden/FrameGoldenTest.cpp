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
#include "support/ScratchDir.h"

using namespace e2d;

namespace {

struct Difference {
    double meanAbs = 0;        // mean absolute channel difference, 0..255
    double farPixelShare = 0;  // share of pixels with a channel off by more than 24
};

Difference compare(const Image& a, const Image& b) {
    Difference d;
    long far = 0;
    double sum = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x) {
            Color4B p = a.getPixel(x, y), q = b.getPixel(x, y);
            int worst = 0;
            for (auto [u, v] : {std::pair<int, int>{p.r, q.r}, {p.g, q.g}, {p.b, q.b}}) {
                sum += std::abs(u - v);
                worst = std::max(worst, std::abs(u - v));
            }
            if (worst > 24) ++far;
        }
    const double pixels = double(a.getWidth()) * a.getHeight();
    d.meanAbs = sum / (pixels * 3);
    d.farPixelShare = double(far) / pixels;
    return d;
}

RefPtr<Image> load(const std::string& path) {
    auto image = RefPtr<Image>::adopt(new Image());
    if (!image->initWithImageFile(path)) return nullptr;
    return image;
}

}  // namespace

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
        RefPtr<Image> now = load(shot);
        ASSERT_TRUE(now);
        EXPECT_EQ(now->getWidth(), 720);
        EXPECT_EQ(now->getHeight(), 1280);
        if (update) {
            ASSERT_TRUE(FileUtils::getInstance()->renameFile(shot, stored + name) ||
                        now->saveToFile(stored + name));
            continue;
        }
        RefPtr<Image> expected = load(stored + name);
        ASSERT_TRUE(expected) << "no stored picture; run with ORVANE_UPDATE_GOLDEN=1";
        ASSERT_EQ(expected->getWidth(), now->getWidth());
        ASSERT_EQ(expected->getHeight(), now->getHeight());
        Difference d = compare(*now, *expected);
        EXPECT_LT(d.meanAbs, 3.0);
        EXPECT_LT(d.farPixelShare, 0.01);
    }
}
