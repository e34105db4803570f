// A new player's first two minutes, played by the built-in player through the real command line from
// a fresh data folder: the tutorial from its first step to its last (the guided flight, the landing,
// the change of planet, the upgrade, the boarding), more flights, and the first planet colonised;
// then the save files it left behind.
#include <gtest/gtest.h>

#include "support/GameRun.h"
#include "support/ScratchDir.h"

namespace {

TEST(FlightEndToEnd, TheAutoplayerColonisesTheFirstPlanetFromAFreshStartAndTheSavesSayIt) {
    ScratchDir scratch;
    const std::string data = scratch.path() + "data/";
    ASSERT_EQ(gamerun::runGame({"--headless", "--no-fill", "--autoplay", "--seed", "9", "--now", "1700000000",
                                "--data-dir", data, "--seconds", "130"}),
              0);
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

}  // namespace
