// The desktop test network behind the real ad library: settings from the extra arguments, loads that
// fill or report no fill after their delay, and the video page with its countdown, close button and
// back key, each ending with exactly the report the game must hear.
#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "Platform/AudioHostServices.h"
#include "desktop/ads/DesktopAdNetwork.h"
#include "desktop/ads/DesktopVideoPage.h"
#include "desktop/audio/RecordingAudio.h"
#include "engine/input/EventKeyboard.h"
#include "engine/scene/Scene.h"
#include "support/HeadlessViewEnv.h"

using orvane::DesktopAdNetwork;
using orvane::DesktopVideoPage;

namespace {

class DesktopNetwork : public AdsFixture {
  protected:
    void SetUp() override {
        AdsFixture::SetUp();
        view = e2d::test::headlessView();
        ASSERT_NE(view, nullptr);
        view->setDesignResolutionSize(720, 1280, e2d::ResolutionPolicy::FIXED_WIDTH);
        e2d::Director::getInstance()->runWithScene(e2d::Scene::create());
        network = std::make_shared<DesktopAdNetwork>();
        HostServices::installAdsController(network);
        writeSetting("testnet.loadSeconds:1\\ntestnet.videoSeconds:3\\ntestnet.nofill.fillPercent:0");
        build({sceneRow("S", 1), sceneRow("Empty", 2)},
              {queueRow(1, 1, 1, "1", "\"subTimeout\": 5"), queueRow(2, 1, 1, "2")},
              {unitRow(1, "video", "\"noFillWait\": 30"), unitRow(2, "nofill", "\"noFillWait\": 30")});
    }
    void TearDown() override {
        network.reset();
        AdsFixture::TearDown();
    }
    // Frames of game time; the clock moves with them as in the game.
    void play(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.1f) {
            e2d::Clock::advance(100);
            frame(0.1f);
        }
    }
    // A shown video of scene S, answered into `result`: 1 rewarded, 0 not, -1 nothing yet.
    DesktopVideoPage* showScene(int& result) {
        // As the video prompt does: a fresh loading thread, whose first step the test waits for.
        controller()->cancelAdsSceneLoading("S");
        controller()->loadAdsScene("S", true);
        started(controller()->getQueue(1));
        play(1.5f);
        EXPECT_TRUE(controller()->isAdsSceneReady("S", 0));
        controller()->showAdsScene(
            "S", "", [&result](AdsUnit* unit, bool rewarded) { result = unit ? int(rewarded) : -2; });
        return network->getShowingPage();
    }
    void tapWindow(const e2d::Vec2& design) {
        const e2d::Rect vp = view->getViewportRect();
        const float x = vp.origin.x + design.x * view->getScaleX();
        const float y = view->getFrameSize().height - (vp.origin.y + design.y * view->getScaleY());
        view->handleTouchBegin(0, x, y);
        view->handleTouchEnd(0, x, y);
    }

    e2d::HeadlessView* view = nullptr;
    std::shared_ptr<DesktopAdNetwork> network;
};

}  // namespace

TEST_F(DesktopNetwork, SettingsComeFromTheExtraArgumentsAPlacementsOwnFirst) {
    const auto video = network->settingsFor("video");
    EXPECT_FLOAT_EQ(video.loadSeconds, 1.0f);
    EXPECT_FLOAT_EQ(video.videoSeconds, 3.0f);
    EXPECT_EQ(video.fillPercent, 100);
    EXPECT_EQ(network->settingsFor("nofill").fillPercent, 0);
    writeSetting("testnet.fillPercent:250\\ntestnet.loadSeconds:soon");
    controller()->reloadStaticInfos();
    EXPECT_EQ(network->settingsFor("video").fillPercent, 100);
    EXPECT_FLOAT_EQ(network->settingsFor("video").loadSeconds, 2.0f);
    network->setOverride(DesktopAdNetwork::Settings{0.5f, 40, 7.0f});
    EXPECT_EQ(network->settingsFor("video").fillPercent, 40);
}

TEST_F(DesktopNetwork, LoadsFillOrReportNoFillAfterTheirDelay) {
    controller()->loadAdsScene("S", true);
    controller()->loadAdsScene("Empty", true);
    started(controller()->getQueue(1));
    started(controller()->getQueue(2));
    play(0.5f);
    EXPECT_TRUE(network->isLoading("video"));
    EXPECT_FALSE(controller()->isAdsSceneReady("S", 0));
    play(1.0f);
    EXPECT_TRUE(controller()->isAdsSceneReady("S", 0));
    EXPECT_FALSE(controller()->isAdsSceneReady("Empty", 0));
    EXPECT_TRUE(controller()->getAdsUnit(200)->isInNoFill());
    EXPECT_EQ(logged("Unit2 -> Load Fail by No Fill").size(), 1u);
    // A destroyed placement forgets its load.
    network->loadAds(1, 1, "other");
    network->destroyAds(1, 1, "other");
    play(1.5f);
    EXPECT_FALSE(network->isAdsReady(1, 1, "other"));
    // A network the desktop does not have never loads.
    network->loadAds(7, 1, "video");
    EXPECT_FALSE(network->isAdsReady(7, 1, "video"));
}

TEST_F(DesktopNetwork, AVideoWatchedToTheEndEarnsItsRewardWhenClosed) {
    auto music = std::make_shared<RecordingAudioMusic>();
    auto effects = std::make_shared<RecordingAudioEffect>();
    AudioHostServices::installMusic(music);
    AudioHostServices::installEffect(effects);
    int result = -1;
    DesktopVideoPage* page = showScene(result);
    ASSERT_NE(page, nullptr);
    // The game is silent while the video plays.
    EXPECT_EQ(music->calls(), (std::vector<std::string>{"pauseAllMusic"}));
    EXPECT_EQ(effects->calls(), (std::vector<std::string>{"pauseAllEffect"}));
    EXPECT_EQ(page->getParent(), e2d::Director::getInstance()->getRunningScene());
    // Touches anywhere but on the close button do nothing.
    tapWindow(e2d::Vec2(360, 640));
    play(3.2f);
    EXPECT_TRUE(page->isRewardEarned());
    EXPECT_EQ(result, -1);
    tapWindow(page->getCloseButtonWorldPosition());
    EXPECT_EQ(network->getShowingPage(), nullptr);
    play(0.2f);
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(controller()->getAdsUnit(100)->isShown());
    EXPECT_EQ(logged("Ads_Video_Show: Unit1 at S").size(), 1u);
    EXPECT_EQ(music->calls(), (std::vector<std::string>{"pauseAllMusic", "resumeAllMusic"}));
    EXPECT_EQ(effects->calls(), (std::vector<std::string>{"pauseAllEffect", "resumeAllEffect"}));
    AudioHostServices::installMusic(nullptr);
    AudioHostServices::installEffect(nullptr);
}

TEST_F(DesktopNetwork, AVideoClosedEarlyOrByTheBackKeyEarnsNothing) {
    int result = -1;
    DesktopVideoPage* page = showScene(result);
    ASSERT_NE(page, nullptr);
    play(1.0f);
    tapWindow(page->getCloseButtonWorldPosition());
    play(0.2f);
    EXPECT_EQ(result, 0);

    result = -1;
    page = showScene(result);
    ASSERT_NE(page, nullptr);
    view->handleKey(int(e2d::EventKeyboard::KeyCode::KEY_BACK), true);
    view->handleKey(int(e2d::EventKeyboard::KeyCode::KEY_BACK), false);
    play(0.2f);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(network->getShowingPage(), nullptr);
}

TEST_F(DesktopNetwork, AVideoThatGoesWithItsSceneOrIsClosedByTheGameStillReports) {
    int result = -1;
    ASSERT_NE(showScene(result), nullptr);
    controller()->closeAdsUnit(controller()->getAdsUnit(100));
    play(0.2f);
    EXPECT_EQ(result, 0);

    result = -1;
    ASSERT_NE(showScene(result), nullptr);
    play(3.5f);
    e2d::Director::getInstance()->replaceScene(e2d::Scene::create());
    play(0.3f);
    EXPECT_EQ(result, 1);
    // Nothing loaded: the show is answered at once as closed without reward.
    network->showAds(1, 1, 100, "video");
    play(0.2f);
    EXPECT_EQ(network->getShowingPage(), nullptr);
}
