// The rocket and satellite collections: pages of nine cards, choosing and buying rockets, and moving a
// satellite's connection, checked against the saved collections.
#include <algorithm>

#include "Effects/ShiningSprite.h"
#include "Pages/RocketManagePage.h"
#include "Pages/SatelliteManagePage.h"
#include "PagesFixture.h"
#include "UI/ItemButtonLightScale.h"
#include "UI/ItemScrollSwitcher.h"
#include "UI/ItemScrollUnit.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"

namespace {

// The rocket tests rewrite the packaged table before the page or manager that reads it is used,
// which gives them collections of a known size and price.
class CollectionPagesTest : public PagesFixture {
  protected:
    // The packaged rocket table with `extra` more rockets (copies of the last row under new ids).
    void writeRockets(int extra, const std::string& edit = "", const std::string& replacement = "") {
        // Works on the text of the table, not on parsed JSON, so it depends on how the rows are
        // written. The edit is made first, and the copies are taken from the table after it.
        std::string table = packagedTable("RocketHeadInfo");
        if (!edit.empty()) {
            // Stops the helper before anything is written if the packaged row no longer reads as
            // expected. The calling test itself goes on.
            ASSERT_NE(table.find(edit), std::string::npos) << edit;
            table.replace(table.find(edit), edit.size(), replacement);
        }
        const size_t last = table.rfind("{\"id\": ");
        // The closing brace is searched only after the row's first array has ended, so a brace
        // inside that array is not taken for the end of the row.
        const size_t end = table.find('}', table.find(']', last)) + 1;
        const std::string row = table.substr(last, end - last);
        std::string rows;
        for (int i = 0; i < extra; ++i) {
            std::string copy = row;
            // The id follows the seven characters of {"id": and has four digits, so the copies
            // become 2100, 2101 and so on with the rest of the row unchanged.
            copy.replace(7, 4, std::to_string(2100 + i));
            // The comma goes in front because the copies are inserted after the last row, which
            // has none behind it.
            rows += ",\n  " + copy;
        }
        table.insert(end, rows);
        writeTableText("RocketHeadInfo", table);
    }
    // Returns the cards in child order, which need not be their order on the page; sort by tag
    // where the slot matters.
    static std::vector<RocketSelectUnit*> cardsOf(ItemScrollUnit* page) {
        std::vector<RocketSelectUnit*> cards;
        for (e2d::Node* child : page->getChildren())
            if (auto* card = dynamic_cast<RocketSelectUnit*>(child)) cards.push_back(card);
        return cards;
    }
    // Gives null when the collection has no switcher.
    static ItemScrollUnit* centrePage(const collection_parts::Pager& pager) {
        return pager.switcher ? pager.switcher->getCentreUnit() : nullptr;
    }
    // Compares the picture now shown, since dots and arrows tell their state only by their frame.
    // A missing sprite counts as not showing it.
    static bool shows(ShiningSprite* sprite, const std::string& frame) {
        return sprite &&
               sprite->isFrameDisplayed(e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
    }
};

}  // namespace

TEST_F(CollectionPagesTest, TenRocketsMakeTwoPagesAndTheSecondHoldsOneRocketAndEightEmptySlots) {
    writeRockets(1);
    RocketManagePage* page = open<RocketManagePage>();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->getIds().size(), 10u);
    // Nine cards to a page, so the tenth rocket opens a second one.
    EXPECT_EQ(page->getPageCount(), 2);
    const auto& pager = page->getPager();
    ASSERT_EQ(pager.dots.size(), 2u);
    ASSERT_NE(pager.left, nullptr);
    ASSERT_NE(pager.right, nullptr);
    // The left arrow is the right one mirrored, so both can use the same frames.
    EXPECT_FLOAT_EQ(pager.left->getScaleX(), -1.0f);
    // The row is centred on 250: the arrows stand 30 to either side, and the first of the two dots
    // 15 to the left.
    EXPECT_EQ(pager.dots[0]->getPositionX(), 235.0f);
    EXPECT_EQ(pager.left->getPositionX(), 220.0f);
    EXPECT_EQ(pager.right->getPositionX(), 280.0f);
    EXPECT_TRUE(shows(pager.right, "ui/page/point_1.png"));

    // A drag across the cards turns the page (the cards let the pager have the touch).
    const e2d::Vec2 mid = pager.switcher->convertToWorldSpace(e2d::Vec2(250, 250));
    // A drag of 400 to the left in 12 steps, beginning on the cards themselves.
    drag(mid + e2d::Vec2(150, 0), mid - e2d::Vec2(250, 0), 12);
    seconds(3.0f);
    ASSERT_EQ(pager.switcher->getSelectedIndex(), 1);
    std::vector<RocketSelectUnit*> cards = cardsOf(centrePage(pager));
    ASSERT_EQ(cards.size(), 9u);
    int rockets = 0;
    for (RocketSelectUnit* card : cards) {
        // Id 0 marks an empty slot. The page still builds nine cards, and the empty ones are
        // locked so that they cannot be chosen.
        if (card->getUnitID() != 0) {
            ++rockets;
            EXPECT_EQ(card->getUnitID(), page->getIds()[9]);
        } else {
            EXPECT_TRUE(card->getButton()->isLocked());
        }
    }
    EXPECT_EQ(rockets, 1);
    EXPECT_TRUE(shows(pager.dots[1], "ui/page/select_1.png"));
    EXPECT_TRUE(shows(pager.dots[0], "ui/page/select_0.png"));
    EXPECT_TRUE(shows(pager.left, "ui/page/point_1.png"));
    // On the last page the right arrow changes to its other picture, while the left one, now
    // usable, takes the picture the right one had at the start.
    EXPECT_TRUE(shows(pager.right, "ui/page/point_0.png"));
    // Turning the page leaves the select button dim and locked.
    EXPECT_TRUE(page->getSelectButton()->isLocked());
    EXPECT_EQ(page->getSelectButton()->getOpacity(), 128);
}

TEST_F(CollectionPagesTest, PagesFarAlongTheRowAreFilledWithTheirOwnRockets) {
    // Nine packaged rockets and 31 copies make 40, which fill four pages and leave four for the
    // fifth.
    writeRockets(31);
    RocketManagePage* page = open<RocketManagePage>();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->getPageCount(), 5);
    auto* switcher = page->getPager().switcher;
    // Jumps in both directions and over pages in between, so a page is filled by its own number
    // and not by the one shown before it.
    for (int p : {4, 2, 0, 3}) {
        SCOPED_TRACE(p);
        switcher->selectUnit(p);
        seconds(0.5f);
        std::vector<RocketSelectUnit*> cards = cardsOf(centrePage(page->getPager()));
        ASSERT_EQ(cards.size(), 9u);
        // The tag gives the slot, so after sorting the index in the list is the place on the page.
        std::sort(cards.begin(), cards.end(), [](auto* a, auto* b) { return a->getTag() < b->getTag(); });
        for (int i = 0; i < 9; ++i) {
            const size_t at = size_t(p) * 9 + size_t(i);
            // Page 4 covers places 36 to 44; only 36 to 39 have rockets, so its last five cards
            // must hold 0.
            EXPECT_EQ(cards[size_t(i)]->getUnitID(), at < page->getIds().size() ? page->getIds()[at] : 0)
                << i;
        }
    }
}

TEST_F(CollectionPagesTest, ChoosingAnOwnedRocketPutsItOnThePadAndSendsThePeopleBack) {
    auto* rockets = RocketManageData::getInstance();
    // 60 pieces are the full number for this rocket, so it counts as owned when the page opens.
    rockets->getRocketData(1002)->getPieces(60);
    PlanetData* home = PlanetManageData::getInstance()->getCurrentPlanet();
    // Four people on board, of whom one stays with the new rocket and three go back to the planet,
    // as the saved figures show later.
    home->peopleRocket = 4;
    const int64_t peopleBefore = home->people;
    const int64_t goldBefore = user()->getGold();
    RocketManagePage* page = open<RocketManagePage>();
    ASSERT_NE(page, nullptr);
    e2d::RefPtr<RocketManagePage> keep(page);
    EXPECT_EQ(RocketManagePage::getInstance(), page);
    RocketSelectUnit* inUse = page->findUnit(PlanetData::kDefaultRocketId);
    RocketSelectUnit* comet = page->findUnit(1002);
    ASSERT_NE(inUse, nullptr);
    ASSERT_NE(comet, nullptr);
    EXPECT_TRUE(inUse->isUsed());

    tap(inUse->getButton());
    EXPECT_TRUE(inUse->isSelected());
    // The marker and the select button exclude each other: the rocket in use cannot be selected
    // again.
    EXPECT_TRUE(page->getUsedMarker()->isVisible());
    EXPECT_FALSE(page->getSelectButton()->isVisible());

    tap(comet->getButton());
    EXPECT_TRUE(comet->isSelected());
    EXPECT_FALSE(inUse->isSelected());
    EXPECT_FALSE(page->getUsedMarker()->isVisible());
    EXPECT_TRUE(page->getSelectButton()->isVisible());
    EXPECT_FALSE(page->getSelectButton()->isLocked());

    // Choosing a card only marks it. The rocket changes here, and the cards, the marker and the
    // event follow from this tap.
    tap(page->getSelectButton());
    EXPECT_TRUE(comet->isUsed());
    EXPECT_FALSE(inUse->isUsed());
    EXPECT_TRUE(page->getUsedMarker()->isVisible());
    EXPECT_EQ(events("change_rocket"), 1);

    // The planet, the people that left the rocket and the gold they gave back are saved together.
    PlanetManageData::destroyInstance();
    PlanetData* saved = PlanetManageData::getInstance()->getCurrentPlanet();
    EXPECT_EQ(saved->rocketId, 1002);
    // These values come from a reloaded planet, because the manager was destroyed just before.
    EXPECT_EQ(saved->peopleRocket, 1);
    EXPECT_EQ(saved->people, peopleBefore + 3);
    UserPropertyData* player = reloadedUser();
    EXPECT_GT(player->getGold(), goldBefore);
    EXPECT_EQ(player->getDailyCount(UserPropertyData::kChangeRocket), 1);

    page->pageOut();
    seconds(0.4f);
    // The test's own reference is dropped before asking for the instance, so the null below also
    // covers a page that nothing holds any more.
    keep.reset();
    EXPECT_EQ(RocketManagePage::getInstance(), nullptr);
}

TEST_F(CollectionPagesTest, BuyingADiamondRocketTakesItsPriceAndOffersTheSelectButton) {
    // A rocket sold for 5 diamonds.
    writeRockets(0,
                 "\"key\": \"comet\", \"type\": 0, \"b2MapPath\": \"PhysicsEditor/rocket/comet.plist\", "
                 "\"objectInfo\": 103, \"defaultSize\": 1, \"pieceNumber\": 60",
                 "\"key\": \"comet\", \"type\": 2, \"b2MapPath\": \"PhysicsEditor/rocket/comet.plist\", "
                 "\"objectInfo\": 103, \"defaultSize\": 1, \"pieceNumber\": 5");
    // In the edited row type 2 turns the number of pieces into a price in diamonds, so 4 is one
    // short of the 5 asked.
    user()->setDiamond(4);
    RocketManagePage* page = open<RocketManagePage>();
    ASSERT_NE(page, nullptr);
    RocketSelectUnit* card = page->findUnit(1002);
    ASSERT_NE(card, nullptr);
    tap(card->getButton());
    ASSERT_TRUE(page->getBuyButton()->isVisible());
    EXPECT_EQ(page->getPriceLabel()->getString(), "5");
    // The button stays visible and can be tapped with too few diamonds; the purchase itself
    // refuses, without a complete event.
    tap(page->getBuyButton());
    EXPECT_EQ(user()->getDiamond(), 4) << "too few diamonds buy nothing";
    EXPECT_EQ(events("BuyRocket_complete"), 0);

    user()->setDiamond(5);
    tap(page->getBuyButton());
    EXPECT_EQ(lastEvent("BuyRocket_complete").params.at("id"), "1002");
    EXPECT_EQ(reloadedUser()->getDiamond(), 0);
    // Loads the collection again from its save, to show that the rocket is stored as well as the
    // diamonds spent.
    RocketManageData::destroyInstance();
    EXPECT_TRUE(RocketManageData::getInstance()->getRocketData(1002)->isCollected());
    // The open page swaps its buttons at once; the bought rocket can be selected without choosing
    // its card again.
    EXPECT_FALSE(page->getBuyButton()->isVisible());
    EXPECT_TRUE(page->getSelectButton()->isVisible());
    EXPECT_FALSE(page->getSelectButton()->isLocked());
}

TEST_F(CollectionPagesTest, ConnectingASatelliteSendsTheOneServingHereToItsFormerPlanet) {
    auto* satellites = SatelliteManageData::getInstance();
    SatelliteData* a = satellites->getSatelliteData(2001);
    SatelliteData* b = satellites->getSatelliteData(2002);
    // Enough pieces to collect each satellite, 10 for the first and 15 for the second; only
    // collected ones have a planet to serve.
    a->getPieces(10);
    b->getPieces(15);
    const int32_t here = PlanetManageData::getInstance()->getCurrentPlanet()->id;
    a->setPlanetId(here);
    // The second starts at planet 1007, which is where the first must end up after the exchange.
    b->setPlanetId(1007);
    SatelliteManagePage* page = open<SatelliteManagePage>();
    ASSERT_NE(page, nullptr);
    e2d::RefPtr<SatelliteManagePage> keep(page);
    SatelliteSelectUnit* cardA = page->findUnit(2001);
    SatelliteSelectUnit* cardB = page->findUnit(2002);
    ASSERT_NE(cardA, nullptr);
    ASSERT_NE(cardB, nullptr);
    EXPECT_EQ(cardA->getState(), SatelliteSelectUnit::kHere);
    EXPECT_TRUE(cardA->isUsed());
    EXPECT_EQ(cardB->getState(), SatelliteSelectUnit::kElsewhere);
    EXPECT_EQ(cardB->getCountLabel()->getString(), "1");

    tap(cardB->getButton());
    EXPECT_FALSE(page->getConnectButton()->isLocked());
    EXPECT_EQ(page->getNameLabel()->getString(), textOf("satellite/name/halo"));
    // One tap changes two satellites: 2002 comes here, and 2001 takes the planet 2002 has left, so
    // neither ends without a planet.
    tap(page->getConnectButton());
    EXPECT_EQ(cardB->getState(), SatelliteSelectUnit::kHere);
    EXPECT_EQ(cardA->getState(), SatelliteSelectUnit::kElsewhere);
    EXPECT_TRUE(page->getUsedMarker()->isVisible());
    // A satellite already serving here has nothing left to connect, so the button locks again.
    EXPECT_TRUE(page->getConnectButton()->isLocked());
    EXPECT_EQ(events("change_satellite"), 1);

    // Both ends of the exchange are read back from the save, since storing only one would put two
    // satellites on the same planet.
    SatelliteManageData::destroyInstance();
    EXPECT_EQ(SatelliteManageData::getInstance()->getSatelliteData(2001)->getPlanetId(), 1007);
    EXPECT_EQ(SatelliteManageData::getInstance()->getSatelliteData(2002)->getPlanetId(), here);
    EXPECT_EQ(reloadedUser()->getDailyCount(UserPropertyData::kChangeSatellite), 1);
    page->pageOut();
    seconds(0.4f);
    keep.reset();
    EXPECT_EQ(SatelliteManagePage::getInstance(), nullptr);
}

TEST_F(CollectionPagesTest, SatelliteCardsTellTheirCountAndWhatIsStillToCollect) {
    auto* satellites = SatelliteManageData::getInstance();
    // 10, 20 and 40 pieces are the three steps of this satellite; with all 70 it is complete,
    // shows MAX and needs no progress node.
    satellites->getSatelliteData(2001)->getPieces(10 + 20 + 40);
    // Three of the 15 pieces needed for the first step: the count shows dashes instead of a
    // number, and the progress reads 3/15.
    satellites->getSatelliteData(2002)->getPieces(3);
    SatelliteManagePage* page = open<SatelliteManagePage>();
    ASSERT_NE(page, nullptr);
    SatelliteSelectUnit* full = page->findUnit(2001);
    SatelliteSelectUnit* started = page->findUnit(2002);
    ASSERT_NE(full, nullptr);
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(full->getCountLabel()->getString(), "MAX");
    EXPECT_EQ(full->getCountLabel()->getTextColor(), e2d::Color4B(255, 255, 0, 255));
    EXPECT_EQ(full->getProgressNode(), nullptr);
    EXPECT_EQ(started->getCountLabel()->getString(), "--");
    ASSERT_NE(started->getProgressNode(), nullptr);
    EXPECT_NE(labelSaying(started->getProgressNode(), "3/15"), nullptr);

    // Not collected: the tip instead of the connect button ("Locked" drawn twice as large).
    tap(started->getButton());
    EXPECT_FALSE(page->getConnectButton()->isVisible());
    EXPECT_TRUE(page->getTipNode()->isVisible());
    EXPECT_FLOAT_EQ(page->getTipLabel()->getScale(), 2.0f);
    // The description is shown even for a satellite that is not collected yet; only the connect
    // button gives way to the tip.
    EXPECT_EQ(page->getDescribeLabel()->getString(), textOf("satellite/describe/halo"));
}
