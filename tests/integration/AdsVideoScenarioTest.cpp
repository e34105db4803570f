// A rewarded video on the desktop test network, played as a person plays it: the ads page asks for
// the chest's video, the full-screen test video runs with its countdown, and a tap on its close button
// ends it, once after the countdown (the reward is earned) and once before (it is not).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"
#include "support/OrvaneProcess.h"
#include "support/TempFolder.h"

using namespace e2d;

namespace {

class AdsVideoScenario : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(access(orvane::test::orvaneBinary().c_str(), X_OK), 0) << "build the orvane program first";
        dir = test::makeTempFolder("ads_video_");
        auto* files = FileUtils::getInstance();
        // The data folder's copy of the ad setting wins over the packaged one: a quick, always
        // filling network with a four-second video.
        const std::string packaged = files->getStringFromFile("res/ads/ads_setting.json");
        ASSERT_FALSE(packaged.empty());
        std::string setting = packaged;
        const std::string key = "\"extraArgs\": \"";
        const size_t at = setting.find(key);
        ASSERT_NE(at, std::string::npos);
        setting.insert(at + key.size(),
                       "testnet.loadSeconds:1\\ntestnet.fillPercent:100\\ntestnet.videoSeconds:4\\n");
        ASSERT_TRUE(files->createDirectory(dir + "/data/Data/res/ads"));
        ASSERT_TRUE(files->writeStringToFile(setting, dir + "/data/Data/res/ads/ads_setting.json"));
    }
    void TearDown() override { test::removeTempFolderUnlessFailed(dir); }

    // Plays the chest's video and taps its close button at `closeAt` game seconds.
    orvane::test::OrvaneResult play(double closeAt) {
        const std::string input = dir + "/input.txt";
        FileUtils::getInstance()->writeStringToFile(std::to_string(closeAt) + " tap 648 72\n", input);
        return orvane::test::runOrvane("--headless --seed 5 --scene ads:OpenChest --seconds 8 --data-dir " +
                                       dir + "/data --input " + input + " --screenshot 3:" + dir +
                                       "/video.png --screenshot 7.5:" + dir + "/after.png");
    }

    // How many of the test card's bar colours the picture shows along one line across its bars.
    int barColoursOnScreen(const std::string& file) {
        Image img;
        if (!img.initWithImageFile(file)) return -1;
        std::set<uint32_t> seen;
        const int y = int(img.getHeight() * 0.38);
        for (int x = 0; x < img.getWidth(); x += 8) {
            const Color4B c = img.getPixel(x, y);
            for (const Color4B bar :
                 {Color4B(192, 192, 0, 255), Color4B(0, 192, 192, 255), Color4B(0, 192, 0, 255),
                  Color4B(192, 0, 192, 255), Color4B(192, 0, 0, 255), Color4B(0, 0, 192, 255)})
                if (std::abs(c.r - bar.r) < 12 && std::abs(c.g - bar.g) < 12 && std::abs(c.b - bar.b) < 12)
                    seen.insert(uint32_t(bar.r) << 16 | uint32_t(bar.g) << 8 | bar.b);
        }
        return int(seen.size());
    }

    std::string dir;
};

}  // namespace

TEST_F(AdsVideoScenario, AVideoWatchedToTheEndEarnsTheReward) {
    const auto r = play(6.5);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Ads_Video_Show: TestVideoA at OpenChest by status page"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("test network: the video closed with its reward"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("ads page: OpenChest: watched to the end, reward earned (TestVideoA)"),
              std::string::npos)
        << r.output;
    // The video was on screen at 3 s and is gone at 7.5 s.
    EXPECT_EQ(barColoursOnScreen(dir + "/video.png"), 6);
    EXPECT_EQ(barColoursOnScreen(dir + "/after.png"), 0);
}

TEST_F(AdsVideoScenario, AVideoClosedEarlyEarnsNothing) {
    const auto r = play(2.5);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("test network: the video closed early, without reward"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("ads page: OpenChest: closed early, no reward (TestVideoA)"), std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("reward earned"), std::string::npos) << r.output;
    EXPECT_EQ(barColoursOnScreen(dir + "/video.png"), 0);
}
