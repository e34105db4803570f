// The landing: the rocket's arrival on the planet layer and the landing view's outcome sequence.
#include <gtest/gtest.h>

#include "Animate/SpineAnimation.h"
#include "Flight/RocketFlyLayer.h"
#include "Planet/PlanetPeopleView.h"
#include "PlanetFixture.h"
#include "UI/ItemButtonLightScale.h"
#include "UI/SmartLabel.h"
#include "engine/input/EventListener.h"

using namespace e2d;

namespace {

class RocketLandViewTest : public PlanetFixture {
  protected:
    // A rocket of `people` launched from the home planet lands on `id`.
    void land(int32_t id, int64_t people) {
        manage()->refreahLastLaunch();
        startScene();
        frame();
        // After the first screen, whose launch site prepares a flight of its own on the launch planet.
        standOn(id);
        FlyingData::getInstance()->setPeopleOnFlight(people);
        GamePlayScene::instance->viewLayerRocketLand();
        ASSERT_TRUE(waitForPlanet());
        ASSERT_NE(landView(), nullptr);
    }
    // Until the landed rocket has come to rest and the landing view has begun.
    void untilTheRocketRests() { seconds(1.6f + 2.4f + 0.24f + 0.4f + 0.05f); }
    // Texts shown in the landing view's content right now.
    std::vector<std::string> contentTexts() {
        std::vector<std::string> texts;
        landView()->getContent()->enumerateTree([&](Node* node) {
            if (auto* label = dynamic_cast<SmartLabel*>(node)) texts.push_back(label->getString());
        });
        return texts;
    }
    bool shows(const std::string& text) {
        for (const std::string& t : contentTexts())
            if (t == text) return true;
        return false;
    }
    const std::string& text(const std::string& id) { return TextController::getInstance()->getTextByTag(id); }
    bool buttonsShown() { return landView()->getPlanetButton() != nullptr; }
};

}  // namespace

TEST_F(RocketLandViewTest, FirstFindPaysTheFindGoldShowsTheTitleThenTheColonyBox) {
    PlanetData* p = planet(1002);
    ASSERT_FALSE(p->isFind());
    const int64_t firstGold = p->getInfo()->firstGold;
    ASSERT_GT(firstGold, 0);
    land(1002, 5);
    EXPECT_EQ(layer()->getOpenType(), PlanetViewLayer::kOpenLand);
    EXPECT_EQ(layer()->getPeopleToAdd(), 5);
    EXPECT_FALSE(layer()->getScrollListener()->isEnabled());
    seconds(1.7f);  // the zoom in, then the rocket comes
    ASSERT_NE(layer()->getLandedRocket(), nullptr);
    EXPECT_FLOAT_EQ(layer()->getLandedRocket()->getRotation(), -30.0f);
    seconds(2.4f + 0.24f + 0.4f);
    EXPECT_EQ(layer()->getLandedRocket()->getPosition(), Vec2(-120.0f, 207.8f));
    EXPECT_EQ(layer()->getLandedRocket()->getLocalZOrder(), 0);

    // The find: gold and the delivered people, saved together.
    EXPECT_EQ(user()->getGold(), UserPropertyData::kDefaultGold + firstGold);
    EXPECT_EQ(p->colonize.have, 5);
    EXPECT_EQ(eventCount("PlanetALLFind"), 1);
    EXPECT_EQ(eventCount("PlanetFind"), 1);
    EXPECT_EQ(effects->count("planet_find"), 1);
    EXPECT_EQ(landView()->getGoldNumber()->getString(), "3.3");  // 3000 + 350, in thousands
    EXPECT_EQ(savedInt("UserProperty", "gold"), UserPropertyData::kDefaultGold + firstGold);
    EXPECT_EQ(savedInt("PlanetManage", "colonize.have", 1002), 5);

    seconds(1.7f);
    EXPECT_TRUE(shows(text("ui/land/new_title")));
    seconds(2.8f);
    EXPECT_TRUE(shows(text("ui/land/colonize_p")));
    EXPECT_TRUE(shows("0/9")) << testing::PrintToString(contentTexts());  // before this landing's people
    seconds(1.0f);
    EXPECT_TRUE(shows("5/9"));
    EXPECT_TRUE(buttonsShown());
    EXPECT_EQ(user()->getGold(), UserPropertyData::kDefaultGold + firstGold);  // paid once
    EXPECT_EQ(layer()->getWalkers().size(), 5u);  // the five arrivals joined the crowd
}

TEST_F(RocketLandViewTest, ColonisingTheThirdPlanetCelebratesAndAsksForARating) {
    colonise(1001, 10);
    colonise(1002, 10);
    planet(1003)->doColonize(2);
    const int64_t need = planet(1003)->colonize.need;
    land(1003, need);
    untilTheRocketRests();
    EXPECT_TRUE(planet(1003)->isColonized());
    EXPECT_EQ(eventCount("PlanetALLCompleted"), 1);
    ASSERT_EQ(eventCount("PlanetCompletedNumber"), 1);
    for (const auto& e : host->events()) {
        if (e.name == "PlanetCompletedNumber") {
            EXPECT_EQ(e.params.at("Number"), "3");
        }
    }
    EXPECT_EQ(effects->count("planet_complet"), 1);
    EXPECT_EQ(std::count(links.begin(), links.end(), "CommentPage"), 1);

    // Box, 0.82 s, fade: then the flag, the fireworks and the founding text.
    seconds(0.4f + 0.82f + 0.45f);
    EXPECT_TRUE(shows(text("ui/land/colonize_c")));
    bool flag = false;
    for (Node* child : layer()->getPlanetHolder()->getChildren())
        flag |= dynamic_cast<SpineAnimation*>(child) && child->getLocalZOrder() == 2;
    EXPECT_TRUE(flag);
    effects->played.clear();
    seconds(2.0f);
    EXPECT_GT(effects->count("firework_1") + effects->count("firework_2"), 3);
    seconds(1.6f);
    // Then the people box with the whole population.
    EXPECT_TRUE(shows("+" + std::to_string(planet(1003)->people))) << testing::PrintToString(contentTexts());
}

TEST_F(RocketLandViewTest, RatingIsNotAskedOnceGranted) {
    colonise(1001, 10);
    colonise(1002, 10);
    user()->setRateReward(true);
    land(1003, planet(1003)->colonize.need);
    untilTheRocketRests();
    EXPECT_TRUE(planet(1003)->isColonized());
    EXPECT_FALSE(linked("CommentPage"));
}

TEST_F(RocketLandViewTest, TwoStarThresholdsAtOnceShowTwoPlatesAndGiveBothRewards) {
    PlanetData* p = planet(1001);
    colonise(1001, 20);
    p->_people_colonize = 3;
    const auto& stars = p->getInfo()->starNumber;
    ASSERT_LT(3 + 10, stars[2]);
    ASSERT_GE(3 + 10, stars[1]);
    const int64_t diamonds = user()->getDiamond();
    land(1001, 10);
    untilTheRocketRests();
    EXPECT_EQ(p->people, 30);
    EXPECT_EQ(p->_people_colonize, 13);
    EXPECT_EQ(p->_reward_index, 1);  // the first star at once
    EXPECT_EQ(eventCount("OneStarPlanet"), 1);
    seconds(2.0f + 0.2f + 3.0f + 0.2f + 0.3f);
    EXPECT_EQ(p->_reward_index, 2);
    EXPECT_EQ(eventCount("TwoStarPlanet"), 1);
    EXPECT_GE(effects->count("chest_open"), 1);
    // The second star of 1001 is five diamonds.
    EXPECT_EQ(user()->getDiamond(), diamonds + 5);
    EXPECT_FALSE(buttonsShown());
    seconds(6.0f);
    // The third is out of reach: its plate fills part way, and the buttons come.
    EXPECT_EQ(p->_reward_index, 2);
    EXPECT_EQ(eventCount("ThreeStarPlanet"), 0);
    EXPECT_TRUE(buttonsShown());
    EXPECT_EQ(savedInt("PlanetManage", "_reward_index", 1001), 2);
}

TEST_F(RocketLandViewTest, HomePlanetShowsOnlyTheButtonsAndLaunchLeavesForTheLaunch) {
    land(PlanetManageData::kHomePlanetId, 3);
    untilTheRocketRests();
    EXPECT_TRUE(buttonsShown());
    EXPECT_TRUE(contentTexts().empty());
    // Launch from the landing: the scroller listeners exist though the scroller mode never ran.
    seconds(0.5f);
    tap(onScreen(landView()->getRocketButton()));
    EXPECT_FALSE(layer()->getScrollListener()->isEnabled());
    seconds(0.1f + 0.8f + 0.2f);
    EXPECT_EQ(layer(), nullptr);  // the launch layer's turn
    ASSERT_EQ(GamePlayScene::instance->getLayerHolder()->getChildrenCount(), 1u);
    EXPECT_EQ(GamePlayScene::instance->getLayerHolder()->getChildren().front(), RocketFlyLayer::instance);
}

TEST_F(RocketLandViewTest, LaunchFromAPlanetNotYetColonisedGoesBackToThePlanetItLeft) {
    planet(1002)->doColonize(1);
    land(1002, 2);
    untilTheRocketRests();
    seconds(1.0f);
    ASSERT_TRUE(buttonsShown());
    ASSERT_FALSE(planet(1002)->isColonized());
    tap(onScreen(landView()->getRocketButton()));
    // The launch is from the planet the rocket left, and the planet here shrinks away instead of
    // growing past the screen.
    EXPECT_EQ(manage()->getCurrentPlanet()->id, PlanetManageData::kHomePlanetId);
    seconds(0.5f);
    ASSERT_NE(layer(), nullptr);
    EXPECT_LT(layer()->getRoot()->getScale(), 1.0f);
    seconds(0.6f);
    EXPECT_EQ(layer(), nullptr);
    EXPECT_NE(RocketFlyLayer::instance, nullptr);
}

TEST_F(RocketLandViewTest, TutorialAfterTheFirstLandingLeavesOnlyThePlanetButton) {
    colonise(1001, 10);
    planet(1001)->_reward_index = 3;  // every star earned: straight to the buttons
    user()->setGuide(3);
    land(1001, 2);
    untilTheRocketRests();
    seconds(1.0f);
    ASSERT_TRUE(buttonsShown());
    EXPECT_EQ(user()->getGuide(), 4);
    ItemButtonLightScale* rocket = landView()->getRocketButton();
    EXPECT_TRUE(rocket->isLocked());
    EXPECT_FALSE(rocket->isVisible());
    EXPECT_EQ(landView()->getPlanetButton()->getPosition(), Vec2(0, 0));
    tap(onScreen(landView()->getPlanetButton()) + Vec2(128.0f, 0.0f));  // where the rocket button was
    seconds(1.0f);
    EXPECT_NE(layer(), nullptr);
    EXPECT_FALSE(layer()->getScrollListener()->isEnabled());

    tap(onScreen(landView()->getPlanetButton()));
    seconds(0.5f);
    EXPECT_TRUE(layer()->getScrollListener()->isEnabled());
    EXPECT_TRUE(layer()->getTapListener()->isEnabled());
    EXPECT_TRUE(linked("RocketScrollerView"));
    EXPECT_EQ(savedInt("UserProperty", "guide"), 4);
}
