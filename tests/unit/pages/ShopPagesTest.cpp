// The diamond and gold shops, the settings and the rating page, driven through their buttons and
// checked against the saved player state.
#include <algorithm>

#include "Effects/ShiningSprite.h"
#include "Pages/CoinPage.h"
#include "Pages/CommentPage.h"
#include "Pages/OptionPage.h"
#include "Pages/ShopPage.h"
#include "PagesFixture.h"
#include "UI/ItemButtonLight.h"
#include "UI/ItemButtonLightScale.h"
#include "engine/render/SpriteFrameCache.h"

namespace {

class ShopPagesTest : public PagesFixture {
  protected:
    // Counts whole-string matches since the log began, so the number grows over a test: the second
    // visit to the store page is checked as 2, not 1.
    int ratePages() const {
        const auto calls = host->calls();
        return int(std::count(calls.begin(), calls.end(), "viewRatePage()"));
    }
    // A null sprite gives false rather than a crash, so a page without the icon fails the
    // expectation with a message. The frame is looked up by name in the shared cache and compared
    // with the one on display.
    static bool shows(ShiningSprite* sprite, const std::string& frame) {
        return sprite &&
               sprite->isFrameDisplayed(e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
    }
    // The whole recorded text has to match, number format included: "setGlobalVolume 0.00" is
    // found, "setGlobalVolume 0" would not be. The search covers everything since the last
    // clearCalls.
    bool effectsCalled(const std::string& call) const {
        const auto& calls = effects->calls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    bool musicCalled(const std::string& call) const {
        const auto& calls = music->calls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
};

}  // namespace

TEST_F(ShopPagesTest, ThreeFreeDiamondsADayThenTheButtonLocksUntilTheNextDay) {
    ShopPage* page = open<ShopPage>();
    ASSERT_NE(page, nullptr);
    // A reference held by the test, so the raw pointer stays valid while the clock runs and the
    // page changes.
    e2d::RefPtr<ShopPage> keep(page);
    ASSERT_FALSE(page->getFreeButton()->isLocked());
    for (int i = 1; i <= 3; ++i) {
        // Called directly, as if a video had just ended, so no ad prompt takes part in this test.
        page->grantFreeDiamond();
        EXPECT_TRUE(page->isTopBlockerEnabled()) << "the success tip holds the page";
        // Must outlast the success tip; the blocker is down again only once the tip has gone.
        seconds(2.2f);
        EXPECT_FALSE(page->isTopBlockerEnabled());
        EXPECT_EQ(user()->getDiamond(), i);
        // The field counts what is left of the day's allowance, not what was used: 2 after the
        // first grant, 0 after the third.
        EXPECT_EQ(user()->getFreeDiamondTime(), 3 - i);
    }
    EXPECT_EQ(plays("chest_open"), 3);
    EXPECT_TRUE(page->getFreeButton()->isLocked());
    // A video that ends after the allowance is spent gives nothing.
    page->grantFreeDiamond();
    EXPECT_EQ(user()->getDiamond(), 3);
    EXPECT_FALSE(page->isTopBlockerEnabled());
    // Read back from storage, so the refused fourth grant is known to have left the save alone
    // too.
    EXPECT_EQ(reloadedUser()->getDiamond(), 3);
    EXPECT_EQ(user()->getFreeDiamondTime(), 0);
    page->pageOut();
    seconds(0.4f);

    // The same day the shop stays locked; the next day's roll-over gives three again.
    UserPropertyData::destroyInstance();
    // The live user data was dropped just above, so this lock has to come from the saved count.
    ShopPage* sameDay = open<ShopPage>();
    EXPECT_TRUE(sameDay->getFreeButton()->isLocked());
    sameDay->pageOut();
    seconds(0.4f);
    // The next day comes while the game runs: the shop itself rolls the day over.
    e2d::Clock::advance(int64_t(24) * 3600 * 1000);
    // The clock moved by 24 * 3600 * 1000 = 86,400,000 ms, one whole day, so the date changes
    // whatever hour the test started at.
    ShopPage* nextDay = open<ShopPage>();
    EXPECT_FALSE(nextDay->getFreeButton()->isLocked());
    EXPECT_EQ(user()->getFreeDiamondTime(), 3);
    EXPECT_EQ(reloadedUser()->getFreeDiamondTime(), 3) << "saved";
}

TEST_F(ShopPagesTest, GoldForAllTheDiamondsAfterAConfirmationThenEveryCardLocks) {
    user()->setDiamond(10);
    const int64_t goldBefore = user()->getGold();
    CoinPage* page = open<CoinPage>();
    ASSERT_NE(page, nullptr);
    e2d::RefPtr<CoinPage> keep(page);
    EXPECT_EQ(CoinPage::instance, page);
    ASSERT_NE(page->getUnit(0), nullptr);
    EXPECT_FALSE(page->getUnit(0)->getCard()->isLocked());
    // Starts at 1 because ten diamonds open just the first offer. The loop after the purchase
    // starts at 0, when that one locks as well.
    for (int i = 1; i < CoinPage::kOffers; ++i)
        EXPECT_TRUE(page->getUnit(i)->getCard()->isLocked()) << i;
    // The first and the sixth unit pin the layout at two ends, 400 units apart across and 240
    // down.
    EXPECT_EQ(page->getUnit(0)->getPosition(), e2d::Vec2(105, 362));
    EXPECT_EQ(page->getUnit(5)->getPosition(), e2d::Vec2(505, 122));

    // Cancel first: nothing bought, the shop takes touches again.
    tap(page->getUnit(0)->getCard());
    EXPECT_TRUE(page->isTopBlockerEnabled());
    PageBase* confirm = page->getUnit(0)->getConfirmation();
    ASSERT_NE(confirm, nullptr);
    seconds(0.6f);
    auto buttons = all<ItemButtonLightScale>(confirm->getContentNode());
    // The buttons are found by type and told apart by order: index 0 confirms, index 1 cancels.
    // The count is asserted first because both indexes are used below.
    ASSERT_EQ(buttons.size(), 2u);
    tap(buttons[1]);
    EXPECT_FALSE(page->isTopBlockerEnabled());
    EXPECT_EQ(user()->getDiamond(), 10);
    seconds(0.4f);

    tap(page->getUnit(0)->getCard());
    // Asked for again, since the pointer from the cancelled round belongs to a confirmation that
    // has been closed.
    confirm = page->getUnit(0)->getConfirmation();
    ASSERT_NE(confirm, nullptr);
    seconds(0.6f);
    buttons = all<ItemButtonLightScale>(confirm->getContentNode());
    ASSERT_EQ(buttons.size(), 2u);
    tap(buttons[0]);
    // The request and the completion both carry the diamonds spent, as text, not the gold
    // received.
    EXPECT_EQ(lastEvent("BuyGold_request").params.at("number"), "10");
    EXPECT_EQ(lastEvent("BuyGold_complete").params.at("number"), "10");
    UserPropertyData* saved = reloadedUser();
    EXPECT_EQ(saved->getDiamond(), 0);
    // Ten diamonds bring 5000 gold, which works out at 500 for each.
    EXPECT_EQ(saved->getGold(), goldBefore + 5000);
    EXPECT_TRUE(page->isTopBlockerEnabled()) << "held while the gold shows";

    seconds(2.2f);
    EXPECT_FALSE(page->isTopBlockerEnabled());
    // The units are fetched anew through the page, because the cards were rebuilt after the
    // purchase and older pointers may be stale.
    for (int i = 0; i < CoinPage::kOffers; ++i)
        EXPECT_TRUE(page->getUnit(i)->getCard()->isLocked()) << "rebuilt with no diamonds left: " << i;

    page->pageOut();
    seconds(0.4f);
    // Let go before the check, so that nothing in the test still holds the page when its static
    // instance is expected to be null.
    keep.reset();
    EXPECT_EQ(CoinPage::instance, nullptr);
}

TEST_F(ShopPagesTest, SoundSwitchSetsTheEffectsVolumeAndIsKeptForTheNextStart) {
    OptionPage* page = open<OptionPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(shows(page->getSoundIcon(), "button/icon/audio1.png"));
    // Both logs are emptied after the page has opened, so the matches below, and the missing one
    // for the music, speak of the tap alone.
    effects->clearCalls();
    music->clearCalls();
    // The icon is just the picture; its parent node is what takes the tap.
    tap(page->getSoundIcon()->getParent());
    EXPECT_FALSE(OptionPage::isSoundOn());
    EXPECT_TRUE(OptionPage::isMusicOn());
    EXPECT_TRUE(shows(page->getSoundIcon(), "button/icon/audio0.png"));
    EXPECT_TRUE(shows(page->getMusicIcon(), "button/icon/music_1.png"));
    EXPECT_TRUE(effectsCalled("setGlobalVolume 0.00"));
    EXPECT_FALSE(musicCalled("setGlobalVolume 0.00")) << "the music keeps playing";

    // The next start reads the switches back and applies them.
    OptionPage::resetSwitches();
    // With the switches reset and the data coder gone, nothing is left in memory, as in a new
    // process. What applySwitches restores must come from storage.
    DataCoder::destroyInstance();
    effects->clearCalls();
    OptionPage::applySwitches();
    EXPECT_FALSE(OptionPage::isSoundOn());
    EXPECT_TRUE(effectsCalled("setGlobalVolume 0.00"));
    EXPECT_TRUE(musicCalled("setGlobalVolume 1.00"));

    // The page from before the imitated restart is still open, and its music button now works on
    // the restored switches.
    tap(page->getMusicIcon()->getParent());
    EXPECT_FALSE(OptionPage::isMusicOn());
    EXPECT_TRUE(shows(page->getMusicIcon(), "button/icon/music_0.png"));
    EXPECT_TRUE(musicCalled("setGlobalVolume 0.00"));
}

TEST_F(ShopPagesTest, RatingGivesItsGoldOnceAndOpensTheStorePageEveryTime) {
    const int64_t goldBefore = user()->getGold();
    OptionPage* page = open<OptionPage>();
    ASSERT_NE(page, nullptr);
    // The label is the short form of the 20000 gold checked below.
    EXPECT_EQ(page->getRateGoldLabel()->getString(), "x20K");
    tap(page->getRateButton());
    EXPECT_EQ(ratePages(), 1);
    EXPECT_EQ(lastEvent("ClickComments").params.at("touch"), "number");
    EXPECT_TRUE(page->getRateButton()->isLocked());
    UserPropertyData* saved = reloadedUser();
    EXPECT_TRUE(saved->isRateReward());
    EXPECT_EQ(saved->getGold(), goldBefore + 20000);
    page->pageOut();
    seconds(0.4f);

    OptionPage* again = open<OptionPage>();
    ASSERT_NE(again, nullptr);
    // A page built after the reward no longer advertises it: the text is empty, the coin hidden
    // and the icon stands at x 245.
    EXPECT_EQ(again->getRateGoldLabel()->getString(), "");
    EXPECT_FALSE(again->getRateCoin()->isVisible());
    EXPECT_EQ(again->getRateIcon()->getPositionX(), 245.0f);
    // The first page locked its button after the tap, yet a newly built one takes taps again. It
    // opens the store page a second time but adds neither an event nor gold.
    tap(again->getRateButton());
    EXPECT_EQ(ratePages(), 2);
    EXPECT_EQ(events("ClickComments"), 1);
    EXPECT_EQ(user()->getGold(), goldBefore + 20000);
}

TEST_F(ShopPagesTest, CommentPageRatesForGoldAndLocksItsButton) {
    const int64_t goldBefore = user()->getGold();
    CommentPage* page = open<CommentPage>();
    ASSERT_NE(page, nullptr);
    tap(page->getRateButton());
    // The second tap meets a button already locked by the first, so the store page opens once and
    // the gold is given once.
    tap(page->getRateButton());
    EXPECT_EQ(ratePages(), 1);
    EXPECT_TRUE(page->getRateButton()->isLocked());
    UserPropertyData* saved = reloadedUser();
    EXPECT_TRUE(saved->isRateReward());
    EXPECT_EQ(saved->getGold(), goldBefore + 20000);
}
