// Shining sprites: light and grey passed to children, pulses, the one-shot flash and the program state
// across leaving and re-entering the scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Effects/ShiningObject.h"
#include "Effects/ShiningS9Sprite.h"
#include "Effects/ShiningSprite.h"
#include "EffectsTestUtil.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace e2d;

namespace {

// Checks how a light factor and a grey look pass from one shining node to its children, how pulses
// and a one-shot flash move that factor frame by frame, and what survives leaving the scene. The
// light is read back from the "_multiple" uniform of a node's own program state; a node without
// such a state gives -1, which no test takes for a light. The fixture runs a real scene with a
// one-pixel texture, and the tests move time in fixed steps by running the director's main loop.
float lightOf(ShiningObject* object) {
    float value = -1.0f;
    if (object->getShiningProgramState())
        object->getShiningProgramState()->getUniformFloat("_multiple", value);
    return value;
}

class ShiningTest : public ::testing::Test {
  protected:
    void SetUp() override {
        E2D_REQUIRE_VIEW(64, 64);
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        texture = effects_test::makeTexture(1, 1, {Color4B(200, 100, 50, 255)});
        // The RefPtr holds a reference of its own, so the one from creation is given back here;
        // otherwise the texture would outlive the fixture.
        texture->release();
        frame = SpriteFrame::createWithTexture(texture.get(), Rect(0, 0, 1, 1));
    }
    // The director goes first. The texture and frame are members, so they are let go only
    // afterwards, when the fixture object itself is destroyed.
    void TearDown() override { Director::destroyInstance(); }
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i)
            Director::getInstance()->mainLoop(dt);
    }
    // The scene owns the sprite and the test gets a plain pointer, so a test that takes the sprite
    // out of the scene must retain it first.
    ShiningSprite* sprite() {
        ShiningSprite* s = ShiningSprite::create(frame.get());
        scene->addChild(s);
        return s;
    }

    Scene* scene = nullptr;
    RefPtr<Texture2D> texture;
    RefPtr<SpriteFrame> frame;
};

}  // namespace

TEST_F(ShiningTest, ChildrenAreUniqueNeverSelfAndNeverALoop) {
    ShiningSprite* a = sprite();
    ShiningSprite* b = sprite();
    ShiningSprite* c = sprite();
    // Three of these five calls must change nothing: a node added to itself, b added a second
    // time, and c closing a ring back to a.
    a->addShiningChild(a);
    a->addShiningChild(b);
    a->addShiningChild(b);
    b->addShiningChild(c);
    c->addShiningChild(a);  // c already receives a's light through b
    EXPECT_EQ(a->getShiningChildren(), std::vector<ShiningObject*>{b});
    EXPECT_TRUE(c->getShiningChildren().empty());
    // Set on a alone, the light has to travel through b to reach c.
    a->setLightMultiple(1.3f);
    EXPECT_FLOAT_EQ(lightOf(c), 1.3f);
    a->removeShiningChild(b);
    a->setLightMultiple(1.1f);
    // Removing the link stops later updates but does not reset the light: b keeps 1.3 while a goes
    // on to 1.1.
    EXPECT_FLOAT_EQ(lightOf(b), 1.3f);
}

TEST_F(ShiningTest, ADestroyedChildLeavesItsParentsList) {
    ShiningSprite* parent = sprite();
    // The test holds the only owning reference and the child is never put in the scene, so the
    // release below destroys it at once. That works only because a light link does not keep the
    // child alive.
    ShiningSprite* child = ShiningSprite::createWithoutAutoRelease(frame.get());
    parent->addShiningChild(child);
    child->release();
    EXPECT_TRUE(parent->getShiningChildren().empty());
    parent->setLightMultiple(1.2f);  // would reach freed memory otherwise
    EXPECT_FLOAT_EQ(lightOf(parent), 1.2f);
}

TEST_F(ShiningTest, GreyReachesEveryChildAndLightClearsIt) {
    ShiningSprite* parent = sprite();
    ShiningSprite* child = sprite();
    // A nine-slice panel as grandchild shows that the two sprite kinds can be mixed in one chain.
    ShiningS9Sprite* panel = ShiningS9Sprite::create(frame.get(), Size(30, 30));
    scene->addChild(panel);
    parent->addShiningChild(child);
    child->addShiningChild(panel);
    ProgramState* grey = ShiningObject::getGreyProgramState();
    ASSERT_NE(grey, nullptr);

    parent->setGrey(true);
    // Grey is one state object shared by all nodes, so comparing pointers is enough.
    for (Node* n : std::initializer_list<Node*>{parent, child, panel})
        EXPECT_EQ(n->getProgramState(), grey);
    EXPECT_TRUE(panel->isGrey());

    // A light set on the root alone must take the grey off the whole chain and put each node back
    // on its own state.
    parent->setLightMultiple(1.4f);
    for (ShiningObject* o : std::initializer_list<ShiningObject*>{parent, child, panel}) {
        EXPECT_FALSE(o->isGrey());
        EXPECT_FLOAT_EQ(lightOf(o), 1.4f);
    }
    EXPECT_EQ(parent->getProgramState(), parent->getShiningProgramState());
    EXPECT_EQ(panel->getProgramState(), panel->getShiningProgramState());
    // Each node has a state of its own on one shared program.
    EXPECT_NE(parent->getShiningProgramState(), child->getShiningProgramState());
    EXPECT_EQ(parent->getShiningProgramState()->getGLProgram(), ShiningObject::getLightProgram());
}

TEST_F(ShiningTest, SpritePulseStartsAtTheMaximumAndSwingsBetweenOneAndIt) {
    ShiningSprite* s = sprite();
    // In radians per second: half a turn each second.
    const float speed = 3.14159265f;
    s->startShining(speed);
    const float dt = 1.0f / 60.0f;
    frames(1);  // the frame that scheduled the step does not count
    frames(1);
    // The pulse is a cosine around 1.3 with a swing of 0.3. After one counted step the angle is
    // 0.0524 and the light 1.5996; the tolerance is tight enough to tell this from no step (1.6)
    // or two (1.5984).
    EXPECT_NEAR(lightOf(s), 1.3f + 0.3f * std::cos(dt * speed), 1e-4f);
    float low = 10, high = 0;
    // The light at t and at t + one period (2 pi / speed = 2 s) agree.
    const int period = 120;
    std::vector<float> seen;
    // Three whole periods, so that the samples come close to both ends of the swing.
    for (int i = 0; i < 3 * period; ++i) {
        frames(1);
        seen.push_back(lightOf(s));
        low = std::min(low, seen.back());
        high = std::max(high, seen.back());
    }
    EXPECT_GE(low, 1.0f - 1e-4f);
    EXPECT_LE(high, 1.6f + 1e-4f);
    EXPECT_NEAR(low, 1.0f, 1e-3f);
    EXPECT_NEAR(high, 1.6f, 1e-3f);
    EXPECT_NEAR(seen[10], seen[10 + period], 2e-3f);
    s->stopShining();
    // Stopping freezes the light where it is and does not bring it back to 1.
    float held = lightOf(s);
    frames(5);
    EXPECT_FLOAT_EQ(lightOf(s), held);
}

TEST_F(ShiningTest, NineSlicePulseStartsAtPlainLightAndRises) {
    ShiningS9Sprite* panel = ShiningS9Sprite::create(frame.get(), Size(40, 20));
    scene->addChild(panel);
    panel->setMaxLightMultiple(2.0f);
    // This earlier light must be dropped: the pulse starts from 1.0, not from 1.7.
    panel->setLightMultiple(1.7f);
    panel->startShining(2.0f);
    EXPECT_FLOAT_EQ(lightOf(panel), 1.0f);
    frames(2);
    const float first = lightOf(panel);
    EXPECT_NEAR(first, 1.0f, 1e-3f);
    // With the first frame not counted, 48 steps make 0.8 s and an angle of 1.6, just past the
    // quarter turn. A cosine rise from 1 to 2 then stands at about 1.515, inside the tolerance.
    frames(47);  // a quarter period (pi / 4 s) after the start: half way up
    EXPECT_NEAR(lightOf(panel), 1.5f, 0.02f);
    EXPECT_EQ(panel->getContentSize(), Size(40, 20));

    ShiningS9Sprite* still = ShiningS9Sprite::create(frame.get(), Size(10, 10));
    scene->addChild(still);
    // A speed of zero is accepted and leaves the panel at plain light.
    still->startShining(0.0f);
    frames(3);
    EXPECT_FLOAT_EQ(lightOf(still), 1.0f);
}

TEST_F(ShiningTest, SharkOnceShowsThePeakAndDecaysToPlainInItsDuration) {
    ShiningSprite* s = sprite();
    // Grey and a running pulse are set up first because the flash has to override both.
    s->setGrey(true);
    s->startShining(4.0f);
    s->sharkOnce(0.5f, 2.0f);
    EXPECT_FLOAT_EQ(lightOf(s), 2.0f);
    EXPECT_EQ(s->getProgramState(), s->getShiningProgramState());
    frames(1);   // the frame that scheduled the step does not count
    // Fifteen steps of 1/60 s use up half the duration, and the fall from 2.0 to 1.0 is linear,
    // hence 1.5.
    frames(15);  // 0.25 s left of 0.5
    EXPECT_NEAR(lightOf(s), 1.5f, 0.01f);
    // After 29 steps, about 0.483 s, a little of the flash must still be left.
    frames(14);
    EXPECT_GT(lightOf(s), 1.0f);
    // 0.5 s, give or take the rounding of thirty steps of 1/60 s.
    frames(2);
    EXPECT_FLOAT_EQ(lightOf(s), 1.0f);
    EXPECT_FALSE(s->isFlashing());
    frames(10);  // the pulse was stopped by the flash
    EXPECT_FLOAT_EQ(lightOf(s), 1.0f);
}

TEST_F(ShiningTest, LeavingTheSceneReleasesTheStateAndReEnteringRestoresTheLook) {
    ShiningSprite* s = sprite();
    s->setLightMultiple(1.25f);
    ProgramState* own = s->getShiningProgramState();
    // Our own reference keeps the state alive, so its count can still be read after the sprite and
    // the node have dropped theirs.
    own->retain();
    ASSERT_EQ(own->getReferenceCount(), 3u);  // the sprite's own, the node's, ours

    // Without this the removal would destroy the sprite, as the scene holds the only other
    // reference.
    s->retain();
    s->removeFromParentAndCleanup(false);
    EXPECT_EQ(s->getShiningProgramState(), nullptr);
    EXPECT_EQ(own->getReferenceCount(), 1u);
    own->release();

    scene->addChild(s);
    s->release();
    // The old state is gone by now, so this is a new one, and the 1.25 must have been kept by the
    // sprite outside the state.
    ASSERT_NE(s->getShiningProgramState(), nullptr);
    EXPECT_EQ(s->getProgramState(), s->getShiningProgramState());
    EXPECT_FLOAT_EQ(lightOf(s), 1.25f);

    // A grey sprite comes back grey, and its light still follows later calls.
    s->setGrey(true);
    s->retain();
    s->removeFromParentAndCleanup(false);
    scene->addChild(s);
    s->release();
    EXPECT_EQ(s->getProgramState(), ShiningObject::getGreyProgramState());
    s->setLightMultiple(1.5f);
    EXPECT_EQ(s->getProgramState(), s->getShiningProgramState());
    EXPECT_FLOAT_EQ(lightOf(s), 1.5f);
}

TEST_F(ShiningTest, DrawsItsLightAfterReEnteringTheScene) {
    auto* view = test::headlessView(64, 64);
    view->setDesignResolutionSize(64, 64, ResolutionPolicy::SHOW_ALL);
    ShiningSprite* s = sprite();
    s->setTextureRect(Rect(0, 0, 1, 1), false, Size(64, 64));
    s->setContentSize(Size(64, 64));
    s->setScale(64.0f);
    s->setPosition(32, 32);
    // Half of the texture's (200, 100, 50) is (100, 50, 25), with alpha left at 255. The sprite is
    // made far larger than the view so that it covers the pixel read.
    s->setLightMultiple(0.5f);
    auto pixel = [&] {
        // A frame has to be drawn before there is anything current to read back.
        frames(1);
        RefPtr<Image> image = view->readFrame();
        image->release();
        return image->getPixel(32, 32);
    };
    // Half light over the opaque black of the frame.
    EXPECT_PRED3(test::near, pixel(), Color4B(100, 50, 25, 255), 2);
    s->retain();
    s->removeFromParentAndCleanup(false);
    scene->addChild(s);
    s->release();
    EXPECT_PRED3(test::near, pixel(), Color4B(100, 50, 25, 255), 2);
}

TEST_F(ShiningTest, PicturesAndMissingFrames) {
    // A missing picture file gives no object at all, unlike a missing frame name below.
    EXPECT_EQ(ShiningSprite::createWithPicture("Texture/none.png"), nullptr);
    EXPECT_EQ(ShiningS9Sprite::createWithPicture("Texture/none.png", Size(4, 4)), nullptr);
    // A frame name that is not in the cache gives an empty sprite that still takes light.
    ShiningSprite* empty = ShiningSprite::create("no/such/frame.png");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getTexture(), nullptr);
    empty->setLightMultiple(1.2f);
    EXPECT_FLOAT_EQ(lightOf(empty), 1.2f);

    ShiningSprite* s = ShiningSprite::createWithPicture("Shader/water0.pvr.ccz");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(512, 512));
    s->viewPicture(texture.get(), PixelFormat::AUTO);
    EXPECT_EQ(s->getTexture(), texture.get());
    EXPECT_EQ(s->getContentSize(), Size(1, 1));
    // A failed load keeps the picture shown before. The pixel format asked for applies to that one
    // load, so the global default must be back at AUTO even after the failure.
    s->viewPicture("Texture/none.png", PixelFormat::RGBA4444);
    EXPECT_EQ(s->getTexture(), texture.get());
    EXPECT_EQ(Texture2D::getDefaultAlphaPixelFormat(), PixelFormat::AUTO);
}

TEST_F(ShiningTest, NineSliceCentreIsTheMiddleThird) {
    RefPtr<SpriteFrame> wide =
        SpriteFrame::createWithTexture(texture.get(), Rect(0, 0, 1, 1), false, Vec2::ZERO, Size(1, 1));
    // Only the frame's measurements matter here, so the rectangle is widened well past the
    // one-pixel texture.
    wide->setRect(Rect(0, 0, 90, 30));
    ShiningS9Sprite* panel = ShiningS9Sprite::create(wide.get(), Size(300, 100));
    ASSERT_NE(panel, nullptr);
    // A third of 90 by 30 is 30 by 10, and the centre starts one third in on each axis, at (30,
    // 10).
    EXPECT_EQ(panel->getCapInsets(), Rect(30, 10, 30, 10));
    EXPECT_EQ(panel->getContentSize(), Size(300, 100));
    ShiningS9Sprite* empty = ShiningS9Sprite::create("no/such/frame.png", Size(50, 50));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getTexture(), nullptr);
    // Without a picture the panel still keeps the size it was asked for.
    EXPECT_EQ(empty->getContentSize(), Size(50, 50));
}
