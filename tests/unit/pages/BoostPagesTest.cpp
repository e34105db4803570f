// The boost pages: what each button buys, what a purchase without diamonds leaves alone, the timers
// of the running boosts and the figures that follow the economy.
#include "Pages/AutoRescuePage.h"
#include "Pages/DailyRewardPage.h"
#include "Pages/DoubleOutputPage.h"
#include "Pages/IncreaseSeatPage.h"
#include "Pages/OfflineIncomePage.h"
#include "Pages/RescuePage.h"
#include "Pages/TurntablePage.h"
#include "Pages/WaitingNode.h"
#include "PagesFixture.h"
#include "UI/ItemButtonLightScale.h"

namespace {

// The purchase tests check a button by three traces: the request and complete events, the values
// in memory, and the values read back from the save files. A request without a complete is a
// purchase that did not happen.
class BoostPagesTest : public PagesFixture {
  protected:
    // Asks the manager each time and keeps no pointer, because a test may destroy the manager to
    // reload the saves, and its planets go with it.
    static PlanetData* home() { return PlanetManageData::getInstance()->getCurrentPlanet(); }
    template <class Page>
    Page* findPage() const {
        // Looks only at the scene's direct children and returns the first page of the type, or
        // null, so it can also prove that a page did not open.
        for (e2d::Node* child : scene->getChildren())
            if (auto* page = dynamic_cast<Page*>(child)) return page;
        return nullptr;
    }
};

}  // namespace

TEST_F(BoostPagesTest, OfflineIncomeDoubledByDiamondCollectsTwiceAndOpensTodaysSignIn) {
    ASSERT_NE(home(), nullptr);
    home()->goldProduction = 1234;
    home()->refugee = 7;
    user()->setDiamond(1);
    const int64_t goldBefore = user()->getGold();
    const int64_t peopleBefore = home()->people;
    OfflineIncomePage* page = open<OfflineIncomePage>();
    ASSERT_NE(page, nullptr);
    // The page leaves the scene when it closes. This reference keeps it alive so that its parent
    // can still be asked for afterwards.
    e2d::RefPtr<OfflineIncomePage> keep(page);
    EXPECT_EQ(page->getGoldLabel()->getString(), "1.2K");
    // Short figures are cut, not rounded: twice 1234 is 2468, shown as 2.4K and not 2.5K.
    EXPECT_EQ(page->getDoubleGoldLabel()->getString(), "2.4K");
    EXPECT_EQ(page->getPeopleLabel()->getString(), "7");
    EXPECT_EQ(page->getDoublePeopleLabel()->getString(), "14");

    // A refugee arriving while the page is open shows on both rows.
    home()->refugee = 8;
    // The change is made directly in the data, so the views have to be told about it; the doubled
    // row must follow along with the single one.
    PlanetManageData::getInstance()->refreashPeopleView();
    EXPECT_EQ(page->getPeopleLabel()->getString(), "8");
    EXPECT_EQ(page->getDoublePeopleLabel()->getString(), "16");

    tap(page->getDiamondButton());
    EXPECT_EQ(lastEvent("diamonds_button_request").params.at("button"), "ReceiveDouble");
    EXPECT_EQ(events("diamonds_button_complete"), 1);
    // The exact amount, 2 x 1234, is collected, not the shortened figure on the label.
    EXPECT_EQ(page->getCollectedGold(), 2468);
    // Twice the 8 refugees counted now, not the 7 there were when the page opened.
    EXPECT_EQ(home()->people, peopleBefore + 16);
    EXPECT_EQ(home()->refugee, 0);
    EXPECT_FALSE(PlanetManageData::getInstance()->isFirstLaunch());
    // Read back from the save, so the spent diamond and the gold it brought are both known to be
    // stored.
    UserPropertyData* saved = reloadedUser();
    EXPECT_EQ(saved->getDiamond(), 0);
    EXPECT_EQ(saved->getGold(), goldBefore + 2468);

    // Closing takes some time, so frames have to run before the page is gone and the next one is
    // there.
    seconds(0.4f);
    EXPECT_EQ(page->getParent(), nullptr);
    EXPECT_NE(findPage<DailyRewardPage>(), nullptr) << "today's sign-in follows the welcome";
}

TEST_F(BoostPagesTest, OfflineIncomeReceiveCollectsOnceAndLeavesTheSignInToTheWheelAfterSevenDays) {
    home()->goldProduction = 50;
    // With seven sign-in days passed there is no sign-in page left to show, and the wheel takes
    // its place after the welcome.
    user()->setSignDayPassed(7);
    OfflineIncomePage* page = open<OfflineIncomePage>();
    ASSERT_NE(page, nullptr);
    e2d::RefPtr<OfflineIncomePage> keep(page);
    EXPECT_TRUE(page->getDiamondButton()->isLocked());
    // Called directly, past the locked button, to show that the purchase itself checks the
    // diamonds. The request is logged, but the waiting gold stays.
    page->receiveDoubleByDiamond();
    EXPECT_EQ(events("diamonds_button_request"), 1);
    EXPECT_EQ(events("diamonds_button_complete"), 0);
    EXPECT_EQ(home()->goldProduction, 50);

    tap(page->getReceiveButton());
    EXPECT_EQ(page->getCollectedGold(), 50);
    seconds(0.4f);
    EXPECT_EQ(findPage<DailyRewardPage>(), nullptr);
    EXPECT_NE(findPage<TurntablePage>(), nullptr);
}

TEST_F(BoostPagesTest, DoubleOutputSwitchesFromTheOfferToItsTimer) {
    user()->setDiamond(1);
    DoubleOutputPage* page = open<DoubleOutputPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->getButtonsNode()->isVisible());
    EXPECT_FALSE(page->getTimerNode()->isVisible());
    tap(page->getDiamondButton());
    EXPECT_EQ(lastEvent("diamonds_button_complete").params.at("button"), "DoubleTime");
    EXPECT_FALSE(page->getButtonsNode()->isVisible());
    // The offer is moved far off as well as hidden, and both are part of the switch to the timer.
    EXPECT_EQ(page->getButtonsNode()->getPositionY(), -1000.0f);
    EXPECT_TRUE(page->getTimerNode()->isVisible());
    EXPECT_EQ(page->getTimeLabel()->getString(), "08:00:00");
    // Moves the clock by 61 s, then runs a few frames so the page redraws its label: 08:00:00 less
    // 00:01:01 is 07:58:59.
    e2d::Clock::advance(61 * 1000);
    seconds(0.2f);
    EXPECT_EQ(page->getTimeLabel()->getString(), "07:58:59");
    page->pageOut();
    seconds(0.4f);

    // Opened again while the boost runs: only the timer.
    DoubleOutputPage* again = open<DoubleOutputPage>();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->getButtonsNode()->isVisible());
    EXPECT_TRUE(again->getTimerNode()->isVisible());
    // Opening the page a second time costs nothing; the one diamond went on the first purchase.
    EXPECT_EQ(reloadedUser()->getDiamond(), 0);
}

TEST_F(BoostPagesTest, AutoRescueShowsItsTimeAndGoesBackToTheOfferWhenItRunsOut) {
    // Set before the page opens, because the button's text is scaled to 0.8 for this language
    // while the page is built.
    host->languageTag = "cht";
    AutoRescuePage* offer = open<AutoRescuePage>();
    ASSERT_NE(offer, nullptr);
    EXPECT_FALSE(offer->isShowingTimer());
    ASSERT_NE(offer->getOfferButton(), nullptr);
    EXPECT_FLOAT_EQ(offer->getOfferButton()->getLabel()->getScale(), 0.8f);
    offer->pageOut();
    seconds(0.4f);

    // Starts the boost without going through the page, so the page opened next must find it
    // running by itself.
    PlanetManageData::getInstance()->refreshAutoRescueTime();
    PlanetManageData::getInstance()->autoRescueCount = 12;
    AutoRescuePage* page = open<AutoRescuePage>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isShowingTimer());
    EXPECT_EQ(page->getTimeLabel()->getString(), "04:00:00");
    EXPECT_EQ(page->getPeopleLabel()->getString(), "12");
    ASSERT_NE(page->getMoreButton(), nullptr);
    // The caption under the count keeps clear of the small video button at its right.
    SmartLabel* caption = labelSaying(page->getArea(), textOf("ui/page/autorescue/savenumber"));
    ASSERT_NE(caption, nullptr);
    // The right edge of the text may touch the left edge of the button but not pass it.
    EXPECT_LE(caption->getBoundingBox().getMaxX(), page->getMoreButton()->getBoundingBox().getMinX());
    EXPECT_NEAR(caption->getPositionX(), 265.0f, 0.01f);
    // One second past the four hours. The open page has to notice the end by itself and bring the
    // offer back.
    e2d::Clock::advance(4 * 3600 * 1000 + 1000);
    seconds(0.2f);
    EXPECT_FALSE(page->isShowingTimer());
    EXPECT_NE(page->getOfferButton(), nullptr);
}

TEST_F(BoostPagesTest, SeatsByDiamondGoOnTheRocketAndThePageCloses) {
    user()->setDiamond(3);
    const int64_t seats = home()->getCurrentSeats();
    IncreaseSeatPage* page = open<IncreaseSeatPage>();
    ASSERT_NE(page, nullptr);
    e2d::RefPtr<IncreaseSeatPage> keep(page);
    EXPECT_EQ(home()->getAdsSeats(), 0);
    tap(page->getDiamondButton());
    EXPECT_EQ(lastEvent("diamonds_button_complete").params.at("button"), "Add Seat");
    EXPECT_EQ(home()->getAdsSeats(), PlanetData::kAdsSeats);
    // The ad seats are kept apart from the seats of the stages, so only their own counter changes.
    EXPECT_EQ(home()->getCurrentSeats(), seats) << "the stages' seats stay; the ad seats come on top";
    EXPECT_EQ(user()->getDiamond(), 2);
    // Two diamonds are left, enough for another purchase, so it is the page that refuses and not
    // the balance.
    page->addSeatByDiamond();
    EXPECT_EQ(user()->getDiamond(), 2) << "one purchase per page";
    seconds(0.4f);
    EXPECT_EQ(page->getParent(), nullptr);
}

TEST_F(BoostPagesTest, RescueCapsThePeopleAt999AndPutsThemBackOnBoardSaved) {
    FlyingData::getInstance()->setPeopleOnFlight(1500);
    user()->setDiamond(1);
    RescuePage* page = open<RescuePage>();
    ASSERT_NE(page, nullptr);
    e2d::RefPtr<RescuePage> keep(page);
    // The limit is applied as the page opens and is written back to the flight, so the labels, the
    // flight and the later purchase all work with 999.
    EXPECT_EQ(page->getPeople(), 999);
    EXPECT_EQ(FlyingData::getInstance()->getPeopleOnFlight(), 999);
    EXPECT_NE(labelSaying(page->getVideoButton(), "999"), nullptr);
    EXPECT_NE(labelSaying(page->getDiamondButton(), "999"), nullptr);

    tap(page->getDiamondButton());
    EXPECT_EQ(lastEvent("diamonds_button_complete").params.at("button"), "RescueAstronauts");
    // Both the diamond and the people it bought are in the save files.
    PlanetManageData::destroyInstance();
    // The manager was destroyed just before, so this planet comes from the save file.
    EXPECT_EQ(PlanetManageData::getInstance()->getCurrentPlanet()->peopleRocket, 999);
    EXPECT_EQ(reloadedUser()->getDiamond(), 0);
    seconds(0.4f);
    EXPECT_EQ(page->getParent(), nullptr);
}

TEST_F(BoostPagesTest, WithoutDiamondsEveryDiamondButtonIsLockedAndBuysNothing) {
    FlyingData::getInstance()->setPeopleOnFlight(30);
    // Pairs each page with its diamond button, so one loop can check four page classes that are
    // otherwise unrelated here.
    struct Entry {
        PageBase* page;
        ItemButtonLightScale* button;
    };
    auto* offline = open<OfflineIncomePage>();
    auto* doubled = open<DoubleOutputPage>();
    auto* seat = open<IncreaseSeatPage>();
    auto* rescue = open<RescuePage>();
    for (Entry e : {Entry{offline, offline->getDiamondButton()}, Entry{doubled, doubled->getDiamondButton()},
                    Entry{seat, seat->getDiamondButton()}, Entry{rescue, rescue->getDiamondButton()}}) {
        ASSERT_NE(e.button, nullptr);
        EXPECT_TRUE(e.button->isLocked());
    }
    // The purchases are called directly because the buttons are locked. Three calls make three
    // requests; the offline page is only checked for its lock.
    doubled->addDoubleTimeByDiamond();
    seat->addSeatByDiamond();
    rescue->rescueAstronautsByDiamond();
    EXPECT_EQ(events("diamonds_button_request"), 3);
    EXPECT_EQ(events("diamonds_button_complete"), 0);
    EXPECT_TRUE(PlanetManageData::getInstance()->getRestMultipleTime().empty());
    EXPECT_EQ(home()->getAdsSeats(), 0);
    // The planet's count is untouched: none of the 30 people of the flight came on board.
    EXPECT_EQ(home()->peopleRocket, 1);
    // A refused purchase closes nothing, so all four pages are still open.
    EXPECT_EQ(PageBase::livePages(), 4);
}

// Follows a video that cannot play: it is asked for once and never finishes, so no seats are
// given, no waiting node stays behind, and the page remains for another choice.
TEST_F(BoostPagesTest, AVideoWithoutAnAdSceneChangesNothing) {
    user()->setDiamond(0);
    IncreaseSeatPage* page = open<IncreaseSeatPage>();
    ASSERT_NE(page, nullptr);
    tap(page->getVideoButton());
    seconds(0.5f);
    EXPECT_EQ(lastEvent("ads_video_button").params.at("button"), "Add Seat");
    EXPECT_EQ(events("ads_video_ask"), 1);
    EXPECT_EQ(events("ads_video_finish"), 0);
    EXPECT_EQ(home()->getAdsSeats(), 0);
    EXPECT_EQ(WaitingNode::getCurrent(), nullptr);
    EXPECT_EQ(page->getParent(), scene);
}
