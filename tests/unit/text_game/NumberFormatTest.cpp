/*
 * Feeds amounts to NumberFormat and compares the number, the unit and the two joined together.
 */
#include <gtest/gtest.h>

#include "UI/NumberFormat.h"

namespace {

// One decimal is kept by cutting, not rounding, and a zero decimal is dropped: 1099 is 1.099 and
// shows "1", 999999 shows "999.9" and not "1000". The caller's unit appears only on values left
// unscaled, which includes negative ones; from 1000 on, K, M, B or T replaces it.
TEST(NumberFormatTest, UnitWalkTruncatesAcrossEveryBoundary) {
    struct Case {
        int64_t value;
        const char* unit;
        const char* number;
        const char* unitText;
    } cases[] = {
        {0, "", "0", ""},
        {999, "", "999", ""},
        {999, "/H", "999", "/H"},
        {-5000, "x", "-5000", "x"},
        {-9223372036854775807LL - 1, "", "-9223372036854775808", ""},
        {1000, "", "1", "K"},
        {1050, "", "1", "K"},
        {1099, "/H", "1", "K"},
        {1100, "", "1.1", "K"},
        {12345, "", "12.3", "K"},
        {999999, "", "999.9", "K"},
        {1000000, "", "1", "M"},
        {1999999, "", "1.9", "M"},
        {999999999, "", "999.9", "M"},
        {1000000000, "", "1", "B"},
        {2500000000LL, "", "2.5", "B"},
        {999999999999LL, "", "999.9", "B"},
        {1000000000000LL, "", "1", "T"},
        {123456789012345LL, "", "123.4", "T"},
        {999999999999999LL, "", "999.9", "T"},
        // Past the walk: whole T.
        {1000000000000000LL, "", "1000", "T"},
        {9223372036854775807LL, "", "9223372", "T"},
    };
    // One object takes all rows in turn, so anything left over from an earlier value would show up
    // in a later one.
    NumberFormat f;
    for (const auto& c : cases) {
        f.inputValue(c.value, c.unit);
        EXPECT_EQ(f.getNumberText(), c.number) << c.value;
        EXPECT_EQ(f.getUnitText(), c.unitText) << c.value;
        EXPECT_EQ(f.getFullText(), std::string(c.number) + c.unitText) << c.value;
    }
}

}  // namespace
