// The home planet layer in scroller mode: what it shows for a planet, the tap, the rescue, the chest
// and the drag between planets.
#include <gtest/gtest.h>

#include "Animate/SpineAnimation.h"
#include "Pages/PageBase.h"
#include "Planet/PlanetCheastView.h"
#include "Planet/PlanetCoinView.h"
#include "Planet/PlanetPeopleView.h"
#include "Planet/PlanetRefugeeView.h"
#include "PlanetFixture.h"
#include "UI/ItemButtonFrame.h"
#include "UI/SmartLabel.h"
#include "engine/input/EventListener.h"
#include "engine/render/ProgramState.h"

using namespace e2d;
using Code = EventTouch::EventCode;

namespace {

class PlanetLayerTest : public PlanetFixture {
  protected:
    // A colonised planet 1001 to stand on, opened as the game opens it.
    void openColony(int64_t population, int64_t gold, int64_t refugees) {
        colonise(1001, population);
        planet(1001)->goldProduction = gold;
        planet(1001)->refugee = refugees;
        standOn(1001);
        startScene();
        ASSERT_TRUE(waitForPlanet());
        // The zoom in from space, then the scroller mode and the planet list panel's slide.
        seconds(1.8f + 0.5f);
        ASSERT_TRUE(layer()->getScrollListener()->isEnabled());
    }
    int shown(const std::vector<PlanetCoinView*>& coins) const { return int(coins.size()); }
    float light() const {
        float value = 0.0f;
        PlanetViewLayer::instance->getPlanetAnimation()->getProgramState()->getUniformFloat("_multiple",
                                                                                            value);
        return value;
    }
    void reloadSaves() {
        PlanetManageData::destroyInstance();
        UserPropertyData::destroyInstance();
    }
    // Drags from the planet centre by dy design units in three moves, then lets go.
    void drag(float dy) {
        const Vec2 from = planetCentre();
        touch(Code::BEGAN, from);
        for (int i = 1; i <= 3; ++i) {
            touch(Code::MOVED, from + Vec2(0.0f, dy * float(i) / 3.0f));
            frame();
        }
        touch(Code::ENDED, from + Vec2(0.0f, dy));
    }
};

}  // namespace

TEST_F(PlanetLayerTest, ShowsTheColonyWithItsCrowdCoinsRefugeesAndChest) {
    openColony(12, 60, 4);
    PlanetViewLayer* l = layer();
    EXPECT_EQ(l->getOpenType(), PlanetViewLayer::kOpenScroller);
    EXPECT_EQ(l->getWalkers().size(), 12u);
    EXPECT_EQ(shown(l->getCoins()), PlanetViewLayer::kMaxCoins);  // 60 gold waiting
    EXPECT_EQ(l->getRefugees().size(), 4u);
    EXPECT_EQ(l->getChests().size(), 1u);  // no chest drawn yet: one is due
    EXPECT_TRUE(l->getSatellites().empty());
    ASSERT_NE(l->getInfoBox(), nullptr);
    EXPECT_EQ(l->getInfoBox()->getPosition(), Vec2(0, 320));
    EXPECT_NE(l->getStarPage(), nullptr);
    EXPECT_FALSE(l->getStarPage()->isVisible());
    EXPECT_FLOAT_EQ(light(), 1.0f);
    EXPECT_TRUE(linked("RocketScrollerView"));
    EXPECT_TRUE(linked("RocketScrollerView::scrollerSetIndex"));
    for (PlanetPeopleView* walker : l->getWalkers()) {
        EXPECT_EQ(walker->getParent(), l->getPlanetHolder());
        EXPECT_EQ(walker->getLocalZOrder(), 3);
        EXPECT_FLOAT_EQ(walker->getPerson()->getPositionY(), PlanetPeopleView::kRimHeight);
    }

    // Fewer refugees and less gold: the extra views move out and go.
    planet(1001)->refugee = 1;
    planet(1001)->goldProduction = 5;
    seconds(1.1f);
    EXPECT_EQ(l->getRefugees().size(), 1u);
    EXPECT_EQ(shown(l->getCoins()), 5);
    seconds(1.7f);
    int coinNodes = 0;
    for (Node* child : l->getInner()->getChildren())
        coinNodes += dynamic_cast<PlanetCoinView*>(child) != nullptr;
    EXPECT_EQ(coinNodes, 5);
}

TEST_F(PlanetLayerTest, CrowdSizeFollowsThePopulation) {
    struct Case {
        int64_t population;
        size_t low, high;
    };
    for (const Case& c : {Case{12, 12, 12}, Case{500, 20, 30}, Case{21, 20, 21}}) {
        SCOPED_TRACE(c.population);
        TearDown();
        SetUp();
        openColony(c.population, 0, 0);
        EXPECT_GE(layer()->getWalkers().size(), c.low);
        EXPECT_LE(layer()->getWalkers().size(), c.high);
    }
}

TEST_F(PlanetLayerTest, TapOnThePlanetLightsItCollectsTheGoldAndSaves) {
    openColony(12, 60, 0);
    const Vec2 centre = planetCentre();

    // Just outside the planet: nothing happens.
    tap(centre + Vec2(221.0f, 0.0f));
    EXPECT_EQ(effects->count("planet_touch"), 0);
    EXPECT_FLOAT_EQ(layer()->getLight(), 1.0f);

    tap(centre + Vec2(0.0f, -219.0f));
    EXPECT_EQ(effects->count("planet_touch"), 1);
    EXPECT_EQ(effects->count("gold_touch"), 1);
    EXPECT_EQ(eventCount("GoldTouch"), 1);
    EXPECT_FLOAT_EQ(light(), PlanetViewLayer::kLightPeak);
    EXPECT_EQ(user()->getGold(), UserPropertyData::kDefaultGold + 60);
    EXPECT_EQ(planet(1001)->goldProduction, 0);
    EXPECT_TRUE(layer()->getCoins().empty());
    // The gain popup takes the box's place, then the box comes back.
    ASSERT_NE(layer()->getInfoBox(), nullptr);
    EXPECT_EQ(layer()->getInfoBox()->getPosition(), Vec2(0, 420));
    for (PlanetPeopleView* walker : layer()->getWalkers())
        EXPECT_EQ(walker->getPerson()->getResource(), PeopleView::cachedRes.jump);
    seconds(0.4f);
    EXPECT_FLOAT_EQ(layer()->getLight(), 1.0f);
    EXPECT_FLOAT_EQ(light(), 1.0f);
    seconds(1.4f);
    ASSERT_NE(layer()->getInfoBox(), nullptr);
    EXPECT_EQ(layer()->getInfoBox()->getPosition(), Vec2(0, 320));

    // Saved: a fresh start reads the gold and the empty production.
    reloadSaves();
    EXPECT_EQ(user()->getGold(), UserPropertyData::kDefaultGold + 60);
    EXPECT_EQ(planet(1001)->goldProduction, 0);

    // Without gold the tap still sounds and lights, and counts nothing.
    tap(planetCentre());
    EXPECT_EQ(effects->count("planet_touch"), 2);
    EXPECT_EQ(effects->count("gold_touch"), 1);
    EXPECT_FLOAT_EQ(layer()->getLight(), PlanetViewLayer::kLightPeak);
}

TEST_F(PlanetLayerTest, TappingARefugeeRescuesItAndSaves) {
    openColony(12, 0, 3);
    seconds(3.5f);  // the refugees have shrunk in
    // The rightmost one: the planet list's ruler takes the touches along the left edge.
    RefPtr<PlanetRefugeeView> refugee = layer()->getRefugees().front();
    for (PlanetRefugeeView* r : layer()->getRefugees())
        if (onScreen(r->getFigure()).x > onScreen(refugee->getFigure()).x) refugee = r;
    PeopleView* figure = refugee->getFigure();
    EXPECT_FALSE(refugee->isTouchOnFigure(figure->convertToWorldSpace(Vec2(41.0f, 10.0f))));
    // The box's edges belong to it (within the rounding of two transforms).
    EXPECT_TRUE(refugee->isTouchOnFigure(figure->convertToWorldSpace(Vec2(39.99f, 44.99f))));
    EXPECT_TRUE(refugee->isTouchOnFigure(figure->convertToWorldSpace(Vec2(0.01f, 0.01f))));
    EXPECT_FALSE(refugee->isTouchOnFigure(figure->convertToWorldSpace(Vec2(20.0f, 46.0f))));

    tap(figure->convertToWorldSpace(Vec2(20.0f, 22.0f)));
    EXPECT_EQ(effects->count("rescuerole_1") + effects->count("rescuerole_2"), 1);
    EXPECT_EQ(eventCount("RefugeeTouch"), 1);
    EXPECT_EQ(effects->count("planet_touch"), 0);  // swallowed
    EXPECT_EQ(planet(1001)->people, 13);
    EXPECT_EQ(planet(1001)->refugee, 2);
    EXPECT_EQ(layer()->getRefugees().size(), 2u);
    EXPECT_TRUE(refugee->isMovingOut());
    seconds(0.9f);
    EXPECT_EQ(refugee->getParent(), nullptr);

    reloadSaves();
    EXPECT_EQ(planet(1001)->people, 13);
    EXPECT_EQ(planet(1001)->refugee, 2);
}

TEST_F(PlanetLayerTest, ChestBehindThePlanetLeavesPlanetTouchesToThePlanet) {
    openColony(12, 0, 0);
    seconds(1.0f);  // faded in: it takes touches
    ASSERT_EQ(layer()->getChests().size(), 1u);
    PlanetCheastView* chest = layer()->getChests().front();
    ASSERT_TRUE(chest->isTouchable());
    chest->unscheduleUpdate();  // hold it still, over the planet
    chest->getHolder()->setPosition(chest->convertToNodeSpace(planetCentre() + Vec2(0.0f, 120.0f)));
    const Vec2 onChest = onScreen(chest->getHolder());
    ASSERT_TRUE(layer()->isTouchingPlanet(onChest));

    chest->setLocalZOrder(-chest->getRadius());
    tap(onChest);
    EXPECT_EQ(effects->count("chest_touch"), 0);
    EXPECT_EQ(effects->count("planet_touch"), 1);

    chest->setLocalZOrder(chest->getRadius());
    tap(onChest + Vec2(71.0f, 0.0f));
    EXPECT_EQ(effects->count("chest_touch"), 1);
    EXPECT_EQ(effects->count("planet_touch"), 1);
    EXPECT_FALSE(linked("ChestPage"));
    seconds(0.45f);
    EXPECT_TRUE(linked("ChestPage"));
    // The chest page is shut again, so that the planet below takes touches.
    for (e2d::Node* child :
         std::vector<e2d::Node*>(e2d::Director::getInstance()->getRunningScene()->getChildren()))
        if (dynamic_cast<PageBase*>(child)) child->removeFromParent();

    // No chest due: the touch goes through to the planet.
    user()->updateChestTime();
    tap(onChest);
    EXPECT_EQ(effects->count("chest_touch"), 1);
    EXPECT_EQ(effects->count("planet_touch"), 2);
    seconds(1.1f);  // the per-second step sends it away
    EXPECT_TRUE(layer()->getChests().empty());
}

TEST_F(PlanetLayerTest, DragPastTheThresholdTravelsAShortOneSpringsBack) {
    colonise(1002, 30);
    planet(1002)->goldProduction = 7;
    user()->setGuide(4);
    openColony(12, 0, 0);
    ASSERT_GE(manage()->getMaxPlanetID(), 2);

    // A quarter of the threshold: back where it was.
    drag(-0.1f * PlanetViewLayer::kScrollPixels);
    EXPECT_LT(layer()->getScrollerProgress(), 0.0f);
    seconds(1.0f);
    EXPECT_FLOAT_EQ(layer()->getScrollerProgress(), 0.0f);
    EXPECT_FLOAT_EQ(layer()->getRoot()->getScale(), 1.0f);
    EXPECT_EQ(manage()->getCurrentPlanet()->id, 1001);
    EXPECT_EQ(user()->getGuide(), 4);

    // Down past 0.222222: the next planet comes in from the other side.
    drag(-0.25f * PlanetViewLayer::kScrollPixels);
    EXPECT_FALSE(layer()->getScrollListener()->isEnabled());
    seconds(0.6f);
    EXPECT_EQ(manage()->getCurrentPlanet()->id, 1002);
    EXPECT_TRUE(linked("RocketScrollerView::scrollerToIndex"));
    // 4 -> 5 for the change of planet; the planet list's panel then points at launching (6).
    EXPECT_EQ(user()->getGuide(), 6);
    ASSERT_TRUE(waitForPlanet());
    EXPECT_TRUE(linked("RocketScrollerView::refreshPlanet"));
    EXPECT_GE(layer()->getWalkers().size(), 20u);
    EXPECT_LE(layer()->getWalkers().size(), 30u);
    EXPECT_EQ(shown(layer()->getCoins()), 7);
    seconds(1.5f);
    EXPECT_FLOAT_EQ(layer()->getScrollerProgress(), 0.0f);
    EXPECT_TRUE(layer()->getScrollListener()->isEnabled());
    UserPropertyData::destroyInstance();
    EXPECT_EQ(user()->getGuide(), 6);  // saved

    // 1003 has not been found: dragging on past the last found planet springs back.
    drag(-0.3f * PlanetViewLayer::kScrollPixels);
    seconds(1.5f);
    EXPECT_EQ(manage()->getCurrentPlanet()->id, 1002);
    EXPECT_FLOAT_EQ(layer()->getScrollerProgress(), 0.0f);

    // Up: back to 1001.
    drag(0.3f * PlanetViewLayer::kScrollPixels);
    seconds(0.6f);
    EXPECT_EQ(manage()->getCurrentPlanet()->id, 1001);
}

TEST_F(PlanetLayerTest, TutorialDragStepShowsTheHand) {
    user()->setGuide(4);
    openColony(12, 0, 0);
    int guides = 0;
    for (Node* child : layer()->getInner()->getChildren())
        guides += child->getLocalZOrder() == 1000;
    EXPECT_EQ(guides, 2);  // the hand and the hint
}

TEST_F(PlanetLayerTest, InformationBoxFollowsThePlanetsState) {
    // A colony while its output is doubled: the "*2" shows, and goes once the window closes.
    manage();  // loading resets the window
    PlanetData::multipleFinishTime = uint32_t(kStart + 3);
    openColony(12, 0, 0);
    auto texts = [this] {
        std::vector<std::string> all;
        layer()->getInfoBox()->enumerateTree([&](Node* n) {
            if (auto* label = dynamic_cast<SmartLabel*>(n); label && label->isVisible())
                all.push_back(label->getString());
        });
        return all;
    };
    auto has = [&](const std::string& t) {
        auto all = texts();
        return std::find(all.begin(), all.end(), t) != all.end();
    };
    EXPECT_TRUE(has("*2"));
    EXPECT_TRUE(has("12"));
    EXPECT_TRUE(has("/H"));
    seconds(3.0f);
    EXPECT_FALSE(has("*2"));
    // The people callback keeps the population current.
    planet(1001)->people = 14;
    manage()->refreashPeopleView();
    EXPECT_TRUE(has("14"));

    // The star button shows and hides the star page.
    Node* page = layer()->getStarPage();
    ItemButtonFrame* button = nullptr;
    layer()->getInfoBox()->enumerateTree([&](Node* n) {
        if (auto* b = dynamic_cast<ItemButtonFrame*>(n)) button = b;
    });
    ASSERT_NE(button, nullptr);
    tap(onScreen(button));
    EXPECT_TRUE(page->isVisible());
    tap(onScreen(button));
    EXPECT_FALSE(page->isVisible());
}

TEST_F(PlanetLayerTest, PlanetNobodyHasReachedShowsNoNameAndABlackShape) {
    colonise(1001, 12);
    standOn(1003);  // never reached
    startScene();
    ASSERT_TRUE(waitForPlanet());
    seconds(1.8f);
    std::vector<std::string> texts;
    layer()->getInfoBox()->enumerateTree([&](Node* n) {
        if (auto* label = dynamic_cast<SmartLabel*>(n)) texts.push_back(label->getString());
    });
    EXPECT_NE(std::find(texts.begin(), texts.end(), "-/-"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), ""), texts.end());
    EXPECT_EQ(layer()->getPlanetAnimation()->getColor(), Color3B::BLACK);
    EXPECT_TRUE(layer()->getWalkers().empty());
    EXPECT_TRUE(layer()->getChests().empty());  // not a colony: no chest
}

TEST_F(PlanetLayerTest, HomePlanetCrowdBoxAndSatellite) {
    colonise(1001, 12);
    SatelliteData* satellite = SatelliteManageData::getInstance()->getSatellites().begin()->second.get();
    satellite->setPlanetId(PlanetManageData::kHomePlanetId);
    standOn(PlanetManageData::kHomePlanetId);
    startScene();
    ASSERT_TRUE(waitForPlanet());
    seconds(1.8f);
    EXPECT_GE(layer()->getWalkers().size(), 20u);
    EXPECT_LE(layer()->getWalkers().size(), 30u);
    ASSERT_EQ(layer()->getSatellites().size(), 1u);
    bool hash = false;
    layer()->getInfoBox()->enumerateTree([&](Node* n) {
        if (auto* label = dynamic_cast<SmartLabel*>(n)) hash |= label->getString() == "#";
    });
    EXPECT_TRUE(hash);
    // Placed elsewhere: the satellite goes at once.
    satellite->setPlanetId(1001);
    layer()->updateSatellites();
    EXPECT_TRUE(layer()->getSatellites().empty());
}

TEST_F(PlanetLayerTest, OfflineHarvestSendsCoinsAndRefugeesAwayAndShipsPass) {
    openColony(12, 40, 5);
    seconds(12.0f);
    int ships = 0;
    for (Node* child : layer()->getInner()->getChildren())
        ships += std::abs(child->getLocalZOrder()) == 500;
    EXPECT_GT(ships, 0);
    // Every coin and refugee shown when the offline reward is collected goes.
    std::vector<RefPtr<Node>> shown;
    for (PlanetCoinView* coin : layer()->getCoins())
        shown.emplace_back(coin);
    for (PlanetRefugeeView* refugee : layer()->getRefugees())
        shown.emplace_back(refugee);
    ASSERT_EQ(shown.size(), 33u + 5u);
    manage()->getLaunchReward(1);
    EXPECT_TRUE(layer()->getCoins().empty());
    EXPECT_TRUE(layer()->getRefugees().empty());
    seconds(1.7f);
    for (auto& view : shown)
        EXPECT_EQ(view->getParent(), nullptr);
}

TEST_F(PlanetLayerTest, SkinLoadsThatOutliveTheLayerOrAreOvertakenBuildNothing) {
    colonise(1001, 12);
    colonise(1002, 25);
    standOn(1001);
    startScene();
    // A second planet list before the first one's skin has loaded: the first layer is gone.
    PlanetViewLayer* first = layer();
    ASSERT_TRUE(first->isLoadingPlanet());
    GamePlayScene::instance->viewPlanetScroller();
    ASSERT_NE(layer(), first);
    ASSERT_TRUE(waitForPlanet());
    EXPECT_EQ(layer()->getWalkers().size(), 12u);
    seconds(1.8f);

    // Two planet choices in a row: only the later one is built.
    links.clear();
    layer()->updateScroller(size_t(1));
    layer()->updateScroller(size_t(2));
    ASSERT_TRUE(waitForPlanet());
    frames(3);
    EXPECT_EQ(manage()->getCurrentPlanet()->id, 1002);
    EXPECT_EQ(std::count(links.begin(), links.end(), "RocketScrollerView::refreshPlanet"), 1);
    EXPECT_GE(layer()->getWalkers().size(), 20u);

    // Leaving for a launch while a planet loads: it is not built on the way out.
    links.clear();
    layer()->updateScroller(size_t(1));
    layer()->goLaunchRocket();
    frames(3);
    EXPECT_FALSE(layer()->isPlanetBuilt());
    EXPECT_EQ(std::count(links.begin(), links.end(), "RocketScrollerView::refreshPlanet"), 0);
}

TEST_F(PlanetLayerTest, PlanetWithoutASkinShowsNoPlanetButLetsThePlayerMoveOn) {
    colonise(1001, 12);
    planet(1002)->doColonize(3);
    planet(1002)->setSkinInfo(nullptr);
    standOn(1002);
    startScene();
    seconds(2.0f);
    ASSERT_NE(layer(), nullptr);
    EXPECT_FALSE(layer()->isPlanetBuilt());
    EXPECT_FALSE(layer()->isLoadingPlanet());
    // The zoom in ends as usual: the planet list is there and a drag is heard; a tap is not taken.
    EXPECT_TRUE(linked("RocketScrollerView"));
    EXPECT_TRUE(layer()->getScrollListener()->isEnabled());
    tap(planetCentre());
    EXPECT_EQ(effects->count("planet_touch"), 0);

    layer()->updateScroller(size_t(1));
    ASSERT_TRUE(waitForPlanet());
    EXPECT_EQ(manage()->getCurrentPlanet()->id, 1001);
    EXPECT_EQ(layer()->getWalkers().size(), 12u);
}
