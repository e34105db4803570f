// Sine and cosine in degrees: exact quarter turns, agreement with double-precision results over every
// range a node's rotation reaches, and the values that are not angles.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/Trig.h"

using e2d::sinCosDegrees;

TEST(Trig, QuarterTurnsAreExact) {
    struct Case {
        float degrees, sine, cosine;
    };
    const Case cases[] = {{0, 0, 1},     {90, 1, 0},     {180, 0, -1},     {270, -1, 0},
                          {360, 0, 1},   {-90, -1, 0},   {-180, 0, -1},    {450, 1, 0},
                          {-3600, 0, 1}, {900090, 1, 0}, {-900090, -1, 0}, {3.6e6f, 0, 1}};
    for (const Case& c : cases) {
        float s = 2, co = 2;
        sinCosDegrees(c.degrees, s, co);
        EXPECT_EQ(s, c.sine) << c.degrees;
        EXPECT_EQ(co, c.cosine) << c.degrees;
    }
}

TEST(Trig, AgreesWithDoublePrecisionOverSmallAndLargeAngles) {
    // Steps that do not divide 90, from a quarter turn to hours of turning at 180 degrees a second.
    for (double start : {-720.0, 0.0, 1.0e4, 6.0e5}) {
        double worst = 0;
        for (int i = 0; i < 20000; ++i) {
            const float degrees = float(start + i * 0.0731);
            float s = 0, c = 0;
            sinCosDegrees(degrees, s, c);
            const double radians = double(degrees) * M_PI / 180.0;
            worst = std::fmax(worst, std::fabs(s - std::sin(radians)));
            worst = std::fmax(worst, std::fabs(c - std::cos(radians)));
            ASSERT_NEAR(s * s + c * c, 1.0f, 4e-7f) << degrees;
        }
        EXPECT_LT(worst, 2.5e-7) << "from " << start;
    }
}

TEST(Trig, NotANumberOrInfinityGivesNotANumber) {
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        float s = 0, c = 0;
        sinCosDegrees(bad, s, c);
        EXPECT_TRUE(std::isnan(s) && std::isnan(c)) << bad;
    }
}
