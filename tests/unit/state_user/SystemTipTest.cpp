// The tip overlays that tell why a rewarded video did not play.
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/HostServices.h"
#include "Platform/SystemManager.h"
#include "Text/TextController.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "support/RecordingHost.h"
#include "unit/ui/UiFixture.h"

namespace {

// Checks the overlay shown when a rewarded video cannot play: its timing, its blocking of touches,
// and the icon and text picked for each cause. The fixture adds a recording host and plain frames
// for the icons to the UI fixture, and finds the tip again through the scene tree on each call, so
// a removed tip shows as null. The timing test steps through frames with runUntil, while the other
// test sets the network state before each push and removes the tip afterwards.
class SystemTip : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        // A fatal failure or a skip in the base SetUp returns only from that function, so it has
        // to be checked here before the scene is used.
        if (HasFatalFailure() || IsSkipped()) return;
        host = RecordingHost::install();
        auto* frames = e2d::SpriteFrameCache::getInstance();
        for (const char* name : {"ui/global/icon_net.png", "ui/global/net_weak.png", "ui/global/net_die.png",
                                 "ui/gameplay/free_shield.png"}) {
            frames->addSpriteFrame(solidFrame(36, 36), name);
        }
    }
    void TearDown() override {
        HostServices::clear();
        UiFixture::TearDown();
    }

    e2d::Node* tipLayer() const {
        // The tip is recognised only by its z-order of 999, and the first match wins, so a test
        // must not leave an old tip in the scene.
        for (e2d::Node* child : scene->getChildren())
            if (child->getLocalZOrder() == 999) return child;
        return nullptr;
    }
    e2d::Node* panel() const {
        e2d::Node* layer = tipLayer();
        // Null unless the layer has exactly one child, so an extra child makes the callers' checks
        // fail.
        return layer && layer->getChildrenCount() == 1 ? layer->getChildren()[0] : nullptr;
    }
    // Whether a tap in the middle of the screen gets through to the game below.
    bool tapReachesTheGame() {
        // Compared with the count before the tap, so earlier taps do not matter. The test must
        // have called addBackstop, or nothing counts the touches.
        int before = backstopTouches;
        down(1, 360, 640);
        up(1, 360, 640);
        return backstopTouches > before;
    }
    // Runs frames until the given time since the tip appeared.
    void runUntil(float seconds) {
        // The time is absolute, not a further wait: after runUntil(0.85f), runUntil(2.75f) runs
        // only the difference. The small tolerance absorbs float rounding in the sum of sixtieths;
        // 0.85 seconds is 51 frames, and without it a sum just below 0.85 would run a 52nd.
        while (elapsed + 1e-4f < seconds) {
            frames(1);
            elapsed += 1.0f / 60.0f;
        }
    }

    std::shared_ptr<RecordingHost> host;
    float elapsed = 0;
};

TEST_F(SystemTip, BlocksTheGameUntilItTipsOutAndIsGoneAfterThreePointTwoSeconds) {
    addBackstop();
    ASSERT_TRUE(tapReachesTheGame());
    SystemManager::getInstance()->pushVideoCancelTip();
    ASSERT_NE(tipLayer(), nullptr);
    ASSERT_NE(panel(), nullptr);
    // The panel starts hidden and turned edge-on by 90 degrees around x, then has to lie flat by
    // 0.85 seconds.
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_FLOAT_EQ(panel()->getRotation3D().x, 90);
    EXPECT_FALSE(tapReachesTheGame());

    runUntil(0.85f);
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_NEAR(panel()->getRotation3D().x, 0, 1e-3);
    EXPECT_EQ(tipLayer()->getOpacity(), 192);
    e2d::Vec2 centre = panel()->getPosition();
    EXPECT_FLOAT_EQ(centre.x, 360);
    EXPECT_FLOAT_EQ(centre.y, 640);

    // Each change is pinned between two times: touches pass again between 2.75 and 2.85 seconds,
    // and the layer goes between 3.15 and 3.25. It therefore stays in the scene for a while
    // without blocking.
    runUntil(2.75f);
    EXPECT_FALSE(tapReachesTheGame());
    runUntil(2.85f);
    EXPECT_TRUE(tapReachesTheGame());
    runUntil(3.15f);
    EXPECT_NE(tipLayer(), nullptr);
    runUntil(3.25f);
    EXPECT_EQ(tipLayer(), nullptr);
}

TEST_F(SystemTip, IconAndTextTellWhyTheVideoFailed) {
    struct Case {
        const char* what;
        bool netOn;
        bool cancelled;
        const char* icon;
        const char* textId;
    };
    // The cancelled case also has the network off, which shows that the cancel tip does not turn
    // into the no-network one.
    const Case cases[] = {
        {"weak network", true, false, "ui/global/net_weak.png", "ads_fail_weak"},
        {"no network", false, false, "ui/global/net_die.png", "ads_fail_off"},
        {"video cancelled", false, true, "ui/gameplay/free_shield.png", "ads_fail_cancel"},
    };
    for (const Case& c : cases) {
        host->netType = c.netOn;
        if (c.cancelled) {
            SystemManager::getInstance()->pushVideoCancelTip();
        } else {
            SystemManager::getInstance()->pushInternetTip();
        }
        e2d::Node* p = panel();
        ASSERT_NE(p, nullptr) << c.what;
        // The count is asserted first because the next lines index both children: the icon comes
        // first, the label second.
        ASSERT_EQ(p->getChildrenCount(), 2u) << c.what;
        auto* icon = dynamic_cast<e2d::Sprite*>(p->getChildren()[0]);
        auto* label = dynamic_cast<e2d::Label*>(p->getChildren()[1]);
        ASSERT_TRUE(icon && label) << c.what;
        EXPECT_EQ(icon->getTexture(),
                  e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(c.icon)->getTexture())
            << c.what;
        EXPECT_EQ(icon->getPosition(), e2d::Vec2(64, 64)) << c.what;
        EXPECT_EQ(label->getString(), TextController::getInstance()->getTextByTag(c.textId)) << c.what;
        EXPECT_NE(label->getString(), c.textId) << c.what << ": the text must exist";
        EXPECT_EQ(label->getAnchorPoint(), e2d::Vec2(0, 0.5f)) << c.what;
        EXPECT_EQ(label->getPosition(), e2d::Vec2(128, 64)) << c.what;
        // Without this the next case would find this tip again, as tipLayer returns the first
        // match.
        tipLayer()->removeFromParent();
    }
}

}  // namespace
