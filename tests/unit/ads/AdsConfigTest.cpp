// The ad configuration: extra arguments, building scenes, queues and instances from the tables, the
// version rule between packaged tables and server copies, and server copies that are refused.
#include <gtest/gtest.h>

#include <cstdint>

#include "Ads/AdsServerFiles.h"
#include "Ads/AdsTables.h"
#include "AdsFixture.h"
#include "Storage/DataCoder.h"
#include "Storage/JsonText.h"

namespace {

// Drives the ad controller through real table files: a test writes server copies, packaged tables
// or both, starts the library or reloads the controller, then reads the result back through the
// controller singleton. Both kinds of file have to be on disk before that start or reload, since
// that is when they are compared and one set is put in force. Packaged rows use unit 5 and queue 1
// while server rows use unit 8 and queue 4, so an instance number or queue number tells which set
// won. The log kept by the fixture shows why a server set was refused.
class AdsConfig : public AdsFixture {
  protected:
    // Server copies as the server order stores them.
    void writeServerCopies(int need, int version, int control, const std::string& scenes,
                           const std::string& queues, const std::string& units, const std::string& args) {
        auto* coder = DataCoder::getInstance();
        const std::string dir = coder->getUserDataPath();
        e2d::FileUtils::getInstance()->createDirectory(dir);
        // The order of the three numbers is the file's layout: needed version, table version,
        // control version. They are stored as raw 32-bit integers, so a full file holds 12 bytes.
        int32_t v[3] = {need, version, control};
        // A failed ASSERT leaves only this helper, not the test that called it, so the test would
        // go on with whatever files were written so far.
        ASSERT_TRUE(
            coder->writeDataToEncodeBinFile(dir + ads_files::kServerSetting, v, sizeof v, false, true));
        ASSERT_TRUE(coder->writeStringToFile(scenes, dir + ads_files::kServerScene));
        ASSERT_TRUE(coder->writeStringToFile(queues, dir + ads_files::kServerGroup));
        ASSERT_TRUE(coder->writeStringToFile(units, dir + ads_files::kServerUnits));
        // The arguments go through the encoding writer, unlike the three tables above, which are
        // written as plain text. Each call rewrites all five files, so a loop over cases does not
        // see leftovers from the case before.
        ASSERT_TRUE(coder->writeStringToEncodeFile(dir + ads_files::kServerArgs, args, false));
    }
    // Packaged side of the comparison: the fixture's default setting gives version 3 and control
    // version 7, the one scene points at queue 1, and unit 5 becomes instance 500. The setting
    // must come first because build() starts the library on what is then on disk.
    void buildPackaged() {
        writeSetting("where:packaged");
        build({sceneRow("Chest", 1)}, {queueRow(1, 1, 1, "5")}, {unitRow(5, "p5")});
    }
};

}  // namespace

// In the first case the later a:9 loses to a:1, and b keeps 2:3 whole. In the second, carriage
// returns and blank lines vanish, c: gives an empty value, :x gives an empty key, and plain is
// dropped for want of a colon.
TEST(AdsSettingArgs, FirstLineOfAKeyWinsAndOnlyTheFirstColonSplits) {
    struct Case {
        const char* text;
        std::map<std::string, std::string> expected;
    } cases[] = {
        {"a:1\nb:2:3\na:9", {{"a", "1"}, {"b", "2:3"}}},
        {"a:1\r\n\r\nc:\n:x\nplain", {{"a", "1"}, {"c", ""}, {"", "x"}}},
        {"no separator at all", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        AdsSetting setting;
        // An entry from before the call must be gone afterwards, even for empty text: refreshing
        // replaces the map and does not merge into it.
        setting.extraArgs["stale"] = "1";
        setting.refreshAdsSettingWithExtraArgsStr(c.text);
        EXPECT_EQ(setting.extraArgs, c.expected) << c.text;
    }
}

// An instance number is the unit's id times 100 plus a count of the queues that already use that
// unit. Rows are given out of order on purpose, as numbering follows the queue id and not the
// place in the table.
TEST_F(AdsConfig, InstancesPerQueueAndUnitWithOrdersThatRepeatSkipOrAreEmpty) {
    build({sceneRow("A", 1), sceneRow("B", 2), sceneRow("Empty", 3), sceneRow("None", 0)},
          {queueRow(2, 1, 2, "7|9|7"), queueRow(1, 1, 2, "9|404|8"), queueRow(3, 1, 1, "-")},
          {unitRow(7, "p7"), unitRow(8, "shared"), unitRow(9, "shared"), unitRow(6, "never listed")});
    auto* c = controller();
    // Queue 1 is walked first: unit 9 gets 900 there and 901 in queue 2; the unknown 404 is skipped.
    ASSERT_NE(c->getQueue(1), nullptr);
    std::vector<int> q1, q2;
    for (AdsUnit* u : c->getQueue(1)->getUnits())
        q1.push_back(u->getInstanceID());
    for (AdsUnit* u : c->getQueue(2)->getUnits())
        q2.push_back(u->getInstanceID());
    EXPECT_EQ(q1, (std::vector<int>{900, 800}));
    EXPECT_EQ(q2, (std::vector<int>{700, 901, 700}));
    // A unit repeated within one queue is the same object at both places, so 7|9|7 gives 700 twice
    // and not 700 and 701.
    EXPECT_EQ(c->getQueue(2)->getUnits()[0], c->getQueue(2)->getUnits()[2]);
    EXPECT_EQ(c->getAdsUnit(901)->getQueueID(), 2);
    EXPECT_EQ(c->getAdsUnit(900)->getQueueID(), 1);
    EXPECT_EQ(c->getQueue(3)->getUnitsCount(), 0);
    // Unit 6 has a valid row, but no order lists it, and only a listing in a queue creates an
    // instance.
    EXPECT_EQ(c->getAdsUnit(600), nullptr);
    // The four are 700, 800, 900 and 901; the second 700 in queue 2 adds nothing.
    EXPECT_EQ(c->getUnits().size(), 4u);
    // 800, 900 and 901 share one placement.
    auto [begin, end] = c->getPlacementUnits("shared");
    EXPECT_EQ(std::distance(begin, end), 3);
    // One unit per (platform, type) of the scenes' queues.
    const std::vector<AdsUnit*> init = c->getInitUnits();
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(init[0]->getPlatform(), 1);
    EXPECT_EQ(c->getAdsSceneQueueCount("A"), 1);
    EXPECT_EQ(c->getAdsSceneQueueCount("B"), 2);
    EXPECT_EQ(c->getAdsSceneQueueCount("Empty"), 0);
    EXPECT_EQ(c->getAdsSceneQueueCount("nowhere"), 0);
    // A queueID of 0 keeps the scene itself but leaves it without a queue, so callers have to
    // handle a null queue on a scene that exists.
    EXPECT_NE(c->getAdsScene("None"), nullptr);
    EXPECT_EQ(c->getAdsSceneQueue("None"), nullptr);
    EXPECT_EQ(c->getAdsSetting().controlVersion, 7);
    EXPECT_EQ(c->getAdsSetting().appID, "game");
}

// The order 3|1|2|4 meets types 2, 2, 1, 1. Unit 3 is the first of type 2 and unit 2 the first of
// type 1, and sorting by type then puts 200 ahead of 300.
TEST_F(AdsConfig, InitUnitsAreOnePerPlatformAndTypeOrderedAndSkipDisabledQueues) {
    build({sceneRow("A", 1), sceneRow("Off", 2)}, {queueRow(1, 1, 3, "3|1|2|4"), queueRow(2, 0, 1, "5")},
          {unitRow(1, "p1", "\"type\": 2"), unitRow(2, "p2"), unitRow(3, "p3", "\"type\": 2"),
           unitRow(4, "p4"), unitRow(5, "p5", "\"type\": 3")});
    std::vector<int> ids;
    for (AdsUnit* u : controller()->getInitUnits())
        ids.push_back(u->getInstanceID());
    // Type 1 before type 2; the first met of each; the disabled queue's type 3 is not initialised.
    EXPECT_EQ(ids, (std::vector<int>{200, 300}));
}

// Rows are matched by their id field, not by the JSON key, so x and y are one scene and the row
// named again updates queue 2. The queueID written as the text "2" is read as the number 2.
TEST_F(AdsConfig, ALaterSceneRowOfTheSameNameWinsAndDuplicateQueueRowsUpdate) {
    build(
        {"\"x\": {\"id\": \"S\", \"queueID\": 1}", "\"y\": {\"id\": \"S\", \"queueID\": \"2\"}"},
        {queueRow(2, 1, 1, "5"), "\"again\": {\"id\": 2, \"type\": 2, \"subQueue\": 0, \"order\": \"5|6\"}"},
        {unitRow(5, "p5"), unitRow(6, "p6")});
    auto* c = controller();
    EXPECT_EQ(c->getAdsScene("S")->queueID, 2);
    ASSERT_NE(c->getQueue(2), nullptr);
    EXPECT_EQ(c->getQueue(2)->getType(), 2);
    // A step of no units would never end: at least one.
    EXPECT_EQ(c->getQueue(2)->getSubQueue(), 1);
    EXPECT_EQ(c->getQueue(2)->getUnitsCount(), 2);
}

TEST_F(AdsConfig, ServerCopiesApplyOnlyWhenAtLeastAsNewAsThePackagedTables) {
    const std::string scenes = table({sceneRow("Chest", 4)});
    const std::string queues =
        "{\"4\": {\"id\": \"4\", \"type\": \"1\", \"subQueue\": \"1\", \"order\": \"8\"}}";
    const std::string units =
        "{\"8\": {\"id\": \"8\", \"name\": \"Srv\", \"platform\": \"1\", \"type\": \"1\", \"placementID\": "
        "\"s8\"}}";
    struct Case {
        int serverVersion;
        bool serverInForce;
    } cases[] = {{2, false}, {3, true}, {9, true}};
    // The packaged version is 3, so 2 loses, the equal 3 already wins, and 9 wins. The set
    // switches as a whole: arguments, versions, scenes and units must all come from the same side.
    for (const Case& k : cases) {
        writeServerCopies(1, k.serverVersion, 42, scenes, queues, units, "where:server\nextra:1");
        buildPackaged();
        auto* c = controller();
        const AdsSetting& s = c->getAdsSetting();
        EXPECT_EQ(s.isServerCopy, k.serverInForce) << k.serverVersion;
        EXPECT_EQ(c->getAdsSettingExtraArgs("where"), k.serverInForce ? "server" : "packaged");
        EXPECT_EQ(s.version, k.serverInForce ? k.serverVersion : 3);
        EXPECT_EQ(c->getAdsControlVersion(), k.serverInForce ? 42 : 7);
        EXPECT_EQ(c->getAdsScene("Chest")->queueID, k.serverInForce ? 4 : 1);
        EXPECT_EQ(c->getAdsUnit(800) != nullptr, k.serverInForce);
    }
}

TEST_F(AdsConfig, AShortVersionFileReadsItsMissingNumbersAsZero) {
    auto* coder = DataCoder::getInstance();
    int32_t v[2] = {1, 5};
    writeServerCopies(1, 5, 0, "{}", "{}", "{}", "");
    // Overwrites the 12-byte file with its first two numbers, 8 bytes. The control version then
    // reads as 0 and does not fall back to the packaged 7.
    ASSERT_TRUE(coder->writeDataToEncodeBinFile(coder->getUserDataPath() + ads_files::kServerSetting, v, 8,
                                                false, true));
    buildPackaged();
    EXPECT_TRUE(controller()->getAdsSetting().isServerCopy);
    EXPECT_EQ(controller()->getAdsSetting().version, 5);
    EXPECT_EQ(controller()->getAdsControlVersion(), 0);
}

// Version 5 beats the packaged 3 in every case, so only the content can cause the refusal. One bad
// table rejects the whole set, including its good tables and its arguments.
TEST_F(AdsConfig, BrokenServerCopiesAreRefusedWithOneLineAndThePackagedTablesStay) {
    const std::string goodScenes = table({sceneRow("Chest", 4)});
    const std::string goodQueues = "{\"4\": {\"id\": \"4\", \"type\": \"1\", \"order\": \"8\"}}";
    const std::string goodUnits =
        "{\"8\": {\"id\": \"8\", \"name\": \"Srv\", \"platform\": \"1\", \"type\": \"1\", \"placementID\": "
        "\"s8\"}}";
    struct Case {
        const char* what;
        std::string scenes, queues, units, reason;
    } cases[] = {
        {"truncated", goodScenes, goodQueues, goodUnits.substr(0, 30), "does not parse"},
        {"unknown unit", goodScenes, "{\"4\": {\"id\": \"4\", \"type\": \"1\", \"order\": \"8|77\"}}",
         goodUnits, "unknown unit 77"},
        {"unknown network", goodScenes, goodQueues,
         "{\"8\": {\"id\": \"8\", \"platform\": \"9\", \"type\": \"1\", \"placementID\": \"s8\"}}",
         "no ad network"},
        {"wrong type", goodScenes, "{\"4\": {\"id\": \"4\", \"type\": \"fast\", \"order\": \"8\"}}",
         goodUnits, "type is not an integer"},
        {"row not an object", "{\"a\": 5}", goodQueues, goodUnits, "is not a row"},
        {"deep", goodScenes, goodQueues,
         "{\"8\": {\"id\": \"8\", \"platform\": 1, \"type\": 1, \"placementID\": \"s8\", \"x\": "
         "{\"a\": {\"b\": {\"c\": {}}}}}}",
         "nested too deep"},
        {"queue type out of range", goodScenes, "{\"4\": {\"id\": 4, \"type\": 7, \"order\": \"8\"}}",
         goodUnits, "out of range"},
    };
    for (const Case& k : cases) {
        writeServerCopies(1, 5, 0, k.scenes, k.queues, k.units, "where:server");
        // Cleared just before the build so that the count of one below covers this case alone.
        forgetLog();
        buildPackaged();
        auto* c = controller();
        EXPECT_FALSE(c->getAdsSetting().isServerCopy) << k.what;
        EXPECT_EQ(c->getAdsSetting().version, 3) << k.what;
        EXPECT_EQ(c->getAdsSettingExtraArgs("where"), "packaged") << k.what;
        EXPECT_NE(c->getAdsSceneQueue("Chest"), nullptr) << k.what;
        const auto lines = logged("AdsGroupController: Server tables refused");
        ASSERT_EQ(lines.size(), 1u) << k.what;
        EXPECT_NE(lines[0].find(k.reason), std::string::npos) << lines[0];
    }
}

TEST_F(AdsConfig, PackagedTablesThatDoNotParseContributeNothingSilently) {
    writeTable("ads_scene.json", table({sceneRow("Chest", 1)}));
    // The queue text is cut off after its first field. The units table is intact, yet no units
    // appear, because instances are made only by walking queue orders.
    writeTable("ads_group.json", "{\"q\": {\"id\": 1, ");
    writeTable("ads_units.json", table({unitRow(5, "p5")}));
    controller()->reloadStaticInfos();
    EXPECT_NE(controller()->getAdsScene("Chest"), nullptr);
    EXPECT_TRUE(controller()->getQueues().empty());
    EXPECT_TRUE(controller()->getUnits().empty());
    EXPECT_TRUE(logged("AdsGroupController").empty());
}

TEST_F(AdsConfig, NoAdsFlagsAreKeptInTheKeyStore) {
    buildPackaged();
    auto* c = controller();
    c->setNoAds(AdsTypeVideo, true);
    c->setNoAds(AdsTypePage, true);
    c->setNoAds(AdsTypePage, false);
    EXPECT_TRUE(c->isNoAds(AdsTypeVideo));
    EXPECT_FALSE(c->isNoAds(AdsTypePage));
    // Dropping the controller discards what it holds in memory, so the flag seen by the new one
    // must have been read from the store.
    AdsGroupController::destroyInstance();
    controller()->reloadStaticInfos();
    EXPECT_TRUE(controller()->isNoAds(AdsTypeVideo));
    // A queue whose first unit has a no-ads type neither loads nor counts as ready.
    host->loaded.insert("p5");
    EXPECT_FALSE(controller()->refreshAdsSceneReadyStatusSmartly("Chest", true));
    controller()->loadAdsScene("Chest", false);
    EXPECT_FALSE(controller()->getAdsSceneQueue("Chest")->isLoading());
    controller()->clearNoAds();
    AdsGroupController::destroyInstance();
    controller()->reloadStaticInfos();
    EXPECT_FALSE(controller()->isNoAds(AdsTypeVideo));
    // The host has held p5 all along; only the cleared flag turns the answer from false to true.
    EXPECT_TRUE(controller()->refreshAdsSceneReadyStatusSmartly("Chest", true));
}

// Runs without the fixture, which would put its own tables ahead of the shipped ones. An empty
// text from checkTables means that it found no fault.
TEST(AdsPackagedTables, TheShippedTablesPassTheServerCheckAndServeEveryVideoScene) {
    auto* files = e2d::FileUtils::getInstance();
    rapidjson::Document scenes, queues, units, setting;
    ASSERT_TRUE(parseJsonText(scenes, files->getStringFromFile(ads_files::kPackagedScene)));
    ASSERT_TRUE(parseJsonText(queues, files->getStringFromFile(ads_files::kPackagedGroup)));
    ASSERT_TRUE(parseJsonText(units, files->getStringFromFile(ads_files::kPackagedUnits)));
    ASSERT_TRUE(parseJsonText(setting, files->getStringFromFile(ads_files::kPackagedSetting)));
    EXPECT_EQ(ads_tables::checkTables(scenes, queues, units), "");
    std::set<std::string> names;
    for (const AdsSceneRow& row : ads_tables::readScenes(scenes))
        if (row.queueID != 0) names.insert(row.name);
    for (const char* scene : {"OpenChest", "OpenTurntable", "ReceiveDouble", "DoubleTime", "AutoRescueTime",
                              "RescueAstronauts", "Add Seat", "Free Diamond"})
        EXPECT_TRUE(names.count(scene)) << scene;
}

TEST_F(AdsConfig, TheHostsInitNativeStartsTheLibraryOnTheRenderThread) {
    writeTable("ads_scene.json", table({sceneRow("S", 1), sceneRow("T", 2)}));
    writeTable("ads_group.json",
               table({queueRow(1, 1, 1, "1|2", "\"initLoad\": 1"), queueRow(2, 1, 1, "3")}));
    writeTable("ads_units.json", table({unitRow(1, "p1", "\"appID\": \"first\""), unitRow(2, "p2"),
                                        unitRow(3, "p3", "\"type\": 2")}));
    // The start is only queued here, which is why the queues are still empty on the next line; the
    // frame after it runs the queued event. Calling build() instead would start the library
    // directly and skip this hand-over.
    PlatformBridge::runAdsNativeInit();
    EXPECT_TRUE(controller()->getQueues().empty());
    frame();
    ASSERT_EQ(controller()->getQueues().size(), 2u);
    EXPECT_TRUE(AdsGroupPlatformTool::getInstance()->isPageMode());
    // Each (network, type) once, with its first unit's application id; the queue that loads at start
    // does so.
    EXPECT_EQ(host->calls("doAdsInit"), (std::vector<std::string>{"first", "app"}));
    EXPECT_TRUE(controller()->getQueue(1)->isLoading());
    EXPECT_FALSE(controller()->getQueue(2)->isLoading());
    // The host reads the extra arguments through the bridge.
    writeSetting("testnet.fill:50");
    controller()->reloadStaticInfos();
    EXPECT_EQ(PlatformBridge::getNativeString("getAdsSettingExtraArgs", 0, "testnet.fill"), "50");
    EXPECT_EQ(PlatformBridge::getNativeString("getAdsSettingExtraArgs", 0, "nothing"), "");
}
