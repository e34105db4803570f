// The planet list panel over the home planet: its ruler of planets and the drags on it, the launch
// button on a planet that can and one that cannot launch, the displays, the buttons and the pages
// they open, the boosts' timers, the tutorial pointer, and the welcome page after a start.
#include <algorithm>

#include "Effects/RenderViewSprite.h"
#include "Effects/ShiningSprite.h"
#include "Pages/CoinPage.h"
#include "Pages/DailyRewardPage.h"
#include "Pages/OfflineIncomePage.h"
#include "Pages/PageBase.h"
#include "Pages/SatelliteManagePage.h"
#include "Pages/ShopPage.h"
#include "Pages/TurntablePage.h"
#include "Planet/RocketScrollerView.h"
#include "PlanetFixture.h"
#include "State/SatelliteData.h"
#include "UI/ItemButtonLight.h"
#include "UI/ItemButtonLightScale.h"
#include "UI/SmartLabel.h"
#include "engine/input/EventListener.h"
#include "engine/render/SpriteFrameCache.h"

using Code = e2d::EventTouch::EventCode;

namespace {

// Drives the planet list panel by touch and checks what the player would see. openList() prepares
// the planets, starts the scene and waits until the panel has slid in; the tests then drag the
// ruler or tap buttons, and compare the panel's nodes with the current planet held by the planet
// manager. The two are tied by the strip's height, which rests at -32 times the planet's index.
// Saved values are checked by destroying the user data instance and reading them from a new one.
// The welcome tests also need recoveryDoubleTime() to be called after the scene has started, since
// that call leads to the choice of page.
class RocketScrollerViewTest : public PlanetFixture {
  protected:
    // Planets 1001 and 1002 colonised, 1003 found: the player stands on `id` in the planet list.
    void openList(int32_t id, bool welcome = false) {
        colonise(1001, 12);
        colonise(1002, 30);
        // Planet 1003 is found but not colonised, which gives the tests a planet that can be
        // visited but not launched from.
        planet(1003)->doColonize(1);
        standOn(id);
        startScene();
        // The start-up (or a return from the background) that decides the welcome page.
        if (welcome) manage()->recoveryDoubleTime();
        ASSERT_TRUE(waitForPlanet());
        // The planet being ready is not enough: the panel still has to slide in, and until then
        // its blocker is on.
        seconds(1.6f + 0.6f);
        ASSERT_NE(panel(), nullptr);
    }
    RocketScrollerView* panel() { return RocketScrollerView::instance; }
    // Returns the first direct child of the running scene that is of the given page type, or null
    // when there is none, so tests can also check that a page is absent.
    template <class Page>
    Page* openPage() {
        for (e2d::Node* child : e2d::Director::getInstance()->getRunningScene()->getChildren())
            if (auto* page = dynamic_cast<Page*>(child)) return page;
        return nullptr;
    }
    void closePages() {
        // Goes through a copy of the child list, because removing a page changes the scene's own
        // list during the loop.
        for (e2d::Node* child :
             std::vector<e2d::Node*>(e2d::Director::getInstance()->getRunningScene()->getChildren()))
            if (dynamic_cast<PageBase*>(child)) child->removeFromParent();
    }
    // Taps the middle of the node, converted from its own coordinates to the world's. A null node
    // fails the test and ends this helper only, not the test that called it.
    void tapNode(e2d::Node* node) {
        ASSERT_NE(node, nullptr);
        const e2d::Size& size = node->getContentSize();
        tap(node->convertToWorldSpace(e2d::Vec2(size.width / 2, size.height / 2)));
    }
    // A drag on the ruler at x 30 from the screen's middle by dy, in steps of at most 8.
    void dragRuler(float dy) {
        const e2d::Vec2 from(30.0f, 640.0f);
        touch(Code::BEGAN, from);
        // A drag of 400 becomes 50 moves of 8. The lower bound of 1 gives a drag shorter than 8
        // one move as well, and avoids dividing by zero.
        const int steps = std::max(1, int(std::fabs(dy) / 8.0f));
        for (int i = 1; i <= steps; ++i) {
            touch(Code::MOVED, from + e2d::Vec2(0.0f, dy * float(i) / float(steps)));
            frame();
        }
        touch(Code::ENDED, from + e2d::Vec2(0.0f, dy));
    }
    // Compares by the frame in the cache, so the sprite needs no name of its own. A null sprite
    // counts as not showing it.
    static bool shows(ShiningSprite* sprite, const std::string& frame) {
        return sprite &&
               sprite->isFrameDisplayed(e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
    }
    // The position in the planet list, not the id: home is 0 and 1001 is 1.
    int current() { return manage()->getCurrentPlanet()->getInfo()->index; }
};

}  // namespace

TEST_F(RocketScrollerViewTest, RulerHasAMarkPerPlanetAndLightsTheOneInTheMiddle) {
    openList(1002);
    const auto& marks = panel()->getPlanetMarks();
    ASSERT_EQ(marks.size(), PlanetPool::getInstance()->size());
    EXPECT_EQ(marks[0]->getPosition(), e2d::Vec2(0, 0));
    // Marks stand 32 apart, so the third above home is at 96.
    EXPECT_EQ(marks[3]->getPosition(), e2d::Vec2(0, 96));
    ASSERT_EQ(marks[0]->getChildrenCount(), 1u);
    EXPECT_EQ(dynamic_cast<SmartLabel*>(marks[0]->getChildren()[0])->getString(), "HOME");
    EXPECT_EQ(dynamic_cast<SmartLabel*>(marks[5]->getChildren()[0])->getString(), "5");
    // Not every mark carries a label: number 4 has no child at all.
    EXPECT_EQ(marks[4]->getChildrenCount(), 0u);
    // The planets' marks and 31 dim ones each side.
    EXPECT_EQ(panel()->getStrip()->getChildrenCount(), marks.size() + 62);
    // The strip moves down as the index grows, bringing the chosen mark to the middle: 2 times 32
    // gives -64.
    EXPECT_EQ(panel()->getStrip()->getPositionY(), -64.0f);
    EXPECT_EQ(panel()->rulerIndex(), 2);
    EXPECT_EQ(marks[2]->getOpacity(), 255);
    EXPECT_EQ(marks[1]->getOpacity(), 191);
    EXPECT_EQ(panel()->getRulerHolder()->getPosition(), e2d::Vec2(0, 640));
    EXPECT_FALSE(panel()->getBlocker()->isEnabled()) << "slid in";
    EXPECT_EQ(panel()->getTopGroup()->getPosition(), e2d::Vec2(0, 1280));
    EXPECT_EQ(panel()->getRulerSprite()->getOpacity(), 255);
}

TEST_F(RocketScrollerViewTest, AShortTouchOnTheRulerSnapsBackWithoutTravelling) {
    openList(1001);
    // The strip goes from -32 to -44, still nearer to planet 1's place than to planet 2's at -64,
    // so it returns.
    dragRuler(-12.0f);
    // Letting go does not place the strip at once; it is still sliding back and needs the half
    // second that follows.
    EXPECT_TRUE(panel()->isRulerMoving());
    seconds(0.5f);
    EXPECT_FALSE(panel()->isRulerMoving());
    EXPECT_EQ(panel()->getStrip()->getPositionY(), -32.0f);
    EXPECT_EQ(current(), 1);
    // The ruler takes only touches along the left edge.
    touch(Code::BEGAN, {100.0f, 640.0f});
    // A move of 140 spans more than four marks, so the strip could not stay at -32 if this touch
    // had been taken.
    touch(Code::MOVED, {100.0f, 500.0f});
    touch(Code::ENDED, {100.0f, 500.0f});
    EXPECT_EQ(panel()->getStrip()->getPositionY(), -32.0f);
}

TEST_F(RocketScrollerViewTest, DraggingPastTheLastFoundPlanetStopsAtItAndTravelsThere) {
    openList(1001);
    // This maximum is an index as well, so planet 1003 gives 3.
    ASSERT_EQ(manage()->getMaxPlanetID(), 3);
    // Unlimited, the strip would go from -32 to -432. It has to stop at -96, the place of planet
    // 3.
    dragRuler(-400.0f);
    EXPECT_EQ(current(), 3) << "the drag went on far past planet 3";
    ASSERT_TRUE(waitForPlanet());
    seconds(0.5f);
    EXPECT_EQ(panel()->getStrip()->getPositionY(), -96.0f);
    EXPECT_FALSE(panel()->isRulerMoving());
    // Back up to the home planet, which the ruler marks "HOME".
    dragRuler(200.0f);
    // From -96 a drag of 200 would end at 104, but the strip stops at 0, the lower end of the
    // list.
    EXPECT_EQ(current(), 0);
    ASSERT_TRUE(waitForPlanet());
    seconds(0.5f);
    EXPECT_EQ(panel()->getStrip()->getPositionY(), 0.0f);
}

TEST_F(RocketScrollerViewTest,
       LaunchOnAPlanetThatCannotLaunchTravelsToTheNearestOneBelowAndTheRulerTakesTouches) {
    openList(1003);
    ASSERT_FALSE(planet(1003)->isLaunchable());
    EXPECT_TRUE(shows(panel()->getLaunchIcon(), "button/icon/launchable.png"));
    EXPECT_TRUE(panel()->getSatelliteButton()->isLocked()) << "not colonised";
    tapNode(panel()->getLaunchButton());
    // 1002 is colonised and directly below 1003. The choice and the strip's new place are checked
    // before any frame runs, so both must come from the tap itself.
    EXPECT_EQ(manage()->getCurrentPlanet()->id, 1002);
    EXPECT_EQ(panel()->getStrip()->getPositionY(), -64.0f);
    // Choosing the planet started the ruler's travel; placing it ended that and gave the touches back.
    EXPECT_FALSE(panel()->isRulerMoving());
    ASSERT_TRUE(waitForPlanet());
    seconds(0.2f);
    // The same button now shows the rocket, because a tap here would launch instead of travelling.
    EXPECT_TRUE(shows(panel()->getLaunchIcon(), "button/icon/rocket.png"));
    EXPECT_FALSE(panel()->getSatelliteButton()->isLocked());
    // From -64 to -24, where the nearest mark's place is -32, planet 1.
    dragRuler(40.0f);
    EXPECT_EQ(current(), 1) << "the ruler answers drags again";
}

TEST_F(RocketScrollerViewTest, LaunchOnALaunchablePlanetHidesThePanelAndZoomsOut) {
    openList(1001);
    tapNode(panel()->getLaunchButton());
    // The blocker goes on and the list stops scrolling with the tap itself, half a second before
    // the panel is seen to be hidden, so no other touch gets in between.
    EXPECT_TRUE(panel()->getBlocker()->isEnabled());
    EXPECT_FALSE(layer()->getScrollListener()->isEnabled());
    seconds(0.5f);
    EXPECT_FALSE(panel()->isVisible());
}

TEST_F(RocketScrollerViewTest, DisplaysFollowTheStateAndTheButtonsOpenTheirPages) {
    openList(1001);
    user()->setDiamond(7);
    // Setting the amount is followed by an explicit refresh, which brings the number on the panel
    // up to date.
    user()->refreshDiamondView();
    EXPECT_EQ(panel()->getDiamondNumber()->getString(), "7");
    // Gold is shown in thousands: the default 3000 reads "3".
    EXPECT_EQ(panel()->getGoldNumber()->getString(), "3");
    int64_t people = 0;
    // The home planet's people are left out of the total on the panel.
    for (const auto& [id, p] : manage()->getPlanets())
        if (p->getType() != PlanetInfo::Home) people += p->people;
    EXPECT_EQ(panel()->getPeopleNumber()->getString(), std::to_string(people));
    tapNode(panel()->getGoldButton());
    EXPECT_NE(openPage<CoinPage>(), nullptr);
    // Each page is taken away before the next tap, so that it neither covers the next button nor
    // is still there at the next lookup.
    closePages();
    tapNode(panel()->getDiamondButton());
    EXPECT_NE(openPage<ShopPage>(), nullptr);
    closePages();
    tapNode(panel()->getSignInButton());
    EXPECT_NE(openPage<DailyRewardPage>(), nullptr);
    closePages();
    tapNode(panel()->getSatelliteButton());
    EXPECT_NE(openPage<SatelliteManagePage>(), nullptr);
    closePages();

    tapNode(panel()->getBoardButton());
    const auto calls = host->calls();
    // Matches only the start of the recorded call, so its arguments do not matter here.
    EXPECT_NE(std::find_if(calls.begin(), calls.end(),
                           [](const std::string& c) { return c.rfind("openBoards(", 0) == 0; }),
              calls.end());
    EXPECT_EQ(eventCount(RocketScrollerView::kLeaderPressEvent), 1);
    // Dropping the instance makes user() load the data again, so a count of 1 proves the press was
    // saved.
    UserPropertyData::destroyInstance();
    EXPECT_EQ(user()->getDailyCount(UserPropertyData::kLeaderPressP), 1);
}

TEST_F(RocketScrollerViewTest, SatelliteDotShowsNewPiecesUntilTheButtonIsPressed) {
    // A satellite level completed by a grant (the collection, once loaded, keeps the flag).
    SatelliteManageData::getInstance();
    SatelliteData::haveNew = true;
    openList(1001);
    EXPECT_TRUE(panel()->getSatelliteDot()->isVisible());
    // The flag and the dot must go when the finger lands, so both are checked before the touch
    // ends.
    touch(Code::BEGAN, onScreen(panel()->getSatelliteButton()));
    EXPECT_FALSE(SatelliteData::haveNew);
    EXPECT_FALSE(panel()->getSatelliteDot()->isVisible());
    touch(Code::ENDED, onScreen(panel()->getSatelliteButton()));
}

TEST_F(RocketScrollerViewTest, BoostButtonsShowTheTimeLeftAndTheRescuedCount) {
    openList(1001);
    // With no boost running the time is an empty text, not zeros.
    EXPECT_EQ(panel()->getDoubleTime()->getString(), "");
    EXPECT_TRUE(panel()->getRescueIdle()->isVisible());
    EXPECT_FALSE(panel()->getRescueCount()->isVisible());
    manage()->refreshMultipleTime();
    manage()->refreshAutoRescueTime();
    manage()->autoRescueCount = 1500;
    // The boosts were started behind the panel's back, so it is given a few frames to pick them
    // up.
    seconds(0.2f);
    EXPECT_EQ(panel()->getDoubleTime()->getString(), "08:00:00");
    EXPECT_FALSE(panel()->getRescueIdle()->isVisible());
    EXPECT_TRUE(panel()->getRescueBusy()->isVisible());
    // The count shown stops at 999 although 1500 were rescued.
    EXPECT_EQ(panel()->getRescueCount()->getString(), "999");
    EXPECT_FALSE(panel()->getRescueTime()->getString().empty());
}

TEST_F(RocketScrollerViewTest, TutorialPointsAtTheLaunchButtonOnceThePlanetHasChanged) {
    // Set before the panel opens, so that it comes up already in this step of the tutorial.
    user()->setGuide(RocketScrollerView::kGuideChangePlanet);
    openList(1001);
    seconds(0.3f);
    // Opening the list and waiting does not move the tutorial on; only a change of planet does.
    EXPECT_EQ(user()->getGuide(), RocketScrollerView::kGuideChangePlanet);
    EXPECT_EQ(panel()->getGuidePointer(), nullptr);
    // The strip goes from -32 to -72, nearest to planet 2 at -64, so the planet does change.
    dragRuler(-40.0f);
    seconds(0.3f);
    EXPECT_EQ(user()->getGuide(), RocketScrollerView::kGuideLaunch);
    ASSERT_NE(panel()->getGuidePointer(), nullptr);
    // As a child of the button, the pointer moves and hides together with it.
    EXPECT_EQ(panel()->getGuidePointer()->getParent(), panel()->getLaunchButton());
    UserPropertyData::destroyInstance();
    EXPECT_EQ(user()->getGuide(), RocketScrollerView::kGuideLaunch) << "saved";
}

TEST_F(RocketScrollerViewTest, WelcomePageAfterAStartFollowsTheWaitingRefugeesGoldAndSignIn) {
    struct Case {
        int64_t refugees;
        int64_t gold;
        int64_t signedDays;
        bool signedToday;
        const char* expected;  // "offline", "daily", "wheel" or ""
    };
    // 30 refugees or 100 gold are each enough for the offline income. With 29 and 99 neither is
    // reached, so the sign-in decides: the daily reward at first, the wheel once seven days are
    // signed. Having signed in today with nothing waiting opens no page.
    const Case cases[] = {
        {30, 0, 0, false, "offline"}, {29, 99, 0, false, "daily"}, {0, 100, 0, false, "offline"},
        {29, 99, 7, false, "wheel"},  {0, 0, 3, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.refugees) + " refugees, " + std::to_string(c.gold) + " gold, " +
                     std::to_string(c.signedDays) + " days");
        // Each case needs a fresh game. The framework has already run SetUp once and will run
        // TearDown after the last case, so ending first and then starting keeps the calls paired.
        TearDown();
        SetUp();
        colonise(1001, 12);
        planet(1001)->refugee = c.refugees;
        planet(1001)->goldProduction = c.gold;
        user()->setSignDayPassed(c.signedDays);
        if (c.signedToday) user()->finishSignToday();
        standOn(1001);
        startScene();
        manage()->recoveryDoubleTime();
        ASSERT_TRUE(waitForPlanet());
        seconds(1.8f);
        const std::string expected = c.expected;
        // All three pages are checked in each case, so a wrong page fails as well as a missing
        // one, and an empty expectation means that none may be open.
        EXPECT_EQ(openPage<OfflineIncomePage>() != nullptr, expected == "offline");
        EXPECT_EQ(openPage<DailyRewardPage>() != nullptr, expected == "daily");
        EXPECT_EQ(openPage<TurntablePage>() != nullptr, expected == "wheel");
        EXPECT_FALSE(manage()->isFirstLaunch()) << "decided once";
    }
}

TEST_F(RocketScrollerViewTest, AReturnFromTheBackgroundOnTheNextDayWelcomesThePlayerOverThePanelAlreadyUp) {
    // Signing in before the list opens leaves the first welcome nothing to show, which the two
    // assertions below confirm before the day changes.
    user()->finishSignToday();
    openList(1001, true);
    seconds(0.5f);
    ASSERT_EQ(PageBase::livePages(), 0) << "signed in today, little waiting";
    ASSERT_FALSE(manage()->isFirstLaunch());

    // The next morning the player comes back to the game left on the planet list, with the shop open:
    // the welcome waits for the shop to close; a night's gold makes it the offline income, and today's
    // sign-in follows that.
    e2d::Clock::advance(int64_t(24) * 3600 * 1000);
    tapNode(panel()->getDiamondButton());
    seconds(0.6f);
    ASSERT_NE(openPage<ShopPage>(), nullptr);
    manage()->recoveryDoubleTime();  // what the return to the foreground does
    seconds(0.5f);
    EXPECT_EQ(openPage<OfflineIncomePage>(), nullptr);
    // The shop is closed by its own way out, not just removed from the scene, and the waiting
    // welcome must follow from that.
    openPage<ShopPage>()->pageOut();
    seconds(0.5f);
    OfflineIncomePage* offline = openPage<OfflineIncomePage>();
    ASSERT_NE(offline, nullptr);
    EXPECT_FALSE(manage()->isFirstLaunch()) << "decided once";
    // A single live page means the shop is really gone and the sign-in page has not opened
    // together with the offline income.
    EXPECT_EQ(PageBase::livePages(), 1);
    seconds(0.5f);
    // Taking the income closes its page, and only then may the daily reward appear, again as the
    // only page.
    tapNode(offline->getReceiveButton());
    seconds(0.5f);
    EXPECT_NE(openPage<DailyRewardPage>(), nullptr);
    EXPECT_EQ(PageBase::livePages(), 1);
}
