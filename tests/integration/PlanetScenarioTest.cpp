// The home planet played through the real command line: a prepared data folder, scripted touches in
// window pixels (y down; a half-size window, so the planet's centre is at 180, 320), then the save
// files the game left behind.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/GameRun.h"
#include "support/ScratchDir.h"

namespace {

class PlanetScenario : public ::testing::Test {
  protected:
    void SetUp() override { data = scratch.path() + "data/"; }

    // Planets 1001 (standing on it) and 1002 colonised with gold waiting; 1003 not found. Signed in
    // today, with little waiting: the planet list opens no welcome page.
    void preparePlayer(int guide) {
        ASSERT_TRUE(gamerun::writeSave(data, "UserProperty",
                                       R"({"gold": 5000, "guide": )" + std::to_string(guide) +
                                           R"(, "chest_last_time": 1700000000, "last_launch_day": 19675,
                                           "signDayLast": 19675, "signDayPassed": 1})"));
        auto colony = [](int id, int gold) {
            return R"({"id": )" + std::to_string(id) + R"(, "people": 12, "goldProduction": )" +
                   std::to_string(gold) +
                   R"(, "productionTime": 1700000000, "people_productionTime": 1700000000,
                      "colonize": {"have": 9, "need": 9, "completed": 1}, "_reward_index": 3})";
        };
        ASSERT_TRUE(gamerun::writeSave(data, "PlanetManage",
                                       R"({"landingPlanet": 1001, "planets": [)" + colony(1001, 20) + "," +
                                           colony(1002, 30) + R"(], "refugeeLastTime": 1700000000})"));
    }
    void script(const std::string& lines) { std::ofstream(scratch.path() + "input.txt") << lines; }
    void play(double seconds) {
        ASSERT_EQ(gamerun::runGame({"--headless", "--seed", "7", "--now", "1700000000", "--window", "360x640",
                                    "--data-dir", data, "--input", scratch.path() + "input.txt", "--seconds",
                                    std::to_string(seconds)}),
                  0);
        gamerun::readSave(data, "UserProperty", user);
        gamerun::readSave(data, "PlanetManage", manage);
    }
    int64_t planetInt(int id, const char* key) {
        const rapidjson::Value* p = gamerun::savedPlanet(manage, id);
        return p && p->HasMember(key) ? (*p)[key].GetInt64() : -1;
    }

    ScratchDir scratch;
    std::string data;
    rapidjson::Document user, manage;
};

}  // namespace

TEST_F(PlanetScenario, TapOnThePlanetCollectsItsGoldAndTheSaveHoldsIt) {
    preparePlayer(8);
    script("4.5 tap 180 320\n");
    play(5.5);
    EXPECT_EQ(user["gold"].GetInt64(), 5000 + 20);
    EXPECT_EQ(planetInt(1001, "goldProduction"), 0);
    EXPECT_EQ(planetInt(1002, "goldProduction"), 30);
}

TEST_F(PlanetScenario, DragPastTheThresholdTravelsToTheNextPlanet) {
    preparePlayer(4);
    // Down by 150 design units (75 window pixels, 0.3125 of a scroll) beside the planet, then a tap on
    // the planet that came in.
    script(
        "4.5 down 50 100\n4.55 move 50 125\n4.6 move 50 150\n4.65 move 50 175\n4.7 up 50 175\n"
        "7.5 tap 180 320\n");
    play(8.5);
    EXPECT_EQ(manage["landingPlanet"].GetInt(), 1002);
    EXPECT_EQ(planetInt(1002, "goldProduction"), 0);
    EXPECT_EQ(planetInt(1001, "goldProduction"), 20);
    EXPECT_EQ(user["gold"].GetInt64(), 5000 + 30);
    // The tutorial's drag is done (5), and the panel has moved on to pointing at the launch (6).
    EXPECT_EQ(user["guide"].GetInt(), 6);
}

TEST_F(PlanetScenario, ShortDragSpringsBack) {
    preparePlayer(4);
    // 60 design units: a quarter of a scroll, short of the threshold.
    script("4.5 down 50 100\n4.55 move 50 115\n4.6 move 50 130\n4.65 up 50 130\n7.5 tap 180 320\n");
    play(8.5);
    EXPECT_EQ(manage["landingPlanet"].GetInt(), 1001);
    EXPECT_EQ(planetInt(1001, "goldProduction"), 0);
    EXPECT_EQ(planetInt(1002, "goldProduction"), 30);
    EXPECT_EQ(user["gold"].GetInt64(), 5000 + 20);
    EXPECT_EQ(user["guide"].GetInt(), 4);
}
