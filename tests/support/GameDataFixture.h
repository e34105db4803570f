#pragma once
// A throw-away resource root and writable folder for tests of the tables and the economy, with every
// table and saved-state singleton dropped before and after each test, a frozen clock and a fixed seed.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "Data/ChestInfo.h"
#include "Data/CoinShopInfo.h"
#include "Data/DailyRewardInfo.h"
#include "Data/PlanetInfo.h"
#include "Data/RocketBodyInfo.h"
#include "Data/RocketHeadInfo.h"
#include "Data/RocketObjectInfo.h"
#include "Data/RocketUpgradeInfo.h"
#include "Data/SatelliteInfo.h"
#include "Data/TurntableInfo.h"
#include "State/PlanetManageData.h"
#include "State/RocketManageData.h"
#include "State/SatelliteManageData.h"
#include "State/UserPropertyData.h"
#include "Storage/DataCoder.h"
#include "Storage/GameIOTools.h"
#include "Text/TextController.h"
#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"
#include "support/RecordingHost.h"

class GameDataFixture : public ::testing::Test {
  protected:
    static constexpr int64_t kStart = 1700000000;  // wall seconds at the start of every test

    void SetUp() override {
        char pattern[] = "/tmp/orvane-data-XXXXXX";
        root = std::string(mkdtemp(pattern)) + "/";
        fu = e2d::FileUtils::getInstance();
        savedRoot = fu->getResourceRoot();
        savedPaths = fu->getSearchPaths();
        fu->createDirectory(root + "res");
        fu->setResourceRoot(root + "res");
        fu->setSearchPaths({});
        fu->setWritablePath(root + "w");
        host = RecordingHost::install();
        resetAll();
        e2d::Clock::setManual(kStart * 1000, 0);
        e2d::Random::seed(7);
    }

    void TearDown() override {
        resetAll();
        HostServices::clear();
        e2d::Clock::setReal();
        fu->removeDirectory(root);
        fu->setResourceRoot(savedRoot);
        fu->setSearchPaths(savedPaths);
        fu->setWritablePath("");
    }

    static void resetAll() {
        PlanetManageData::destroyInstance();
        RocketManageData::destroyInstance();
        SatelliteManageData::destroyInstance();
        UserPropertyData::destroyInstance();
        // The file helpers fix their data root when created: rebuild them on this test's folder.
        GameIOTools::destoryInstance();
        DataCoder::destroyInstance();
        TextController::destoryInstance();
        resetPools();
    }

    static void resetPools() {
        PlanetPool::destroyInstance();
        RocketHeadPool::destroyInstance();
        RocketBodyPool::destroyInstance();
        RocketObjectPool::destroyInstance();
        RocketUpgradePool::destroyInstance();
        SatellitePool::destroyInstance();
        ChestPool::destroyInstance();
        TurntablePool::destroyInstance();
        DailyRewardPool::destroyInstance();
        CoinShopPool::destroyInstance();
    }

    // Writes a packaged resource (relative to the resource root).
    void writeResource(const std::string& relative, const std::string& text) {
        std::string full = root + "res/" + relative;
        fu->createDirectory(e2d::pathDirectory(full));
        ASSERT_TRUE(fu->writeStringToFile(text, full));
        fu->purgeCachedEntries();
    }

    // Writes table `name` with the given rows (a JSON array text) as a packaged ".json".
    void writeTable(const std::string& name, const std::string& rows) {
        writeResource("Data/Static/Pool/" + name + ".json", "{\"" + name + "\":" + rows + "}");
    }

    // A text of the text source: a header, a zero byte, the text and a zero byte.
    void writeText(const std::string& id, const std::string& text) {
        writeResource("Text/eng/" + id, std::string("hdr") + '\0' + text + '\0');
    }

    // A small consistent world: the home planet 1000 and three colonisable planets, two rockets (1007
    // with three stages, 1008 with one), a three-level upgrade chain and two satellites.
    void writeSmallWorld() {
        writeTable("PlanetInfo", R"([
            {"id": 1000, "key": "home", "type": 0, "location": 0, "rocketPrice": 0, "upgradeBegin": 1001,
             "tapReward": [0, 10, 20, 40, 80], "starNumber": [0, 0, 0]},
            {"id": 1001, "key": "p1", "type": 1, "location": 1000, "peopleNeeded": 5, "peopleWeight": 10,
             "hourGold": 360, "starNumber": [5, 10, 20], "tapReward": [0, 1, 2, 3, 4],
             "starReward": [{"itemType": 5, "itemID": 0, "itemNumber": 100},
                            {"itemType": 11, "itemID": 0, "itemNumber": 3},
                            {"itemType": 9, "itemID": 1008, "itemNumber": 2}]},
            {"id": 1002, "key": "p2", "type": 1, "location": 2500, "peopleNeeded": 10, "peopleWeight": 20,
             "hourGold": 720, "starNumber": [10, 20, 40], "tapReward": [0, 1, 2, 3, 4],
             "starReward": [{"itemType": 1, "itemID": 0, "itemNumber": 50},
                            {"itemType": 4, "itemID": 0, "itemNumber": 2},
                            {"itemType": 10, "itemID": 1, "itemNumber": 2}]},
            {"id": 1003, "key": "p3", "type": 1, "location": 5000, "peopleNeeded": 20, "peopleWeight": 30,
             "hourGold": 1440, "starNumber": [20, 40, 80], "tapReward": [0, 1, 2, 3, 4],
             "starReward": [{"itemType": 2, "itemID": 0, "itemNumber": 10},
                            {"itemType": 3, "itemID": 0, "itemNumber": 2},
                            {"itemType": 7, "itemID": 1008, "itemNumber": 0}]}
        ])");
        writeTable("RocketObjectInfo", R"([
            {"id": 1, "frameMain": "rocket/head.png", "heightMain": 80, "b2BodyName": "head"},
            {"id": 2, "frameMain": "rocket/stage.png", "heightMain": 120, "b2BodyName": "stage"}
        ])");
        writeTable("RocketBodyInfo", R"([
            {"id": 11, "objectInfo": 2, "pushPower": 5.0, "pushTime": 2.4, "seats": 2},
            {"id": 12, "objectInfo": 2, "pushPower": 5.0, "pushTime": 2.4, "seats": 3},
            {"id": 13, "objectInfo": 2, "pushPower": 5.0, "pushTime": 2.4, "seats": 5}
        ])");
        writeTable("RocketHeadInfo", R"([
            {"id": 1007, "key": "basic", "type": 0, "objectInfo": 1, "defaultSize": 1, "pieceNumber": 0,
             "pieceWeight": 1, "seats": 4, "bodyLists": [11, 12, 13]},
            {"id": 1008, "key": "video", "type": 1, "objectInfo": 1, "defaultSize": 1, "pieceNumber": 10,
             "pieceWeight": 1, "seats": 6, "bodyLists": [13]}
        ])");
        writeTable("RocketUpgradeInfo", R"([
            {"id": 1001, "level": 1, "next": 1002, "price": 500, "bodys": 1},
            {"id": 1002, "level": 2, "next": 1003, "price": 900, "bodys": 2},
            {"id": 1003, "level": 3, "next": -1, "price": 0, "bodys": 3}
        ])");
        writeTable("SatelliteInfo", R"([
            {"id": 1, "key": "s1", "type": 1, "pieceNumber": [2, 3, 4]},
            {"id": 2, "key": "s2", "type": 0, "pieceNumber": [5]}
        ])");
    }

    // Forgets every save file, as on a fresh install.
    void removeSaves() { fu->removeDirectory(fu->getWritablePath() + "Data/UserData"); }

    void advance(int64_t seconds) { e2d::Clock::advance(seconds * 1000); }
    static uint32_t now() { return static_cast<uint32_t>(e2d::Clock::wallSeconds()); }

    std::string root, savedRoot;
    std::vector<std::string> savedPaths;
    e2d::FileUtils* fu = nullptr;
    std::shared_ptr<RecordingHost> host;
};
