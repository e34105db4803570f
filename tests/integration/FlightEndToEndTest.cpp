// A new player's first two minutes, played by the built-in player through the real command line from
// a fresh data folder: the tutorial from its first step to its last (the guided flight, the landing,
// the change of planet, the upgrade, the boarding), more flights, and the first planet colonised;
// then the save files it left behind, and a log without a warning. And a player who closes the game
// while the guided window waits for the tap.
#include <gtest/gtest.h>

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

}  // namespace
