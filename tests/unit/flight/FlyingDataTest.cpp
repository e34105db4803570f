// The flight record: its save file, the best height during a flight, the planet reached, the record
// line and the stones.
#include <gtest/gtest.h>

#include <vector>

#include "Flight/FlyingData.h"
#include "Flight/RocketFlyCache.h"
#include "Physics/PhysicsFrameAnimation.h"
#include "State/PlanetManageData.h"
#include "State/UserPropertyData.h"
#include "engine/scene/Node.h"
#include "unit/flight/FlightFixture.h"

namespace {

// Drives the FlyingData singleton directly, with no play scene behind it. A flight test sets a
// best record, calls prepareLaunch, feeds heights to updateLocation, and reads the outcome from
// the getters and from two callbacks that append to the fixture's vectors, so it can count reports
// as well as check their values. prepareLaunch comes before the first height because it resets the
// broken-record flag, takes the launch planet's base distance and puts the stones and the record
// line into the container set in RocketFlyCache. That cache is shared state, so tests that give it
// a local world or container clear it before they end.
class FlyingDataTest : public FlightFixture {
  protected:
    struct Report {
        int64_t height, distance, index;
    };
    // The lambdas hold a plain pointer to the fixture, so they are good only for the running test.
    // The brace list fills Report in member order: height, distance, index.
    void listen(FlyingData* data) {
        data->setLocationCallback([this](int64_t h, int64_t d, int64_t k) { reports.push_back({h, d, k}); });
        data->setRecordCallback([this](int64_t h) { records.push_back(h); });
    }
    std::vector<Report> reports;
    std::vector<int64_t> records;
};

TEST_F(FlyingDataTest, BestRecordIsTheOnlySavedValueAndSurvivesARestart) {
    FlyingData* data = FlyingData::getInstance();
    EXPECT_EQ(data->getBestRecord(), 0);
    EXPECT_EQ(data->getPeopleOnFlight(), 0);
    // The value needs more than 32 bits, so a record cut to an int on its way to the file and back
    // would show.
    data->setBestRecord(123456789012LL);
    data->setPeopleOnFlight(40);
    ASSERT_TRUE(data->saveData());

    rapidjson::Document saved;
    ASSERT_TRUE(GameIOTools::getInstance()->readSavingData("Flying", saved));
    ASSERT_TRUE(saved.IsObject());
    // The storage adds its device member to every save; the record itself has one key.
    EXPECT_EQ(saved.MemberCount(), 2u);
    EXPECT_EQ(saved["bestRecord"].GetInt64(), 123456789012LL);

    // Drops the copy in memory, so the next getInstance can know the record only from the file
    // written by saveData.
    FlyingData::destroyInstance();
    EXPECT_EQ(FlyingData::getInstance()->getBestRecord(), 123456789012LL);
    EXPECT_EQ(FlyingData::getInstance()->getPeopleOnFlight(), 0) << "people on flight are not saved";
}

TEST_F(FlyingDataTest, PlanetIndexIsTheFirstPlanetPastHalfWay) {
    // Planets at 0, 1000, 2500 and 5000: distances 1000, 1500, 2500 and the closing 0.
    const std::vector<int32_t> distances = {1000, 1500, 2500, 0};
    const struct {
        int64_t distance, index;
    } cases[] = {{0, 0},    {499, 0},  {500, 1},    {1749, 1}, {1750, 2},
                 {3749, 2}, {3750, 3}, {999999, 3}, {-50, 0}};
    // The distances are gaps between planets, and the index moves on at the middle of a gap.
    // Between the planets at 1000 and 2500 the middle is 1750, so 1749 still gives 1 and 1750
    // gives 2. Past the last planet the index stays at 3, and a negative distance gives 0.
    for (const auto& c : cases)
        EXPECT_EQ(FlyingData::planetIndexForDistance(distances, c.distance), c.index) << c.distance;
    EXPECT_EQ(FlyingData::planetIndexForDistance({}, 100), 0);
}

TEST_F(FlyingDataTest, RecordBreaksOnceAndNeverFallsBackWhenTheRocketSinks) {
    FlyingData* data = FlyingData::getInstance();
    data->setBestRecord(500);
    data->prepareLaunch();
    listen(data);
    // Equalling the record at 500 does not break it; 501 does and fires the callback once. 900
    // then raises the best without a second call, and the later, lower heights leave it alone
    // while still being reported.
    for (int64_t h : {100, 400, 500, 501, 900, 700, 650})
        data->updateLocation(h);
    EXPECT_EQ(records, (std::vector<int64_t>{501}));
    EXPECT_TRUE(data->isRecordBroken());
    EXPECT_EQ(data->getBestRecord(), 900) << "the highest point, not the last";
    EXPECT_EQ(data->getCurrentHeight(), 650);
    ASSERT_EQ(reports.size(), 7u);
    EXPECT_EQ(reports.back().height, 650);

    // A new flight starts unbroken.
    data->prepareLaunch();
    EXPECT_FALSE(data->isRecordBroken());
    // The mark to beat is now the 900 of the flight before, so 800 passes silently and 901 counts
    // as a new break.
    data->updateLocation(800);
    EXPECT_EQ(records.size(), 1u);
    data->updateLocation(901);
    EXPECT_EQ(records.size(), 2u);
}

TEST_F(FlyingDataTest, DistanceCountsFromTheLaunchPlanetAndTheTutorialStopsAtTheFirstPlanet) {
    FlyingData* data = FlyingData::getInstance();
    data->prepareLaunch();
    listen(data);
    const std::vector<int32_t>& d = data->getPlanetDistances();
    ASSERT_GE(d.size(), 4u);
    // The sum of the first three gaps is the place of the planet with index 3.
    const int64_t third = d[0] + d[1] + d[2];
    data->updateLocation(third);
    EXPECT_EQ(reports.back().distance, third);
    EXPECT_EQ(reports.back().index, 3);
    EXPECT_EQ(data->getPlanetReached(), 3);

    // The same height as before now reports index 1 instead of 3: at this guide step the index is
    // capped while the rocket flies on.
    UserPropertyData::getInstance()->setGuide(2);
    data->updateLocation(third);
    EXPECT_EQ(reports.back().index, 1);
    data->updateLocation(0);
    EXPECT_EQ(reports.back().index, 0);

    // From a colonised planet further out the same height reaches further.
    UserPropertyData::getInstance()->setGuide(8);
    PlanetManageData* economy = PlanetManageData::getInstance();
    PlanetData* second = economy->getPlanetData(PlanetPool::getInstance()->findUnitByIndex(2));
    ASSERT_NE(second, nullptr);
    // The landing planet must change before prepareLaunch, which reads the base distance from it.
    // Starting from the second planet, a climb of d[2] alone is enough to reach index 3.
    economy->updateLandingPlanet(2);
    data->prepareLaunch();
    EXPECT_EQ(data->getPlanetBaseDistance(), second->getInfo()->location);
    data->updateLocation(d[2]);
    EXPECT_EQ(reports.back().distance, second->getInfo()->location + d[2]);
    EXPECT_EQ(reports.back().index, 3);
}

TEST_F(FlyingDataTest, RecordLineOnlyAboveTheMinimumAndGoneWhenTheFlightEnds) {
    e2d::RefPtr<e2d::Node> container = e2d::Node::create();
    // prepareLaunch adds its nodes to the container it finds here, so this is set before the first
    // call.
    RocketFlyCache::get().container = container.get();
    FlyingData* data = FlyingData::getInstance();

    // A first record passes at once without a line.
    data->prepareLaunch();
    EXPECT_EQ(data->getBestViewCount(), 0u);
    listen(data);
    data->updateLocation(1);
    EXPECT_EQ(records, (std::vector<int64_t>{1}));

    data->setBestRecord(1000);
    data->prepareLaunch();
    EXPECT_EQ(data->getBestViewCount(), 0u);
    // Without a line the getter returns the bare record, 1000. With one, as for the record of 2000
    // below, it returns the line's place, 64 points higher at 2064.
    EXPECT_FLOAT_EQ(data->getRecordLineHeight(), 1000.0f);

    data->setBestRecord(2000);
    data->prepareLaunch();
    ASSERT_EQ(data->getBestViewCount(), 1u);
    EXPECT_FLOAT_EQ(data->getRecordLineHeight(), 2064.0f);
    e2d::Node* line = nullptr;
    // The container holds stones beside the line, so the line is found as the child that is not a
    // PhysicsFrameAnimation.
    for (e2d::Node* child : container->getChildren())
        if (!dynamic_cast<PhysicsFrameAnimation*>(child)) line = child;
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getPosition(), e2d::Vec2(0, 2064));
    EXPECT_EQ(line->getLocalZOrder(), 20);

    // A second preparation (another flight, say after a forced landing) drops the old line first.
    data->prepareLaunch();
    EXPECT_EQ(data->getBestViewCount(), 1u);
    EXPECT_EQ(line->getParent(), nullptr);

    data->clearBestView();
    EXPECT_EQ(data->getBestViewCount(), 0u);
    RocketFlyCache::get().clear();
}

TEST_F(FlyingDataTest, StonesDriftInTheWorldAboveTheLaunchSite) {
    b2World world(b2Vec2(0, 0));
    e2d::RefPtr<e2d::Node> container = e2d::Node::create();
    RocketFlyCache::get().world = &world;
    RocketFlyCache::get().container = container.get();
    FlyingData::getInstance()->prepareLaunch();
    int stones = 0;
    for (e2d::Node* child : container->getChildren()) {
        auto* stone = dynamic_cast<PhysicsFrameAnimation*>(child);
        if (!stone) continue;
        ++stones;
        EXPECT_EQ(stone->getLocalZOrder(), 20);
        // Box2D positions are scaled by 128 to compare them with the scene's points; the
        // velocities below stay in the world's own units.
        const b2Vec2 p = stone->getBody()->GetPosition();
        EXPECT_GE(p.x * 128.0f, -344.5f);
        EXPECT_LE(p.x * 128.0f, 344.5f);
        EXPECT_GE(p.y * 128.0f, 1303.5f);
        EXPECT_LE(p.y * 128.0f, 1512.5f);
        const b2Vec2 v = stone->getBody()->GetLinearVelocity();
        EXPECT_GE(v.y, 0.0f);
        EXPECT_LE(v.y, 3.3331f);
        EXPECT_LE(std::abs(v.x), 0.661f);
    }
    // The world started empty, so equal counts mean one body for each stone and none left without
    // a node.
    EXPECT_EQ(world.GetBodyCount(), stones);
    // 21 columns of 7 to 12 tries, each a stone with probability 1/3 to 1/7.
    EXPECT_GT(stones, 10);
    EXPECT_LT(stones, 130);
    // The stones go while the local world their bodies belong to still exists, and the cache is
    // cleared before its two pointers go stale.
    container->removeAllChildren();
    RocketFlyCache::get().clear();
}

TEST_F(FlyingDataTest, BestScoreGoesToTheFlightBoardAsItsLow32Bits) {
    FlyingData* data = FlyingData::getInstance();
    // 2^32 + 77 has 77 in its low 32 bits, so the expected call shows that the upper half is
    // dropped.
    data->setBestRecord((int64_t(1) << 32) + 77);
    // Empties the list of recorded host calls, so that the comparison below can ask for exactly
    // one.
    host->forget();
    data->uploadBestScore();
    EXPECT_EQ(host->calls(),
              std::vector<std::string>{"uploadScore(77," + FlyingData::getFlightBoardId() + ")"});
    EXPECT_EQ(FlyingData::getFlightBoardId().size(), 18u);
}

}  // namespace
