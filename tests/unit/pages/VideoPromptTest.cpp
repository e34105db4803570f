// The rewarded-video prompt against the real ad mediation and a scripted ad network: a video ready at
// once, one that comes after a wait, one that never comes, one closed early, an unknown ad scene, and
// the pieces every completed video gives before the page's own reward.
#include <functional>
#include "Ads/AdsGroupController.h"
#include "Ads/AdsGroupPlatformTool.h"

#include "Pages/AutoRescuePage.h"
#include "Pages/ChestPage.h"
#include "Pages/DoubleOutputPage.h"
#include "Pages/IncreaseSeatPage.h"
#include "Pages/OfflineIncomePage.h"
#include "Pages/RescuePage.h"
#include "Pages/ShopPage.h"
#include "Pages/TurntablePage.h"
#include "Pages/WaitingNode.h"
#include "PagesFixture.h"
#include "Platform/PlatformBridge.h"
#include "Text/TextIds.h"
#include "UI/ItemButtonLight.h"
#include "UI/ItemButtonLightScale.h"
#include "unit/ads/AdsFixture.h"

namespace {

// Puts a scripted ad network under the real ad controller. A test decides when a video is ready
// with fill and how it ends with close, then reads from the same object what the controller asked
// for.
class VideoPromptTest : public PagesFixture {
  protected:
    void SetUp() override {
        PagesFixture::SetUp();
        // A controller left from earlier goes first, so the one started below finds the scripted
        // host already installed.
        AdsGroupController::destroyInstance();
        ads = std::make_shared<ScriptedAdsHost>();
        HostServices::installAdsController(ads);
        HostServices::installPlatformBridge(std::make_shared<FrameBridgeHost>());
        // The packaged ad tables, started as the host's initNative starts them.
        AdsGroupPlatformTool::getInstance()->init();
        frames(1);
    }
    void TearDown() override {
        // The reverse of the set-up: the controller goes while its host is still installed, and
        // the base fixture is torn down last.
        AdsGroupController::destroyInstance();
        HostServices::installAdsController(nullptr);
        HostServices::installPlatformBridge(nullptr);
        PlatformBridge::removeAllPlatformCallbacks();
        PlatformBridge::queryNativeEvent();
        PagesFixture::TearDown();
    }

    // The unit id of the last ad shown, as the network was told.
    int shownUnit() {
        // Runs through the entire log and keeps the latest match. rfind with position 0 tests
        // whether the text starts with the name.
        std::string last;
        for (const auto& call : ads->calls())
            if (call.rfind("showAds(", 0) == 0) last = call;
        // No video shown yet; -1 stands for "no unit".
        if (last.empty()) return -1;
        // "showAds(platform,type,unit,placement)"
        size_t a = last.find(',');
        // The first comma ends the platform and the second the type, so the unit starts one past
        // the second. For "showAds(1,2,34,x)" the substring is "34,x)", and stoi stops at the
        // comma and returns 34.
        a = last.find(',', a + 1);
        return std::stoi(last.substr(a + 1));
    }
    // A total since the set-up, not since the last look, so a test with several videos has to
    // compare against an earlier value.
    int shows() { return int(ads->calls("showAds").size()); }
    // Overlays at z 999 on the running scene (the network tip).
    int tips() const {
        int n = 0;
        for (e2d::Node* child : scene->getChildren())
            if (child->getLocalZOrder() == 999) ++n;
        return n;
    }

    // Shared with HostServices: the test keeps its own handle to script the network and read its
    // log.
    std::shared_ptr<ScriptedAdsHost> ads;
};

}  // namespace

TEST_F(VideoPromptTest, AReadyVideoShowsAtOnceAndItsRewardFollowsThePieces) {
    // Filled before the page opens, with two frames for the controller to take notice, so the
    // video is ready when the button is tapped.
    ads->fill("test-video-a");
    frames(2);
    ChestPage* page = open<ChestPage>();
    ASSERT_NE(page, nullptr);
    e2d::RefPtr<ChestPage> keep(page);
    RocketData* sparrow = RocketManageData::getInstance()->getRocketData(1001);
    RocketData* pioneer = RocketManageData::getInstance()->getRocketData(1007);
    SatelliteData* beacon = SatelliteManageData::getInstance()->getSatelliteData(2001);
    // Kept as plain numbers, because the managers that hand out these records are destroyed before
    // the comparison.
    const int64_t sparrowBefore = sparrow->getCollector().have;
    const int64_t beaconBefore = beacon->getCollector().have;

    tap(page->getVideoButton());
    // Two names are reported for one tap: the button event carries the ad scene, "OpenChest", and
    // the ask event carries "Open".
    EXPECT_EQ(lastEvent("ads_video_button").params.at("button"), "OpenChest");
    EXPECT_EQ(lastEvent("ads_video_ask").params.at("Video"), "Open");
    ASSERT_NE(WaitingNode::getCurrent(), nullptr);
    EXPECT_FALSE(WaitingNode::getCurrent()->isPolling()) << "ready at once: no polling";
    EXPECT_EQ(shows(), 1);
    EXPECT_EQ(WaitingNode::getCurrent()->getLocalZOrder(), WaitingNode::kZOrder);
    // While the video plays, nothing under the prompt takes a touch.
    tap(page->getCloseButton());
    EXPECT_FALSE(page->isPagingOut());

    // The unit comes from the recorded show call, so the close answers the ad that was really
    // shown. The flag true means the video was watched to its end.
    ads->close(shownUnit(), true);
    frames(2);
    EXPECT_EQ(WaitingNode::getCurrent(), nullptr);
    EXPECT_EQ(events("ads_video_finish"), 1);
    EXPECT_TRUE(page->isOpened()) << "the chest opens for the video";
    // Every unfinished video rocket and video satellite got its piece, saved.
    RocketManageData::destroyInstance();
    SatelliteManageData::destroyInstance();
    // The managers were dropped above, so these counts come from saved data. Rocket 1001 is
    // compared with its earlier count, while 1004 is expected to hold exactly one piece and so
    // must have started with none.
    EXPECT_EQ(RocketManageData::getInstance()->getRocketData(1001)->getCollector().have, sparrowBefore + 1);
    EXPECT_EQ(RocketManageData::getInstance()->getRocketData(1004)->getCollector().have, 1);
    EXPECT_EQ(SatelliteManageData::getInstance()->getSatelliteData(2001)->getCollector().have,
              beaconBefore + 1);
    (void)pioneer;
}

TEST_F(VideoPromptTest, AVideoThatComesAfterFiveSecondsShowsAtTheNextPoll) {
    IncreaseSeatPage* page = open<IncreaseSeatPage>();
    ASSERT_NE(page, nullptr);
    e2d::RefPtr<IncreaseSeatPage> keep(page);
    // Nothing has been filled, so the prompt has to start polling instead of showing a video.
    tap(page->getVideoButton());
    WaitingNode* waiting = WaitingNode::getCurrent();
    ASSERT_NE(waiting, nullptr);
    EXPECT_TRUE(waiting->isPolling());
    EXPECT_EQ(shows(), 0);
    seconds(5.0f);
    EXPECT_EQ(shows(), 0);
    // Five of the sixty seconds are used, which leaves 55; the tolerance allows for time moving in
    // whole frames.
    EXPECT_NEAR(waiting->getTimeLeft(), 55.0f, 0.15f);
    ads->fill("test-video-a");
    // Filling alone shows nothing; the next poll has to find the video, and a quarter of a second
    // must be enough for one to come round.
    seconds(0.25f);
    EXPECT_EQ(shows(), 1);
    EXPECT_FALSE(waiting->isPolling());

    ads->close(shownUnit(), true);
    frames(2);
    // Two frames after the reward the page may be sliding out or already detached, and either will
    // do. The reference held above keeps the pointer valid in both cases.
    EXPECT_EQ(page->getParent() == nullptr || page->isPagingOut(), true);
    EXPECT_EQ(PlanetManageData::getInstance()->getCurrentPlanet()->getAdsSeats(), PlanetData::kAdsSeats);
}

TEST_F(VideoPromptTest, NoVideoInSixtySecondsShowsTheNetworkTipAndGivesNothing) {
    IncreaseSeatPage* page = open<IncreaseSeatPage>();
    ASSERT_NE(page, nullptr);
    host->netType = false;
    tap(page->getVideoButton());
    ASSERT_NE(WaitingNode::getCurrent(), nullptr);
    // The two waits bracket the limit: at 59.5 s the prompt is still up without a tip, and at 60.5
    // s it has gone and the tip is there.
    seconds(59.5f);
    EXPECT_NE(WaitingNode::getCurrent(), nullptr);
    EXPECT_EQ(tips(), 0);
    seconds(1.0f);
    EXPECT_EQ(WaitingNode::getCurrent(), nullptr);
    ASSERT_EQ(tips(), 1);
    EXPECT_NE(labelSaying(scene, textOf(text_id::kAdsFailOff)), nullptr);
    // The tip holds the screen for about 3.2 s, then lets go.
    tap(page->getDiamondButton());
    // Leaves about 0.2 s to spare after the tip's own time.
    seconds(3.4f);
    EXPECT_EQ(tips(), 0);
    EXPECT_EQ(events("ads_video_finish"), 0);
    EXPECT_EQ(PlanetManageData::getInstance()->getCurrentPlanet()->getAdsSeats(), 0);
    EXPECT_EQ(shows(), 0);
}

TEST_F(VideoPromptTest, AVideoClosedEarlyGivesNoRewardAndNoPieces) {
    ads->fill("test-video-a");
    frames(2);
    // Rocket 1001 is one that gains a piece when a video is watched to its end, so an unchanged
    // count here means that step was not reached.
    const int64_t before = RocketManageData::getInstance()->getRocketData(1001)->getCollector().have;
    IncreaseSeatPage* page = open<IncreaseSeatPage>();
    ASSERT_NE(page, nullptr);
    tap(page->getVideoButton());
    ASSERT_EQ(shows(), 1);
    // The flag false means closed before the end. The prompt still goes away, but there is no
    // finish event, seat or piece, and the page stays open.
    ads->close(shownUnit(), false);
    frames(2);
    EXPECT_EQ(WaitingNode::getCurrent(), nullptr);
    EXPECT_EQ(events("ads_video_finish"), 0);
    EXPECT_EQ(PlanetManageData::getInstance()->getCurrentPlanet()->getAdsSeats(), 0);
    EXPECT_EQ(RocketManageData::getInstance()->getRocketData(1001)->getCollector().have, before);
    EXPECT_FALSE(page->isPagingOut());
}

TEST_F(VideoPromptTest, AnUnknownAdSceneClosesThePromptAtOnceWithoutAnything) {
    int rewarded = 0;
    // Called without a page, so the counter in the callback is the one place where a reward could
    // show.
    WaitingNode::showAds("No Such Scene", [&rewarded] { ++rewarded; });
    // Checked with no frame in between: the prompt has to be gone by the time showAds returns. The
    // button event is logged all the same.
    EXPECT_EQ(WaitingNode::getCurrent(), nullptr);
    EXPECT_EQ(events("ads_video_button"), 1);
    // Time for a late tip or a delayed callback to turn up before both are ruled out.
    seconds(1.0f);
    EXPECT_EQ(rewarded, 0);
    EXPECT_EQ(tips(), 0);
    EXPECT_EQ(shows(), 0);
}

TEST_F(VideoPromptTest, EveryVideoButtonAsksForItsOwnAdSceneAndItsVideoGivesThatPagesReward) {
    user()->finishSignToday();  // no sign-in page follows the offline income
    PlanetData* home = PlanetManageData::getInstance()->getCurrentPlanet();
    ASSERT_NE(home, nullptr);
    // The scene name does double duty: it is looked up in the ad configuration and expected in the
    // button event.
    struct Case {
        const char* scene;
        // Opens the page as a player reaches its video button; returns the button.
        std::function<e2d::Node*()> open;
        // Asked twice, before and after the video ends. It has to be false the first time, so a
        // case must not use a condition that opening its page already meets.
        std::function<bool()> rewarded;
    };
    // The lambdas capture these two by reference: open fills them in, and rewarded reads them
    // later for the same case. They are declared ahead of the table for that reason.
    PageBase* page = nullptr;
    int64_t diamonds = 0;
    const Case cases[] = {
        {"OpenChest",
         [&]() -> e2d::Node* {
             auto* p = open<ChestPage>();
             page = p;
             return p->getVideoButton();
         },
         [&] { return static_cast<ChestPage*>(page)->isOpened(); }},
        {"OpenTurntable",
         [&]() -> e2d::Node* {
             auto* p = open<TurntablePage>();
             page = p;
             tap(p->getPointer());  // the free spin first
             // The free spin must be over before the pointer leads to a video, and 13.3 s covers
             // it. The reward check then expects two spins, the free one and the one from the
             // video.
             seconds(10.1f + 3.2f);
             return p->getPointer();
         },
         [&] { return static_cast<TurntablePage*>(page)->getSpinsMade() == 2; }},
        {"ReceiveDouble",
         [&]() -> e2d::Node* {
             // Set before the page opens. The plain offer is 100 gold, so the doubled one
             // collected after the video is 200.
             home->goldProduction = 100;
             auto* p = open<OfflineIncomePage>();
             page = p;
             return p->getVideoButton();
         },
         [&] { return static_cast<OfflineIncomePage*>(page)->getCollectedGold() == 200; }},
        {"DoubleTime",
         [&]() -> e2d::Node* {
             auto* p = open<DoubleOutputPage>();
             page = p;
             return p->getVideoButton();
         },
         [] { return !PlanetManageData::getInstance()->getRestMultipleTime().empty(); }},
        {"AutoRescueTime",
         [&]() -> e2d::Node* {
             auto* p = open<AutoRescuePage>();
             page = p;
             return p->getOfferButton();
         },
         [&] { return static_cast<AutoRescuePage*>(page)->isShowingTimer(); }},
        {"Add Seat",
         [&]() -> e2d::Node* {
             auto* p = open<IncreaseSeatPage>();
             page = p;
             return p->getVideoButton();
         },
         [&] { return home->getAdsSeats() == PlanetData::kAdsSeats; }},
        {"RescueAstronauts",
         [&]() -> e2d::Node* {
             // The page needs people in flight to rescue; the same 30 must be on the home planet's
             // rocket count after the video.
             FlyingData::getInstance()->setPeopleOnFlight(30);
             auto* p = open<RescuePage>();
             page = p;
             return p->getVideoButton();
         },
         [&] { return home->peopleRocket == 30; }},
        {"Free Diamond",
         [&]() -> e2d::Node* {
             // Taken afresh in this case, so the check is for exactly one more diamond whatever
             // the cases before it left.
             diamonds = user()->getDiamond();
             auto* p = open<ShopPage>();
             page = p;
             return p->getFreeButton();
         },
         [&] { return user()->getDiamond() == diamonds + 1; }},
    };
    // The cases share one user, one planet and one ad network, so state carries over from one to
    // the next. Each turn therefore has to end with its page gone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // A scene that is not configured closes the prompt silently, so this check gives such a
        // failure a clear cause.
        EXPECT_NE(AdsGroupController::getInstance()->getAdsScene(c.scene), nullptr) << "configured";
        ads->fill("test-video-a");
        frames(2);
        e2d::Node* button = c.open();
        ASSERT_NE(button, nullptr);
        // Made after open has run, since that call sets the page pointer. The page is still asked
        // for its parent after it has left.
        e2d::RefPtr<PageBase> keep(page);
        const int before = shows();
        tap(button);
        EXPECT_EQ(lastEvent("ads_video_button").params.at("button"), c.scene);
        ASSERT_EQ(shows(), before + 1);
        EXPECT_FALSE(c.rewarded()) << "nothing before the video ends";
        ads->close(shownUnit(), true);
        frames(2);
        EXPECT_TRUE(c.rewarded());
        EXPECT_EQ(WaitingNode::getCurrent(), nullptr);
        // Some pages leave by themselves once rewarded, so only one that is still attached is told
        // to go.
        if (page->getParent()) page->pageOut();
        // Long enough for the shop's success tip too, which holds its page until it has gone.
        seconds(2.2f);
        EXPECT_EQ(page->getParent(), nullptr);
        // The test's own reference must go before the count, or the page would still be alive and
        // counted.
        keep.reset();
        EXPECT_EQ(PageBase::livePages(), 0);
    }
    // Eight cases with one finished video each; a doubled or lost finish would change the sum.
    EXPECT_EQ(events("ads_video_finish"), 8);
}
