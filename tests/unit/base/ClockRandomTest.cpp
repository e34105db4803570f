#include <gtest/gtest.h>

#include <map>

#include "engine/base/Clock.h"
#include "engine/base/Random.h"

using namespace e2d;

TEST(Clock, ManualModeMovesOnlyWhenAdvanced) {
    Clock::setManual(1'000'000, 50);
    EXPECT_EQ(Clock::wallMillis(), 1'000'000);
    EXPECT_EQ(Clock::wallSeconds(), 1000);
    Clock::advance(1500);
    EXPECT_EQ(Clock::wallMillis(), 1'001'500);
    EXPECT_EQ(Clock::monotonicMillis(), 1550);
    Clock::startWallAt(2000);
    EXPECT_EQ(Clock::wallSeconds(), 2000);
    Clock::setReal();
    Clock::startWallAt(86400);
    EXPECT_NEAR(static_cast<double>(Clock::wallSeconds()), 86400.0, 2.0);
    Clock::setReal();
}

TEST(Random, SeedRepeatsTheSequence) {
    Random::seed(7);
    uint32_t a = Random::next(), b = Random::next();
    Random::seed(7);
    EXPECT_EQ(Random::next(), a);
    EXPECT_EQ(Random::next(), b);
}

TEST(Random, RangeIsInclusiveAndUniform) {
    Random::seed(3);
    std::map<int, int> counts;
    for (int i = 0; i < 60000; ++i)
        counts[Random::range(-1, 4)]++;
    ASSERT_EQ(counts.size(), 6u);
    EXPECT_EQ(counts.begin()->first, -1);
    EXPECT_EQ(counts.rbegin()->first, 4);
    for (auto& [v, n] : counts)
        EXPECT_NEAR(n, 10000, 500) << v;
    EXPECT_EQ(Random::range(5, 5), 5);
    for (int i = 0; i < 1000; ++i) {
        float u = Random::unit();
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
    }
}
