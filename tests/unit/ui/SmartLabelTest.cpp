// SmartLabel: styles, lighting and greying by colour, the light pulse, and number counting.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "UI/SmartLabel.h"
#include "UiFixture.h"

using e2d::Color4B;

namespace {

// The colours differ by channel so that a mixed-up channel shows, and 200 is high enough to
// saturate when lit by 1.5. `shadow` is the blur radius, and zero for either size means that the
// effect is left off, though its colour is still filled in.
LabelConfig style(int outline, int shadow) {
    LabelConfig c;
    c.ttfConfig.fontFilePath = "fonts/arial.ttf";
    c.ttfConfig.fontSize = 30;
    c.textColor = Color4B(200, 100, 50, 255);
    c.outlineSize = outline;
    c.outlineColor = Color4B(20, 40, 60, 255);
    c.shadow = shadow;
    c.shadowColor = Color4B(100, 100, 100, 128);
    c.shadowOffset = e2d::Size(2, -3);
    return c;
}

class SmartLabelTest : public UiFixture {
  protected:
    // Passes null through after recording the failure, so that the test can stop with its own
    // ASSERT before using the label.
    SmartLabel* place(SmartLabel* label) {
        EXPECT_NE(label, nullptr);
        if (label) scene->addChild(label);
        return label;
    }
};

TEST_F(SmartLabelTest, TakesTheStyleAndIgnoresOutlineAndShadowOfSizeZero) {
    SmartLabel* plain = place(SmartLabel::create(style(0, 0), "Go"));
    SmartLabel* full = place(SmartLabel::create(style(3, 2), "Go"));
    ASSERT_TRUE(plain && full);
    EXPECT_EQ(plain->getString(), "Go");
    EXPECT_EQ(plain->getTextColor(), Color4B(200, 100, 50, 255));
    EXPECT_EQ(plain->getOutlineSize(), 0);
    EXPECT_FALSE(plain->isShadowEnabled());
    EXPECT_EQ(plain->getHorizontalAlignment(), e2d::TextHAlignment::CENTER);

    EXPECT_EQ(full->getOutlineSize(), 3);
    EXPECT_EQ(full->getOutlineColor(), Color4B(20, 40, 60, 255));
    EXPECT_TRUE(full->isShadowEnabled());
    EXPECT_EQ(full->getShadowColor(), Color4B(100, 100, 100, 128));
    EXPECT_EQ(full->getShadowOffset(), e2d::Size(2, -3));
    EXPECT_EQ(full->getShadowBlurRadius(), 2);

    // Lighting a label without an outline leaves the absent outline alone.
    const Color4B outlineBefore = plain->getOutlineColor();
    // The style does carry an outline colour and a shadow colour, so lighting must not switch on
    // an effect whose size is zero.
    plain->viewLightMultiple(1.5f);
    EXPECT_EQ(plain->getOutlineSize(), 0);
    EXPECT_EQ(plain->getOutlineColor(), outlineBefore);
    EXPECT_FALSE(plain->isShadowEnabled());
}

TEST_F(SmartLabelTest, LightGreyAndUngreyWorkFromTheBaseColours) {
    SmartLabel* label = place(SmartLabel::create(style(3, 2), "Go"));
    ASSERT_NE(label, nullptr);

    label->viewLightMultiple(1.5f);
    // 200 * 1.5 saturates at 255; the alphas never change.
    EXPECT_EQ(label->getTextColor(), Color4B(255, 150, 75, 255));
    EXPECT_EQ(label->getOutlineColor(), Color4B(30, 60, 90, 255));
    EXPECT_EQ(label->getShadowColor(), Color4B(150, 150, 150, 128));
    label->viewLightMultiple(1.5f);
    // Green and blue are the telling channels: compounding would take 150 on to 225, while red
    // already stands at 255.
    EXPECT_EQ(label->getTextColor(), Color4B(255, 150, 75, 255)) << "light compounds instead of replacing";

    label->viewGrey(true);
    EXPECT_TRUE(label->isGrey());
    // Grey is the weighted sum of the base colour, 59.8 + 58.7 + 5.7 = 124.2, so 124. Taken from
    // the lit colour 255, 150, 75 it would be 173, so this also shows that the light does not
    // enter into it.
    const int textGrey = int(std::lround(0.299 * 200 + 0.587 * 100 + 0.114 * 50));
    const int outlineGrey = int(std::lround(0.299 * 20 + 0.587 * 40 + 0.114 * 60));
    EXPECT_EQ(label->getTextColor(), Color4B(textGrey, textGrey, textGrey, 255));
    EXPECT_EQ(label->getOutlineColor(), Color4B(outlineGrey, outlineGrey, outlineGrey, 255));

    label->viewGrey(false);
    EXPECT_FALSE(label->isGrey());
    // Ungreying brings back the plain base and not the 1.5 light that was set before the grey.
    EXPECT_EQ(label->getTextColor(), Color4B(200, 100, 50, 255));
    EXPECT_EQ(label->getOutlineColor(), Color4B(20, 40, 60, 255));
    EXPECT_EQ(label->getShadowColor(), Color4B(100, 100, 100, 128));

    // A colour set later is the new base.
    label->setTextColor(Color4B(10, 20, 30, 200));
    label->viewLightMultiple(2.0f);
    EXPECT_EQ(label->getTextColor(), Color4B(20, 40, 60, 200));
}

TEST_F(SmartLabelTest, ShiningPulsesFromOneToTheMaximumAndStopsWhereItIs) {
    SmartLabel* label = place(SmartLabel::create(style(0, 0), "Go"));
    ASSERT_NE(label, nullptr);
    // A base of 100 keeps the whole pulse below saturation: the top of 1.6 gives 160, so the
    // channel follows the light throughout.
    label->setTextColor(Color4B(100, 100, 100, 255));
    const float speed = 3.0f;
    // One full cycle takes 2 * pi / speed, about 2.09 seconds or 125.7 frames; `steps` truncates
    // this to 125.
    const float period = 2.0f * 3.14159265f / speed;
    label->startShining(speed);
    EXPECT_TRUE(label->isShining());

    // Both start outside the range of the pulse, so the first sample replaces them.
    float lowest = 10, highest = 0;
    const int steps = int(period * 60.0f);
    for (int i = 0; i < steps; ++i) {
        frames(1);
        lowest = std::min(lowest, label->getLightMultiple());
        highest = std::max(highest, label->getLightMultiple());
        if (i == 0) {
            EXPECT_LT(label->getLightMultiple(), 1.01f) << "the pulse starts at plain light";
        }
        if (i == steps / 2) {
            EXPECT_NEAR(label->getLightMultiple(), 1.6f, 0.01f) << "half a period is the top";
        }
    }
    EXPECT_GE(lowest, 1.0f - 1e-5f);
    EXPECT_LE(highest, 1.6f + 1e-5f);
    EXPECT_EQ(label->getTextColor().r, uint8_t(std::lround(100 * label->getLightMultiple())));

    // The loop has just run one period, so 31 more frames end about a quarter into the next one,
    // on the way up.
    frames(steps / 4);
    label->stopShining();
    // The colour is taken after the stop and compared ten frames later: stopping holds the light
    // reached and does not return to the base.
    const Color4B held = label->getTextColor();
    frames(10);
    EXPECT_FALSE(label->isShining());
    EXPECT_EQ(label->getTextColor(), held);
    EXPECT_GT(held.r, 110) << "a quarter period past the start the light is well above plain";

    // A new start restarts at plain light; setLightMultiple stops the pulse.
    label->startShining(speed);
    frames(1);
    EXPECT_LT(label->getLightMultiple(), 1.01f);
    // Called while the pulse runs, so the value has to survive the next five frames without being
    // overwritten.
    label->setLightMultiple(1.2f);
    frames(5);
    EXPECT_FALSE(label->isShining());
    EXPECT_FLOAT_EQ(label->getLightMultiple(), 1.2f);
}

TEST_F(SmartLabelTest, CountsUpAndEndsExactlyOnTheTarget) {
    SmartLabel* label = place(SmartLabel::create(style(0, 0), ""));
    ASSERT_NE(label, nullptr);
    // The starting value is shown at once, before a frame has run.
    label->runNumberView(0, 1000, 1.0f, "");
    EXPECT_EQ(label->getString(), "0");
    // The frame in which the count starts only starts its clock.
    frames(31);
    const int half = std::stoi(label->getString());
    EXPECT_GE(half, 490);
    EXPECT_LE(half, 510);
    // 60 frames have now run but only 59 / 60 of the second has been counted, so the target must
    // not show yet. The next frame completes it.
    frames(29);
    EXPECT_NE(label->getString(), "1000");
    frames(1);
    EXPECT_EQ(label->getString(), "1000");
    EXPECT_FALSE(label->isNumberViewRunning());
    frames(5);
    EXPECT_EQ(label->getString(), "1000");

    // Counting down truncates toward zero on the way and never passes the target.
    label->runNumberView(10, -10, 0.5f, " m");
    EXPECT_EQ(label->getString(), "10 m");
    std::vector<int> seen;
    // Half a second takes about 31 frames, so the limit of 40 matters only if the count fails to
    // end.
    for (int i = 0; i < 40 && label->isNumberViewRunning(); ++i) {
        frames(1);
        // `stoi` reads the leading number and stops at the suffix.
        seen.push_back(std::stoi(label->getString()));
    }
    EXPECT_EQ(label->getString(), "-10 m");
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_LE(seen[i], seen[i - 1]);
    EXPECT_GE(*std::min_element(seen.begin(), seen.end()), -10);
}

TEST_F(SmartLabelTest, NewCountReplacesTheOldAndEdgeValuesStayInRange) {
    SmartLabel* label = place(SmartLabel::create(style(0, 0), ""));
    ASSERT_NE(label, nullptr);
    label->runNumberView(0, 100, 1.0f, "a");
    frames(10);
    // The first count is still under way here. If it kept running, its values and its suffix would
    // overwrite the new ones.
    label->runNumberView(500, 600, 1.0f, "b");
    EXPECT_EQ(label->getString(), "500b");
    frames(70);
    EXPECT_EQ(label->getString(), "600b");

    // The span of the two extreme values does not fit an int.
    label->runNumberView(INT_MIN, INT_MAX, 1.0f, "");
    // 29 of 60 frames are counted, so the value should lie near -2^31 + 2^32 * 29 / 60, about -72
    // million. The margin of 200 million is a little under three frames of counting.
    frames(30);
    const long long mid = std::stoll(label->getString());
    EXPECT_GT(mid, -200000000LL);
    EXPECT_LT(mid, 200000000LL);
    frames(31);
    // The exact end matters at this size: INT_MAX has no exact `float` form and would round up to
    // 2147483648.
    EXPECT_EQ(label->getString(), std::to_string(INT_MAX));

    // No time to count in: the target at once, nothing left running.
    label->runNumberView(1, 9, 0.0f, "");
    EXPECT_EQ(label->getString(), "9");
    EXPECT_FALSE(label->isNumberViewRunning());

    struct Case {
        int n;
        const char* suffix;
        const char* shown;
    } cases[] = {{0, "", "0"}, {-5000, "x", "-5000x"}, {INT_MIN, "", "-2147483648"}, {42, " K", "42 K"}};
    for (const Case& c : cases) {
        label->viewNumber(c.n, c.suffix);
        EXPECT_EQ(label->getString(), c.shown);
    }
}

TEST_F(SmartLabelTest, StyleAndTextByIdComeFromTheTextController) {
    TextController* texts = TextController::getInstance();
    const LabelConfig& config = texts->getLabelConfig("btn_text");
    SmartLabel* label = place(SmartLabel::create("btn_text", "ui/buy"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), texts->getTextByTag("ui/buy"));
    // If the lookup handed back the tag itself, the comparison above would still pass; this one
    // would not.
    EXPECT_NE(label->getString(), "ui/buy");
    EXPECT_EQ(label->getTextColor(), config.textColor);
    // `setText` takes a tag and looks it up, unlike `setString`-style plain text.
    label->setText("ui/cancel");
    EXPECT_EQ(label->getString(), texts->getTextByTag("ui/cancel"));
    // Both counters were reset in `SetUp`, so zero means that the lookups in this test found real
    // entries and did not fall back.
    EXPECT_EQ(texts->getMissingTextCount(), 0);
    EXPECT_EQ(texts->getDefaultedStyleCount(), 0);

    // Only the font path differs from a working style, so the null result comes from the font that
    // cannot be loaded.
    LabelConfig broken = style(0, 0);
    broken.ttfConfig.fontFilePath = "fonts/no-such-font.ttf";
    EXPECT_EQ(SmartLabel::create(broken, "x"), nullptr);
}

}  // namespace
