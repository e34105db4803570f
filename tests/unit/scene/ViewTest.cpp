/*
 * Checks how a view fits a 720 x 1280 design area into frames of other shapes, and how touches in
 * frame pixels come back as design units. The frame size and policy fix a scale and a viewport,
 * and touches go through the inverse of that mapping with y flipped.
 */
#include <gtest/gtest.h>

#include "engine/scene/View.h"

using namespace e2d;

namespace {
struct FakeView : View {
    bool isReady() const override { return true; }
    void swapBuffers() override {}
    void pollEvents() override {}
    bool shouldClose() const override { return false; }
    void end() override {}
};
}  // namespace

TEST(View, ResolutionPolicies) {
    struct Case {
        float fw, fh;
        ResolutionPolicy policy;
        Size visible;
        Rect viewport;
    } cases[] = {
        // 9:16 exactly, keeping the design width.
        {720, 1280, ResolutionPolicy::FIXED_WIDTH, {720, 1280}, {0, 0, 720, 1280}},
        // A taller phone: the visible height grows.
        {1080, 2340, ResolutionPolicy::FIXED_WIDTH, {720, 1560}, {0, 0, 1080, 2340}},
        // Wider than 9:16: the whole design area with side borders.
        {1080, 1800, ResolutionPolicy::SHOW_ALL, {720, 1280}, {33.75f, 0, 1012.5f, 1800}},
    };
    for (const auto& c : cases) {
        FakeView view;
        view.setFrameSize(c.fw, c.fh);
        view.setDesignResolutionSize(720, 1280, c.policy);
        // For 1080 x 2340 the scale is 1080 / 720 = 1.5, so the visible height is 2340 / 1.5 =
        // 1560. For 1080 x 1800 the smaller ratio wins, 1800 / 1280 = 1.40625: the picture is
        // 1012.5 wide, leaving 67.5 / 2 = 33.75 on each side.
        EXPECT_EQ(view.getVisibleSize(), c.visible) << c.fw << "x" << c.fh;
        EXPECT_EQ(view.getVisibleOrigin(), Vec2::ZERO);
        EXPECT_NEAR(view.getViewportRect().origin.x, c.viewport.origin.x, 0.01);
        EXPECT_NEAR(view.getViewportRect().size.width, c.viewport.size.width, 0.01);
        EXPECT_NEAR(view.getViewportRect().size.height, c.viewport.size.height, 0.01);
    }
}

TEST(View, FramePixelsBecomeDesignUnits) {
    FakeView view;
    view.setFrameSize(1080, 1800);
    view.setDesignResolutionSize(720, 1280, ResolutionPolicy::SHOW_ALL);
    Vec2 got;
    view.setTouchSink([&](View::TouchPhase, int, const Vec2& p) { got = p; });
    // Frame top-left of the picture is design (0, 1280).
    view.handleTouchBegin(0, 33.75f, 0);
    EXPECT_NEAR(got.x, 0, 0.01);
    EXPECT_NEAR(got.y, 1280, 0.01);
    view.handleTouchBegin(0, 540, 900);
    // (540 - 33.75) / 1.40625 = 360 across, and 1280 - 900 / 1.40625 = 640 up.
    EXPECT_NEAR(got.x, 360, 0.01);
    EXPECT_NEAR(got.y, 640, 0.01);
}
