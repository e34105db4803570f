// GameUtils on nodes: delayed calls, automatic rotation, the scale wobble, texture-cache helpers and both
// screenshot forms, run headless frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Frame/GameUtils.h"
#include "engine/action/Actions.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "support/HeadlessViewEnv.h"
#include "support/RenderTestUtil.h"
#include "support/ScratchDir.h"

using namespace e2d;

namespace {

// Runs the GameUtils helpers that act on nodes, textures and screenshots, without a window. Time
// moves only through frames(), which steps the director by a chosen amount, so a test can state
// exactly how far an action or a schedule has come. The view has 72 by 128 pixels for a design
// size of 720 by 1280, so positions are design units and ten of them fall on one pixel. The view
// must be set up before the scene runs, and the director is dropped after each test.
class GameUtilsNodeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        E2D_REQUIRE_VIEW(72, 128);
        test::headlessView(72, 128)->setDesignResolutionSize(720, 1280, ResolutionPolicy::SHOW_ALL);
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override { Director::destroyInstance(); }
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i)
            Director::getInstance()->mainLoop(dt);
    }
    Node* child() {
        Node* n = Node::create();
        scene->addChild(n);
        return n;
    }
    Scene* scene = nullptr;
};

}  // namespace

TEST_F(GameUtilsNodeTest, DelayCallRunsOnceAfterItsTimeAndNeverOnARemovedNode) {
    int calls = 0, lost = 0, held = 0;
    Node* a = child();
    Node* gone = child();
    Node* parked = child();
    GameUtils::delayCall(a, 0.5f, [&] { ++calls; });
    GameUtils::delayCall(gone, 0.5f, [&] { ++lost; });
    GameUtils::delayCall(parked, 0.5f, [&] { ++held; });
    frames(1);
    // The first frame only starts the wait, so 29/60 s, about 0.48 s, have counted and nothing is
    // due. Two more frames make 31/60 s, just past the 0.5 s asked for.
    frames(29);
    EXPECT_EQ(calls, 0);
    // Removal with clean-up discards the pending call for good. The parked node leaves without
    // clean-up, so its call is only paused.
    gone->removeFromParent();
    parked->retain();
    parked->removeFromParentAndCleanup(false);
    frames(2);
    EXPECT_EQ(calls, 1);
    frames(60);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(lost, 0);
    // Out of the scene the call waits; back in, it comes.
    EXPECT_EQ(held, 0);
    scene->addChild(parked);
    parked->release();
    frames(2);
    EXPECT_EQ(held, 1);
}

TEST_F(GameUtilsNodeTest, ShakeNodeScalesDownTheDecayingSteps) {
    Node* n = child();
    n->setScale(1.0f);
    // Two rounds around the base scale 1.0 with a first swing of 0.4: up to 1.4, down to 0.8, up
    // to 1.2, then back to 1.0. Each of the four steps lasts 0.25 s, so one frame of 0.25 s lands
    // on its end.
    GameUtils::shakeNode(n, 7, 1.0f, 1.4f, 2, 0.25f, false);
    ASSERT_NE(n->getActionByTag(7), nullptr);
    frames(1);
    std::vector<float> ends;
    for (int i = 0; i < 4; ++i) {
        frames(1, 0.25f);
        ends.push_back(n->getScale());
    }
    const float expected[] = {1.4f, 0.8f, 1.2f, 1.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(ends[size_t(i)], expected[i], 1e-5f) << "step " << i;
    EXPECT_EQ(n->getActionByTag(7), nullptr);

    GameUtils::shakeNode(n, 7, 1.0f, 2.0f, 4, 1.0f, false);
    Action* first = n->getActionByTag(7);
    // With the last argument true, the running wobble under this tag is replaced, so that there is
    // still one action and not two pulling at the scale.
    GameUtils::shakeNode(n, 7, 1.0f, 2.0f, 4, 1.0f, true);
    EXPECT_NE(n->getActionByTag(7), first);
    EXPECT_EQ(n->getNumberOfRunningActionsByTag(7), 1u);
    // Zero rounds start no action at all.
    GameUtils::shakeNode(n, 8, 1.0f, 2.0f, 0, 1.0f, false);
    EXPECT_EQ(n->getActionByTag(8), nullptr);
}

TEST_F(GameUtilsNodeTest, AutoRotationFacesTheDirectionOfTravel) {
    struct Case {
        Vec2 velocity;  // units a frame
        float offset;
        float rotation;
    };
    // Rotation is clockwise, so the expected value is the offset minus the angle of travel:
    // straight up is 90 degrees and gives -90, the diagonal gives -45, and moving right with an
    // offset of 30 gives 30.
    const Case cases[] = {
        {{10, 0}, 0, 0},   {{0, 10}, 0, -90},  {{-10, 0}, 0, -180},
        {{0, -10}, 0, 90}, {{10, 10}, 0, -45}, {{10, 0}, 30, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.velocity.x) + "," + std::to_string(c.velocity.y));
        Node* n = child();
        n->setPosition(300, 300);
        n->schedule([n, v = c.velocity](float) { n->setPosition(n->getPosition() + v); }, "move");
        GameUtils::startAutoRotation(n, c.offset, 0.0f);
        GameUtils::startAutoRotation(n, 99.0f, 0.0f);  // already running: unchanged
        frames(4);
        EXPECT_NEAR(n->getRotation(), c.rotation, 0.01f);
        GameUtils::stopAutoRotation(n);
        EXPECT_FALSE(n->isScheduled("GU:AutoRotation"));
    }
    // Moving less than a whole unit between two looks gives no direction.
    Node* slow = child();
    slow->setRotation(12);
    // A step of 0.2 on both axes is about 0.28 units a frame, so the rotation set by hand must
    // stay exactly as it was.
    slow->schedule([slow](float) { slow->setPosition(slow->getPosition() + Vec2(0.2f, 0.2f)); }, "move");
    GameUtils::startAutoRotation(slow, 0, 0);
    frames(4);
    EXPECT_EQ(slow->getRotation(), 12.0f);
}

TEST_F(GameUtilsNodeTest, AutoRotationWithASpeedTurnsThroughAnAction) {
    Node* n = child();
    n->schedule([n](float) { n->setPosition(n->getPosition() + Vec2(0, 10)); }, "move");
    GameUtils::startAutoRotation(n, 0.0f, 90.0f);  // 90 degrees to turn at 90 a second
    frames(5);
    ASSERT_NE(n->getActionByTag(54329534), nullptr);
    frames(30);
    // Half a second at 90 degrees a second is 45 degrees. The tolerance of 3 covers two frames of
    // 1.5 degrees each, since the turn does not begin on the very first frame.
    EXPECT_NEAR(n->getRotation(), -45.0f, 3.0f);
    frames(40);
    EXPECT_NEAR(n->getRotation(), -90.0f, 0.01f);
}

TEST_F(GameUtilsNodeTest, TextureCacheHelpersAddAndDropASheet) {
    const std::string base = "TexturePacker/GameUI";
    // The sheet may still be cached from earlier work, so it is dropped first. Otherwise the frame
    // found below would not prove that the add call loaded it.
    GameUtils::removePVRFromTextureCache(base);
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("scene/star/0.png"), nullptr);
    GameUtils::addPVRToTextureCache(base);
    SpriteFrame* star = SpriteFrameCache::getInstance()->getSpriteFrameByName("scene/star/0.png");
    ASSERT_NE(star, nullptr);
    // The texture cache is keyed by the full path of the image, not by the short name passed to
    // the helper.
    const std::string key = FileUtils::getInstance()->fullPathForFilename(base + ".pvr.ccz");
    EXPECT_EQ(star->getTexture(), TextureCache::getInstance()->getTextureForKey(key));
    GameUtils::removePVRFromTextureCache(base);
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("scene/star/0.png"), nullptr);
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey(key), nullptr);
    // A missing image adds no frames.
    GameUtils::addImageToTextureCache(base + ".plist", "TexturePacker/none.png");
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("scene/star/0.png"), nullptr);
}

TEST_F(GameUtilsNodeTest, ScreenshotsDrawTheSceneOrANodeWholeOrCut) {
    // Left half red, right half blue; a green square at (100, 100)..(200, 200).
    scene->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 360, 1280));
    LayerColor* right = LayerColor::create(Color4B(0, 0, 255, 255), 360, 1280);
    right->setPosition(360, 0);
    scene->addChild(right);
    Node* holder = Node::create();
    holder->setPosition(100, 100);
    scene->addChild(holder);
    holder->addChild(LayerColor::create(Color4B(0, 255, 0, 255), 100, 100));

    RenderTexture* whole = GameUtils::screenShot(nullptr, PixelFormat::RGBA8888);
    ASSERT_NE(whole, nullptr);
    RefPtr<Image> image = whole->newImage();
    // newImage hands over a reference of its own and RefPtr takes another. This release drops the
    // first, leaving RefPtr as the sole owner.
    image->release();
    ASSERT_EQ(image->getWidth(), 720);
    EXPECT_PRED3(test::near, image->getPixel(10, 10), Color4B(255, 0, 0, 255), 1);
    EXPECT_PRED3(test::near, image->getPixel(700, 10), Color4B(0, 0, 255, 255), 1);
    // Image rows count from the top and scene heights from the bottom, so y = 150 in the scene is
    // row 1130.
    EXPECT_PRED3(test::near, image->getPixel(150, 1280 - 150), Color4B(0, 255, 0, 255), 1);

    // One node alone, where it stands.
    RefPtr<Image> only = GameUtils::screenShot(holder, PixelFormat::RGBA8888)->newImage();
    only->release();
    EXPECT_PRED3(test::near, only->getPixel(150, 1280 - 150), Color4B(0, 255, 0, 255), 1);
    // The red layer is not drawn when one node is asked for, so pixels outside the square stay
    // transparent.
    EXPECT_EQ(only->getPixel(10, 10).a, 0);

    ScratchDir dir;
    bool ok = false;
    std::string written;
    // The area around the square at half scale: 100 x 100 pixels of which the middle 50 are green.
    GameUtils::screenShot(
        "cut.png",
        [&](bool success, const std::string& path) {
            ok = success;
            written = path;
        },
        0.5f, Rect(50, 50, 200, 200));
    // The callback has already run when screenShot returns, so no frame is needed before reading
    // its results.
    EXPECT_TRUE(ok);
    EXPECT_EQ(written, FileUtils::getInstance()->getWritablePath() + "cut.png");
    auto cut = RefPtr<Image>::adopt(new Image());
    ASSERT_TRUE(cut->initWithImageFile(written));
    // 200 units at scale 0.5 give 100 pixels. The square from 100 to 200 then covers pixels 25 to
    // 75, so pixel 50 is green, while 10 and 90 fall on the red around it.
    EXPECT_EQ(cut->getWidth(), 100);
    EXPECT_EQ(cut->getHeight(), 100);
    EXPECT_PRED3(test::near, cut->getPixel(50, 50), Color4B(0, 255, 0, 255), 1);
    EXPECT_PRED3(test::near, cut->getPixel(10, 10), Color4B(255, 0, 0, 255), 1);
    EXPECT_PRED3(test::near, cut->getPixel(90, 50), Color4B(255, 0, 0, 255), 1);

    // ok is still true from the shot before, so it turns false only if the callback is also called
    // for a failed write.
    GameUtils::screenShot("/nonexistent-folder/x/shot.png",
                          [&](bool success, const std::string&) { ok = success; });
    EXPECT_FALSE(ok);
}
