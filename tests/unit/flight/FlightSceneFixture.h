#pragma once
// The play scene run frame by frame on the packaged game, with touches and keys through the view as a
// player gives them. Pictures are not filled (a one-pixel scissor), so that long flights stay quick;
// everything else of a frame (steps, actions, visits, batching) runs as in the game.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Flight/FlightPages.h"
#include "Flight/RocketBody.h"
#include "Flight/RocketFlyLayer.h"
#include "Flight/RocketHead.h"
#include "Flight/RocketLaunchFly.h"
#include "Flight/RocketLaunchPrepare.h"
#include "Flight/RocketPushSwitch.h"
#include "Frame/GamePlayScene.h"
#include "Text/TextController.h"
#include "engine/render/GL.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "unit/flight/FlightFixture.h"

class FlightSceneFixture : public FlightFixture {
  protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        FlightFixture::SetUp();
        view = e2d::test::headlessView(720, 1280);
        // Frame-by-frame runs get every texture they ask for on the next frame, however busy the machine.
        e2d::TextureCache::getInstance()->setCompleteLoadsNextFrame(true);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 1, 1);
        flight_pages::watcher() = [this](flight_pages::Page page) { pages.push_back(page); };
        TextController::getInstance()->resetMissingCounts();
    }

    void TearDown() override {
        // Every text id and label style the flight asked for is in the packaged texts: a misspelt id
        // would show as itself on the player's screen.
        TextController* texts = TextController::getInstance();
        EXPECT_EQ(texts->getMissingTextCount(), 0) << joined(texts->getMissingTextIds());
        EXPECT_EQ(texts->getDefaultedStyleCount(), 0) << joined(texts->getDefaultedStyles());
        glDisable(GL_SCISSOR_TEST);
        flight_pages::watcher() = nullptr;
        FlightFixture::TearDown();
    }

    static std::string joined(const std::set<std::string>& names) {
        std::string out;
        for (const std::string& name : names)
            out += (out.empty() ? "" : ", ") + name;
        return out;
    }

    void startPlay() {
        e2d::Director::getInstance()->runWithScene(GamePlayScene::createScene());
        frames(1);
    }

    void runFor(float seconds) { frames(static_cast<int>(std::lround(seconds / kDt))); }

    // Frames until the condition holds; false when it did not within the time.
    bool runUntil(const std::function<bool()>& condition, float maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds / kDt); ++i) {
            if (condition()) return true;
            frames(1);
        }
        return condition();
    }

    // Design points (y up) to the view's window pixels (y down).
    void touchDown(const e2d::Vec2& p) { view->handleTouchBegin(0, p.x, 1280.0f - p.y); }
    void touchUp(const e2d::Vec2& p) { view->handleTouchEnd(0, p.x, 1280.0f - p.y); }
    void tapAt(const e2d::Vec2& p) {
        touchDown(p);
        touchUp(p);
    }
    static e2d::Vec2 centreOf(e2d::Node* node) {
        const e2d::Size size = node->getContentSize();
        return node->convertToWorldSpace(e2d::Vec2(size.width / 2.0f, size.height / 2.0f));
    }
    void tapNode(e2d::Node* node) { tapAt(centreOf(node)); }
    void key(int code) {
        view->handleKey(code, true);
        view->handleKey(code, false);
    }

    // The launch panel is up and takes a tap.
    static bool panelShown() {
        RocketLaunchPrepare* panel = RocketLaunchPrepare::instance;
        return panel && panel->isShownUp() && panel->isVisible() && !panel->isSliding();
    }
    static bool panelReady() {
        RocketLaunchPrepare* panel = RocketLaunchPrepare::instance;
        return panel && panel->isShownUp() && panel->isVisible() && !panel->isSliding() &&
               panel->isLaunchEnabled();
    }
    void waitForPanel() {
        ASSERT_TRUE(runUntil([this] { return panelReady(); }, 3.0f)) << "no launch panel";
    }
    // Taps the empty sky above the rocket.
    void tapToLaunch() { tapAt(e2d::Vec2(360.0f, 700.0f)); }

    // Runs until a window is open and its progress has reached p, then taps.
    void tapWindowAt(float progress, float maxSeconds = 12.0f) {
        ASSERT_TRUE(runUntil(
            [progress] {
                RocketPushSwitch* s = RocketPushSwitch::instance;
                return s && s->isRunning() && (s->getProgress() >= progress || s->isWaitingGuideTap());
            },
            maxSeconds))
            << "no window reached " << progress;
        tapAt(e2d::Vec2(500.0f, 300.0f));
    }

    // A player past the tutorial with a colonised first planet, standing at home with a rocket of
    // `stages` stages and plenty of gold.
    void setUpVeteran(int64_t stages, int64_t gold = 1000000) {
        PlanetManageData* economy = PlanetManageData::getInstance();
        PlanetData* first = economy->getPlanetData(PlanetPool::getInstance()->findUnitByIndex(1));
        ASSERT_NE(first, nullptr);
        first->doColonize(first->colonize.need);
        ASSERT_TRUE(first->isColonized());
        PlanetData* home = economy->getCurrentPlanet();
        ASSERT_EQ(home->getType(), PlanetInfo::Home);
        while (home->getUpgradeInfo()->bodys < stages && !home->isRocketUpgradeMax()) {
            UserPropertyData::getInstance()->addGold(home->getUpgradeInfo()->price);
            home->doRocketUpgrade();
        }
        ASSERT_EQ(home->getUpgradeInfo()->bodys, stages);
        UserPropertyData* user = UserPropertyData::getInstance();
        user->setGuide(8);
        user->setGold(gold);
    }

    e2d::HeadlessView* view = nullptr;
    std::vector<flight_pages::Page> pages;
};
