/*
 * Feeds TablesChecker sets of game tables and searches its report for the expected messages. Apart
 * from the shipped tables, the tests start from the small world that the fixture writes to disk
 * and replace some of its tables or files with broken ones. The report is flattened into one text,
 * so expected messages are found in whatever order they come and among further problems. Tables
 * and files must be written before problems() runs, because each call makes a new checker and
 * checks at once.
 */
#include <gtest/gtest.h>

#include <string>

#include "Data/TablesChecker.h"
#include "support/GameDataFixture.h"

namespace {

// Puts each problem on a line of its own. The same text serves for searching and as the failure
// message, so a failed expectation shows the whole report; no problems give an empty string.
std::string describe(const std::vector<TableProblem>& problems) {
    std::string out;
    for (const auto& p : problems)
        out += p.text() + "\n";
    return out;
}

// The game's own tables, as packaged by the build.
TEST(ShippedTablesTest, PassEveryRule) {
    auto problems = TablesChecker(ORVANE_DEFAULT_RESOURCES).check();
    EXPECT_TRUE(problems.empty()) << describe(problems);
}

class TablesCheckerTest : public GameDataFixture {
  protected:
    std::string problems() { return describe(TablesChecker(root + "res").check()); }
};

TEST_F(TablesCheckerTest, ConsistentSmallWorldHasOnlyItsKnownGaps) {
    writeSmallWorld();
    std::string text = problems();
    // The small world leaves out the reward tables and the body files; nothing else is wrong with it.
    for (const char* expected :
         {"ChestInfo: no table file", "TurntableInfo: no table file", "DailyRewardInfo: no table file",
          "CoinShopInfo: no table file", "RocketHeadInfo row 1007: no \"b2MapPath\""})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // The table name must not occur anywhere in the report, so this also fails when another
    // table's message mentions it.
    EXPECT_EQ(text.find("PlanetInfo"), std::string::npos) << text;
    EXPECT_EQ(text.find("RocketUpgradeInfo"), std::string::npos) << text;
}

// The tables written here replace those of the small world, while the others stay and can break
// through a lost reference: stage 13 disappears from RocketBodyInfo, so the untouched
// RocketHeadInfo row 1007 is reported.
TEST_F(TablesCheckerTest, ReportsEveryBrokenRule) {
    writeSmallWorld();
    // Elements are counted from one, so the row without an id is element 5. Row 1002 at location
    // 90 is wrong against the 100 of the first row 1001; measured against the 50 of its duplicate
    // it would pass.
    writeTable("PlanetInfo", R"([
        {"id": 1000, "type": 0, "location": 0, "tapReward": [0, 1, 2, 3, 4], "starNumber": [0, 0, 0]},
        {"id": 1001, "type": 1, "location": 100, "peopleNeeded": 0, "peopleWeight": 5, "hourGold": 10,
         "upgradeBegin": 777, "tapReward": [1, 2], "starNumber": [5, 3, 9], "hourgold": 3,
         "starReward": [{"itemType": 9, "itemID": 4040, "itemNumber": 2}, {"itemType": 12, "itemID": 0, "itemNumber": 1},
                        {"itemType": 5, "itemID": 0, "itemNumber": 0}]},
        {"id": 1001, "type": 1, "location": 50},
        {"id": 1002, "type": 1, "location": 90, "peopleNeeded": 3, "peopleWeight": 5, "hourGold": 10,
         "tapReward": [1, 2, 3, 4, 5], "starNumber": [1, 2], "colorSky": {"r": 1, "g": 2},
         "starReward": [{"itemType": 5, "itemID": 0, "itemNumber": 1}, {"itemType": 5, "itemID": 0, "itemNumber": 1},
                        {"itemType": 5, "itemID": 0, "itemNumber": 1}]},
        {"key": "no id"}
    ])");
    // The integer literal 5 is refused for pushPower, a real column, which is why row 12 writes
    // 5.0.
    writeTable("RocketBodyInfo", R"([
        {"id": 11, "objectInfo": 2, "pushPower": 5, "pushTime": 2.4, "seats": 2},
        {"id": 12, "objectInfo": 9, "pushPower": 5.0, "pushTime": -1.0, "seats": 3}
    ])");
    // Rows 1001 and 1002 point at each other, which makes the loop, and the step from 2 bodys to 1
    // is the loss of stages. Price 0 is wrong in row 1002 because it has a next row.
    writeTable("RocketUpgradeInfo", R"([
        {"id": 1001, "level": 1, "next": 1002, "price": 500, "bodys": 2},
        {"id": 1002, "level": 2, "next": 1001, "price": 0, "bodys": 1},
        {"id": 1003, "level": 3, "next": 5, "price": 0, "bodys": 0}
    ])");
    // Row 1 loses its second item, which has three fields, and what remains is neither gold nor
    // diamonds. Row 2 is never drawn, so at most two of the three rows can count towards the three
    // drawable ones that the table needs.
    writeTable("ChestInfo", R"([
        {"id": 1, "weight": 10, "prize": "5|1008|3|1;1|0|100"},
        {"id": 2, "weight": 0, "prize": "1|0|100|1"},
        {"id": 3, "prize": "1|x|100|1"}
    ])");
    writeTable("TurntableInfo", R"([{"id": 1, "weight": 10, "prize": "2|0|5|1;1|0|10|0"}])");
    // Prizes have three fields here, without the weight that ends a chest or turntable item. Ids 1
    // and 3 leave out day 2, so the gap shows up at row 3.
    writeTable("DailyRewardInfo", R"([{"id": 1, "prize": "1|0|100"}, {"id": 3, "prize": "6|77|1"}])");
    writeTable("CoinShopInfo", R"([{"id": 1, "icon": "a", "number": 0, "priceType": 1, "priceNumber": 0}])");
    writeTable("SatelliteInfo", R"([{"id": 1, "pieceNumber": []}, {"id": 2, "pieceNumber": [3, -1]}])");
    std::string text = problems();
    const char* expected[] = {
        "PlanetInfo row 1001: duplicate id",
        "element 5 has no integer \"id\"",
        "PlanetInfo row 1001: unknown column \"hourgold\"",
        "PlanetInfo row 1001: \"peopleNeeded\" must be positive",
        "PlanetInfo row 1001: \"upgradeBegin\" 777 is not a RocketUpgradeInfo row",
        "PlanetInfo row 1001: \"tapReward\" has fewer than 5 entries",
        "PlanetInfo row 1001: \"starNumber\" must be positive and not decreasing",
        "PlanetInfo row 1001: star 1 reward names the unknown rocket 4040",
        "PlanetInfo row 1001: star 2 reward has unknown itemType 12",
        "PlanetInfo row 1001: star 3 reward gives nothing",
        "PlanetInfo row 1002: \"location\" must rise with the id",
        "PlanetInfo row 1002: \"starNumber\" needs three thresholds",
        "PlanetInfo row 1002: column \"colorSky\" must be",
        "RocketBodyInfo row 11: column \"pushPower\" must be a real",
        "RocketBodyInfo row 12: \"objectInfo\" is not a RocketObjectInfo row",
        "RocketBodyInfo row 12: \"pushTime\" must be positive",
        "RocketHeadInfo row 1007: stage 13 is not a RocketBodyInfo row",
        "RocketUpgradeInfo row 1001: the next level uses fewer stages",
        "RocketUpgradeInfo row 1001: the upgrade chain loops",
        "RocketUpgradeInfo row 1002: an upgrade that is not the last must cost gold",
        "RocketUpgradeInfo row 1003: \"next\" 5 is not a row",
        "RocketUpgradeInfo row 1003: \"bodys\" must be at least 1",
        "ChestInfo row 1: 1 prize item(s) without exactly 4 fields are skipped",
        "ChestInfo row 1: no gold or diamond prize",
        "ChestInfo row 2: \"weight\" 0: the row is never drawn",
        "ChestInfo row 3: missing required column \"weight\"",
        "ChestInfo row 3: prize field \"x\" is not a whole number",
        "ChestInfo: needs at least 3 drawable rows that can always pay",
        "TurntableInfo row 1: a people prize has no effect here",
        "TurntableInfo row 1: a prize with weight 0 is never drawn",
        "DailyRewardInfo row 3: days must be numbered",
        "DailyRewardInfo row 3: prize names the unknown satellite 77",
        "CoinShopInfo row 1: \"number\" must be positive",
        "CoinShopInfo row 1: \"priceNumber\" must be positive",
        "SatelliteInfo row 1: \"pieceNumber\" needs at least one level",
        "SatelliteInfo row 2: a level needs a negative number of pieces",
    };
    for (const char* e : expected)
        EXPECT_NE(text.find(e), std::string::npos) << e << "\n---\n" << text;
}

TEST_F(TablesCheckerTest, BodyFilesMustFitTheirParts) {
    writeSmallWorld();
    writeTable("RocketHeadInfo", R"([
        {"id": 1007, "key": "basic", "objectInfo": 1, "defaultSize": 1, "pieceNumber": 0, "pieceWeight": 1,
         "seats": 4, "bodyLists": [11], "b2MapPath": "PhysicsEditor/rocket/basic.plist"},
        {"id": 1008, "key": "gone", "objectInfo": 1, "defaultSize": 1, "pieceNumber": 0, "pieceWeight": 1,
         "bodyLists": [11], "b2MapPath": "PhysicsEditor/rocket/gone.plist"}
    ])");
    auto polygon = [](const std::string& points) {
        return "<dict><key>density</key><real>1.0</real><key>fixture_type</key><string>POLYGON</string>"
               "<key>polygons</key><array><array>" +
               points + "</array></array></dict>";
    };
    // Points (0,0) to (8,40). They stay below the triangle's top at 50, so the height of the body
    // is still 50 and the vertex count is the only message expected from them.
    std::string nine;
    for (int i = 0; i < 9; ++i)
        nine += "<string>{" + std::to_string(i) + "," + std::to_string(i * 5) + "}</string>";
    // Only "head" is defined, so the stage reached through bodyLists has no body, and gone.plist
    // is not written at all. The text 5,5 lacks the braces of the other points, which is why it is
    // not read as a point.
    writeResource("PhysicsEditor/rocket/basic.plist",
                  "<plist><dict><key>bodies</key><dict>"
                  "<key>head</key><dict><key>fixtures</key><array>" +
                      polygon("<string>{-40,0}</string><string>{40,0}</string><string>{0,50}</string>") +
                      polygon(nine) +
                      polygon("<string>{0,0}</string><string>{10,10}</string><string>{10,0}</string>"
                              "<string>{0,10}</string><string>5,5</string>") +
                      "</array></dict>"
                      "</dict></dict></plist>");
    std::string text = problems();
    for (const char* e :
         {"basic.plist body \"head\": its height 50 differs from the part's heightMain 80",
          "basic.plist body \"head\": a polygon of 9 vertices",
          "basic.plist body \"head\": a vertex is not a point text",
          "basic.plist has no body \"stage\" for part 2",
          "RocketHeadInfo row 1008: body-definition file PhysicsEditor/rocket/gone.plist is missing"})
        EXPECT_NE(text.find(e), std::string::npos) << e << "\n---\n" << text;
}

TEST_F(TablesCheckerTest, BrokenFilesAreReportedNotCrashedOn) {
    writeSmallWorld();
    // The comma after the only row is what breaks strict JSON. The second file parses and even
    // holds an array, but under another name than the table's, which counts as no array member.
    writeResource("Data/Static/Pool/PlanetInfo.json", R"({"PlanetInfo": [{"id": 1000},]})");
    writeResource("Data/Static/Pool/RocketHeadInfo.json", R"({"Heads": []})");
    std::string text = problems();
    EXPECT_NE(text.find("PlanetInfo: not strict JSON"), std::string::npos) << text;
    EXPECT_NE(text.find("RocketHeadInfo: the root object has no array member"), std::string::npos) << text;
}

}  // namespace
