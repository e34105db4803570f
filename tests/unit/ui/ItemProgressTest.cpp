// Progress bars and rings drawn headless: filled, grey and hidden parts read back from the frame, frames
// stored turned in their sheet, and the animation towards a target.
#include <gtest/gtest.h>

#include <vector>

#include "Effects/ShiningSprite.h"
#include "UI/ItemProgressBar.h"
#include "UI/ItemProgressCircle.h"
#include "engine/render/Image.h"
#include "engine/render/ProgramState.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/HeadlessViewEnv.h"
#include "support/RenderTestUtil.h"

using namespace e2d;

namespace {

// The colours differ enough to tell a filled part, a grey rest, the back picture and the bare
// background apart within the tolerance of 2 used below.
const Color4B kColour(200, 100, 50, 255), kGrey(124, 124, 124, 255), kBack(0, 0, 255, 255),
    kBlack(0, 0, 0, 255), kJunk(0, 255, 0, 255);

// A 128 x 64 sheet: green everywhere except the picture rectangles, which are kColour; a second
// region holds the back picture in blue.
RefPtr<Texture2D> sheet() {
    std::vector<uint8_t> px;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) {
            // Green fills the gaps between the pictures, so a bar that samples outside its frame's
            // rectangle shows a colour no test expects.
            Color4B c = kJunk;
            if (x >= 32 && x < 96 && y >= 4 && y < 12) c = kColour;   // 64 x 8 picture
            if (x >= 8 && x < 16 && y >= 16 && y < 48) c = kColour;   // the same picture, stored turned
            if (x >= 32 && x < 96 && y >= 16 && y < 24) c = kBack;    // back picture
            if (x >= 64 && x < 96 && y >= 28 && y < 60) c = kColour;  // 32 x 32 ring picture
            // Pixels are appended row by row, four bytes each, which makes 128 * 64 * 4 = 32768
            // bytes in the order the texture is given them.
            px.insert(px.end(), {c.r, c.g, c.b, c.a});
        }
    auto t = RefPtr<Texture2D>::adopt(new Texture2D());
    t->initWithData(px.data(), px.size(), PixelFormat::RGBA8888, 128, 64, true);
    t->setAliasTexParameters();
    return t;
}

// Draws into a 64 x 64 view whose design size is also 64 x 64, so one scene unit is one pixel and
// the tests can work out by hand which column to read.
class ItemProgressTest : public ::testing::Test {
  protected:
    void SetUp() override {
        E2D_REQUIRE_VIEW(64, 64);
        view = test::headlessView(64, 64);
        view->setDesignResolutionSize(64, 64, ResolutionPolicy::SHOW_ALL);
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        texture = sheet();
        // These rectangles repeat the ones painted in sheet and have to change together with them.
        bar = SpriteFrame::createWithTexture(texture.get(), Rect(32, 4, 64, 8));
        // The size is given as the picture looks upright, 32 x 8, though in the sheet it occupies
        // 8 x 32 pixels from (8, 16); the true flag marks it as turned.
        turned =
            SpriteFrame::createWithTexture(texture.get(), Rect(8, 16, 32, 8), true, Vec2::ZERO, Size(32, 8));
        back = SpriteFrame::createWithTexture(texture.get(), Rect(32, 16, 64, 8));
        ring = SpriteFrame::createWithTexture(texture.get(), Rect(64, 28, 32, 32));
    }
    void TearDown() override { Director::destroyInstance(); }
    // Time moves by a fixed step, not by the clock, so 15 frames are a quarter of a second on any
    // machine.
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i)
            Director::getInstance()->mainLoop(dt);
    }
    // Draws a frame first so the picture includes the latest changes. The image comes with a
    // reference of its own and RefPtr adds another; release drops the first, leaving the RefPtr as
    // sole owner.
    RefPtr<Image> shot() {
        frames(1);
        RefPtr<Image> image = view->readFrame();
        image->release();
        return image;
    }
    template <class T>
    T* place(T* node) {
        node->setPosition(32, 32);
        scene->addChild(node);
        return node;
    }

    HeadlessView* view = nullptr;
    Scene* scene = nullptr;
    RefPtr<Texture2D> texture;
    RefPtr<SpriteFrame> bar, turned, back, ring;
};

}  // namespace

TEST_F(ItemProgressTest, BarShowsFilledAndUnfilledPartsAtZeroHalfAndFull) {
    struct Case {
        const char* name;
        bool turnedFrame;
        bool withBack;
    };
    const Case cases[] = {{"plain frame, grey rest", false, false},
                          {"frame stored turned, grey rest", true, false},
                          {"plain frame, back picture behind", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes the previous case's bar away, as it would otherwise still be drawn in the same
        // spot.
        scene->removeAllChildren();
        ItemProgressBar* b = place(ItemProgressBar::create(c.turnedFrame ? turned.get() : bar.get(),
                                                           c.withBack ? back.get() : nullptr));
        ASSERT_NE(b, nullptr);
        const int width = c.turnedFrame ? 32 : 64;
        // The bar is centred at 32, so the 64 wide one starts at column 0 and the 32 wide one at
        // 16.
        const int left = 32 - width / 2;
        const Color4B rest = c.withBack ? kBack : kGrey;
        for (float progress : {0.0f, 0.5f, 1.0f}) {
            SCOPED_TRACE(progress);
            b->setProgress(progress);
            auto image = shot();
            // Columns a little inside each end and either side of the middle, on the bar's middle row.
            const int cols[] = {left + 1, left + width / 2 - 2, left + width / 2 + 2, left + width - 2};
            for (int col : cols) {
                // For the wide bar at 0.5 the border is column 32: columns 1 and 30 are filled, 34
                // and 62 are not. For the turned one it is 16 + 16 = 32 too, with samples at 17,
                // 30, 34 and 46.
                const bool filled = col < left + width * progress;
                EXPECT_PRED3(test::near, image->getPixel(col, 32), filled ? kColour : rest, 2)
                    << "column " << col;
            }
            // The bar is 8 high around row 32, so row 20 lies outside it and must remain pure
            // background.
            EXPECT_PRED3(test::near, image->getPixel(left + 1, 20), kBlack, 0);
        }
    }
}

TEST_F(ItemProgressTest, CircleFillsClockwiseFromTwelve) {
    ItemProgressCircle* c = place(ItemProgressCircle::create(ring.get(), nullptr));
    ASSERT_NE(c, nullptr);
    // Points of the 32 x 32 ring picture around the middle of the frame (16..48 each way).
    const struct {
        // Each point lies 8 pixels across and 10 up or down from the middle at (32, 32), clear of
        // the axes where the quarter and half fills end.
        int x, y;
        const char* where;
    } upperRight{40, 22, "upper right"}, lowerRight{40, 42, "lower right"}, lowerLeft{24, 42, "lower left"},
        upperLeft{24, 22, "upper left"};
    struct Case {
        float progress;
        bool ur, lr, ll, ul;
    };
    const Case cases[] = {{0.0f, false, false, false, false},
                          {0.25f, true, false, false, false},
                          {0.5f, true, true, false, false},
                          {1.0f, true, true, true, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.progress);
        c->setProgress(k.progress);
        auto image = shot();
        EXPECT_PRED3(test::near, image->getPixel(upperRight.x, upperRight.y), k.ur ? kColour : kGrey, 2);
        EXPECT_PRED3(test::near, image->getPixel(lowerRight.x, lowerRight.y), k.lr ? kColour : kGrey, 2);
        EXPECT_PRED3(test::near, image->getPixel(lowerLeft.x, lowerLeft.y), k.ll ? kColour : kGrey, 2);
        EXPECT_PRED3(test::near, image->getPixel(upperLeft.x, upperLeft.y), k.ul ? kColour : kGrey, 2);
    }
    // Made without a value, a ring shows the progress it reports.
    ItemProgressCircle* fresh = ItemProgressCircle::create(ring.get(), nullptr);
    // Starts at a value no border takes, so a uniform that is not found cannot pass for a correct
    // one.
    float border = -1;
    fresh->getShaderState()->getUniformFloat("_border", border);
    EXPECT_FLOAT_EQ(fresh->getProgress(), 1.0f);
    // A ring's border is an angle in radians, so full progress is one whole turn, 2 * pi.
    EXPECT_NEAR(border, 6.2831853f, 1e-5f);
}

// A bar's border is a texture coordinate, not the progress itself. For an upright frame it runs
// along x; for one stored turned it runs along y, because the picture's width lies along the
// sheet's height. Here that gives 64 / 128 = 0.5 and 24 / 64 = 0.375.
TEST_F(ItemProgressTest, BorderUniformFollowsTheFramesPlaceInItsTexture) {
    ItemProgressBar* plain = ItemProgressBar::create(bar.get(), nullptr);
    ItemProgressBar* stored = ItemProgressBar::create(turned.get(), nullptr);
    plain->setProgress(0.5f);
    stored->setProgress(0.25f);
    float a = -1, b = -1, alpha = -1;
    plain->getShaderState()->getUniformFloat("_border", a);
    stored->getShaderState()->getUniformFloat("_border", b);
    plain->getShaderState()->getUniformFloat("_alpha", alpha);
    EXPECT_FLOAT_EQ(a, (32.0f + 32.0f) / 128.0f);         // x origin + half the width, in texture widths
    EXPECT_FLOAT_EQ(b, (16.0f + 0.25f * 32.0f) / 64.0f);  // y origin + a quarter of the width, in heights
    EXPECT_FLOAT_EQ(alpha, 1.0f);
    ItemProgressBar* withBack = ItemProgressBar::create(bar.get(), back.get());
    withBack->getShaderState()->getUniformFloat("_alpha", alpha);
    // With a back picture the unfilled part turns fully transparent, or its grey would cover what
    // lies behind.
    EXPECT_FLOAT_EQ(alpha, 0.0f);
    ASSERT_NE(withBack->getBackSprite(), nullptr);
    EXPECT_EQ(withBack->getBackSprite()->getLocalZOrder(), -1);
    // The middle of the 64 x 8 bar in its own coordinates; the order of -1 draws the back beneath
    // it.
    EXPECT_EQ(withBack->getBackSprite()->getPosition(), Vec2(32, 4));
    for (float v : {-0.5f, 1.5f}) {
        plain->setProgress(v);
        EXPECT_FLOAT_EQ(plain->getProgress(), v < 0 ? 0.0f : 1.0f);
    }
}

TEST_F(ItemProgressTest, RunProgressToArrivesOnceAtTheExactTarget) {
    ItemProgressBar* b = place(ItemProgressBar::create(bar.get(), nullptr));
    b->setProgress(0.0f);
    int arrived = 0;
    b->runProgressTo(0.5f, 1.0f, [&] { ++arrived; });
    frames(1);  // the frame that starts it does not count
    frames(15);
    // 15 frames are 0.25 of the 0.5 seconds, so a run from 0 to 1 is halfway.
    EXPECT_NEAR(b->getProgress(), 0.5f, 1e-3f);
    // Restarting runs from the value shown, towards the new target, and drops the old callback.
    int second = 0;
    b->runProgressTo(0.25f, 0.0f, [&] { ++second; });
    frames(1);
    frames(6);
    // The new run goes from 0.5 to 0 in 0.25 seconds; after 6 frames, or 0.1 seconds, 40 percent
    // is done and 0.5 * 0.6 = 0.3 remains.
    EXPECT_NEAR(b->getProgress(), 0.3f, 1e-3f);
    frames(20);
    // Compared exactly, not nearly: arriving sets the target itself instead of leaving the sum of
    // small steps.
    EXPECT_EQ(b->getProgress(), 0.0f);
    EXPECT_EQ(arrived, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(b->isAnimating());

    // A duration of 0 arrives on the next step exactly; targets outside 0..1 are clamped.
    b->runProgressTo(0.0f, 7.0f, [&] { ++arrived; });
    frames(2);
    EXPECT_EQ(b->getProgress(), 1.0f);
    EXPECT_EQ(arrived, 1);
    frames(3);
    EXPECT_EQ(arrived, 1);

    // setProgress stops a running animation; its callback never comes.
    b->runProgressTo(1.0f, 0.0f, [&] { ++arrived; });
    frames(3);
    b->setProgress(0.75f);
    // 90 frames are 1.5 seconds, longer than the stopped run would have lasted, so a late callback
    // would have had time to come.
    frames(90);
    EXPECT_EQ(b->getProgress(), 0.75f);
    EXPECT_EQ(arrived, 1);
}

TEST_F(ItemProgressTest, ArrivalCallbackMayStartTheNextRun) {
    ItemProgressBar* b = place(ItemProgressBar::create(bar.get(), nullptr));
    b->setProgress(0.0f);
    std::vector<float> arrivals;
    b->runProgressTo(0.1f, 1.0f, [&] {
        arrivals.push_back(b->getProgress());
        // The next run starts inside the callback of the one just ended. If the bar cleared the
        // old run after calling back, it would wipe out the new one and the second arrival would
        // be missing.
        b->runProgressTo(0.1f, 0.0f, [&] { arrivals.push_back(b->getProgress()); });
    });
    // Half a second leaves ample time for both runs of 0.1 seconds, about 6 frames each.
    frames(30);
    EXPECT_EQ(arrivals, (std::vector<float>{1.0f, 0.0f}));
}

TEST_F(ItemProgressTest, ReEnteringTheSceneKeepsTheLookAndAMissingPictureStillAnimates) {
    ItemProgressBar* b = place(ItemProgressBar::create(bar.get(), nullptr));
    b->setProgress(0.5f);
    // The extra reference carries the bar through the time it has no parent; it is given up once
    // the scene holds the bar again.
    b->retain();
    b->removeFromParentAndCleanup(false);
    // The shader state is gone while the bar is outside the scene, so entering has to build it
    // anew from the stored progress for the pixels below to match.
    EXPECT_EQ(b->getShaderState(), nullptr);
    scene->addChild(b);
    b->release();
    auto image = shot();
    EXPECT_PRED3(test::near, image->getPixel(8, 32), kColour, 2);
    EXPECT_PRED3(test::near, image->getPixel(56, 32), kGrey, 2);

    EXPECT_EQ(ItemProgressBar::createWithPicture("Texture/none.png"), nullptr);
    // An unknown frame name still yields a bar, just without a picture, whereas createWithPicture
    // above returns null. Code waiting for the arrival callback therefore still gets it.
    ItemProgressBar* empty = place(ItemProgressBar::create("no/such/frame.png", ""));
    ASSERT_NE(empty, nullptr);
    bool arrived = false;
    empty->runProgressTo(0.1f, 1.0f, [&] { arrived = true; });
    frames(10);
    EXPECT_TRUE(arrived);
}

TEST_F(ItemProgressTest, ChangingTheFrameRebindsToItsPlace) {
    ItemProgressBar* b = place(ItemProgressBar::create(bar.get(), nullptr));
    b->setProgress(0.5f);
    b->chagneSprite(turned.get());
    EXPECT_EQ(b->getContentSize(), Size(32, 8));
    float border = -1;
    b->getShaderState()->getUniformFloat("_border", border);
    // The progress of 0.5 is kept and the border worked out again for the turned frame: it starts
    // at y 16 and half of its 32 is added, in a sheet 64 high.
    EXPECT_FLOAT_EQ(border, (16.0f + 16.0f) / 64.0f);
    auto image = shot();
    // The new bar covers columns 16 to 48, so 18 and 46 lie just inside its two ends.
    EXPECT_PRED3(test::near, image->getPixel(18, 32), kColour, 2);
    EXPECT_PRED3(test::near, image->getPixel(46, 32), kGrey, 2);
}
