/*
 * Checks how prizes are parsed from table text, chosen by the chest and the wheel, and applied to
 * the player's gold, diamonds, people, rockets and satellites. Everything runs on the small world
 * written during set-up, which starts with 3000 gold. Applying a prize changes only the state in
 * memory, while opening the chest or giving a wheel prize also saves. resetAll therefore serves
 * two purposes: it undoes unsaved changes between cases, and it plays the part of a restart to
 * show what was saved.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Data/RewardType.h"
#include "support/GameDataFixture.h"

namespace {

class RewardsTest : public GameDataFixture {
  protected:
    void SetUp() override {
        GameDataFixture::SetUp();
        writeSmallWorld();
    }
    // These helpers ask for the singleton on every call. A pointer kept across resetAll could
    // refer to data that has been replaced.
    UserPropertyData* user() { return UserPropertyData::getInstance(); }
    RocketData* rocket(int32_t id) { return RocketManageData::getInstance()->getRocketData(id); }
    SatelliteData* satellite(int32_t id) { return SatelliteManageData::getInstance()->getSatelliteData(id); }
};

// Items are separated by ";" and fields by "|". An item with too few or too many fields is dropped
// without affecting the others.
TEST(PrizeTextTest, ItemsNeedExactlyTheirFieldCount) {
    auto items = reward::parsePrizeText("1|0|100|10;7|0|5|1;1|50", 4);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], (std::vector<int32_t>{1, 0, 100, 10}));
    EXPECT_EQ(items[1], (std::vector<int32_t>{7, 0, 5, 1}));
    // Fields read with the C rule for a leading integer; empty items vanish.
    items = reward::parsePrizeText(";;5|1008x|2 pieces|x;", 4);
    ASSERT_EQ(items.size(), 1u);
    // "1008x" reads as 1008, "2 pieces" as 2, and "x" has no leading digits and becomes 0. Odd
    // text in a field does not drop the item; only the field count does.
    EXPECT_EQ(items[0], (std::vector<int32_t>{5, 1008, 2, 0}));
    EXPECT_EQ(reward::parsePrizeText("1|0|100;2|0|5|1", 3).size(), 1u);
    EXPECT_TRUE(reward::parsePrizeText("", 3).empty());
}

// Each case lists the full state expected afterwards, so a prize that also touched something else
// would fail. A whole rocket fills the collection to 10 whatever its amount, and five satellite
// pieces carry satellite 1 through two levels at once.
TEST_F(RewardsTest, PrizesApplyByTypeAndSkipCompleteCollections) {
    struct Case {
        int32_t type, id, amount;
        bool peopleAllowed;
        int64_t gold, diamond, people, rocketHave;
        int32_t satelliteLevel;
    };
    // Start: 3000 gold, 0 diamonds, planet 1000 current with 0 people, rocket 1008 at 0/10, satellite 1 level
    // 0.
    const Case cases[] = {
        {RewardGold, 0, 250, false, 3250, 0, 0, 0, 0},
        {RewardDiamond, 0, 4, false, 3000, 4, 0, 0, 0},
        {RewardPeople, 0, 6, true, 3000, 0, 6, 0, 0},
        {RewardPeople, 0, 6, false, 3000, 0, 0, 0, 0},  // daily and wheel people prizes do nothing
        {RewardRocket, 1008, 1, false, 3000, 0, 0, 10, 0},
        {RewardRocketPieces, 1008, 3, false, 3000, 0, 0, 3, 0},
        {RewardSatellite, 1, 1, false, 3000, 0, 0, 0, 1},
        {RewardSatellitePieces, 1, 5, false, 3000, 0, 0, 0, 2},
        {RewardRocketPieces, 4040, 3, false, 3000, 0, 0, 0, 0},  // unknown rocket
        {99, 0, 5, true, 3000, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Returns to the starting state. This works because apply does not save: the 250 gold of
        // the first case must not reach the second.
        resetAll();
        reward::apply(c.type, c.id, c.amount, c.peopleAllowed);
        EXPECT_EQ(user()->getGold(), c.gold) << c.type;
        EXPECT_EQ(user()->getDiamond(), c.diamond) << c.type;
        EXPECT_EQ(PlanetManageData::getInstance()->getCurrentPlanet()->people, c.people) << c.type;
        EXPECT_EQ(rocket(1008)->getCollector().have, c.rocketHave) << c.type;
        EXPECT_EQ(satellite(1)->getLevel(), c.satelliteLevel) << c.type;
    }
    // Complete collections take nothing more and are not eligible.
    resetAll();
    reward::apply(RewardRocket, 1008, 1, false);
    // The flag is static and was touched by the first rocket, so it is cleared by hand. If it
    // stays false, the second rocket was really skipped.
    RocketData::haveNew = false;
    EXPECT_FALSE(reward::isEligible(RewardRocket, 1008, false));
    EXPECT_FALSE(reward::isEligible(RewardRocketPieces, 1008, false));
    reward::apply(RewardRocket, 1008, 1, false);
    EXPECT_FALSE(RocketData::haveNew);
    EXPECT_TRUE(reward::isEligible(RewardSatellitePieces, 2, false));
    reward::apply(RewardSatellite, 2, 1, false);  // its only level
    EXPECT_FALSE(reward::isEligible(RewardSatellitePieces, 2, false));
    EXPECT_FALSE(reward::isEligible(RewardSatellite, 2, false));
    EXPECT_FALSE(reward::isEligible(RewardSatellitePieces, 777, false));
    EXPECT_TRUE(reward::isEligible(RewardPeople, 0, true));
    EXPECT_FALSE(reward::isEligible(RewardPeople, 0, false));
}

// Rows 1, 2, 3 and 6 can pay, and each opening uses three different ones. Row 3 holds two prizes
// but adds only one to the list, so three rows always give three rewards.
TEST_F(RewardsTest, ChestPaysThreeRowsOnceEachAndSaves) {
    writeTable("ChestInfo", R"([
        {"id": 1, "weight": 10, "prize": "1|0|100|1"},
        {"id": 2, "weight": 10, "prize": "7|0|1|1"},
        {"id": 3, "weight": 10, "prize": "1|0|1000|1;7|0|10|1"},
        {"id": 4, "weight": 10, "prize": "5|1007|3|1"},
        {"id": 5, "weight": 0, "prize": "1|0|5|1"},
        {"id": 6, "weight": 10, "prize": "2|0|7|5"}
    ])");
    auto* chest = ChestPool::getInstance();
    for (int round = 0; round < 40; ++round) {
        int64_t goldBefore = user()->getGold();
        int64_t diamondBefore = user()->getDiamond();
        chest->setChestReward();
        ASSERT_EQ(chest->getRewards().size(), 3u);
        const auto& used = chest->getUsedRows();
        EXPECT_EQ(std::set<int32_t>(used.begin(), used.end()).size(), 3u);
        for (int32_t id : used) {
            EXPECT_NE(id, 4);  // rocket 1007 needs no pieces: complete from the start
            EXPECT_NE(id, 5);  // weight 0
        }
        // Sums the listed rewards and compares them with what the player gained, so nothing may be
        // paid without being listed, or listed without being paid.
        int64_t gold = 0, diamond = 0;
        for (const auto& p : chest->getRewards()) {
            if (p.type == RewardGold) gold += p.amount;
            if (p.type == RewardDiamond) diamond += p.amount;
        }
        EXPECT_EQ(user()->getGold() - goldBefore, gold);
        EXPECT_EQ(user()->getDiamond() - diamondBefore, diamond);
    }
    EXPECT_EQ(user()->getChestLastTime(), static_cast<int32_t>(now()));
    const int64_t gold = user()->getGold();
    const int64_t people = PlanetManageData::getInstance()->getCurrentPlanet()->people;
    // Reloads from storage. Equal gold and people afterwards show that opening the chest saved
    // both the user and the planet data.
    resetAll();
    EXPECT_EQ(user()->getGold(), gold);
    EXPECT_EQ(PlanetManageData::getInstance()->getCurrentPlanet()->people, people);
}

// Rocket 1007 is complete from the start, which leaves one usable row and no repeats allowed. The
// chest has to settle for a single reward, 3000 + 100 gold.
TEST_F(RewardsTest, ChestThatCannotPayThreeStopsInsteadOfSpinning) {
    writeTable("ChestInfo", R"([
        {"id": 1, "weight": 10, "prize": "1|0|100|1"},
        {"id": 2, "weight": 10, "prize": "5|1007|3|1"}
    ])");
    ChestPool::getInstance()->setChestReward();
    ASSERT_EQ(ChestPool::getInstance()->getRewards().size(), 1u);
    EXPECT_EQ(user()->getGold(), 3100);
}

// Row 2 is excluded because its rocket is complete and the wheel gives no people. In row 1 the
// people prize is passed over in the same way, despite the 1000 in its last field, leaving the
// gold. Eight rewards from two remaining rows also mean that rows repeat.
TEST_F(RewardsTest, WheelExcludesRowsWithNothingLeftAndMayRepeatRows) {
    writeTable("TurntableInfo", R"([
        {"id": 1, "weight": 10, "prize": "1|0|100|1;2|0|50|1000"},
        {"id": 2, "weight": 1000, "prize": "5|1007|3|1;2|0|9|5"},
        {"id": 3, "weight": 10, "prize": "6|1|2|1"}
    ])");
    auto* wheel = TurntablePool::getInstance();
    wheel->setTurntableReward();
    ASSERT_EQ(wheel->getRewards().size(), 8u);
    EXPECT_EQ(wheel->getExcludedRows(), (std::vector<int32_t>{2}));
    for (const auto& p : wheel->getRewards()) {
        EXPECT_NE(p.type, RewardPeople);
        EXPECT_TRUE(p.type == RewardGold || p.type == RewardSatellitePieces) << p.type;
    }
    // Giving a wheel prize saves: it survives a restart.
    TurntableRewardUnit{RewardSatellitePieces, 1, 2, 1}.upDate();
    TurntableRewardUnit{RewardGold, 0, 40, 1}.upDate();
    resetAll();
    EXPECT_EQ(satellite(1)->getLevel(), 1);
    // 3000 + 40: filling the wheel pays nothing by itself, only upDate on a reward does.
    EXPECT_EQ(user()->getGold(), 3040);
}

// Rocket 1008 starts at 0 of 10, so row 2 could pay until the whole rocket is given here.
TEST_F(RewardsTest, WheelExcludedRowsStayExcludedForThePoolsLife) {
    writeTable("TurntableInfo", R"([
        {"id": 1, "weight": 10, "prize": "1|0|100|1"},
        {"id": 2, "weight": 10, "prize": "5|1008|3|1"}
    ])");
    reward::apply(RewardRocket, 1008, 1, false);  // row 2 has nothing left to give
    auto* wheel = TurntablePool::getInstance();
    wheel->setTurntableReward();
    EXPECT_EQ(wheel->getExcludedRows(), (std::vector<int32_t>{2}));
    wheel->setTurntableReward();
    EXPECT_EQ(wheel->getExcludedRows(), (std::vector<int32_t>{2}));  // listed once, never reconsidered
}

// Six items are written, but "1|0" has only two fields and is dropped. Of the other five, the
// people prize and the already complete rocket 1007 change nothing, while five pieces are enough
// to complete satellite 2.
TEST_F(RewardsTest, DailyRowsGiveEveryPrizeExceptPeople) {
    writeTable("DailyRewardInfo", R"([{"id": 1, "prize": "1|0|500;7|0|2;2|0|9;3|1007|1;6|2|5;1|0"}])");
    const DailyRewardInfo* day = DailyRewardPool::getInstance()->findUnit(1);
    ASSERT_EQ(day->prizes.size(), 5u);
    for (const auto& p : day->prizes)
        p.upDate();
    EXPECT_EQ(user()->getGold(), 3500);
    EXPECT_EQ(user()->getDiamond(), 2);
    EXPECT_EQ(PlanetManageData::getInstance()->getCurrentPlanet()->people, 0);
    EXPECT_TRUE(satellite(2)->isCollectedMax());
}

TEST_F(RewardsTest, CoinShopRows) {
    writeTable("CoinShopInfo", R"([
        {"id": 2, "icon": "big", "number": 50000, "priceType": 1, "priceNumber": 40},
        {"id": 1, "icon": "small", "number": 5000, "priceType": 1, "priceNumber": 5},
        {"id": 3, "icon": "nonumber", "priceType": 1}
    ])");
    auto* shop = CoinShopPool::getInstance();
    // Row 3 has neither number nor priceNumber and is left out. The others are ordered by id, so
    // index 0 is the small pack although it comes second in the file.
    ASSERT_EQ(shop->size(), 2u);
    EXPECT_EQ(shop->findUnitByIndex(0)->getIconPath(), "ui/coinshop/small.png");
    EXPECT_EQ(shop->findUnitByIndex(1)->priceNumber, 40);
}

TEST_F(RewardsTest, StarRewardsApplyToTheCurrentPlanetAndDescribeThemselves) {
    // Only some texts are written. Where one is missing, the description falls back to the text's
    // key, as in "reward/goldPro" below.
    writeText("reward/goldNumber", "+%d% gold an hour");
    writeText("reward/rocket", "Rocket %d%!");
    writeText("reward/rocketpieces", "%d% pieces of %name%");
    writeText("rocket/name/video", "Falcon");
    // Moves the current planet from 1000 to 1001, so the bonuses checked below must land on the
    // new planet.
    PlanetManageData::getInstance()->updateLandingPlanet(1);
    PlanetData* planet = PlanetManageData::getInstance()->getCurrentPlanet();
    ASSERT_EQ(planet->id, 1001);

    struct Case {
        StarReward reward;
        std::string text;
    };
    const Case cases[] = {
        {{StarReward::GoldPerHour, 0, 30}, "+30 gold an hour"},
        {{StarReward::GoldPercent, 0, 5}, "reward/goldPro"},
        {{StarReward::PeoplePerHour, 0, 2}, "reward/peopleNumber"},
        {{StarReward::Seats, 0, 3}, "reward/seatsNumber"},
        {{StarReward::Gold, 0, 100}, "reward/gold"},
        {{StarReward::People, 0, 7}, "reward/people"},
        {{StarReward::Diamond, 0, 2}, "reward/diamond"},
        {{StarReward::RocketPieces, 1008, 4}, "4 pieces of Falcon"},
        {{StarReward::SatellitePieces, 1, 2}, "reward/satellitepieces"},
        {{StarReward::WholeSatellite, 2, 0}, "reward/satellite"},
        {{42, 0, 1}, ""},
    };
    // There is no resetAll here, so the rewards add up in one state, which is checked once after
    // the loop. The unknown type 42 gives an empty text and changes nothing.
    for (const auto& c : cases) {
        EXPECT_EQ(c.reward.getStr(), c.text) << c.reward.itemType;
        c.reward.obtainReward();
    }
    EXPECT_EQ(planet->add_gold_number, 30);
    EXPECT_EQ(planet->add_gold_pro, 5);
    EXPECT_EQ(planet->add_people_number, 2);
    EXPECT_EQ(planet->add_seats_number, 3);
    EXPECT_EQ(planet->people, 7);
    EXPECT_EQ(user()->getGold(), 3100);
    EXPECT_EQ(user()->getDiamond(), 2);
    EXPECT_EQ(rocket(1008)->getCollector().have, 4);
    EXPECT_EQ(satellite(1)->getLevel(), 1);
    EXPECT_TRUE(satellite(2)->isCollectedMax());

    // A whole rocket that is already complete changes nothing, but the text still names it.
    const StarReward whole{StarReward::WholeRocket, 1008, 0};
    // Fills rocket 1008 from the 4 pieces gained above to its full 10. The second call must
    // neither raise the flag again nor push the count past 10.
    whole.obtainReward();
    EXPECT_TRUE(rocket(1008)->isCollected());
    RocketData::haveNew = false;
    whole.obtainReward();
    EXPECT_FALSE(RocketData::haveNew);
    EXPECT_EQ(rocket(1008)->getCollector().have, 10);
    // For a whole rocket the name takes the place of %d%, whereas the pieces text puts the amount
    // there and the name in %name%.
    EXPECT_EQ(whole.getStr(), "Rocket Falcon!");
}

}  // namespace
