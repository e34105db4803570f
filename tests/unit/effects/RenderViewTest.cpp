// The render view and its screen effects: timings, uniforms and tints read from the sprite, and the
// pictures they give read back from the headless frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "Effects/EffectFadeList.h"
#include "Effects/EffectShake.h"
#include "Effects/EffectWaveIn.h"
#include "Effects/RenderViewEffect.h"
#include "Effects/RenderViewNode.h"
#include "Effects/RenderViewSprite.h"
#include "EffectsTestUtil.h"
#include "engine/base/Random.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

using namespace e2d;

namespace {

// Checks the render view sprite in two ways. Most tests call update by hand through step and read
// the running effect's uniforms and the sprite's tint, which needs no picture. The others put a
// RenderViewNode and the sprite showing it into a scene, run the director's main loop and compare
// pixels of the frame. In both, setEffect has to come before the frames being measured, because an
// effect's time advances with them. The fixed frame time makes the expected values computable.
constexpr float kDt = 1.0f / 60.0f;

// Starts from NaN so that a uniform the call doesn't fill in fails the comparison, where a start
// of 0 could pass as a real value.
float uniform(RenderViewEffect* e, const char* name) {
    float v = NAN;
    e->getProgramState()->getUniformFloat(name, v);
    return v;
}
Vec2 uniform2(RenderViewEffect* e, const char* name) {
    Vec2 v(NAN, NAN);
    e->getProgramState()->getUniformVec2(name, v);
    return v;
}

// Sets view and design to the same 720 x 1280, so scene units and frame pixels match one to one.
// Destroying the director after a test keeps its running scene out of the next one.
class RenderViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        E2D_REQUIRE_VIEW(720, 1280);
        view = test::headlessView(720, 1280);
        view->setDesignResolutionSize(720, 1280, ResolutionPolicy::SHOW_ALL);
        // There is no node to show; the timing tests need only the sprite's effect, program state
        // and colour.
        sprite = RenderViewSprite::create(nullptr);
        ASSERT_NE(sprite, nullptr);
    }
    void TearDown() override { Director::destroyInstance(); }
    // Steps the sprite as the scheduler would, n frames.
    void step(int n) {
        for (int i = 0; i < n; ++i)
            sprite->update(kDt);
    }
    HeadlessView* view = nullptr;
    RefPtr<RenderViewSprite> sprite;
};

}  // namespace

TEST_F(RenderViewTest, ShakesEndOnTimeAndFadeTheirTint) {
    struct Case {
        const char* name;
        // A function instead of a finished effect, so that each effect is created in its own turn
        // of the loop.
        std::function<RenderViewEffect*()> make;
        float offset;
        int endFrame;  // f = 1 - elapsed * k reaches 0 on this frame
        Color3B tint;
    };
    // f = 1 - elapsed * k turns negative after 0.45 s, 1.5 s and 1 s.
    const Case cases[] = {
        {"boom", [] { return EffectBoomShake::create(); }, 0.12f, 27, Color3B::WHITE},
        {"death", [] { return EffectDeathShake::create(); }, 0.32f, 90, Color3B(255, 0, 0)},
        {"land", [] { return EffectLandShake::create(); }, 0.32f, 60, Color3B(0, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderViewEffect* effect = c.make();
        ASSERT_NE(effect, nullptr);
        sprite->setEffect(effect);
        EXPECT_EQ(sprite->getEffect(), effect);
        EXPECT_EQ(sprite->getProgramState(), effect->getProgramState());
        EXPECT_EQ(sprite->getColor(), c.tint);
        EXPECT_FLOAT_EQ(uniform(effect, "offset"), c.offset);
        EXPECT_FLOAT_EQ(uniform(effect, "multiple"), 0.5f);
        EXPECT_FLOAT_EQ(uniform(effect, "scale"), 0.1f);
        // static_cast isn't checked at run time, so whatever the table creates must be an
        // EffectBoomShake or derive from it.
        auto* shake = static_cast<EffectBoomShake*>(effect);
        // Read before stepping, because the expected times below start from this value.
        const float phase0 = shake->getWavePhase();
        EXPECT_GE(phase0, 0.0f);
        EXPECT_LE(phase0, 1.0f);

        step(12);
        const float elapsed = 12 * kDt;
        // Picks the rate k of the case; death and land share the offset 0.32, so the end frame
        // tells them apart. For boom after 0.2 s, f = 1 - 0.444 = 0.556 and the offset is 0.12 *
        // 0.556 * 0.556 = 0.037.
        const float f =
            1.0f - elapsed * (c.offset == 0.12f ? 2.222222f : (c.endFrame == 90 ? 0.666666f : 0.999999f));
        EXPECT_NEAR(uniform(effect, "offset"), c.offset * f * f, 1e-5f);
        // The phase wraps at 1: a start of 0.9 gives 1.1, so t = 0.1, with time0 at (0.1, 0.1) and
        // time1 at (0.9, 0.1).
        const float t = std::fmod(phase0 + elapsed, 1.0f);
        EXPECT_NEAR(uniform2(effect, "time0").x, t, 1e-5f);
        EXPECT_NEAR(uniform2(effect, "time0").y, t, 1e-5f);
        EXPECT_NEAR(uniform2(effect, "time1").x, 1.0f - t, 1e-5f);
        EXPECT_NEAR(uniform2(effect, "time1").y, t, 1e-5f);

        // Stops one frame before the end. For boom that is 27 - 1 - 12 = 14 more steps, up to
        // frame 26, where f is still about 0.04.
        step(c.endFrame - 1 - 12);
        EXPECT_EQ(sprite->getEffect(), effect) << "ended early";
        // Give or take the rounding of the summed frame times.
        step(2);
        EXPECT_EQ(sprite->getEffect(), sprite->getDefaultEffect());
        EXPECT_EQ(sprite->getProgramState(), sprite->getDefaultEffect()->getProgramState());
        EXPECT_EQ(sprite->getColor(), Color3B::WHITE);
    }
}

TEST_F(RenderViewTest, DeathShakeTintRunsFromRedToNearlyWhiteAndHolds) {
    RefPtr<EffectDeathShake> effect = EffectDeathShake::create();
    sprite->setEffect(effect.get());
    EXPECT_EQ(sprite->getColor(), Color3B(255, 0, 0));
    // Half of the 0.6 s fade: 0.5 * 255 = 127.5, cut to 127.
    step(18);  // 0.3 s
    EXPECT_EQ(sprite->getColor(), Color3B(255, 127, 127));
    step(17);  // 0.583 s: g = 248
    const Color3B last = sprite->getColor();
    EXPECT_EQ(last.r, 255);
    EXPECT_GE(last.g, 245);
    EXPECT_EQ(last.g, last.b);
    // Brings the total to 75 frames or 1.25 s, past the tint's fade but short of the 1.5 s at
    // which the shake ends, so the effect must still be set.
    step(40);  // past 0.6 s the tint stays where it got to
    EXPECT_EQ(sprite->getColor(), last);
    EXPECT_EQ(sprite->getEffect(), effect.get());

    RefPtr<EffectLandShake> land = EffectLandShake::create();
    sprite->setEffect(land.get());
    step(18);
    EXPECT_EQ(sprite->getColor(), Color3B(127, 255, 255));
}

TEST_F(RenderViewTest, ANewEffectEndsTheRunningOneAtOnce) {
    RefPtr<EffectLandShake> land = EffectLandShake::create();
    // Taken before the sprite holds the effect. The same count after the replacement shows that
    // the sprite gave up its references.
    const unsigned unused = land->getReferenceCount();
    sprite->setEffect(land.get());
    step(5);
    RefPtr<EffectBoomShake> boom = EffectBoomShake::create();
    sprite->setEffect(boom.get());
    EXPECT_EQ(sprite->getColor(), Color3B::WHITE);
    EXPECT_EQ(sprite->getEffect(), boom.get());
    // Read after the switch, so a change during the next five steps could only come from the land
    // shake still running.
    const float landOffset = uniform(land.get(), "offset");
    step(5);
    // The land shake no longer runs: its uniforms stay where they were.
    EXPECT_EQ(uniform(land.get(), "offset"), landOffset);
    EXPECT_EQ(land->getReferenceCount(), unused);
    EXPECT_EQ(sprite->getColor(), Color3B::WHITE);
}

TEST_F(RenderViewTest, WaveInGrowsWithTheFourthPowerAndNeverEnds) {
    RefPtr<EffectWaveIn> wave = EffectWaveIn::create();
    sprite->setEffect(wave.get());
    EXPECT_FLOAT_EQ(uniform(wave.get(), "scale"), 0.1666667f);
    // This start value doesn't come from the growth formula, which would give 0.0033 at time 0;
    // the formula applies once the effect has been stepped.
    EXPECT_FLOAT_EQ(uniform(wave.get(), "offset"), 0.1666667f);
    EXPECT_FLOAT_EQ(uniform(wave.get(), "refraction"), 0.0f);
    EXPECT_EQ(sprite->getColor(), Color3B::WHITE);
    step(72);  // 1.2 s
    // Uses the effect's own clock, which carries the rounding of 72 added frame times. At 1.2 s, s
    // = 1.44 and s * s = 2.07, so the scale is about 0.512 and the offset about 1.386.
    const float e = wave->getElapsed(), s = e * e;
    EXPECT_NEAR(e, 1.2f, 1e-4f);
    EXPECT_NEAR(uniform(wave.get(), "scale"), 0.1666667f + s * s * 0.166667f, 1e-5f);
    EXPECT_NEAR(uniform(wave.get(), "offset"), s * s * 0.66666f + 0.00333333f, 1e-5f);
    const float t = std::fmod(s * 0.166667f, 1.0f);
    EXPECT_NEAR(uniform2(wave.get(), "time").x, t, 1e-5f);
    step(600);
    EXPECT_EQ(sprite->getEffect(), wave.get());
}

TEST_F(RenderViewTest, ThePictureIsUprightDistortedByAShakeAndExactAgainAfterIt) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    RenderViewNode* node =
        RenderViewNode::create(Director::getInstance()->getVisibleSize(), PixelFormat::RGB888);
    ASSERT_NE(node, nullptr);
    scene->addChild(node, 0);
    // Top half red, bottom half blue, with a green bar across the middle.
    LayerColor* bottom = LayerColor::create(Color4B(0, 0, 255, 255), 720, 640);
    LayerColor* top = LayerColor::create(Color4B(255, 0, 0, 255), 720, 640);
    // Scene y runs upwards while image rows run downwards, so this upper layer appears in the
    // first 640 rows of the frame. The bar covers rows 620 to 659.
    top->setPosition(0, 640);
    LayerColor* bar = LayerColor::create(Color4B(0, 255, 0, 255), 720, 40);
    bar->setPosition(0, 620);
    node->addChild(bottom);
    node->addChild(top);
    node->addChild(bar);
    RenderViewSprite* shown = RenderViewSprite::create(node);
    ASSERT_NE(shown, nullptr);
    // The centre of the 720 x 1280 view, so the shown picture lines up with the screen pixel for
    // pixel.
    shown->setPosition(360, 640);
    scene->addChild(shown, 1);

    auto frame = [&] {
        Director::getInstance()->mainLoop(kDt);
        RefPtr<Image> image = view->readFrame();
        image->release();
        return image;
    };
    RefPtr<Image> plain = frame();
    EXPECT_PRED3(test::near, plain->getPixel(100, 100), Color4B(255, 0, 0, 255), 1);
    EXPECT_PRED3(test::near, plain->getPixel(100, 1200), Color4B(0, 0, 255, 255), 1);
    EXPECT_PRED3(test::near, plain->getPixel(100, 640), Color4B(0, 255, 0, 255), 1);

    // Seeded before the effect is created, so that its random starting phase is the same on each
    // run.
    Random::seed(3);
    shown->setEffect(EffectBoomShake::create());
    frame();
    frame();
    RefPtr<Image> shaken = frame();
    // Samples 40 rows by 45 columns around the bar. Away from the colour edges a shifted lookup
    // finds the same colour, so a small share of the 1800 samples is enough.
    int moved = 0;
    for (int y = 560; y < 720; y += 4)
        for (int x = 0; x < 720; x += 16)
            if (!test::near(shaken->getPixel(x, y), plain->getPixel(x, y), 8)) ++moved;
    EXPECT_GT(moved, 20) << "the shake should move the edges of the bar";

    // With the three frames above this makes 31, or 0.52 s, past the 0.45 s of the boom shake.
    for (int i = 0; i < 28; ++i)
        frame();
    EXPECT_EQ(shown->getEffect(), shown->getDefaultEffect());
    RefPtr<Image> after = frame();
    // Equal lengths are required first, because memcmp reads that many bytes from both images.
    ASSERT_EQ(after->getDataLen(), plain->getDataLen());
    EXPECT_EQ(0, std::memcmp(after->getData(), plain->getData(), plain->getDataLen()));
}

TEST_F(RenderViewTest, FadeListShowsTheMiddleWholeAndATwelfthFromTheEdgeAtHalf) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    RenderViewNode* node = RenderViewNode::create(Size(120, 1200), PixelFormat::RGBA8888);
    ASSERT_NE(node, nullptr);
    scene->addChild(node);
    node->addChild(LayerColor::create(Color4B(255, 255, 255, 255), 120, 1200));
    RenderViewSprite* list = RenderViewSprite::create(node);
    ASSERT_NE(list, nullptr);
    // The list is 1200 high and centred on 640, so its bottom is at 640 - 600 = 40.
    list->setPosition(360, 640);  // bottom edge at y = 40
    list->setEffect(EffectFadeList::create());
    scene->addChild(list, 1);
    Director::getInstance()->mainLoop(kDt);
    RefPtr<Image> image = view->readFrame();
    image->release();
    // Row r of the list (from its bottom) is row 1280 - 1 - (40 + r) of the frame; over black, the
    // brightness is the list's opacity.
    auto level = [&](int r) { return int(image->getPixel(360, 1279 - 40 - r).r); };
    EXPECT_NEAR(level(600), 255, 1);
    EXPECT_NEAR(level(100), 128, 2);
    EXPECT_NEAR(level(1099), 128, 2);
    EXPECT_LE(level(0), 1);
    EXPECT_NEAR(level(400), 255, 1);
    EXPECT_EQ(list->getEffect()->getTint(), Color3B::WHITE);
}

TEST_F(RenderViewTest, NodeWithoutAPictureIsRefused) {
    EXPECT_EQ(RenderViewNode::create(0, 100, PixelFormat::RGB888), nullptr);
    EXPECT_EQ(RenderViewNode::create(Size(-3, 10), PixelFormat::RGBA8888), nullptr);
    // Fractions are cut off, not rounded: 32.9 becomes 32 and 16.2 becomes 16. The sprite frame
    // must cover exactly that whole-pixel area.
    RefPtr<RenderViewNode> node = RenderViewNode::create(Size(32.9f, 16.2f), PixelFormat::RGBA8888);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->getContentSize(), Size(32, 16));
    RefPtr<SpriteFrame> frame = node->getSpriteFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->getRect(), Rect(0, 0, 32, 16));
}
