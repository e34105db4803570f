/*
 * Checks the generic table loader and the weighted picker that other pools build on. A table is
 * the array stored under the table's own name in a JSON object, and loading turns its rows into
 * units found by id or by position in id order. Text that cannot be used gives an empty table
 * instead of an error. The picker keeps cumulative weights, and its draw is split into a random
 * roll and a lookup so that each can be tested alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Data/DataUnit.h"
#include "Data/WeightFilter.h"
#include "Storage/GameIOTools.h"
#include "support/GameDataFixture.h"

namespace {

class TablesTest : public GameDataFixture {
  protected:
    // Uses a fresh table for each call, so nothing carries over between loads. Only the ids are
    // returned, because the units go out of reach with the local table.
    std::vector<int32_t> load(const std::string& name) {
        DataUnits table;
        table.preloadStaticData(name);
        std::vector<int32_t> ids;
        table.getAllUnitId(ids);
        return ids;
    }
};

TEST_F(TablesTest, FirstRowOfAnIdWinsAndOrderIsById) {
    writeTable("T", R"([{"id": 30, "v": 1}, {"id": 10}, {"id": 30, "v": 2}, {"id": 20}])");
    DataUnits table;
    table.preloadStaticData("T");
    std::vector<int32_t> ids;
    table.getAllUnitId(ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{10, 20, 30}));
    ASSERT_NE(table.findUnitByIndex(0), nullptr);
    EXPECT_EQ(table.findUnitByIndex(0)->id, 10);  // smallest id, not the file's first row
    // Three distinct ids are left from four rows, so 3 is the first position past the end and
    // gives null.
    EXPECT_EQ(table.findUnitByIndex(3), nullptr);
    EXPECT_EQ(table.findUnit(20)->idStr(), "20");
    EXPECT_EQ(table.findUnit(21), nullptr);
}

// The id must be a JSON integer that fits in 32 bits: 3.0 is a real, and 4294967296 is 2^32.
// Negative ids are accepted, and one bad row does not affect its neighbours.
TEST_F(TablesTest, RowsWithoutAnIntegerIdAreLeftOut) {
    writeTable("T",
               R"([{"id": 1}, {"id": "2"}, {"id": 3.0}, {"v": 4}, 5, [6], {"id": 4294967296}, {"id": -7}])");
    EXPECT_EQ(load("T"), (std::vector<int32_t>{-7, 1}));
}

TEST_F(TablesTest, BrokenFilesGiveEmptyTables) {
    const std::vector<std::string> texts = {
        "",                                  // empty
        R"({"T": [{"id": 1},]})",            // trailing comma
        R"({"T": [{"id": 1}] /* note */})",  // comment
        R"({"Other": [{"id": 1}]})",         // no member of the table's name
        R"({"T": {"id": 1}})",               // not an array
        R"([{"id": 1}])",                    // root not an object
        R"({"T": [{"id": 1})",               // truncated
    };
    for (const auto& text : texts) {
        // The whole file text is written directly, since several cases need a damaged or missing
        // root object.
        writeResource("Data/Static/Pool/T.json", text);
        EXPECT_TRUE(load("T").empty()) << text;
    }
    EXPECT_TRUE(load("Missing").empty());
}

// The old ids 1 and 2 must be gone after the second load; rows are replaced, not merged.
TEST_F(TablesTest, ReloadingReplacesEveryRow) {
    writeTable("T", R"([{"id": 1}, {"id": 2}])");
    DataUnits table;
    table.preloadStaticData("T");
    writeTable("T", R"([{"id": 3}])");
    table.preloadStaticData("T");
    std::vector<int32_t> ids;
    table.getAllUnitId(ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{3}));
}

// Three copies of the table hold different ids, so the loaded id names the copy that was used: 1
// for the plain JSON, 2 for the scrambled file beside it, 3 for the scrambled file under the
// writable root.
TEST_F(TablesTest, ScrambledFormWinsAndWritableCopyOverridesPackage) {
    writeTable("T", R"([{"id": 1}])");
    auto* io = GameIOTools::getInstance();
    ASSERT_TRUE(io->writeSecretToFullPath(R"({"T": [{"id": 2}]})", root + "res/Data/Static/Pool/T.xson"));
    // Forgets remembered file lookups, so that one made before the .xson file existed cannot hide
    // it.
    fu->purgeCachedEntries();
    EXPECT_EQ(load("T"), (std::vector<int32_t>{2}));

    fu->createDirectory(io->getDataRootPath() + "Data/Static/Pool");
    ASSERT_TRUE(io->writeSecretToFullPath(R"({"T": [{"id": 3}]})",
                                          io->getDataRootPath() + "Data/Static/Pool/T.xson"));
    EXPECT_EQ(load("T"), (std::vector<int32_t>{3}));
}

TEST_F(TablesTest, TruncatedRandomAndHostileTextsNeverCrash) {
    const std::string valid =
        R"({"T": [{"id": 1, "key": "a", "list": [1, 2, 3]}, {"id": 2, "o": {"x": 1.5}}, {"id": 3}]})";
    DataUnits table;
    // Runs through every prefix, including the empty and the complete text. Whatever is cut off,
    // no more than the three real rows may appear.
    for (size_t n = 0; n <= valid.size(); ++n) {
        table.loadStaticText("T", valid.substr(0, n));
        EXPECT_LE(table.size(), 3u);
    }
    e2d::Random::seed(3);
    for (int round = 0; round < 300; ++round) {
        std::string text = valid;
        for (int k = 0; k < 6; ++k)
            text[e2d::Random::below(static_cast<uint32_t>(text.size()))] =
                static_cast<char>(e2d::Random::next());
        table.loadStaticText("T", text);
    }
    // The brackets balance, but a reader that recursed once per bracket would need 200000 stack
    // frames. Even read in full, the only row is an array and not an object, so the table ends up
    // empty.
    table.loadStaticText("T", "{\"T\":" + std::string(200000, '[') + std::string(200000, ']') + "}");
    EXPECT_EQ(table.size(), 0u);
}

// ---- WeightFilter

struct Item {
    int n;
};

TEST(WeightFilterTest, NonPositiveWeightsAreIgnored) {
    Item a{1}, b{2};
    WeightFilter<Item> filter;
    filter.pushUnit(&a, 0);
    filter.pushUnit(&b, -5);
    EXPECT_EQ(filter.total(), 0);
    EXPECT_TRUE(filter.empty());
    EXPECT_EQ(filter.randomUnit(), nullptr);
}

// The cumulative weights are 1 for a and 4 for b. Roll 0 is below 1 and gives a; rolls 1 to 3 are
// below 4 and give b. The zero-weight entry pushed between them takes up no roll, and rolls
// outside 0 to 3 give null.
TEST(WeightFilterTest, RollsMapToTheFirstEntryWhoseCumulativeIsAbove) {
    Item a{1}, b{2}, c{3};
    WeightFilter<Item> filter;
    filter.pushUnit(&a, 1);
    filter.pushUnit(&c, 0);
    filter.pushUnit(&b, 3);
    EXPECT_EQ(filter.total(), 4);
    EXPECT_EQ(filter.unitForRoll(0), &a);
    for (int r : {1, 2, 3})
        EXPECT_EQ(filter.unitForRoll(r), &b) << r;
    EXPECT_EQ(filter.unitForRoll(4), nullptr);
    EXPECT_EQ(filter.unitForRoll(-1), nullptr);
}

TEST(WeightFilterTest, DrawsFollowTheWeights) {
    e2d::Random::seed(11);
    // Each item's number is its own index into counts.
    Item items[3] = {{0}, {1}, {2}};
    WeightFilter<Item> filter;
    filter.pushUnit(&items[0], 1);
    filter.pushUnit(&items[1], 2);
    filter.pushUnit(&items[2], 7);
    int counts[3] = {0, 0, 0};
    const int draws = 100000;
    for (int i = 0; i < draws; ++i)
        counts[filter.randomUnit()->n]++;
    // Expected 10000 / 20000 / 70000; five standard deviations of slack.
    EXPECT_NEAR(counts[0], 10000, 500);
    // The standard deviation of a count is sqrt(n * p * (1 - p)): about 95, 126 and 145 for the
    // three weights, which is where the three tolerances come from.
    EXPECT_NEAR(counts[1], 20000, 650);
    EXPECT_NEAR(counts[2], 70000, 750);
}

TEST(WeightFilterTest, RollsStayInRangeForAwkwardTotals) {
    e2d::Random::seed(5);
    for (uint32_t total : {1u, 3u, 1000003u, 0x7fffffffu}) {
        for (int i = 0; i < 2000; ++i) {
            int32_t r = WeightFilter<Item>::drawRoll(total);
            ASSERT_GE(r, 0);
            ASSERT_LT(static_cast<uint32_t>(r), total);
        }
    }
    // A total near 2^31 splits the 32-bit range into two buckets; both halves must occur.
    int high = 0;
    // About half of the 200 rolls should reach the upper half. The standard deviation is about 7,
    // so the limits 60 and 140 lie more than five of them away from 100.
    for (int i = 0; i < 200; ++i)
        high += WeightFilter<Item>::drawRoll(0x7fffffffu) >= 0x40000000;
    EXPECT_GT(high, 60);
    EXPECT_LT(high, 140);
}

// 0x7ffffff0 + 0x20 is 0x80000010, which no longer fits in a signed 32-bit total. The entry is
// refused as a whole, so the total and the list keep agreeing.
TEST(WeightFilterTest, WeightsThatWouldOverflowTheTotalAreRefused) {
    Item a{1}, b{2};
    WeightFilter<Item> filter;
    filter.pushUnit(&a, 0x7ffffff0);
    filter.pushUnit(&b, 0x20);
    EXPECT_EQ(filter.total(), 0x7ffffff0);
    EXPECT_EQ(filter.entries().size(), 1u);
}

}  // namespace
