/*
 * Feeds small hand-written tables to the planet, rocket, satellite and upgrade pools and checks
 * the units that come out: defaults, derived labels and paths, links between tables and rejected
 * rows. A test writes its tables first and then asks for a pool, and a test that changes a file
 * afterwards calls resetPools so that the next request reads it again. Building the rocket heads
 * also has a side effect on the rocket objects, whose body data comes from the heads' plist files.
 * The last test takes the other way in, from spreadsheet cells through a JSON row to a unit.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "support/GameDataFixture.h"

namespace {

// Template of a body file with one body, one fixture and one triangle. The two percent-marked
// words are filled in by bodiesFile, so a test can tell from the density which file a body came
// from.
const char* kBodies = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>bodies</key><dict>
  <key>%NAME%</key><dict>
    <key>allows_rotation</key><false/>
    <key>fixtures</key><array><dict>
      <key>density</key><real>%DENSITY%</real>
      <key>fixture_type</key><string>POLYGON</string>
      <key>polygons</key><array><array><string>{-10,0}</string><string>{10,0}</string><string>{0,20}</string></array></array>
    </dict></array>
  </dict>
</dict></dict></plist>)";

// Replaces the first occurrence of each placeholder; the counts 6 and 9 are the lengths of
// "%NAME%" and "%DENSITY%". If a placeholder is renamed in the template, find returns npos and
// replace throws std::out_of_range.
std::string bodiesFile(const std::string& name, const std::string& density) {
    std::string s = kBodies;
    s.replace(s.find("%NAME%"), 6, name);
    s.replace(s.find("%DENSITY%"), 9, density);
    return s;
}

class CataloguesTest : public GameDataFixture {};

// The rows stand in the order 12, 5, 9 so that anything taken from file order instead of id order
// shows up. Each row leaves out different fields, which lets one table cover both given values and
// defaults.
TEST_F(CataloguesTest, PlanetRowsTakeDefaultsAndDerivedLabels) {
    writeTable("PlanetInfo", R"([
        {"id": 12, "type": 1, "key": "c", "location": 250, "tapReward": [10, 20],
         "starNumber": [5, 10, 20],
         "starReward": [{"itemType": 5, "itemID": 0, "itemNumber": 100}, {"itemType": 11, "itemNumber": 2}, {}]},
        {"id": 5, "type": 1, "key": "a", "location": 0, "colorSky": {"r": 1, "g": 2, "b": 300}},
        {"id": 9, "type": 0, "key": "b", "location": 100, "spinePos": {"x": 1.5, "y": 2}}
    ])");
    auto* pool = PlanetPool::getInstance();
    // Has to be an ASSERT: the three units looked up next are dereferenced without a null check.
    ASSERT_EQ(pool->size(), 3u);
    const PlanetInfo* a = pool->findUnit(5);
    const PlanetInfo* b = pool->findUnit(9);
    const PlanetInfo* c = pool->findUnit(12);
    // The label is the two-digit index, except that the type 0 planet reads "HOME". The home
    // planet still uses up a number: c is at index 2 and gets "02", not "01".
    EXPECT_EQ(a->label, "00");
    EXPECT_EQ(b->label, "HOME");
    EXPECT_EQ(c->label, "02");
    EXPECT_EQ(std::vector<int32_t>({a->index, b->index, c->index}), std::vector<int32_t>({0, 1, 2}));

    // A short list is padded with zeros to five entries, and a missing list becomes five zeros.
    // Five is a minimum and not a cap: the sheet test below keeps all six of its values.
    EXPECT_EQ(c->tapReward, (std::vector<int32_t>{10, 20, 0, 0, 0}));
    EXPECT_EQ(a->tapReward.size(), 5u);
    EXPECT_EQ(a->starNumber.size(), 3u);
    EXPECT_EQ(c->starReward[0].itemType, 5);
    EXPECT_EQ(c->starReward[0].itemNumber, 100);
    EXPECT_EQ(c->starReward[1].itemType, 11);
    // The empty object still fills its slot with a zero reward, so later entries would not shift.
    EXPECT_EQ(c->starReward[2].itemType, 0);

    // Defaults of a bare row.
    EXPECT_EQ(a->spineTap, "dianji");
    EXPECT_EQ(a->rocketPrice, 233);
    EXPECT_EQ(a->upgradeBegin, 1001);
    // Row c has no colorSky at all, so all three channels come from the default colour.
    EXPECT_EQ(c->colorSky.r, 255);
    EXPECT_EQ(c->colorSky.g, 143);
    EXPECT_EQ(c->colorSky.b, 0);
    EXPECT_EQ(a->colorSky.b, 255);  // out of range clamps
    // "y": 2 is an integer literal, not a real: the default stays.
    EXPECT_FLOAT_EQ(b->spinePos.x, 1.5f);
    EXPECT_FLOAT_EQ(b->spinePos.y, 0.0f);

    EXPECT_EQ(c->getAnimationKey(), "planet/big/c");
    EXPECT_EQ(c->getIconLand(), "Texture/planet/land/c.pvr.ccz");
    EXPECT_EQ(c->getLittleIconName(), "ui/planet/little/c.png");
    EXPECT_EQ(c->getTextName(), "planet/name/c");

    // The locations in id order are 0, 100 and 250, so the gaps to the next planet are 100 and
    // 150. The last planet has no next one and reports 0, which keeps one entry per planet.
    std::vector<int32_t> distances;
    pool->getPlanetsDistances(distances);
    EXPECT_EQ(distances, (std::vector<int32_t>{100, 150, 0}));
}

// Speeds are per second while the table and the first argument are per hour: 360 / 3600 gives 0.1,
// and (360 + 3240) / 3600 gives 1.0. The second argument scales the gold rate, where 10000 roughly
// doubles it. With no hourly people in the row, only the small base remains.
TEST_F(CataloguesTest, ProductionSpeedsUseTheWidenedConstants) {
    writeTable("PlanetInfo", R"([{"id": 1, "type": 1, "hourGold": 360}])");
    const PlanetInfo* p = PlanetPool::getInstance()->findUnit(1);
    // The constant must be written as a float and then widened. The double literal 0.00005 differs
    // from it by about 1e-12, far more than the few units in the last place that EXPECT_DOUBLE_EQ
    // allows.
    const double base = static_cast<double>(0.00005f);
    EXPECT_DOUBLE_EQ(p->getGoldProductSpeed(0, 0), 0.1 + base);
    EXPECT_DOUBLE_EQ(p->getGoldProductSpeed(3240, 0), 1.0 + base);
    EXPECT_DOUBLE_EQ(p->getGoldProductSpeed(0, 10000),
                     0.1 * (1.0 + 10000 * static_cast<double>(0.0001f)) + base);
    EXPECT_DOUBLE_EQ(p->getPopleProductSpeed(0, 0), base);
    EXPECT_DOUBLE_EQ(p->getPopleProductSpeed(7200, 0), 2.0 + base);
}

// Three tables are joined by id: a head names its own object and a list of bodies, and each body
// names an object. Missing required numbers remove a row, while a reference to an unknown id only
// leaves a gap.
TEST_F(CataloguesTest, RocketsJoinPartsStagesAndSeats) {
    writeTable("RocketObjectInfo", R"([
        {"id": 1, "frameMain": "head.png", "heightMain": 80, "b2BodyName": "head"},
        {"id": 2, "frameMain": "stage.png", "heightMain": 120, "b2BodyName": "stage"},
        {"id": 3, "frameMain": "nohight.png"}
    ])");
    writeTable("RocketBodyInfo", R"([
        {"id": 11, "objectInfo": 2, "pushPower": 5.0, "pushTime": 2.5, "seats": 2},
        {"id": 12, "objectInfo": 2, "pushPower": 6.0, "pushTime": 2.5, "seats": 3},
        {"id": 13, "objectInfo": 99, "pushPower": 7.0, "pushTime": 2.5, "seats": 5},
        {"id": 14, "objectInfo": 2, "pushPower": 5, "pushTime": 2.5}
    ])");
    writeTable("RocketHeadInfo", R"([
        {"id": 1007, "key": "r", "type": 1, "objectInfo": 1, "defaultSize": 1, "pieceNumber": 10,
         "pieceWeight": 1, "seats": 4, "bodyLists": [11, 404, 12, 13]},
        {"id": 1008, "objectInfo": 1, "pieceNumber": 10, "pieceWeight": 1}
    ])");
    EXPECT_EQ(RocketObjectPool::getInstance()->findUnit(3), nullptr);  // no heightMain
    EXPECT_EQ(RocketBodyPool::getInstance()->findUnit(14), nullptr);   // 5 is not a real
    // Object 99 does not exist, yet body 13 stays in the table with a null objectInfo. Code that
    // walks a head's bodies has to expect that.
    EXPECT_EQ(RocketBodyPool::getInstance()->findUnit(13)->objectInfo.get(), nullptr);

    auto* heads = RocketHeadPool::getInstance();
    EXPECT_EQ(heads->findUnit(1008), nullptr);  // no defaultSize
    const RocketHeadInfo* head = heads->findUnit(1007);
    ASSERT_NE(head, nullptr);
    ASSERT_EQ(head->getBodyCount(), 3u);  // the unknown 404 is skipped
    // Index 1 is body 12, because the list closes up over the skipped 404 and becomes 11, 12, 13.
    EXPECT_FLOAT_EQ(head->bodies[1]->pushPower, 6.0f);
    EXPECT_EQ(head->objectInfo->heightMain, 80);
    // The argument is how many stages to count on top of the head's 4 seats: two stages give 4 + 2
    // + 3 = 9. A negative number or one beyond the stage count means all of them, 4 + 2 + 3 + 5 =
    // 14, while 0 leaves the head alone.
    EXPECT_EQ(head->getSeats(2), 9);
    EXPECT_EQ(head->getSeats(10), 14);
    EXPECT_EQ(head->getSeats(-1), 14);
    EXPECT_EQ(head->getSeats(0), 4);
    EXPECT_EQ(head->getMaxSeats(), 14);
    EXPECT_EQ(head->getIconList(), "Texture/icon/rocket/list/r.pvr.ccz");
    EXPECT_EQ(head->getTextName(), "rocket/name/r");

    std::vector<int32_t> ids;
    heads->getIdsByType(ids, 1);
    EXPECT_EQ(ids, (std::vector<int32_t>{1007}));
    // The vector still holds 1007 from the previous call, so an empty result shows that
    // getIdsByType clears its output first.
    heads->getIdsByType(ids, 0);
    EXPECT_TRUE(ids.empty());
}

// Objects are matched to bodies in a head's plist file by b2BodyName. Heads 1 and 2 share object 1
// and their files both define "shared", with densities 1.0 and 2.5, so the surviving density tells
// which file was applied last.
TEST_F(CataloguesTest, HeadsGiveTheirPartsBodiesAndTheLastHeadWins) {
    writeTable("RocketObjectInfo", R"([
        {"id": 1, "heightMain": 80, "b2BodyName": "shared"},
        {"id": 2, "heightMain": 80, "b2BodyName": "absent"}
    ])");
    writeTable("RocketBodyInfo", R"([{"id": 11, "objectInfo": 2, "pushPower": 5.0, "pushTime": 2.0}])");
    writeTable("RocketHeadInfo", R"([
        {"id": 1, "objectInfo": 1, "defaultSize": 1, "pieceNumber": 1, "pieceWeight": 1, "b2MapPath": "a.plist", "bodyLists": [11]},
        {"id": 2, "objectInfo": 1, "defaultSize": 1, "pieceNumber": 1, "pieceWeight": 1, "b2MapPath": "b.plist"},
        {"id": 3, "objectInfo": 1, "defaultSize": 1, "pieceNumber": 1, "pieceWeight": 1, "b2MapPath": "broken.plist"}
    ])");
    writeResource("a.plist", bodiesFile("shared", "1.0"));
    writeResource("b.plist", bodiesFile("shared", "2.5"));
    // Well-formed markup, but "bodies" is a string where a dictionary is expected. Head 3 must
    // stay in the table and leave the data from head 2 untouched.
    writeResource("broken.plist", "<plist><dict><key>bodies</key><string>x</string></dict></plist>");

    // Called for its effect only: building the head pool reads the plist files and hands the body
    // data to the rocket objects examined next.
    RocketHeadPool::getInstance();
    const RocketObjectInfo* shared = RocketObjectPool::getInstance()->findUnit(1);
    const auto& fixtures = shared->getBodyData().at("fixtures").asValueVector();
    ASSERT_EQ(fixtures.size(), 1u);
    EXPECT_DOUBLE_EQ(fixtures[0].asValueMap().at("density").asDouble(),
                     2.5);  // head 2 loaded last; 3 is broken
    EXPECT_EQ(fixtures[0].asValueMap().at("polygons").asValueVector()[0].asValueVector().size(), 3u);
    // Object 2 is reached through stage 11 of head 1, but no file has a body called "absent", so
    // its data stays empty and is not an error.
    EXPECT_TRUE(RocketObjectPool::getInstance()->findUnit(2)->getBodyData().empty());
    EXPECT_FALSE(RocketHeadPool::getInstance()->findUnit(3)->bodiesFileLoaded);
}

// A damaged body file may cost a head its bodies but never the head itself, so every round expects
// head 1 to be found.
TEST_F(CataloguesTest, BodyDefinitionReaderTakesHostileBytes) {
    writeTable("RocketObjectInfo", R"([{"id": 1, "heightMain": 80, "b2BodyName": "shared"}])");
    writeTable(
        "RocketHeadInfo",
        R"([{"id": 1, "objectInfo": 1, "defaultSize": 1, "pieceNumber": 1, "pieceWeight": 1, "b2MapPath": "x.plist"}])");
    const std::string valid = bodiesFile("shared", "1.0");
    // The fixed seed makes a failing round repeat exactly.
    e2d::Random::seed(9);
    for (int round = 0; round < 120; ++round) {
        // The bound is exclusive, so the + 1 lets the cut fall anywhere from an empty text to the
        // whole file.
        std::string text = valid.substr(0, e2d::Random::below(static_cast<uint32_t>(valid.size() + 1)));
        // Even rounds are only cut short; odd rounds also get up to eight random bytes. An empty
        // text is left alone, since it has no position to overwrite.
        if (round % 2) {
            for (int k = 0; k < 8 && !text.empty(); ++k)
                text[e2d::Random::below(static_cast<uint32_t>(text.size()))] =
                    static_cast<char>(e2d::Random::next());
        }
        writeResource("x.plist", text);
        // Without this the head pool from the previous round would answer, and the new file would
        // go unread.
        resetPools();
        ASSERT_NE(RocketHeadPool::getInstance()->findUnit(1), nullptr);
    }
    writeResource("x.plist", "<plist>" + std::string(100000, '<') + "</plist>");
    resetPools();
    EXPECT_NE(RocketHeadPool::getInstance()->findUnit(1), nullptr);
}

// A row without "next" ends its upgrade chain, which is what isMaximum reports. A satellite has as
// many levels as its pieceNumber list has entries.
TEST_F(CataloguesTest, UpgradeChainsAndSatellites) {
    writeTable("RocketUpgradeInfo", R"([
        {"id": 1001, "level": 1, "next": 1002, "price": 500, "bodys": 1},
        {"id": 1002, "level": 2, "price": 900, "bodys": 2}
    ])");
    writeTable("SatelliteInfo", R"([
        {"id": 1, "key": "s", "type": 1, "pieceNumber": [2, 3, 4]},
        {"id": 2, "pieceNumber": [2, "3"], "spineNormal": "fly"}
    ])");
    auto* upgrades = RocketUpgradePool::getInstance();
    EXPECT_FALSE(upgrades->findUnit(1001)->isMaximum());
    EXPECT_TRUE(upgrades->findUnit(1002)->isMaximum());
    EXPECT_EQ(upgrades->findUnit(1002)->price, 900);

    const SatelliteInfo* s = SatellitePool::getInstance()->findUnit(1);
    EXPECT_EQ(s->getLevelCount(), 3u);
    EXPECT_EQ(s->spineNormal, "daiji");
    EXPECT_EQ(s->getSpineKey(), "satellite/default/s");
    EXPECT_EQ(s->getIconList(), "Texture/icon/satellite/list/s.pvr.ccz");
    EXPECT_EQ(s->getTextName(), "satellite/name/s");
    EXPECT_EQ(s->getDescribeKey(), "satellite/describe/s");
    const SatelliteInfo* mixed = SatellitePool::getInstance()->findUnit(2);
    EXPECT_TRUE(mixed->pieceNumber.empty());  // a list with a text element is mistyped as a whole
    EXPECT_EQ(mixed->spineNormal, "fly");
}

// Records the calls a skeletal animation receives.
struct FakeAnimation {
    e2d::Vec2 position;
    std::vector<std::string> calls;
    void setPosition(const e2d::Vec2& p) { position = p; }
    void setAnimation(int track, const std::string& name, bool loop) {
        calls.push_back("set " + std::to_string(track) + " " + name + (loop ? " loop" : " once"));
    }
    // The delay is accepted to fit the call but not recorded, so no test here notices a change to
    // it.
    void addAnimation(int track, const std::string& name, bool loop, float delay) {
        calls.push_back("add " + std::to_string(track) + " " + name + (loop ? " loop" : " once"));
    }
};

// The tap animation plays once on track 0. The first idle animation is queued behind it on the
// same track, and each further one loops on a track of its own, here "clouds" on track 1.
TEST_F(CataloguesTest, PlanetAnimationsQueueIdleTracksAfterTheTap) {
    writeTable("PlanetInfo",
               R"([{"id": 1, "spineNormal": ["idle", "clouds"], "spinePos": {"x": 3.0, "y": 4.0}}])");
    FakeAnimation anim;
    PlanetPool::getInstance()->findUnit(1)->playSpineTap(&anim);
    EXPECT_EQ(anim.calls,
              (std::vector<std::string>{"set 0 dianji once", "add 0 idle loop", "add 1 clouds loop"}));
    EXPECT_FLOAT_EQ(anim.position.y, 4.0f);
}

// Sheet rows turned into JSON rows load like the hand-written ones.
TEST_F(CataloguesTest, SheetRowsBecomeLoadableRows) {
    // SetObject empties the document, so one document can serve several rows. The unit handed back
    // does not belong to the pool's table, and the caller has to release it.
    auto toRow = [](DataUnits& pool, const std::vector<std::string>& cells, rapidjson::Document& doc) {
        doc.SetObject();
        EXPECT_TRUE(pool.createJasonUnitCSV(cells, doc, doc.GetAllocator()));
        return pool.createUnit(doc);
    };
    writeTable("PlanetInfo", "[]");
    rapidjson::Document doc;
    DataUnit* unit =
        toRow(*PlanetPool::getInstance(),
              {"1003", "mars", "1", "10;20;30", "50", "7", "4200", "idle;wind", "tap", "1.5;-2", "100",
               "3600", "800", "1001", "1|2|3|4|5|6", "5;10;20", "5|0|100;11|0|2;9|1007;3|0|4"},
              doc);
    auto* planet = static_cast<PlanetInfo*>(unit);
    ASSERT_NE(planet, nullptr);
    EXPECT_EQ(planet->id, 1003);
    EXPECT_EQ(planet->colorSky.g, 20);
    EXPECT_EQ(planet->location, 4200);
    EXPECT_EQ(planet->spineNormal, (std::vector<std::string>{"idle", "wind"}));
    // The cell says "-2" without a decimal point and still counts, because the sheet conversion
    // writes a real. The same integer literal in hand-written JSON would leave the default.
    EXPECT_FLOAT_EQ(planet->spinePos.y, -2.0f);
    EXPECT_EQ(planet->tapReward, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(planet->starNumber, (std::vector<int32_t>{5, 10, 20}));
    // Of four items the third has only two fields. It is dropped and the list closes up, so
    // "3|0|4" moves from fourth place to index 2.
    EXPECT_EQ(planet->starReward[1].itemType, 11);
    EXPECT_EQ(planet->starReward[2].itemType, 3);  // the two-field item was dropped
    unit->release();

    unit = toRow(*RocketBodyPool::getInstance(), {"11", "2", "5", "2.4", "3"}, doc);
    ASSERT_NE(unit, nullptr);  // the sheet's "5" becomes the real 5.0
    EXPECT_FLOAT_EQ(static_cast<RocketBodyInfo*>(unit)->pushPower, 5.0f);
    unit->release();

    unit = toRow(*RocketHeadPool::getInstance(),
                 {"1007", "k", "1", "", "1", "1", "30", "1", "2", "11; 12 ;13"}, doc);
    ASSERT_NE(unit, nullptr);
    // The cell was "11; 12 ;13": blanks around a number do not matter.
    EXPECT_EQ(static_cast<RocketHeadInfo*>(unit)->bodyLists, (std::vector<int32_t>{11, 12, 13}));
    unit->release();

    unit = toRow(*SatellitePool::getInstance(), {"3", "moon", "0", "1", "2;3;4"}, doc);
    EXPECT_EQ(static_cast<SatelliteInfo*>(unit)->pieceNumber, (std::vector<int32_t>{2, 3, 4}));
    EXPECT_EQ(static_cast<SatelliteInfo*>(unit)->spineNormal, "daiji");  // cell missing: default
    unit->release();

    // The plain base class has no column layout, so it refuses to convert cells and reports false.
    DataUnits base;
    EXPECT_FALSE(base.createJasonUnitCSV({"1"}, doc, doc.GetAllocator()));
}

}  // namespace
