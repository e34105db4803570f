// The chest, the wheel and the daily calendar, driven through their buttons and checked against the
// player's state as it is saved.
#include <cmath>

#include "Effects/ShiningSprite.h"
#include "Pages/ChestPage.h"
#include "Pages/DailyRewardPage.h"
#include "Pages/TurntablePage.h"
#include "PagesFixture.h"
#include "Text/TextIds.h"
#include "UI/ItemButtonLight.h"
#include "UI/ItemButtonLightScale.h"
#include "engine/scene/LayerColor.h"

namespace {

// The tests open a page, act on it by a tap or a direct call, step time with seconds() and compare
// balances. Saved state is read through reloadedUser(), which replaces the player singleton, so a
// pointer taken earlier must not be used afterwards. A page that is looked at after it has left
// the scene is held in a RefPtr, because its removal would otherwise free it.
class RewardPagesTest : public PagesFixture {
  protected:
    // Overlays put on the running scene above the pages (the result panels).
    int overlays() const {
        int n = 0;
        // Only direct children of the scene are looked at, and the z-order 999 alone tells a
        // result panel from a page.
        for (e2d::Node* child : scene->getChildren())
            if (child->getLocalZOrder() == 999) ++n;
        return n;
    }
    // Prizes of other types add nothing, so the sum can be 0.
    static int64_t goldOf(const std::vector<ChestRewardUnit>& prizes) {
        int64_t sum = 0;
        for (const auto& p : prizes)
            if (p.type == RewardGold) sum += p.amount;
        return sum;
    }
};

}  // namespace

TEST_F(RewardPagesTest, ChestOpensWithTheLastDiamondGrantsThreeSavedPrizesAndCloses) {
    user()->setDiamond(1);
    const int64_t goldBefore = user()->getGold();
    ChestPage* page = open<ChestPage>();
    ASSERT_NE(page, nullptr);
    // The page removes itself during the test; this reference keeps the later getParent() check
    // valid.
    e2d::RefPtr<ChestPage> keep(page);
    ASSERT_FALSE(page->getDiamondButton()->isLocked());

    tap(page->getDiamondButton());
    EXPECT_TRUE(page->isOpened());
    // The casts give the braced list a single element type. All three buttons lock at once, so a
    // second tap can neither pay again nor close the page during the opening.
    for (ItemButton* b :
         {static_cast<ItemButton*>(page->getDiamondButton()),
          static_cast<ItemButton*>(page->getVideoButton()), static_cast<ItemButton*>(page->getCloseButton())})
        EXPECT_TRUE(b->isLocked());
    EXPECT_FALSE(page->getVideoButton()->isVisible());
    EXPECT_EQ(plays("chest_open"), 1);

    // Taken by value, so the later comparisons do not depend on what the pool holds by then.
    const auto prizes = ChestPool::getInstance()->getRewards();
    ASSERT_EQ(prizes.size(), 3u);
    EXPECT_EQ(ChestPool::getInstance()->getUsedRows().size(), 3u) << "three different rows";
    const int64_t diamondsWon = [&] {
        int64_t d = 0;
        for (const auto& p : prizes)
            if (p.type == RewardDiamond) d += p.amount;
        return d;
    }();
    // The player had 1 diamond and paid 1, so the balance is 0 plus whatever diamonds were among
    // the prizes.
    EXPECT_EQ(user()->getDiamond(), diamondsWon) << "the diamond paid for the chest";

    // The cards come out when the chest animation fires "open", one 0.1 s after the other.
    seconds(1.0f);
    EXPECT_EQ(page->getDealtCards(), 3);
    std::vector<float> xs;
    // The cards are recognised by their z-order 2 among the content node's children. The
    // comparison is exact and in child order: three cards 210 apart, centred on 0.
    for (e2d::Node* child : page->getContentNode()->getChildren())
        if (child->getLocalZOrder() == 2) xs.push_back(child->getPositionX());
    EXPECT_EQ(xs, (std::vector<float>{-210, 0, 210}));

    // Everything the chest gave is in the save files already.
    UserPropertyData* saved = reloadedUser();
    EXPECT_EQ(saved->getDiamond(), diamondsWon);
    EXPECT_EQ(saved->getGold(), goldBefore + goldOf(prizes));
    EXPECT_FALSE(saved->haveChest()) << "the chest timer restarts";

    // 1.0 s has passed already, so 1.4 s more reaches the 2.4 s at which the page closes, and 0.4
    // s covers its exit animation.
    seconds(1.4f + 0.4f);
    EXPECT_EQ(page->getParent(), nullptr) << "closed 2.4 s after opening";
}

TEST_F(RewardPagesTest, ChestWithoutDiamondsKeepsItsDiamondButtonLocked) {
    ChestPage* page = open<ChestPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->getDiamondButton()->isLocked());
    tap(page->getDiamondButton());
    // The direct call goes past the locked button and shows that the method itself refuses a
    // player without diamonds.
    page->usedDiamond();
    EXPECT_FALSE(page->isOpened());
    EXPECT_TRUE(ChestPool::getInstance()->getRewards().empty());
    // The close button still works.
    tap(page->getCloseButton());
    seconds(0.4f);
    // No RefPtr is held in this test, so the page must be destroyed, not just taken off the scene,
    // for the count to reach 0.
    EXPECT_EQ(PageBase::livePages(), 0);
}

TEST_F(RewardPagesTest, WheelSpinStopsTheDrawnPrizeUnderThePointerAndGrantsIt) {
    // Each index adds 45 degrees: 3510 + 7 * 45 = 3825. 3510 is nine full turns plus 270, and
    // those 270 degrees carry prize 0 from the right of the centre round to the top.
    EXPECT_FLOAT_EQ(TurntablePage::spinDegrees(0), 3510.0f);
    EXPECT_FLOAT_EQ(TurntablePage::spinDegrees(7), 3825.0f);
    // Read before the page opens, because opening the wheel is what signs the player in.
    const int64_t signedBefore = user()->getSignDayPassed();
    TurntablePage* page = open<TurntablePage>();
    ASSERT_NE(page, nullptr);
    e2d::RefPtr<TurntablePage> keep(page);
    EXPECT_EQ(user()->getSignDayPassed(), signedBefore + 1) << "the wheel counts as today's sign-in";
    EXPECT_FALSE(user()->needSignToday());
    ASSERT_EQ(page->getWheel()->getChildrenCount(), 8u);
    // Prize 0 is laid out at the right of the wheel's centre, facing outward.
    e2d::Node* first = page->getWheel()->getChildren()[0];
    EXPECT_EQ(first->getPosition(), e2d::Vec2(626, 386));
    EXPECT_FLOAT_EQ(first->getRotation(), 90.0f);

    const int64_t goldBefore = user()->getGold();
    const int64_t diamondsBefore = user()->getDiamond();
    tap(page->getPointer());
    ASSERT_EQ(page->getSpinsMade(), 1);
    EXPECT_TRUE(page->isTopBlockerEnabled());
    EXPECT_TRUE(page->getCloseButton()->isLocked());
    // The drawn index is read from the page and not assumed, so the checks below hold for any
    // prize from 0 to 7.
    const int k = page->getDrawnIndex();
    ASSERT_GE(k, 0);
    ASSERT_LE(k, 7);
    // A copy, because the pool draws new prizes once the result has gone. The wheel's children
    // stand in the same order as the rewards, so one index serves both; the child pointer is used
    // only before that refill.
    const TurntableRewardUnit drawn = TurntablePool::getInstance()->getRewards()[size_t(k)];
    e2d::Node* unit = page->getWheel()->getChildren()[size_t(k)];

    seconds(5.0f);
    // About halfway through the spin the tick count must lie strictly between 10 and 30 of the
    // final 40, so the ticks are spread over the spin and not played in one burst.
    const int midTicks = page->getTicksPlayed();
    EXPECT_GT(midTicks, 10);
    EXPECT_LT(midTicks, 30);
    seconds(5.05f);
    EXPECT_EQ(page->getTicksPlayed(), 40);
    // The rotation is compared as the full angle, not reduced to one turn, so the number of turns
    // is checked too.
    EXPECT_NEAR(page->getWheel()->getRotation(), TurntablePage::spinDegrees(k), 0.01f);
    // The drawn unit is straight above the wheel's centre, under the pointer.
    const e2d::Vec2 centre = page->getWheel()->convertToWorldSpace(e2d::Vec2(386, 386));
    // The unit's position is in its parent's space, so the parent converts it. The expected height
    // of 240 is the layout radius, 626 - 386.
    const e2d::Vec2 at = unit->getParent()->convertToWorldSpace(unit->getPosition());
    EXPECT_NEAR(at.x, centre.x, 2.0f);
    EXPECT_NEAR(at.y - centre.y, 240.0f, 2.0f);

    // The prize is given and saved; the result shows on a light above everything.
    EXPECT_EQ(overlays(), 1);
    UserPropertyData* saved = reloadedUser();
    // A prize that is neither gold nor diamonds must leave both balances as they were.
    EXPECT_EQ(saved->getGold(), goldBefore + (drawn.type == RewardGold ? drawn.amount : 0));
    EXPECT_EQ(saved->getDiamond(), diamondsBefore + (drawn.type == RewardDiamond ? drawn.amount : 0));
    EXPECT_EQ(page->getPointer()->getLabel()->getString(), textOf(text_id::kPageTurntableAds));
    EXPECT_TRUE(page->getAdMark()->isVisible());

    seconds(3.2f);
    EXPECT_EQ(overlays(), 0);
    EXPECT_FALSE(page->isTopBlockerEnabled()) << "touches come back with eight new prizes";
    EXPECT_FALSE(page->getCloseButton()->isLocked());
    // The wheel is back at exactly 0, so the next spin can again end at the absolute angle from
    // spinDegrees().
    EXPECT_EQ(page->getWheel()->getRotation(), 0.0f);
}

TEST_F(RewardPagesTest, WheelSecondSpinEndsOverAndOnlyTheCloseButtonStillWorks) {
    TurntablePage* page = open<TurntablePage>();
    ASSERT_NE(page, nullptr);
    e2d::RefPtr<TurntablePage> keep(page);
    page->startRotate();
    seconds(10.1f + 3.2f);
    // What a completed video calls back.
    page->startRotate();
    EXPECT_EQ(page->getSpinsMade(), 2);
    seconds(10.1f);
    EXPECT_EQ(page->getPointer()->getLabel()->getString(), textOf(text_id::kPageTurntableOver));
    EXPECT_FALSE(page->getAdMark()->isVisible());
    EXPECT_TRUE(page->getPointer()->isLocked());
    seconds(3.2f);
    // The result panel has gone by now, so it is the pointer's own lock that has to stop this tap.
    tap(page->getPointer());
    EXPECT_EQ(page->getSpinsMade(), 2);
    tap(page->getCloseButton());
    seconds(0.4f);
    EXPECT_EQ(page->getParent(), nullptr);
}

TEST_F(RewardPagesTest, DailyCalendarMarksTheDaysSignedAndTheNextOne) {
    struct Case {
        int signedDays;
        bool signedToday;
        bool receivable;
    };
    // With 7 days signed no day has index 7, so none is selected and nothing can be received, even
    // though today is unsigned.
    for (const Case& c :
         {Case{0, false, true}, Case{3, false, true}, Case{3, true, false}, Case{7, false, false}}) {
        SCOPED_TRACE("signed " + std::to_string(c.signedDays) + (c.signedToday ? " today" : ""));
        user()->setSignDayPassed(c.signedDays);
        if (c.signedToday) {
            // finishSignToday() adds a day itself, so the count is first set one lower: 2 becomes
            // 3 and today is marked as signed.
            user()->setSignDayPassed(c.signedDays - 1);
            user()->finishSignToday();
        }
        DailyRewardPage* page = open<DailyRewardPage>();
        ASSERT_NE(page, nullptr);
        for (int day = 0; day < 7; ++day) {
            // Days count from 0 here: with 3 signed, days 0 to 2 are used and day 3 is the
            // selected one.
            EXPECT_EQ(page->getUnit(day)->isUsed(), day < c.signedDays) << day;
            EXPECT_EQ(page->getUnit(day)->isSelected(), day == c.signedDays) << day;
        }
        EXPECT_EQ(page->getReceiveButton()->isLocked(), !c.receivable);
        page->pageOut();
        seconds(0.4f);
        // This drops the copy in memory but not the data folder, so what one case saved can reach
        // the next. The case signed today therefore stands after those that need an unsigned day.
        UserPropertyData::destroyInstance();
    }
}

TEST_F(RewardPagesTest, DailyReceiveGrantsTheNextDaySignsInSavesAndCloses) {
    user()->setSignDayPassed(3);
    const int64_t goldBefore = user()->getGold();
    DailyRewardPage* page = open<DailyRewardPage>();
    ASSERT_NE(page, nullptr);
    e2d::RefPtr<DailyRewardPage> keep(page);
    // Row ids count from 1, so after 3 signed days the next receipt is row 4.
    DailyRewardInfo* row = DailyRewardPool::getInstance()->findUnit(4);
    ASSERT_NE(row, nullptr);

    tap(page->getReceiveButton());
    EXPECT_EQ(plays("chest_open"), 1);
    EXPECT_TRUE(page->getHintNode()->isVisible());
    EXPECT_TRUE(page->isTopBlockerEnabled());
    int64_t gold = 0;
    for (const auto& p : row->prizes)
        if (p.type == RewardGold) gold += p.amount;
    UserPropertyData* saved = reloadedUser();
    EXPECT_EQ(saved->getSignDayPassed(), 4);
    EXPECT_FALSE(saved->needSignToday());
    EXPECT_EQ(saved->getGold(), goldBefore + gold);

    seconds(1.5f);
    EXPECT_EQ(page->getParent(), scene);
    // 2.0 s in all: the page starts to leave at 1.6 s and the rest covers its exit.
    seconds(0.5f);
    EXPECT_EQ(page->getParent(), nullptr) << "gone 1.6 s later (plus its exit)";
    page->showSuccessTip();
    EXPECT_EQ(user()->getSignDayPassed(), 4) << "one receipt a day";
}

TEST_F(RewardPagesTest, DailyAfterSevenSignInsAsksForNoEighthDay) {
    user()->setSignDayPassed(7);
    const int64_t goldBefore = user()->getGold();
    DailyRewardPage* page = open<DailyRewardPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->getReceiveButton()->isLocked());
    // Called directly because the button is locked; the method must itself refuse an eighth
    // receipt, leaving days and gold unchanged.
    page->showSuccessTip();
    EXPECT_EQ(user()->getSignDayPassed(), 7);
    EXPECT_EQ(user()->getGold(), goldBefore);
    EXPECT_TRUE(user()->needSignToday()) << "the wheel takes the sign-in over";
}

TEST_F(RewardPagesTest, DailyPrizesSpreadAroundTheMiddleOfTheirDay) {
    std::string table = packagedTable("DailyRewardInfo");
    const std::string seventh = "{\"id\": 7, \"prize\": \"1|0|990;6|2001|5\"}";
    // Stops the test if the packaged row reads differently; replace() would throw on a position of
    // npos.
    ASSERT_NE(table.find(seventh), std::string::npos);
    table.replace(table.find(seventh), seventh.size(), "{\"id\": 7, \"prize\": \"1|0|990;7|0|3;6|2001|5\"}");
    // Must come before the page opens, while the pool has not yet read the packaged table.
    writeTableText("DailyRewardInfo", table);
    DailyRewardPage* page = open<DailyRewardPage>();
    ASSERT_NE(page, nullptr);

    // Finds the nodes by shape: an icon is a node with exactly two children, the first a
    // ShiningSprite; a plus is a 40 x 40 ShiningSprite not directly under the unit. Half the
    // unit's width is subtracted, so 0 means the middle of the day. A change to how a unit is
    // built can make this match nothing.
    auto iconXs = [](DailyRewardUnit* unit, std::vector<float>& icons, std::vector<float>& plus) {
        unit->enumerateTree([&](e2d::Node* n) {
            if (n->getChildrenCount() == 2 && dynamic_cast<ShiningSprite*>(n->getChildren()[0]))
                icons.push_back(n->getPositionX() - unit->getContentSize().width / 2);
            if (auto* s = dynamic_cast<ShiningSprite*>(n);
                s && n->getContentSize() == e2d::Size(40, 40) && n->getParent() != unit)
                plus.push_back(n->getPositionX() - unit->getContentSize().width / 2);
        });
    };
    std::vector<float> icons, plus;
    iconXs(page->getUnit(6), icons, plus);
    EXPECT_EQ(page->getUnit(6)->getIconCount(), 3);
    EXPECT_EQ(icons, (std::vector<float>{-160, 0, 160}));
    // Each plus sits midway between two icons: (-160 + 0) / 2 = -80 and (0 + 160) / 2 = 80.
    EXPECT_EQ(plus, (std::vector<float>{-80, 80}));

    // Two prizes on a small day close up inside it.
    icons.clear();
    plus.clear();
    iconXs(page->getUnit(2), icons, plus);
    ASSERT_EQ(icons.size(), 2u);
    // The limits are -62 and 62. At the wide spacing of 160 two icons would sit at -80 and 80,
    // outside them, so the spacing has to shrink.
    EXPECT_GE(icons[0], -81.0f + 19.0f);
    EXPECT_LE(icons[1], 81.0f - 19.0f);
}
