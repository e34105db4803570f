// A new player's first two minutes, played by the built-in player through the real command line from
// a fresh data folder: the tutorial from its first step to its last (the guided flight, the landing,
// the change of planet, the upgrade, the boarding), more flights, and the first planet colonised;
// then the save files it left behind, and a log without a warning. And a player who closes the game
// while the guided window waits for the tap.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "engine/base/Log.h"
#include "support/GameRun.h"
#include "support/ScratchDir.h"

namespace {

// The warning and error lines logged while it lives.
class LogProblems {
  public:
    LogProblems() {
        _previous = e2d::Log::setSink([this](e2d::LogLevel level, const std::string& line) {
            if (level >= e2d::LogLevel::Warning) _lines += line + "\n";
        });
    }
    ~LogProblems() { e2d::Log::setSink(_previous); }
    const std::string& lines() const { return _lines; }

  private:
    e2d::Log::Sink _previous;
    std::string _lines;
};

TEST(FlightEndToEnd, TheAutoplayerColonisesTheFirstPlanetFromAFreshStartAndTheSavesSayIt) {
    ScratchDir scratch;
    const std::string data = scratch.path() + "data/";
    LogProblems problems;
    ASSERT_EQ(gamerun::runGame({"--headless", "--no-fill", "--autoplay", "--seed", "9", "--now", "1700000000",
                                "--data-dir", data, "--seconds", "130"}),
              0);
    EXPECT_EQ(problems.lines(), "") << "normal play logs no warning and no error";
    rapidjson::Document user, manage, flying;
    gamerun::readSave(data, "UserProperty", user);
    gamerun::readSave(data, "PlanetManage", manage);
    gamerun::readSave(data, "Flying", flying);

    const rapidjson::Value* first = gamerun::savedPlanet(manage, 1001);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ((*first)["colonize"]["completed"].GetInt(), 1) << "the first planet is colonised";
    EXPECT_GE((*first)["colonize"]["have"].GetInt64(), (*first)["colonize"]["need"].GetInt64());
    ASSERT_TRUE(user.HasMember("guide"));
    EXPECT_EQ(user["guide"].GetInt(), 8) << "the tutorial has run to its end";
    ASSERT_TRUE(flying.HasMember("bestRecord"));
    EXPECT_GT(flying["bestRecord"].GetInt64(), 3000) << "the first planet lies beyond 3000";
    // Something was bought on the way: an upgrade or a launcher.
    const rapidjson::Value* home = gamerun::savedPlanet(manage, 1000);
    ASSERT_NE(home, nullptr);
    const bool bought = (*home)["rocketUpgradeId"].GetInt() != 1001 || (*first)["rocketBought"].GetInt() == 1;
    EXPECT_TRUE(bought);
}

TEST(FlightEndToEnd, TheGameClosesCleanlyWhileTheGuidedWindowWaitsForItsTap) {
    // A tap launches once the panel is up; the guided window stops the world at about 12 s and waits.
    ScratchDir scratch;
    const std::string data = scratch.path() + "data/";
    const std::string input = scratch.path() + "taps.txt";
    std::ofstream(input) << "5 tap 360 580\n";
    LogProblems problems;
    EXPECT_EQ(gamerun::runGame({"--headless", "--no-fill", "--seed", "3", "--now", "1700000000", "--data-dir",
                                data, "--input", input, "--seconds", "15"}),
              0);
    EXPECT_EQ(problems.lines(), "");
    rapidjson::Document user;
    gamerun::readSave(data, "UserProperty", user);
    ASSERT_TRUE(user.HasMember("guide"));
    EXPECT_EQ(user["guide"].GetInt(), 2) << "the run ended in the guided flight";
}

TEST(FlightEndToEnd, TheAutoplayerClosesTheRescueOfferAfterACrashAndFliesAgain) {
    // Twenty-five aboard at home and every window left to run out: each flight ends in a crash that
    // loses enough people for the rescue offer, which sits over the crash panel until it is closed.
    ScratchDir scratch;
    const std::string data = scratch.path() + "data/";
    ASSERT_TRUE(
        gamerun::writeSave(data, "PlanetManage", R"({"landingPlanet": 1000, "refugeeLastTime": 1700000000,
        "planets": [{"id": 1000, "rocketBought": 1, "peopleRocket": 25, "add_seats_number": 20,
                     "colonize": {"have": 0, "need": 0, "completed": 1}},
                    {"id": 1001, "people": 40, "goldProduction": 60, "productionTime": 1700000000,
                     "people_productionTime": 1700000000, "colonize": {"have": 8, "need": 8, "completed": 1},
                     "_people_colonize": 8, "_reward_index": 1}]})"));
    ASSERT_TRUE(gamerun::writeSave(data, "UserProperty",
                                   R"({"gold": 100000, "guide": 8, "last_launch_day": 19675,
                                       "signDayLast": 19675, "signDayPassed": 1})"));
    std::string tally;
    e2d::Log::Sink previous = e2d::Log::setSink([&](e2d::LogLevel, const std::string& line) {
        if (line.rfind("autoplay: ", 0) == 0) tally = line;
    });
    const int status =
        gamerun::runGame({"--headless", "--no-fill", "--autoplay", "--autoplay-mix", "0:0.01:1", "--seed",
                          "7", "--now", "1700000000", "--data-dir", data, "--seconds", "70"});
    e2d::Log::setSink(previous);
    ASSERT_EQ(status, 0);
    int launches = 0, crashes = 0, pages = 0;
    ASSERT_EQ(std::sscanf(tally.c_str(), "autoplay: %d launches, %*d windows, %*d landings, %d crashes",
                          &launches, &crashes),
              2)
        << tally;
    const size_t closed = tally.find(" pages closed");
    ASSERT_NE(closed, std::string::npos) << tally;
    pages = std::atoi(tally.c_str() + tally.rfind(", ", closed) + 2);
    EXPECT_GE(crashes, 1) << tally;
    EXPECT_GE(pages, 1) << "the rescue offer was closed: " << tally;
    EXPECT_GE(launches, 2) << "and the player flew again: " << tally;
}

}  // namespace
