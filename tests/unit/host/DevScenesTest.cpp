// The development scenes as a person sees them: the engine demo's caption stays inside its breathing
// panel, and the sprite scene names its sprite count and frame time.
#include <gtest/gtest.h>

#include <string>

#include "devscenes/DevScenes.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "support/HeadlessViewEnv.h"

using namespace e2d;

namespace {

class DevScenesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        E2D_REQUIRE_VIEW(720, 1280);
        e2d::test::headlessView()->setDesignResolutionSize(720, 1280, ResolutionPolicy::FIXED_WIDTH);
        orvane::registerBuiltinDevScenes();
        // A fixed seed makes the numbers drawn from Random repeat from one run to the next.
        Random::seed(3);
    }
    void TearDown() override { Director::destroyInstance(); }

    // Creates the scene and makes it the running one. A fatal assertion cannot be used in a
    // function that returns a value, so a failure is recorded with the error text and null is
    // returned; callers must assert on the result before using it.
    Scene* open(const std::string& name) {
        std::string error;
        Scene* scene = orvane::createDevScene(name, error);
        EXPECT_NE(scene, nullptr) << error;
        if (scene) Director::getInstance()->runWithScene(scene);
        return scene;
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i)
            Director::getInstance()->mainLoop(1.0f / 60);
    }
    template <class T>
    static T* find(Node* root) {
        T* found = nullptr;
        // The walk is not cut short at a match; the check on `found` keeps the first node of the
        // type and ignores later ones.
        root->enumerateTree([&found](Node* n) {
            if (!found) found = dynamic_cast<T*>(n);
        });
        return found;
    }
};

TEST_F(DevScenesTest, TheDemoCaptionStaysInsideItsPanelThroughItsCycle) {
    Scene* scene = open("engine-demo");
    ASSERT_NE(scene, nullptr);
    auto* panel = find<Scale9Sprite>(scene);
    Label* caption = nullptr;
    // The caption is picked by its wording because a search by type alone could return another
    // label. If several labels matched, the last one visited would win.
    scene->enumerateTree([&caption](Node* n) {
        auto* l = dynamic_cast<Label*>(n);
        if (l && l->getString().find("nine-slice") != std::string::npos) caption = l;
    });
    ASSERT_TRUE(panel && caption);
    // The panel's width and height run through a whole cycle in about five seconds.
    for (int i = 0; i < 60 * 6; i += 5) {
        // Stepping 5 frames at a time over 360 frames gives 72 samples in six seconds, a little
        // more than one whole cycle.
        frames(5);
        const Rect inner = panel->getBoundingBox();
        const Rect text = caption->getBoundingBox();
        // The caption must keep 12 units clear of the panel at the left and right, and 8 at the
        // top and bottom.
        EXPECT_GE(text.getMinX(), inner.getMinX() + 12) << "at frame " << i;
        EXPECT_LE(text.getMaxX(), inner.getMaxX() - 12) << "at frame " << i;
        EXPECT_GE(text.getMinY(), inner.getMinY() + 8) << "at frame " << i;
        EXPECT_LE(text.getMaxY(), inner.getMaxY() - 8) << "at frame " << i;
    }
}

TEST_F(DevScenesTest, TheSpriteSceneNamesItsCount) {
    Scene* scene = open("bench-sprites");
    ASSERT_NE(scene, nullptr);
    frames(3);
    // The cast gives null both for a missing node and for one that is not a label, so one
    // assertion covers the two cases.
    auto* figures = dynamic_cast<Label*>(scene->getChildByName("figures"));
    ASSERT_NE(figures, nullptr);
    // Only the start of the text is compared, since the frame time changes from run to run.
    EXPECT_EQ(figures->getString().rfind("10,000 sprites", 0), 0u) << figures->getString();
}

}  // namespace
