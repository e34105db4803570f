// The launch preparation panel as a player uses it: boarding by holding, the long-press hint, the
// upgrade, the launcher purchase, the page buttons and the keys.
#include <gtest/gtest.h>

#include <algorithm>

#include "Flight/GroundPeopleView.h"
#include "Pages/IncreaseSeatPage.h"
#include "Pages/PageBase.h"
#include "Pages/RocketManagePage.h"
#include "State/RocketManageData.h"
#include "UI/ItemButtonLight.h"
#include "UI/ItemButtonLightScale.h"
#include "UI/SmartLabel.h"
#include "engine/platform/KeyCodes.h"
#include "unit/flight/FlightSceneFixture.h"

namespace {

// Plays the launch panel in the running scene: each test prepares the player's state, opens the
// panel, then taps, holds or presses keys through the view and checks the planet, gold and page
// data together with what the panel shows. The state is set before openPanel because the panel
// picks its mode and guide pointer from it. Time passes only through runFor, frames and runUntil,
// so a check right after a tap sees what the tap did at once, and slower effects are waited for.
// The panel, layer and rocket are reached through static instance pointers, which must be read
// again after the launch layer is replaced.
class LaunchPanelTest : public FlightSceneFixture {
  protected:
    // Waits for panelShown and not panelReady, so that it also serves a planet without a launcher,
    // where the panel is up but no launch is possible.
    void openPanel() {
        startPlay();
        GamePlayScene::instance->viewLayerRocketLaunch();
        ASSERT_TRUE(runUntil([] { return panelShown(); }, 3.0f));
    }
    PlanetData* home() { return PlanetManageData::getInstance()->getCurrentPlanet(); }
};

TEST(LaunchPanelSteps, BoardingStepsComeFasterAndLargerTheLongerTheButtonIsHeld) {
    const struct {
        float hold, interval;
        int people;
    } cases[] = {{0.0f, 0.5f, 1},    {1.0f, 0.5f, 1},    {1.01f, 0.4f, 1},   {1.6f, 0.3f, 1},
                 {2.2f, 0.2f, 1},    {2.6f, 0.1333f, 1}, {3.1f, 0.0999f, 1}, {4.5f, 0.0999f, 2},
                 {5.5f, 0.0999f, 3}, {6.5f, 0.0999f, 4}, {7.5f, 0.0999f, 5}, {60.0f, 0.0999f, 5}};
    // Holding first shortens the interval, from 0.5 to 0.0999 seconds, and later raises the people
    // per step, up to 5. The first limit belongs to the slower side: exactly 1.0 second still
    // gives 0.5, and 1.01 gives 0.4. A hold of a minute stays at the last values.
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(RocketLaunchPrepare::stepInterval(c.hold), c.interval) << c.hold;
        EXPECT_EQ(RocketLaunchPrepare::peoplePerStep(c.hold), c.people) << c.hold;
    }
}

TEST_F(LaunchPanelTest, HoldingTheBoardButtonBoardsAtOnceThenFasterUntilTheGoldRunsOut) {
    setUpVeteran(1);
    // Enough extra seats that the long hold below is not stopped by a full rocket.
    home()->add_seats_number = 400;
    openPanel();
    RocketLaunchPrepare* panel = RocketLaunchPrepare::instance;
    ItemButtonLight* board = panel->getBoardButton();
    ASSERT_FALSE(board->isLocked());
    const e2d::Vec2 at = centreOf(board);

    touchDown(at);
    EXPECT_EQ(home()->peopleRocket, 2) << "the first person boards on the press";
    // The first interval is 0.5 seconds: at 0.4 nobody has followed the first person, and at 0.6
    // one more has.
    runFor(0.4f);
    EXPECT_EQ(home()->peopleRocket, 2);
    runFor(0.2f);
    EXPECT_EQ(home()->peopleRocket, 3);
    runFor(6.4f);
    const int64_t atSeven = home()->peopleRocket;
    // The hold is now 7 seconds old, so the next second brings about ten steps of 5. The tolerance
    // of 5 is one step, as steps and frames do not line up exactly.
    runFor(1.0f);
    // Five people every tenth of a second by now.
    EXPECT_NEAR(static_cast<double>(home()->peopleRocket - atSeven), 50.0, 5.0);
    touchUp(at);
    const int64_t held = home()->peopleRocket;
    runFor(0.5f);
    EXPECT_EQ(home()->peopleRocket, held) << "boarding stops on release";
    EXPECT_GT(board->getParent()->getChildrenCount(), 0u);
    // The planet data can be read back from storage once the button has been let go.
    rapidjson::Document saved;
    ASSERT_TRUE(GameIOTools::getInstance()->readSavingData("PlanetManage", saved));

    // Enough gold for exactly three more people.
    UserPropertyData* user = UserPropertyData::getInstance();
    const int64_t n = home()->peopleRocket;
    // A person's price depends on how many are aboard already, so the sum takes the prices at n, n
    // + 1 and n + 2.
    user->setGold(PlanetData::getPeoplePrice(n) + PlanetData::getPeoplePrice(n + 1) +
                  PlanetData::getPeoplePrice(n + 2));
    user->refreashGoldView();
    touchDown(at);
    // Three seconds have room for more than three steps, so it is the gold and not the time that
    // ends the boarding.
    runFor(3.0f);
    touchUp(at);
    EXPECT_EQ(home()->peopleRocket, n + 3);
    EXPECT_TRUE(board->isLocked());
    // 153 is 60 percent of the full opacity of 255, the look of the locked button.
    EXPECT_EQ(board->getOpacity(), 153);
}

TEST_F(LaunchPanelTest, TenPressesWithinTenSecondsShowTheLongPressHintOnlyOnce) {
    setUpVeteran(1);
    home()->add_seats_number = 400;
    openPanel();
    RocketLaunchPrepare* panel = RocketLaunchPrepare::instance;
    const e2d::Vec2 at = centreOf(panel->getBoardButton());
    e2d::Sprite* hint = panel->getLongPressHint();
    ASSERT_NE(hint, nullptr);
    // Nine taps with three frames after each take under half a second, so they all fall within the
    // ten seconds and stop one short of the hint.
    for (int i = 0; i < 9; ++i) {
        tapAt(at);
        frames(3);
    }
    EXPECT_FALSE(hint->isVisible());
    tapAt(at);
    frames(2);
    EXPECT_TRUE(hint->isVisible());
    // Long enough for the hint's actions to end. The twelve taps that follow would reach the limit
    // of ten again, so a hint that could repeat would have actions running.
    runFor(6.5f);
    EXPECT_EQ(hint->getNumberOfRunningActions(), 0u);
    for (int i = 0; i < 12; ++i) {
        tapAt(at);
        frames(3);
    }
    EXPECT_EQ(hint->getNumberOfRunningActions(), 0u) << "never again on this panel";
}

TEST_F(LaunchPanelTest, TheUpgradeTakesItsPriceAndBuildsTheBiggerRocketOnTheScaffold) {
    setUpVeteran(1, 50000);
    // setUpVeteran leaves the guide at 8, so this comes after it, and before the panel opens and
    // places its pointer.
    UserPropertyData::getInstance()->setGuide(6);
    openPanel();
    RocketLaunchPrepare* panel = RocketLaunchPrepare::instance;
    ASSERT_NE(panel->getGuidePointer(), nullptr);
    EXPECT_EQ(panel->getGuidePointer()->getParent(), panel->getUpgradeButton());
    // Read before the tap, since afterwards getUpgradeInfo describes the next level.
    const int64_t price = home()->getUpgradeInfo()->price;
    EXPECT_EQ(panel->getLevelLabel()->getString(), "LV 1");

    tapNode(panel->getUpgradeButton());
    EXPECT_EQ(UserPropertyData::getInstance()->getGold(), 50000 - price);
    EXPECT_EQ(home()->getUpgradeInfo()->bodys, 2);
    EXPECT_EQ(panel->getLevelLabel()->getString(), "LV 2");
    EXPECT_EQ(UserPropertyData::getInstance()->getGuide(), 8)
        << "6 -> 7 by the upgrade, 7 -> 8 by the pointer";
    EXPECT_EQ(panel->getGuidePointer()->getParent(), panel->getBoardButton());
    EXPECT_EQ(UserPropertyData::getInstance()->getDailyCount(UserPropertyData::kUpgradeRocket), 1);
    // The planet's data changes with the tap, but the two-stage rocket appears only when the
    // scaffold animation gets there, so this has to wait.
    ASSERT_TRUE(
        runUntil([] { return RocketHead::instance && RocketHead::instance->getBodies().size() == 2; }, 4.0f))
        << "the scaffold's top event rebuilds the rocket";
}

TEST_F(LaunchPanelTest, APlanetWithoutLauncherOffersOnlyTheLauncherAndWalkingPeople) {
    setUpVeteran(1, 10);
    PlanetManageData* economy = PlanetManageData::getInstance();
    // Moves the player to the first planet, which setUpVeteran has colonised but which has no
    // launcher yet. The 10 gold given above do not cover its price.
    economy->updateLandingPlanet(1);
    PlanetData* planet = economy->getCurrentPlanet();
    ASSERT_TRUE(planet->isColonized());
    ASSERT_FALSE(planet->rocketBought);
    openPanel();
    RocketLaunchPrepare* panel = RocketLaunchPrepare::instance;
    ASSERT_TRUE(panel->isLauncherMode());
    for (e2d::Node* hidden :
         std::initializer_list<e2d::Node*>{panel->getBoardButton(), panel->getUpgradeButton(),
                                           panel->getSeatsButton(), panel->getRocketButton()})
        EXPECT_FALSE(hidden->isVisible());
    for (e2d::Node* shown : std::initializer_list<e2d::Node*>{
             panel->getLauncherButton(), panel->getGoldButton(), panel->getDiamondButton(),
             panel->getLeaderButton(), panel->getPlanetButton()})
        EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(RocketHead::instance, nullptr);
    RocketFlyLayer* layer = RocketFlyLayer::instance;
    EXPECT_FALSE(layer->getTower()->isVisible());
    int walkers = 0;
    // The comparison adds 1 for each child that is a GroundPeopleView and 0 for the others.
    for (e2d::Node* child : layer->getFlightContainer()->getChildren())
        walkers += dynamic_cast<GroundPeopleView*>(child) != nullptr;
    EXPECT_GE(walkers, 10);
    EXPECT_LE(walkers, 20);
    EXPECT_EQ(layer->getSpeedSprite()->getOpacity(), 0);

    tapToLaunch();
    runFor(1.0f);
    EXPECT_FALSE(layer->isLaunchStarted()) << "a tap elsewhere does nothing";
    EXPECT_TRUE(panel->getLauncherButton()->isLocked());
    // A tap on the locked button must not buy.
    tapNode(panel->getLauncherButton());
    EXPECT_FALSE(planet->rocketBought);

    const int64_t price = planet->getInfo()->rocketPrice;
    // Five more than the price, so that the 5 left over proves the exact sum was taken.
    UserPropertyData::getInstance()->setGold(price + 5);
    UserPropertyData::getInstance()->refreashGoldView();
    // No frame runs between the new gold and this check, so the button is unlocked by the calls
    // above.
    EXPECT_FALSE(panel->getLauncherButton()->isLocked());
    tapNode(panel->getLauncherButton());
    EXPECT_TRUE(planet->rocketBought);
    EXPECT_EQ(UserPropertyData::getInstance()->getGold(), 5);
    EXPECT_EQ(UserPropertyData::getInstance()->getDailyCount(UserPropertyData::kBuildRocket), 1);
    // The purchase brings in a new launch layer. The panel and layer pointers taken earlier belong
    // to the old one, so everything from here on goes through the static instances.
    ASSERT_TRUE(
        runUntil([] { return panelReady() && !RocketLaunchPrepare::instance->isLauncherMode(); }, 4.0f));
    ASSERT_NE(RocketHead::instance, nullptr) << "the new launch layer has the rocket";
    EXPECT_TRUE(RocketFlyLayer::instance->getTower()->isVisible());
}

TEST_F(LaunchPanelTest, ButtonsOpenTheirPagesAndTheFlightBoard) {
    setUpVeteran(1);
    openPanel();
    RocketLaunchPrepare* panel = RocketLaunchPrepare::instance;
    EXPECT_EQ(panel->getExtraSeatsLabel()->getString(), "") << "no extra seats, no +n";
    home()->doSeatsUpgradeAds();
    // The extra seats change in the planet's data; this call brings them to the label.
    panel->refreshPeopleInfo();
    EXPECT_EQ(panel->getExtraSeatsLabel()->getString(), "+30");
    for (e2d::Node* button :
         std::initializer_list<e2d::Node*>{panel->getSeatsButton(), panel->getRocketButton(),
                                           panel->getDiamondButton(), panel->getGoldButton()}) {
        tapNode(button);
        frames(1);
        // Each opens its page over the panel; closing it lets the panel take touches again.
        EXPECT_EQ(PageBase::livePages(), 1);
        for (e2d::Node* child : e2d::Director::getInstance()->getRunningScene()->getChildren())
            if (auto* page = dynamic_cast<PageBase*>(child)) page->pageOut();
        // The page needs time to leave before the next button can be tapped.
        runFor(0.5f);
    }
    using flight_pages::Page;
    EXPECT_EQ(pages, (std::vector<Page>{Page::IncreaseSeat, Page::RocketManage, Page::Shop, Page::Coin}));
    host->forget();
    tapNode(panel->getLeaderButton());
    const std::vector<std::string> calls = host->calls();
    // Searches the list instead of comparing it whole, so other host calls on the same tap do not
    // matter.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "openBoards(" + FlyingData::getFlightBoardId() + ")"),
              calls.end());
    EXPECT_EQ(UserPropertyData::getInstance()->getDailyCount(UserPropertyData::kLeaderPressF), 1);
}

TEST_F(LaunchPanelTest, TheSeatsAndRocketPagesChangeWhatThePanelShowsAndTheRocketOnTheTower) {
    setUpVeteran(1);
    UserPropertyData::getInstance()->setDiamond(100);
    // The diamonds are for the seats page and the pieces of rocket 1002 for the rocket page
    // further down; both are given before those pages open.
    RocketManageData::getInstance()->getRocketData(1002)->getPieces(60);
    openPanel();
    RocketLaunchPrepare* panel = RocketLaunchPrepare::instance;
    const int64_t seats = home()->getCurrentSeats();
    auto openedPage = [] {
        for (e2d::Node* child : e2d::Director::getInstance()->getRunningScene()->getChildren())
            if (auto* page = dynamic_cast<PageBase*>(child)) return page;
        // The cast gives both return statements the same type, which the lambda needs to deduce
        // its result.
        return static_cast<PageBase*>(nullptr);
    };

    // Thirty seats bought on the seats page show on the panel at once.
    tapNode(panel->getSeatsButton());
    runFor(1.0f);
    auto* seatsPage = dynamic_cast<IncreaseSeatPage*>(openedPage());
    ASSERT_NE(seatsPage, nullptr);
    tapNode(seatsPage->getDiamondButton());
    runFor(0.8f);
    EXPECT_EQ(panel->getExtraSeatsLabel()->getString(), "+30");
    // The number after the slash stays at the seats from before the purchase; the thirty extra
    // ones show only in their own label. The full check counts both, so seats + 29 people still
    // leave one place.
    EXPECT_EQ(panel->getPeopleLabel()->getString(), "1/" + std::to_string(seats));
    EXPECT_EQ(PageBase::livePages(), 0) << "the page closes itself";
    home()->peopleRocket = seats + 29;
    EXPECT_FALSE(home()->isRocketFull());

    // Another rocket chosen on the rocket page stands on the tower, with its name on the panel.
    e2d::RefPtr<RocketHead> before(RocketHead::instance);
    tapNode(panel->getRocketButton());
    runFor(1.0f);
    auto* rocketPage = dynamic_cast<RocketManagePage*>(openedPage());
    ASSERT_NE(rocketPage, nullptr);
    RocketSelectUnit* comet = rocketPage->findUnit(1002);
    ASSERT_NE(comet, nullptr);
    // The unit is tapped first and the select button then applies the choice. No frame runs before
    // the checks, so the planet, the rocket and the name change within the tap.
    tapNode(comet->getButton());
    tapNode(rocketPage->getSelectButton());
    ASSERT_EQ(home()->rocketId, 1002);
    ASSERT_NE(RocketHead::instance, nullptr);
    EXPECT_NE(RocketHead::instance, before.get()) << "the rocket is built again";
    EXPECT_EQ(FlyingData::getInstance()->getRocketInfo(), home()->getRocketInfo());
    EXPECT_EQ(panel->getNameLabel()->getString(),
              TextController::getInstance()->getTextByTag(home()->getRocketInfo()->getTextName()));
}

TEST_F(LaunchPanelTest, SpaceLaunchesAndEscapeGoesToThePlanetList) {
    setUpVeteran(1);
    openPanel();
    // Not while a page is up over the panel: it keeps the player's keys from the screen under it.
    tapNode(RocketLaunchPrepare::instance->getDiamondButton());
    runFor(1.0f);
    ASSERT_EQ(PageBase::livePages(), 1);
    // Both keys would act on the launch screen if they got through: BACK would leave it and SPACE
    // would launch.
    key(e2d::keycode::BACK);
    key(e2d::keycode::SPACE);
    runFor(0.5f);
    EXPECT_FALSE(RocketFlyLayer::instance->isLeaving());
    EXPECT_FALSE(RocketFlyLayer::instance->isLaunchStarted());
    for (e2d::Node* child : e2d::Director::getInstance()->getRunningScene()->getChildren())
        if (auto* page = dynamic_cast<PageBase*>(child)) page->pageOut();
    runFor(0.5f);

    key(e2d::keycode::SPACE);
    ASSERT_TRUE(runUntil([] { return RocketFlyLayer::instance->isLaunchStarted(); }, 1.0f));

    // The first layer is already launching, so a new one is brought up to try BACK from a panel at
    // rest.
    GamePlayScene::instance->viewLayerRocketLaunch();
    waitForPanel();
    RocketFlyLayer* layer = RocketFlyLayer::instance;
    key(e2d::keycode::BACK);
    // Leaving is marked at once, while the layer itself goes later; the wait below ends when its
    // static instance is cleared.
    EXPECT_TRUE(layer->isLeaving());
    EXPECT_FALSE(layer->isLaunchStarted());
    ASSERT_TRUE(runUntil([] { return RocketFlyLayer::instance == nullptr; }, 2.0f));
}

}  // namespace
