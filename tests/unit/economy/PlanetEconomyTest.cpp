/*
 * Checks what planets produce and cost over time: gold, people, refugees, boosts, boarding,
 * upgrades, stars and what a save keeps of them. Tests set up planets through the manager, move
 * the fixture's clock with advance(), run the catch-up and compare with sums worked out by hand.
 * The manager and the user data are single instances, and the end of the doubled-gold window is a
 * static of PlanetData, so reload tests destroy the instance and reset that static themselves. The
 * last part compares the refugee catch-up with a replay that draws each missed interval separately
 * from the same random seed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Planet/PlanetViewLayer.h"
#include "support/GameDataFixture.h"

namespace {

// The accessors ask for the manager on each call, so they work again after destroyInstance. Planet
// pointers taken earlier belong to the old instance and have to be fetched anew, as the reload
// tests do.
class EconomyTest : public GameDataFixture {
  protected:
    void SetUp() override {
        GameDataFixture::SetUp();
        writeSmallWorld();
    }

    // The home planet and `count` colonisable planets 2001.. needing one person each, with weights 1..7.
    void writeManyPlanets(int count) {
        // The home row comes first without a comma, so each further row can bring its own in
        // front. For i = 8 the row is id 2009, location 9000 and weight 2.
        std::string rows = R"([{"id": 1000, "type": 0, "location": 0})";
        for (int i = 0; i < count; ++i) {
            rows += ",{\"id\": " + std::to_string(2001 + i) +
                    ", \"type\": 1, \"location\": " + std::to_string(1000 * (i + 1)) +
                    ", \"peopleNeeded\": 1, \"peopleWeight\": " + std::to_string(1 + i % 7) +
                    ", \"hourGold\": 100}";
        }
        writeTable("PlanetInfo", rows + "]");
    }

    PlanetManageData* manager() { return PlanetManageData::getInstance(); }
    PlanetData* planet(int32_t id) { return manager()->getPlanetData(id); }
    UserPropertyData* user() { return UserPropertyData::getInstance(); }

    // Delivers exactly the number still required on a fresh planet, so nothing overflows and the
    // colony starts with that many people, 5 on planet 1001.
    void colonise(PlanetData* p) { p->doColonize(p->colonize.need); }

    void writeSave(const std::string& json) {
        rapidjson::Document doc;
        doc.Parse(json.c_str());
        ASSERT_FALSE(doc.HasParseError());
        GameIOTools::getInstance()->writeSavingData("PlanetManage", doc);
    }
};

TEST_F(EconomyTest, TwentyHoursClosedCapGoldAtTwelveHoursButNotPeople) {
    PlanetData* p = planet(1001);
    colonise(p);
    ASSERT_EQ(p->people, 5);
    // 72000 s are 20 hours. People grow by 3.6 over the full time: 3 are added to the 5 and 0.6 is
    // carried in people_Deviation. Gold is counted for 43200 s only, but with all 8 people.
    advance(72000);
    manager()->updateTimeLogic();
    // People are produced first, so the gold step already sees the 3 newborn.
    const double people = 72000 * p->getInfo()->getPopleProductSpeed(0, 0);  // 3.6
    EXPECT_EQ(p->people, 5 + static_cast<int64_t>(people));
    EXPECT_NEAR(p->people_Deviation, people - std::floor(people), 1e-9);
    const double gold = 43200 * p->getInfo()->getGoldProductSpeed(0, 0) * 8;
    EXPECT_EQ(p->goldProduction, static_cast<int64_t>(gold));
    EXPECT_NEAR(p->goldDeviation, gold - std::floor(gold), 1e-9);
    // The clock moves to the present although only 12 hours were paid, so the 8 hours beyond the
    // cap are lost and not paid at the next update.
    EXPECT_EQ(p->productionTime, now());
    EXPECT_EQ(manager()->getGoldProduction(), p->goldProduction);
}

TEST_F(EconomyTest, DoubledWindowEndingMidAbsenceCountsItsSecondsTwice) {
    PlanetData* p = planet(1001);
    colonise(p);
    // The window covers the first of three hours, so the paid time is 2 * 3600 + 7200 = 14400 s.
    // The absence stays below the 12-hour cap, which therefore plays no part in this first half.
    PlanetData::multipleFinishTime = now() + 3600;
    advance(3 * 3600);
    manager()->updateTimeLogic();
    const double total = (2 * 3600 + 7200) * p->getInfo()->getGoldProductSpeed(0, 0) * p->people;
    EXPECT_EQ(p->goldProduction, static_cast<int64_t>(total));
    // Doubled seconds are not capped: 20 doubled hours then 20 normal ones give 40 + 12 hours' worth.
    p->restartGoldProduction();
    PlanetData::multipleFinishTime = now() + 72000;
    advance(144000);
    manager()->updateTimeLogic();
    // That is 144000 + 43200 = 187200 s, or 52 hours of gold. The people are read after the
    // update, because those born during the absence already count for its gold.
    EXPECT_EQ(p->goldProduction, static_cast<int64_t>((2 * 72000 + 43200) *
                                                      p->getInfo()->getGoldProductSpeed(0, 0) * p->people));
}

TEST_F(EconomyTest, GoldRateFollowsStarBonusesInSinglePrecision) {
    PlanetData* p = planet(1002);
    colonise(p);
    p->add_gold_number = 1000;
    p->add_gold_pro = 15;
    advance(3600);
    manager()->updateTimeLogic();
    // The bonus per hour is spread over seconds and added before the percentage applies: (7200 +
    // 1000) * 1.15 is about 9430 an hour. The float steps have to match those of the code under
    // test, since a sum done in double can truncate to another whole coin.
    const float extra = 1000.0f / 3600.0f;
    const float factor = 1.0f + 15.0f * 0.01f;
    const double rate = (p->getInfo()->getGoldProductSpeed(0, 0) * 10 + extra) * factor;
    EXPECT_EQ(p->goldProduction, static_cast<int64_t>(3600 * rate));
    EXPECT_EQ(p->getTrueHourProduction(), static_cast<int64_t>(static_cast<float>(10 * 720 + 1000) * factor));
    // The carried fraction turns into gold once it reaches a whole coin, even without time passing.
    p->goldDeviation = 2.25;
    const int64_t before = p->goldProduction;
    p->updateGoldProduction(now());
    EXPECT_EQ(p->goldProduction, before + 2);
    EXPECT_DOUBLE_EQ(p->goldDeviation, 0.25);
}

TEST_F(EconomyTest, NothingIsProducedOnHomeOrUncolonisedPlanets) {
    PlanetData* home = planet(1000);
    // People are set directly, without any delivery, so that only the kind of planet and its
    // missing colonisation can hold production back.
    home->people = 50;
    planet(1003)->people = 50;
    advance(10000);
    manager()->updateTimeLogic();
    EXPECT_EQ(home->goldProduction, 0);
    EXPECT_EQ(home->people, 50);
    EXPECT_EQ(planet(1003)->goldProduction, 0);
    EXPECT_EQ(planet(1003)->people, 50);
}

TEST_F(EconomyTest, RefugeeIntervalsWithoutColoniesStillAdvanceTheClock) {
    // Without colonies an interval lasts 183 s. In 1000 s five of them fit (915 s) and the other
    // 85 s stay for later. The intervals are used up although nobody can arrive, so a first colony
    // does not receive a backlog of refugees.
    const uint32_t start = manager()->refugeeLastTime;
    advance(1000);
    manager()->updateTimeLogic();
    EXPECT_EQ(manager()->getRefugeeNumber(), 0);
    EXPECT_EQ(manager()->refugeeLastTime, start + 5 * 183);  // t = last + 183 must be before now
}

TEST_F(EconomyTest, RefugeesArriveOnColoniesAndStopAtTen) {
    colonise(planet(1001));
    const uint32_t start = manager()->refugeeLastTime;
    // The extra second matters: an interval counts only if its end lies before now, so at exactly
    // 720 s the fourth would still be pending.
    advance(180 * 4 + 1);  // one colony: 180 s intervals
    manager()->updateTimeLogic();
    EXPECT_EQ(planet(1001)->refugee, 4);
    EXPECT_EQ(manager()->refugeeLastTime, start + 720);
    // The elapsed time is now 9721 s, which holds 54 intervals. The clock runs through all of them
    // although the planet is full at 10, so the refugees turned away do not arrive later.
    advance(180 * 50);
    manager()->updateTimeLogic();
    EXPECT_EQ(planet(1001)->refugee, 10);
    EXPECT_EQ(manager()->getRefugeeNumberDouble(), 20);
    EXPECT_EQ(manager()->refugeeLastTime, start + 180 * 54);
}

TEST_F(EconomyTest, SixtyOneColoniesGiveOneSecondIntervals) {
    writeManyPlanets(62);
    // The interval is 183 - 3 * 61 = 0 s by the formula and is raised to 1, without which the
    // catch-up could not move forward. After 31 s it has run 30 times, as the last second is not
    // yet before now.
    for (int i = 0; i < 61; ++i)
        colonise(planet(2001 + i));
    EXPECT_EQ(manager()->getColonizePlanets(), 61);
    const uint32_t start = manager()->refugeeLastTime;
    advance(31);
    manager()->updateRefugeeNumber(now());
    EXPECT_EQ(manager()->refugeeLastTime, start + 30);
    EXPECT_EQ(manager()->getRefugeeNumber(), 30);
    EXPECT_EQ(planet(2062)->refugee, 0);  // not colonised, not in the draw
}

TEST_F(EconomyTest, AutoRescueWindowRescuesAndCountsForTheOfflineReward) {
    colonise(planet(1001));
    manager()->refreshAutoRescueTime();
    // 14400 s hold 80 intervals of 180 s. The 80th ends exactly when the window does and is still
    // rescued.
    EXPECT_EQ(manager()->autoRescueFinishTime, now() + 14400);
    EXPECT_EQ(manager()->getRestAutoRescueTime(), "04:00:00");
    const int64_t people = planet(1001)->people;
    // The 85th interval would end exactly now and so is left for the next update, which is why 84
    // arrive: 80 rescued and 4 waiting.
    advance(180 * 85);  // 80 intervals inside the window, then 4 after it
    manager()->updateTimeLogic();
    EXPECT_EQ(manager()->getRestAutoRescuePeople(), 80);
    EXPECT_EQ(planet(1001)->people, people + 80);  // none born: one per 20000 s
    EXPECT_EQ(planet(1001)->refugee, 4);
    EXPECT_EQ(planet(1001)->getOfflineRescue(), 80);
    // Waiting refugees count twice and people already rescued once: 2 * 4 + 80 = 88.
    EXPECT_EQ(manager()->getRefugeeNumberDouble(), 8 + 80);
    EXPECT_EQ(manager()->getRestAutoRescueTime(), "");
    // The order of these checks matters: the number of rescued people was still 80 when read
    // above, and is 0 once the finished window has been asked for its remaining time.
    EXPECT_EQ(manager()->getRestAutoRescuePeople(), 0);

    // Rescues are saved at once; without the offline flag they do not count for the reward.
    PlanetManageData::destroyInstance();
    EXPECT_EQ(planet(1001)->people, people + 80);
    // Takes away the offline flag, so the rescue that follows adds to the people without adding to
    // the offline reward.
    manager()->closeFirstLaunch();
    manager()->refreshAutoRescueTime();
    advance(181);
    manager()->updateTimeLogic();
    EXPECT_EQ(planet(1001)->getOfflineRescue(), 0);
}

TEST_F(EconomyTest, BoostsRefillInsteadOfAdding) {
    manager()->refreshMultipleTime();
    manager()->refreshMultipleTime();
    // Two calls in a row leave 8 hours, not 16.
    EXPECT_EQ(PlanetData::multipleFinishTime, now() + 28800);
    EXPECT_EQ(manager()->getRestMultipleTime(), "08:00:00");
    advance(3661);
    // 28800 - 3661 = 25139 s, which is 6 h, 58 min and 59 s.
    EXPECT_EQ(manager()->getRestMultipleTime(), "06:58:59");
    for (int i = 0; i < 3; ++i)
        manager()->refreshAutoRescueTime();
    // One call gives 4 hours, as the test above shows; three calls stop at 8 hours instead of
    // reaching 12.
    EXPECT_EQ(manager()->autoRescueFinishTime, now() + 28800);
    advance(28800);
    // The doubled window ended 3661 s ago and gives an empty text. The rescue window ends at this
    // very second, which still counts as running and shows zeros.
    EXPECT_EQ(manager()->getRestMultipleTime(), "");
    EXPECT_EQ(manager()->getRestAutoRescueTime(), "00:00:00");
    // Reloaded from the save.
    PlanetManageData::destroyInstance();
    // destroyInstance does not reset a static, so it is zeroed here; otherwise the old value could
    // pass for the loaded one.
    PlanetData::multipleFinishTime = 0;
    EXPECT_EQ(manager()->autoRescueFinishTime, now());
    EXPECT_EQ(PlanetData::multipleFinishTime, now() - 3661);
}

TEST_F(EconomyTest, AutoRescueMovesWaitingRefugeesOfColonies) {
    colonise(planet(1001));
    // The refugees waiting at the start of the window are moved at once and one for one, 6 to 6,
    // not doubled as in the offline reward.
    planet(1001)->refugee = 6;
    planet(1002)->refugee = 3;  // not colonised: stays
    const int64_t people = planet(1001)->people;
    manager()->refreshAutoRescueTime();
    EXPECT_EQ(planet(1001)->people, people + 6);
    EXPECT_EQ(planet(1001)->refugee, 0);
    EXPECT_EQ(planet(1002)->refugee, 3);
}

TEST_F(EconomyTest, OfflineIncomeCollectsDoubledAndClearsTheFlags) {
    // Stands in for the planet view and counts how often the harvest is played, so the test needs
    // no real scene.
    struct Harvest : PlanetViewLayer {
        int calls = 0;
        void playHarvest() override { ++calls; }
    } layer;
    PlanetViewLayer::instance = &layer;
    PlanetData* p = planet(1001);
    colonise(p);
    p->goldProduction = 3000000000;  // past 2^31: must not wrap
    p->refugee = 4;
    p->addOfflineRescue(7);
    const int64_t people = p->people;
    EXPECT_TRUE(manager()->isFirstLaunch());
    // Gold is 2 * 3000000000. The 4 waiting refugees give 8 people, and the 7 rescued offline are
    // added once, which makes 15.
    EXPECT_EQ(manager()->getLaunchReward(2), 6000000000);
    EXPECT_EQ(user()->getGold(), 3000 + 6000000000);
    EXPECT_EQ(p->people, people + 8 + 7);
    EXPECT_EQ(p->refugee, 0);
    EXPECT_EQ(p->goldProduction, 0);
    EXPECT_FALSE(manager()->isFirstLaunch());
    EXPECT_FALSE(manager()->isOffline());
    EXPECT_EQ(layer.calls, 1);
    // The layer lives on this test's stack, so the static pointer must be cleared before the test
    // ends, or later tests would follow a dangling pointer.
    PlanetViewLayer::instance = nullptr;
    manager()->recoveryDoubleTime();
    EXPECT_TRUE(manager()->isFirstLaunch() && manager()->isOffline());
    // Makes the next access read the gold from the save, which shows that collecting stored it
    // without an explicit save here.
    UserPropertyData::destroyInstance();
    EXPECT_EQ(user()->getGold(), 3000 + 6000000000);  // saved
}

TEST_F(EconomyTest, PeoplePrices) {
    // Counts below 1 are priced like 1.
    const std::pair<int64_t, int64_t> cases[] = {{1, 1}, {10, 10}, {100, 158}, {0, 1}, {-3, 1}, {2, 2}};
    for (auto [n, price] : cases)
        EXPECT_EQ(PlanetData::getPeoplePrice(n), price) << n;
    // The price is too large for 64 bits here and stops at the maximum instead of wrapping to a
    // negative number, which would let the user gain gold by boarding.
    EXPECT_EQ(PlanetData::getPeoplePrice(100000), INT64_MAX);
}

TEST_F(EconomyTest, BoardingOnHomeCostsGoldAndIsRefunded) {
    PlanetData* home = manager()->getCurrentPlanet();
    ASSERT_EQ(home->id, 1000);
    EXPECT_TRUE(home->rocketBought);
    EXPECT_EQ(home->getCurrentSeats(), 6);  // head 4 + first stage 2
    // One person is aboard from the start, so five board, and each costs as much gold as there are
    // people aboard at that moment: 1 + 2 + 3 + 4 + 5 = 15.
    int64_t paid = 0;
    while (!home->isRocketFull()) {
        ASSERT_TRUE(home->isAbleToFillRocket());
        paid += home->getFillRocketPrice();
        home->fillRocketOnce();
    }
    EXPECT_EQ(home->peopleRocket, 6);
    EXPECT_EQ(paid, 1 + 2 + 3 + 4 + 5);
    EXPECT_EQ(user()->getGold(), 3000 - paid);
    EXPECT_FALSE(home->isAbleToFillRocket());
    home->fillRocketOnce();
    EXPECT_EQ(home->peopleRocket, 6);

    // Empties the rocket down to its first person and pays back the whole 15, not just the price
    // of the last seat.
    home->forceRemoveRocketPeople();
    EXPECT_EQ(home->peopleRocket, 1);
    EXPECT_EQ(user()->getGold(), 3000);
    EXPECT_EQ(home->people, 5);

    user()->setGold(0);
    EXPECT_FALSE(home->isAbleToFillRocket());
    // Boarding checks the price itself, so calling it without enough gold changes nothing.
    home->fillRocketOnce();
    EXPECT_EQ(home->peopleRocket, 1);
}

TEST_F(EconomyTest, BoardingOnAColonyTakesItsPeople) {
    PlanetData* p = planet(1001);
    colonise(p);
    // On a colony the passengers come from its own people instead of being bought, so the gold
    // stays at 3000. One person can board; after that nobody is left, although the call is made
    // again.
    p->people = 1;
    EXPECT_TRUE(p->isAbleToFillRocket());
    p->fillRocketOnce();
    EXPECT_EQ(p->people, 0);
    EXPECT_EQ(p->peopleRocket, 2);
    EXPECT_FALSE(p->isAbleToFillRocket());
    p->fillRocketOnce();
    EXPECT_EQ(p->peopleRocket, 2);
    EXPECT_EQ(user()->getGold(), 3000);
    // A launch leaves one person for the next rocket, the same count that a fresh rocket starts
    // with.
    p->peopleLaunch();
    EXPECT_EQ(p->peopleRocket, 1);
}

TEST_F(EconomyTest, UpgradesAddStagesUntilTheChainEnds) {
    PlanetData* home = manager()->getCurrentPlanet();
    EXPECT_FALSE(home->isRocketUpgradeMax());
    EXPECT_TRUE(home->isAbleToUpgradeRocket());
    home->doRocketUpgrade();
    EXPECT_EQ(home->rocketUpgradeId, 1002);
    EXPECT_EQ(home->getCurrentSeats(), 9);
    EXPECT_EQ(user()->getGold(), 2500);
    user()->setGold(100);
    EXPECT_FALSE(home->isAbleToUpgradeRocket());
    // The second upgrade costs 900, so 100 gold becomes -800: unlike boarding, this call does not
    // refuse when gold is short. At the end of the chain it does nothing, and the third call below
    // leaves row 1003 in place.
    home->doRocketUpgrade();  // callers check the gold
    EXPECT_EQ(user()->getGold(), -800);
    EXPECT_EQ(home->getCurrentSeats(), 14);
    EXPECT_TRUE(home->isRocketUpgradeMax());
    home->doRocketUpgrade();
    EXPECT_EQ(home->rocketUpgradeId, 1003);

    // A one-stage rocket is at its maximum from the first level.
    home->updateRocketSkin(1008);
    EXPECT_EQ(home->rocketId, 1008);
    EXPECT_TRUE(home->isRocketUpgradeMax());
    // An id without a row in the rocket table is ignored and the current rocket stays.
    home->updateRocketSkin(4242);
    EXPECT_EQ(home->rocketId, 1008);

    // Rocket 1008 has 11 seats, so 20 people fill it. The 30 seats from the ad and 1 extra seat
    // raise the limit to 42, and the same 20 no longer do.
    home->peopleRocket = 20;
    EXPECT_TRUE(home->isRocketFull());
    home->doSeatsUpgradeAds();
    home->add_seats_number = 1;
    EXPECT_EQ(home->getCurrentSeats() + home->getAdsSeats() + home->add_seats_number, 11 + 30 + 1);
    EXPECT_FALSE(home->isRocketFull());
}

TEST_F(EconomyTest, ColonisingFillsTheCollectorAndJoinsTheRefugeeDraw) {
    PlanetData* p = planet(1001);
    EXPECT_FALSE(p->isFind());
    // A partial delivery makes the planet found, but its 3 people stay in the collector: none live
    // there yet and it has no weight in the refugee draw.
    p->doColonize(3);
    EXPECT_TRUE(p->isFind());
    EXPECT_FALSE(p->isColonized());
    EXPECT_FALSE(p->isLaunchable());
    EXPECT_EQ(p->people, 0);
    EXPECT_EQ(manager()->getRefugeeFilter().total(), 0);
    EXPECT_EQ(manager()->getMaxPlanetID(), 1);

    p->doColonize(4);  // needs 5: 2 overflow
    EXPECT_TRUE(p->isColonized());
    EXPECT_TRUE(p->isLaunchable());
    // Everyone delivered becomes an inhabitant, the 5 from the collector and the 2 that
    // overflowed. The planet also enters the refugee draw with its weight of 10.
    EXPECT_EQ(p->people, 7);
    EXPECT_EQ(p->_people_colonize, 7);
    EXPECT_EQ(manager()->getRefugeeFilter().total(), 10);
    EXPECT_EQ(p->productionTime, now());

    advance(3600);
    manager()->updateTimeLogic();
    ASSERT_GT(p->goldProduction, 0);
    p->doColonize(3);  // fewer than three stars: uncollected gold is dropped
    EXPECT_EQ(p->goldProduction, 0);
    EXPECT_EQ(p->people, 10);
    EXPECT_EQ(p->_people_colonize, 10);

    // With all three stars earned, a delivery still adds people, 10 + 5 = 15, but leaves the gold
    // alone and no longer counts towards the stars.
    p->_reward_index = 3;
    advance(3600);
    manager()->updateTimeLogic();
    const int64_t gold = p->goldProduction;
    p->doColonize(5);
    EXPECT_EQ(p->goldProduction, gold);
    EXPECT_EQ(p->_people_colonize, 10);
    EXPECT_EQ(p->people, 15);
}

TEST_F(EconomyTest, StarsComeOneACallAsPeopleArrive) {
    // Takes the position in the planet list, not an id: 0 is the home planet and 1 is planet 1001.
    manager()->updateLandingPlanet(1);
    PlanetData* p = manager()->getCurrentPlanet();
    ASSERT_EQ(p->id, 1001);
    p->doColonize(25);  // needs 5, so all 25 count for the stars
    EXPECT_EQ(p->_people_colonize, 25);
    // All three thresholds are already met by the 25 people, yet each call grants one star: 100
    // gold, then diamonds, then 2 pieces of rocket 1008. The fourth call has nothing left to give
    // and must not move the index past 3.
    p->getStarPeopleReward();
    EXPECT_EQ(p->_reward_index, 1);
    EXPECT_EQ(user()->getGold(), 3100);
    p->getStarPeopleReward();
    EXPECT_EQ(user()->getDiamond(), 3);
    p->getStarPeopleReward();
    EXPECT_EQ(RocketManageData::getInstance()->getRocketData(1008)->getCollector().have, 2);
    p->getStarPeopleReward();
    EXPECT_EQ(p->_reward_index, 3);
    // Everything was saved by the last call.
    resetAll();
    EXPECT_EQ(planet(1001)->_reward_index, 3);
    EXPECT_EQ(user()->getDiamond(), 3);
    EXPECT_EQ(RocketManageData::getInstance()->getRocketData(1008)->getCollector().have, 2);
    // A damaged index names no star.
    planet(1001)->_reward_index = -1;
    // The index selects an entry in the reward list, so one outside 0 to 2 must grant nothing and
    // stay as it is.
    planet(1001)->getStarPeopleReward();
    EXPECT_EQ(planet(1001)->_reward_index, -1);
}

TEST_F(EconomyTest, AStarWithoutItsThresholdIsNeverEarned) {
    // Only the first threshold is in the row: the two missing stars must not come free.
    writeTable("PlanetInfo", R"([
        {"id": 1000, "type": 0, "location": 0},
        {"id": 1001, "type": 1, "location": 1000, "peopleNeeded": 1, "peopleWeight": 1, "hourGold": 10,
         "starNumber": [4],
         "starReward": [{"itemType": 5, "itemID": 0, "itemNumber": 100},
                        {"itemType": 5, "itemID": 0, "itemNumber": 200},
                        {"itemType": 5, "itemID": 0, "itemNumber": 400}]}
    ])");
    PlanetData* p = planet(1001);
    ASSERT_NE(p, nullptr);
    // One person is below the threshold of 4. Were the missing thresholds read as 0, the second
    // and third stars would look earned.
    p->doColonize(1);
    for (int i = 0; i < 3; ++i)
        p->getStarPeopleReward();
    EXPECT_EQ(p->_reward_index, 0) << "no star before its threshold";
    EXPECT_EQ(user()->getGold(), 3000);
    // With 1001 people the first star pays its 100 gold. The 200 and 400 of the others must stay
    // out of the total however many people arrive.
    p->doColonize(1000);
    for (int i = 0; i < 3; ++i)
        p->getStarPeopleReward();
    EXPECT_EQ(p->_reward_index, 1) << "the first star, and never the two without a threshold";
    EXPECT_EQ(user()->getGold(), 3100);
}

TEST_F(EconomyTest, EveryMemberSurvivesASaveAndLoad) {
    PlanetData* p = planet(1002);
    colonise(p);
    p->satelliteID = {1, 2};
    // Planets 1002 and 1003 exchange skins, so each skin is still used once. A duplicate would be
    // replaced on loading and would hide whether the saved value was read.
    planet(1001)->setSkinInfo(planet(1001)->getInfo());
    planet(1003)->setSkinInfo(p->getInfo());
    p->setSkinInfo(planet(1003)->getInfo());
    p->rocketBought = true;
    // Does not fit 32 bits, and the production time below fits only an unsigned 32-bit number. The
    // fractions 0.125 and 0.5 are exact in binary, so they can be compared without a tolerance.
    p->people = 1234567890123;
    p->refugee = 7;
    p->peopleRocket = 3;
    p->rocketUpgradeId = 1002;
    p->rocketId = 1008;
    p->goldProduction = 99;
    p->productionTime = 4000000000u;
    p->goldDeviation = 0.125;
    p->add_gold_pro = 4;
    p->add_gold_number = 5;
    p->people_Deviation = 0.5;
    p->people_productionTime = 17;
    p->add_people_number = 6;
    p->add_seats_number = 8;
    p->_people_colonize = 9;
    p->_reward_index = 2;
    manager()->autoRescueCount = 11;
    manager()->updateLandingPlanet(2);
    PlanetData::multipleFinishTime = 123456;
    manager()->saveData();
    PlanetManageData::destroyInstance();
    // The static outlives the manager, so without this reset the check at the end would pass even
    // if the value were not saved.
    PlanetData::multipleFinishTime = 0;

    PlanetData* q = planet(1002);
    EXPECT_TRUE(q->isFoundInSave());
    EXPECT_EQ(q->satelliteID, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(q->skinId, 1003);
    EXPECT_EQ(q->getSkinInfo()->id, 1003);
    EXPECT_TRUE(q->rocketBought);
    EXPECT_EQ(q->people, 1234567890123);
    EXPECT_EQ(q->refugee, 7);
    EXPECT_EQ(q->peopleRocket, 3);
    EXPECT_TRUE(q->isColonized());
    EXPECT_EQ(q->rocketUpgradeId, 1002);
    EXPECT_EQ(q->getUpgradeInfo()->id, 1002);
    EXPECT_EQ(q->rocketId, 1008);
    EXPECT_EQ(q->getRocketInfo()->id, 1008);
    EXPECT_EQ(q->goldProduction, 99);
    EXPECT_EQ(q->productionTime, 4000000000u);
    EXPECT_DOUBLE_EQ(q->goldDeviation, 0.125);
    EXPECT_EQ(q->add_gold_pro, 4);
    EXPECT_EQ(q->add_gold_number, 5);
    EXPECT_DOUBLE_EQ(q->people_Deviation, 0.5);
    EXPECT_EQ(q->people_productionTime, 17u);
    EXPECT_EQ(q->add_people_number, 6);
    EXPECT_EQ(q->add_seats_number, 8);
    EXPECT_EQ(q->_people_colonize, 9);
    EXPECT_EQ(q->_reward_index, 2);
    EXPECT_EQ(manager()->autoRescueCount, 11);
    EXPECT_EQ(manager()->getCurrentPlanet(), q);
    EXPECT_EQ(manager()->landingPlanet, 1002);
    EXPECT_EQ(PlanetData::multipleFinishTime, 123456u);
    // The draw is rebuilt on loading from the planets that are colonised, here only 1002 with its
    // weight of 20.
    EXPECT_EQ(manager()->getRefugeeFilter().total(), 20);
}

TEST_F(EconomyTest, LoadingCapsRefugeesTakesTheTablesNeedAndAddsNewPlanets) {
    // Must be written before the first planet() call, which loads it. Planet 1003 has no record,
    // 9999 is not in the table, and the last two entries have no id to go by and are skipped.
    writeSave(R"({"landingPlanet": 4444, "planets": [
        {"id": 1000, "skinId": 1000},
        {"id": 1001, "skinId": 1001, "refugee": 25, "colonize": {"have": 4, "need": 3, "completed": 1},
         "goldDeviation": 1, "people": "12"},
        {"id": 1002, "skinId": 1002, "colonize": {"have": 12, "need": 50, "completed": 0}},
        {"id": 9999, "people": 5}, {"people": 6}, 7]})");
    EXPECT_EQ(planet(1001)->refugee, 10);
    EXPECT_TRUE(planet(1001)->isColonized());  // completed in the save: have follows the table's need
    EXPECT_EQ(planet(1001)->colonize.have, 5);
    EXPECT_EQ(planet(1001)->people, 0);                  // a text is not an integer
    EXPECT_DOUBLE_EQ(planet(1001)->goldDeviation, 0.0);  // an integer literal is not a real
    EXPECT_TRUE(planet(1002)->isColonized());            // 12 delivered, the table needs 10
    EXPECT_EQ(planet(1002)->colonize.have, 10);
    EXPECT_EQ(manager()->getCurrentPlanet()->id, 1000);  // the saved planet is gone
    EXPECT_FALSE(planet(1003)->isFoundInSave());
    PlanetManageData::destroyInstance();
    EXPECT_TRUE(planet(1003)->isFoundInSave());  // the new planet was saved at once
}

TEST_F(EconomyTest, DuplicateSkinsTakeTheSmallestUnusedIds) {
    // Three planets claim skin 1003 while 1001 and 1002 are free. In id order they end with 1001,
    // 1002 and 1003; if the first claimant kept its skin, the result would be 1003, 1001, 1002.
    writeSave(R"({"planets": [
        {"id": 1000, "skinId": 1000}, {"id": 1001, "skinId": 1003},
        {"id": 1002, "skinId": 1003}, {"id": 1003, "skinId": 1003}]})");
    EXPECT_EQ(planet(1001)->skinId, 1001);
    EXPECT_EQ(planet(1002)->skinId, 1002);
    EXPECT_EQ(planet(1003)->skinId, 1003);
    EXPECT_EQ(planet(1002)->getSkinInfo()->id, 1002);
}

TEST_F(EconomyTest, FreshSkinsAreAPermutationOfTheColonisablePlanets) {
    writeManyPlanets(30);
    std::vector<int32_t> skins;
    for (const auto& [id, p] : manager()->getPlanets())
        skins.push_back(p->skinId);
    std::vector<int32_t> sorted = skins;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int32_t> ids;
    PlanetPool::getInstance()->getAllUnitId(ids);
    // The table ids are compared as they come, so getAllUnitId has to give them in ascending
    // order.
    EXPECT_EQ(sorted, ids);
    EXPECT_EQ(planet(1000)->skinId, 1000);
    int moved = 0;
    for (const auto& [id, p] : manager()->getPlanets())
        moved += p->skinId != id;
    // The bound is loose because a random order may leave some planets with their own skin; it
    // only rules out that the skins were hardly mixed.
    EXPECT_GT(moved, 10);
}

TEST_F(EconomyTest, ChoosingPlanets) {
    PlanetManageData* m = manager();
    m->updateLandingPlanet(3);
    EXPECT_EQ(m->getCurrentPlanet()->id, 1003);
    EXPECT_EQ(m->landingPlanet, 1003);
    m->updateLandingPlanet(9);  // out of range: nothing
    EXPECT_EQ(m->landingPlanet, 1003);
    // Remembers 1003 as the place to return to. The later landToLaunch calls change the landing
    // planet, but backToLastLaunch still leads to 1003.
    m->refreahLastLaunch();
    m->landToLaunch();  // nothing colonised below: the home planet
    EXPECT_EQ(m->landingPlanet, 1000);
    colonise(planet(1001));
    m->updateLandingPlanet(3);
    m->landToLaunch();
    // Planet 1002 lies nearer but is not colonised, so the search downwards passes over it and
    // stops at 1001.
    EXPECT_EQ(m->landingPlanet, 1001);
    m->backToLastLaunch();
    EXPECT_EQ(m->landingPlanet, 1003);
    EXPECT_EQ(m->getMaxPlanetID(), 1);
}

TEST_F(EconomyTest, PeopleViewsSeeEveryPlanetButHome) {
    planet(1000)->people = 100;
    planet(1001)->people = 7;
    planet(1003)->people = 5;
    // These pointers only serve as keys for registering and removing callbacks. They point at no
    // object and must not be followed.
    auto* a = reinterpret_cast<e2d::Node*>(0x10);
    auto* b = reinterpret_cast<e2d::Node*>(0x20);
    int64_t seenA = -1, seenB = -1;
    manager()->insertPeopleCallback(a, [&](int64_t v) { seenA = v; });
    // This callback removes itself while it is being called, so the refresh has to cope with its
    // list changing under it. The second refresh then must not reach it.
    manager()->insertPeopleCallback(b, [&](int64_t v) {
        seenB = v;
        manager()->removePeopleCallback(b);
    });
    manager()->refreashPeopleView();
    EXPECT_EQ(seenA, 12);
    EXPECT_EQ(seenB, 12);
    seenB = -1;
    // Drops the calls recorded so far, so that the list checked below holds just the upload of the
    // second refresh, with 7 + 5 = 12 people.
    host->forget();
    manager()->refreashPeopleView();
    EXPECT_EQ(seenB, -1);
    EXPECT_EQ(host->calls(),
              std::vector<std::string>{"uploadScore(12," + PlanetManageData::getPeopleBoardId() + ")"});
    EXPECT_EQ(PlanetManageData::getPeopleBoardId().size(), 18u);
    // The callback refers to a local variable, so it must be removed before the test ends.
    manager()->removePeopleCallback(a);
}

// ---- The catch-up of a long absence against a draw-by-draw replay of every missed interval.

struct RefugeeState {
    // One entry per planet in the order of the manager's map, so the same position means the same
    // planet in both runs.
    std::vector<int64_t> refugee, people, offline;
    int32_t autoRescueCount;
    uint32_t refugeeLastTime;
    // Compares member by member, so a member added later takes part in the comparison without
    // further work.
    bool operator==(const RefugeeState&) const = default;
};

// Builds the same world twice so that two ways of catching up can be compared. What both ways must
// share is the table, the random seed, the clock and the starting refugees.
class RefugeeReplayTest : public EconomyTest {
  protected:
    // A world of `colonies` colonies out of 70 planets, some holding refugees already.
    void build(int colonies, int64_t autoRescueSeconds) {
        resetAll();
        removeSaves();
        writeManyPlanets(70);
        // Fixes the random numbers used while the planets are created, so that two builds with the
        // same arguments start out equal.
        e2d::Random::seed(99);
        for (int i = 0; i < colonies; ++i)
            colonise(planet(2001 + i));
        // Every third colony starts with 0 to 10 refugees. Number 21 gets 21 % 11 = 10 and is full
        // from the start, which covers the case where an arrival is turned away.
        for (int i = 0; i < colonies; i += 3)
            planet(2001 + i)->refugee = i % 11;
        // Set directly, because refreshAutoRescueTime would also move the waiting refugees just
        // placed. Zero leaves the manager without a rescue window.
        if (autoRescueSeconds > 0) manager()->autoRescueFinishTime = now() + autoRescueSeconds;
    }
    RefugeeState state() {
        RefugeeState s{{}, {}, {}, manager()->autoRescueCount, manager()->refugeeLastTime};
        for (const auto& [id, p] : manager()->getPlanets()) {
            s.refugee.push_back(p->refugee);
            s.people.push_back(p->people);
            s.offline.push_back(p->getOfflineRescue());
        }
        return s;
    }
    // Every interval with its own draw, as the per-second step would have done.
    void plainReplay(uint32_t end) {
        PlanetManageData* m = manager();
        // Worked out once, as no colony is added during an absence. With 12 colonies it is 183 -
        // 36 = 147 s.
        const int64_t interval = std::max(1, 183 - 3 * m->getColonizePlanets());
        int64_t last = m->refugeeLastTime;
        while (last + interval < end) {
            // Time moves on before the draw, so the interval is used up even when there is no
            // colony and the draw returns null.
            last += interval;
            PlanetData* p = m->getRefugeeFilter().randomUnit();
            if (!p) continue;
            // The end of the window is included: an interval ending exactly then is still rescued.
            if (last > m->autoRescueFinishTime) {
                p->refugee = std::min<int64_t>(p->refugee + 1, 10);
            } else {
                m->autoRescueCount += 1;
                p->people += 1;
                if (m->isOffline()) p->addOfflineRescue(1);
            }
        }
        m->refugeeLastTime = static_cast<uint32_t>(last);
    }
};

TEST_F(RefugeeReplayTest, CatchUpEqualsTheDrawByDrawReplay) {
    struct Case {
        int colonies;
        int64_t closed, autoRescue;
    };
    // The cases include one-second intervals with about 259000 draws, a rescue window that ends
    // during the absence, a single colony, no colony at all, and an absence that holds just one
    // interval of 63 s.
    const Case cases[] = {{61, 3 * 86400, 0}, {61, 2 * 86400, 20000}, {12, 30 * 86400, 28800},
                          {1, 86400, 0},      {0, 86400, 0},          {40, 100, 0}};
    for (const auto& c : cases) {
        build(c.colonies, c.autoRescue);
        advance(c.closed);
        // Must come after build, which sets its own seed and may use up random numbers. The replay
        // gets the same seed at the same point, so both should draw the same planets.
        e2d::Random::seed(1234);
        manager()->updateRefugeeNumber(now());
        RefugeeState fast = state();

        // Back to the starting time before the second build; otherwise its clock and
        // refugeeLastTime would begin later and the states could not be equal.
        e2d::Clock::setManual(kStart * 1000, 0);
        build(c.colonies, c.autoRescue);
        advance(c.closed);
        e2d::Random::seed(1234);
        plainReplay(now());
        EXPECT_EQ(fast, state()) << c.colonies << " colonies, " << c.closed << " s";
        e2d::Clock::setManual(kStart * 1000, 0);
    }
}

}  // namespace
