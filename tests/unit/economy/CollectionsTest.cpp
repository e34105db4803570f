/*
 * Checks how collected pieces are counted, first on PiecesCollector alone and then through the
 * rocket and satellite managers. Pieces given to a unit go into its collector, what cannot be used
 * is handed back, and completing something raises a static haveNew flag that some tests clear by
 * hand. The managers are single instances that read tables and saves when first used, so the tests
 * write those beforehand and call destroyInstance to force a fresh load.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include "support/GameDataFixture.h"

namespace {

TEST(PiecesCollectorTest, OverflowAndCompletion) {
    struct Case {
        int64_t have, need, add;
        int64_t overflow, haveAfter;
        bool completed;
    };
    // The columns are have, need, add, then the overflow returned, have afterwards and completed.
    // In the first case 8 + 5 = 13 against 10 keeps 10 and returns 3. A need of 0 completes even
    // when 0 is added, and a negative amount takes pieces away.
    const Case cases[] = {
        {8, 10, 5, 3, 10, true}, {8, 10, 1, 0, 9, false},  {8, 10, 2, 0, 10, true},
        {0, 0, 0, 0, 0, true},   {3, 10, -2, 0, 1, false},
    };
    for (const auto& c : cases) {
        PiecesCollector p{c.have, c.need, false};
        EXPECT_EQ(p.addPieces(c.add), c.overflow) << c.have << "+" << c.add;
        EXPECT_EQ(p.have, c.haveAfter);
        EXPECT_EQ(p.completed, c.completed);
    }
    PiecesCollector done{10, 10, true};
    EXPECT_EQ(done.addPieces(7), 7);
    EXPECT_EQ(done.have, 10);
}

TEST(PiecesCollectorTest, NeedChangesProgressAndText) {
    PiecesCollector p{3, 10, false};
    EXPECT_EQ(p.gerStrProgress(), "3/10");
    EXPECT_FLOAT_EQ(p.getProgress(), 0.3f);
    p.changeNeeded(2);
    EXPECT_TRUE(p.completed);
    EXPECT_EQ(p.have, 2);
    p.changeNeeded(6);  // stays completed, have follows the need
    EXPECT_TRUE(p.completed);
    EXPECT_EQ(p.have, 6);
    // Starts over: completed is cleared, and with a need of 0 the progress is 0 rather than a
    // division by zero. Completion then waits for the next addPieces, even one that adds nothing.
    p.refreshByNeeded(0);
    EXPECT_FALSE(p.completed);
    EXPECT_FLOAT_EQ(p.getProgress(), 0.0f);
    EXPECT_EQ(p.addPieces(0), 0);
    EXPECT_TRUE(p.completed);
}

TEST(PiecesCollectorTest, JsonKeepsValuesOfMissingOrMistypedMembers) {
    rapidjson::Document doc;
    // Members are taken one by one: 9000000000 does not fit 32 bits and must survive, while the
    // text "4" leaves have at 1. For "c", which is no object, and "d", which is absent, the old
    // values stay.
    doc.Parse(R"({"a": {"have": 4, "need": 9000000000, "completed": 0},
                  "b": {"have": "4", "completed": 5000000000},
                  "c": 7})");
    PiecesCollector a{1, 2, true}, b{1, 2, true}, c{1, 2, true}, d{1, 2, true};
    a.readJson(doc, "a");
    b.readJson(doc, "b");
    c.readJson(doc, "c");
    d.readJson(doc, "d");
    EXPECT_EQ(a.have, 4);
    EXPECT_EQ(a.need, 9000000000);
    EXPECT_FALSE(a.completed);
    EXPECT_EQ(b.have, 1);
    EXPECT_TRUE(b.completed);
    EXPECT_EQ(c.have, 1);
    EXPECT_EQ(d.need, 2);

    rapidjson::Document out;
    out.SetObject();
    a.writeJson(out, out.GetAllocator(), "k");
    PiecesCollector back;
    back.readJson(out, "k");
    EXPECT_EQ(back.have, 4);
    EXPECT_EQ(back.need, 9000000000);
    EXPECT_FALSE(back.completed);
}

class CollectionsTest : public GameDataFixture {
  protected:
    void SetUp() override {
        GameDataFixture::SetUp();
        writeSmallWorld();
    }
    // A failing ASSERT leaves only this helper, so text that does not parse is not written and the
    // calling test runs on, marked as failed.
    void writeSave(const std::string& name, const std::string& json) {
        rapidjson::Document doc;
        doc.Parse(json.c_str());
        ASSERT_FALSE(doc.HasParseError());
        GameIOTools::getInstance()->writeSavingData(name, doc);
    }
    RocketManageData* rockets() { return RocketManageData::getInstance(); }
    SatelliteManageData* satellites() { return SatelliteManageData::getInstance(); }
};

TEST_F(CollectionsTest, RocketPiecesOverflowAndRaiseTheNewFlag) {
    RocketData* r = rockets()->getRocketData(1008);
    EXPECT_TRUE(rockets()->getRocketData(1007)->isCollected());  // needs no pieces
    EXPECT_FALSE(RocketData::haveNew);
    r->getPieces(8);
    EXPECT_FALSE(RocketData::haveNew);
    EXPECT_EQ(r->getPieces(5), 3);
    EXPECT_TRUE(r->isCollected());
    EXPECT_EQ(r->getCollector().have, 10);
    EXPECT_TRUE(RocketData::haveNew);
    rockets()->addPieces(nullptr, 3);  // unknown rows are ignored
    rockets()->saveData();
    // Cleared by hand, so that the true value below must come from the save written just before.
    RocketData::haveNew = false;
    RocketManageData::destroyInstance();
    EXPECT_TRUE(rockets()->getRocketData(1008)->isCollected());
    EXPECT_TRUE(RocketData::haveNew);
}

TEST_F(CollectionsTest, SatellitePiecesFlowThroughLevels) {
    // The three levels need 2, 3 and 4 pieces, 9 in all. With the 1 already given, 9 more make 10,
    // which fills every level in a single call and returns 1.
    SatelliteData* s = satellites()->getSatelliteData(1);
    s->getPieces(1);
    EXPECT_FALSE(SatelliteData::haveNew);
    EXPECT_EQ(s->getPieces(9), 1);
    EXPECT_EQ(s->getLevel(), 3);
    EXPECT_TRUE(s->isCollectedMax());
    EXPECT_TRUE(SatelliteData::haveNew);
    EXPECT_EQ(s->getPieces(4), 4);  // at the last level nothing is taken

    SatelliteData::haveNew = false;
    SatelliteData* t = satellites()->getSatelliteData(2);
    t->getPieces(4);
    EXPECT_FALSE(SatelliteData::haveNew);
    t->getPieces(1);  // exactly completes its only level
    EXPECT_TRUE(SatelliteData::haveNew);
    EXPECT_TRUE(t->isCollected() && t->isCollectedMax());
}

TEST_F(CollectionsTest, LevelsThatNeedNothingCompleteOnTheNextCall) {
    // The 2 pieces finish the second level exactly, and nothing is left over to trigger the free
    // third one, so that waits for the next call, even one with 0 pieces. A satellite with an
    // empty list is at its maximum from the start.
    writeTable("SatelliteInfo", R"([{"id": 1, "pieceNumber": [0, 2, 0, 3]}, {"id": 2, "pieceNumber": []}])");
    SatelliteData* s = satellites()->getSatelliteData(1);
    EXPECT_EQ(s->getLevel(), 1);  // the first level completed at creation, without raising the flag
    EXPECT_FALSE(SatelliteData::haveNew);
    s->getPieces(2);
    EXPECT_EQ(s->getLevel(), 2);
    s->getPieces(0);
    EXPECT_EQ(s->getLevel(), 3);
    EXPECT_TRUE(satellites()->getSatelliteData(2)->isCollectedMax());
}

TEST_F(CollectionsTest, SavesLoadWithTheTablesNeedsAndIgnoreUnknownIds) {
    writeSave("RocketManage", R"({"selectedId": 1008, "haveNew": 0, "rockets": [
        {"id": 1008, "piecesCollection": {"have": 12, "need": 20, "completed": 0}},
        {"id": 5555, "piecesCollection": {"have": 1, "need": 1, "completed": 1}}, 3]})");
    writeSave("SatelliteManage", R"({"haveNew": 1, "satellites": [
        {"id": 1, "planetId": 1002, "level": 1, "piecesCollection": {"have": 7, "need": 9, "completed": 0}},
        {"id": 2, "planetId": 1001, "level": -4, "piecesCollection": {"have": 1, "need": 5, "completed": 0}}]})");
    // The saves must be written before this first access, which loads them. Rocket 5555 and the
    // bare 3 in the list are skipped, and 12 saved pieces against the table's 10 complete the
    // rocket.
    RocketData* r = rockets()->getRocketData(1008);
    EXPECT_EQ(rockets()->selectedId, 1008);
    EXPECT_EQ(r->getCollector().need, 10);  // the table wins
    EXPECT_TRUE(r->isCollected());
    EXPECT_EQ(rockets()->getRocketData(5555), nullptr);
    EXPECT_FALSE(RocketData::haveNew);  // loading never raises it

    SatelliteData* s = satellites()->getSatelliteData(1);
    // The saved 7 pieces complete level 1 (the table needs 3); what lay beyond is not carried on.
    EXPECT_EQ(s->getLevel(), 2);
    EXPECT_EQ(s->getCollector().have, 0);
    EXPECT_EQ(s->getCollector().need, 4);
    EXPECT_EQ(s->getPlanetId(), 1002);
    EXPECT_TRUE(SatelliteData::haveNew);  // from the save
    SatelliteData* damaged = satellites()->getSatelliteData(2);
    EXPECT_EQ(damaged->getLevel(), 0);
    EXPECT_EQ(damaged->getCollector().need, 5);
    EXPECT_EQ(satellites()->getSatelliteByPlanetId(1001), damaged);
    EXPECT_EQ(satellites()->getSatelliteByPlanetId(7), nullptr);
}

TEST_F(CollectionsTest, VideoPiecesGoToTheVideoSatellites) {
    EXPECT_EQ(satellites()->getVideoList(), (std::vector<int32_t>{1}));
    satellites()->addAdsPieces();
    satellites()->addAdsPieces();
    EXPECT_EQ(satellites()->getSatelliteData(1)->getLevel(), 1);
    EXPECT_EQ(satellites()->getSatelliteData(2)->getCollector().have, 0);
}

TEST_F(CollectionsTest, CollectionOrders) {
    writeTable("RocketHeadInfo", R"([
        {"id": 1, "defaultSize": 1, "pieceNumber": 5, "pieceWeight": 1, "seats": 5},
        {"id": 2, "defaultSize": 1, "pieceNumber": 5, "pieceWeight": 1, "seats": 5},
        {"id": 3, "defaultSize": 1, "pieceNumber": 5, "pieceWeight": 1, "seats": 3},
        {"id": 4, "defaultSize": 1, "pieceNumber": 5, "pieceWeight": 1, "seats": 9},
        {"id": 5, "defaultSize": 1, "pieceNumber": 5, "pieceWeight": 1, "seats": 4}
    ])");
    std::vector<int32_t> ids;
    rockets()->getIdsByCollected(ids);
    // The swapping sort is not stable: seats [5, 5, 3, 9, 4] end as ids 3, 5, 1, 2, 4.
    EXPECT_EQ(ids, (std::vector<int32_t>{3, 5, 1, 2, 4}));
    // Collected rockets come first, whatever order they were completed in: 4 is finished before 2
    // here. The second query also replaces the contents of ids instead of appending to them.
    rockets()->addPieces(RocketHeadPool::getInstance()->findUnit(4), 5);
    rockets()->addPieces(RocketHeadPool::getInstance()->findUnit(2), 5);
    rockets()->getIdsByCollected(ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{2, 4, 3, 5, 1}));

    writeTable("SatelliteInfo", R"([
        {"id": 1, "pieceNumber": [2, 2]}, {"id": 2, "pieceNumber": [2, 2]},
        {"id": 3, "pieceNumber": [2, 2]}, {"id": 4, "pieceNumber": [2, 2]}])");
    // The table changed in mid-test, so both the pool and the manager are dropped to have it read
    // again.
    SatellitePool::destroyInstance();
    SatelliteManageData::destroyInstance();
    // Expected are the full satellites 3 and 4, then 2 with one of its two levels, then the
    // untouched 1.
    satellites()->getSatelliteData(4)->getPieces(4);
    satellites()->getSatelliteData(2)->getPieces(2);
    satellites()->getSatelliteData(3)->getPieces(4);
    satellites()->getIdsByCollected(ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{3, 4, 2, 1}));
}

// Swapping 3 to the front puts 1 in its old place behind 2, giving 3, 2, 1, where a stable sort
// would give 3, 1, 2. The five-rocket list above comes out the same with a stable sort, so this
// list is the one that tells the two apart.
TEST_F(CollectionsTest, ThreeRocketsOfEqualAndFewerSeats) {
    writeTable("RocketHeadInfo", R"([
        {"id": 1, "defaultSize": 1, "pieceNumber": 5, "pieceWeight": 1, "seats": 5},
        {"id": 2, "defaultSize": 1, "pieceNumber": 5, "pieceWeight": 1, "seats": 5},
        {"id": 3, "defaultSize": 1, "pieceNumber": 5, "pieceWeight": 1, "seats": 3}
    ])");
    std::vector<int32_t> ids;
    rockets()->getIdsByCollected(ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{3, 2, 1}));
}

}  // namespace
