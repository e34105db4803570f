// The server order against a loopback ad server: the request it sends, newer and older orders, the
// second server when the main one is down, sections the server takes back, the conversion into the
// stored tables, and answers that are refused with one line and store nothing.
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <unistd.h>

#include <atomic>

#include "Ads/AdsServerFiles.h"
#include "AdsFixture.h"
#include "Platform/HttpSender.h"
#include "Platform/ServerSettings.h"
#include "Storage/DataCoder.h"
#include "Storage/JsonText.h"
#include "engine/net/HttpClient.h"
#include "support/HttpTestUtil.h"
#include "support/LoopbackHttpServer.h"

namespace {

using Server = e2d::test::LoopbackHttpServer;

// A row of the server's unit section: "name,json".
std::string unitEntry(const std::string& name, const std::string& json) {
    return name + "," + json;
}

// Runs the order request against one loopback server whose /main/ and /second/ paths act as the
// two ad servers. The packaged tables have version 3 and map Chest to queue 1, while the orders
// built below map it to queue 4, so a test can tell from the values which tables rule.
class AdsServerOrder : public AdsFixture {
  protected:
    void SetUp() override {
        AdsFixture::SetUp();
        ASSERT_TRUE(server.ok());
        // Both singletons go before the setting row is written, so that no instance left from an
        // earlier test keeps that test's addresses. The row needs the loopback server's own
        // address, hence the check on server.ok() first.
        ServerSettings::destroyInstance();
        HttpSender::destroyInstance();
        writeSetting("where:packaged", 3, server.url("/main/"), server.url("/second/"));
        build({sceneRow("Chest", 1)}, {queueRow(1, 1, 1, "5")}, {unitRow(5, "p5")});
    }
    void TearDown() override {
        // Requests still under way have to end first: the sender and the HTTP client are destroyed
        // next, and the loopback server goes with the fixture after that.
        EXPECT_TRUE(e2d::test::pumpHttpUntilIdle(8000));
        HttpSender::destroyInstance();
        ServerSettings::destroyInstance();
        e2d::HttpClient::destroyInstance();
        AdsFixture::TearDown();
    }

    // A whole answer around the order's data object.
    static std::string envelope(const rapidjson::Value& data) {
        // Result code 1 marks a good answer. A body with code 0 is treated like a failed request
        // and sends the controller on to the second server.
        return "{\"resultCode\":1,\"data\":" + jsonToCompactText(data) + "}";
    }

    // An order of version `version` with one queue, two units and two scenes.
    static std::string order(
        const std::string& version, const std::string& idData = "8,9,",
        const std::string& unit9 = "{\"platform\":\"1\",\"type\":\"1\",\"placementID\":\"s9\"}") {
        // The defaults make an order that is accepted; a test breaks one part by passing its own
        // version, queue order or row for unit 9. Some numbers are written as texts, such as state
        // "3", and some as plain numbers, such as platform 1, so the conversion has to take both.
        rapidjson::Document d;
        d.SetObject();
        auto& a = d.GetAllocator();
        // Copies the text into the document's allocator, so values made from temporary strings
        // stay valid until the order is printed.
        auto text = [&a](const std::string& s) { return rapidjson::Value(s.c_str(), a); };
        d.AddMember("version", text(version), a);
        rapidjson::Value four(rapidjson::kObjectType), q(rapidjson::kObjectType);
        q.AddMember("state", text("3"), a);
        q.AddMember("idData", text(idData), a);
        // This is JSON inside a JSON text, so it has to be parsed a second time after the order
        // itself.
        q.AddMember("keydata", text("{\"subQueue\":0,\"subTimeout\":\"6\",\"closeLoad\":1}"), a);
        four.AddMember("4", q, a);
        d.AddMember("four", four, a);
        rapidjson::Value thr(rapidjson::kObjectType);
        thr.AddMember(
            "8",
            text(unitEntry("Srv8",
                           "{\"platform\":1,\"type\":1,\"placementID\":\"s8\",\"noFillWait\":\"20\"}")),
            a);
        thr.AddMember("9", text(unitEntry("Srv9", unit9)), a);
        // A row with nothing but type 0 names neither a network nor a placement. It must not make
        // the order fail, although the same gaps would matter in a unit that is switched on.
        thr.AddMember("10", text(unitEntry("Off", "{\"type\":0}")), a);
        d.AddMember("thr", thr, a);
        rapidjson::Value one(rapidjson::kObjectType);
        one.AddMember("a", text("Chest,4"), a);
        one.AddMember("b", text("Wheel"), a);
        d.AddMember("one", one, a);
        rapidjson::Value two(rapidjson::kObjectType);
        // Extra arguments come as key:value lines. The key "where" shows which tables rule:
        // "server" here, "packaged" in the row that SetUp writes.
        two.AddMember("args", text("where:server\ntestnet.fillPercent:40"), a);
        d.AddMember("two", two, a);
        return envelope(d);
    }

    // A later call for the same server replaces its answer, which the tests with several rounds
    // build on.
    void serve(const std::string& which, Server::Reply reply) {
        server.route("/" + which + "/advertisA.json", reply);
    }
    // Asks for the order and waits for every answer.
    void ask() {
        // The answer arrives through the pumped HTTP loop, so the wait has to pump instead of
        // sleeping. A failed ASSERT here leaves this helper, not the test that called it.
        controller()->requireServerAdsOrder();
        ASSERT_TRUE(e2d::test::pumpHttpUntil([] { return !controller()->isServerOrderInFlight(); }, 10000));
    }
    bool stored(const char* file) {
        // Straight from the file system: the engine's lookup remembers files it once found.
        return access((DataCoder::getInstance()->getUserDataPath() + file).c_str(), F_OK) == 0;
    }
    // The tests expect either 0 or 5, since an order stores its tables together and takes them
    // back together.
    int storedFiles() {
        int n = 0;
        for (const char* f : {ads_files::kServerSetting, ads_files::kServerArgs, ads_files::kServerScene,
                              ads_files::kServerGroup, ads_files::kServerUnits})
            n += stored(f);
        return n;
    }

    Server server;
};

}  // namespace

TEST_F(AdsServerOrder, ANewerOrderIsStoredAndRulesFromTheNextStart) {
    serve("main", Server::Reply(200, order("2,5,11")));
    ask();
    // One request means the main server's answer was enough. It is an ASSERT because the first
    // entry is read next.
    ASSERT_EQ(server.requestCount(), 1u);
    const Server::Request request = server.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/main/advertisA.json");
    EXPECT_EQ(request.body, "gameId=game&table=5");
    EXPECT_EQ(logged("AdsGroupController: Request order succeed!").size(), 1u);
    EXPECT_EQ(storedFiles(), 5);
    // Nothing changes until the tables are rebuilt.
    EXPECT_EQ(controller()->getAdsScene("Chest")->queueID, 1);

    controller()->reloadStaticInfos();
    auto* c = controller();
    EXPECT_TRUE(c->getAdsSetting().isServerCopy);
    // The version text "2,5,11" holds the needed version, the order's version and the control
    // version. The order passes because the packaged version 3 covers the needed 2, and 5 is not
    // below 3.
    EXPECT_EQ(c->getAdsSetting().version, 5);
    EXPECT_EQ(c->getAdsSetting().versionNeed, 2);
    EXPECT_EQ(c->getAdsControlVersion(), 11);
    EXPECT_EQ(c->getAdsSettingExtraArgs("where"), "server");
    EXPECT_EQ(c->getAdsSettingExtraArgs("testnet.fillPercent"), "40");
    // "8,9," became the order 8|9, a sub-queue of 0 became 1, the state the type.
    AdsQueue* q = c->getQueue(4);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->getConfig().order, (std::vector<int>{8, 9}));
    EXPECT_EQ(q->getSubQueue(), 1);
    EXPECT_EQ(q->getSubTimeout(), 6);
    EXPECT_EQ(q->getType(), 3);
    EXPECT_TRUE(q->getConfig().closeLoad);
    // An instance id is the unit id times 100 plus the number of the copy, so the first use of
    // unit 8 is 800.
    EXPECT_EQ(c->getAdsUnit(800)->getName(), "Srv8");
    EXPECT_EQ(c->getAdsUnit(800)->getNoFillWait(), 20);
    EXPECT_EQ(c->getAdsScene("Chest")->queueID, 4);
    // A scene without a queue id maps to none.
    ASSERT_NE(c->getAdsScene("Wheel"), nullptr);
    EXPECT_EQ(c->getAdsScene("Wheel")->queueID, 0);
}

// Each text is checked against the packaged version 3. "1,2,0" needs only 1 but brings version 2,
// which is older; "5" and "4,9" need 5 and 4, more than 3, and the newer version 9 does not help
// the last one.
TEST_F(AdsServerOrder, OrdersOfAnotherVersionAreRefusedAndStoreNothing) {
    struct Case {
        std::string version, message;
    } cases[] = {
        {"1,2,0", "AdsGroupController: Server version is 2, but this version is higher 3, exit!"},
        {"5", "AdsGroupController: Server version need 5, but this version is 3, exit!"},
        {"4,9", "AdsGroupController: Server version need 4, but this version is 3, exit!"},
    };
    for (const Case& k : cases) {
        forgetLog();
        serve("main", Server::Reply(200, order(k.version)));
        ask();
        EXPECT_EQ(logged(k.message).size(), 1u) << k.version;
        EXPECT_EQ(storedFiles(), 0) << k.version;
    }
}

TEST_F(AdsServerOrder, TheSecondServerAnswersWhenTheMainOneIsDown) {
    serve("main", Server::Reply(404, "gone"));
    // Version 3 equals the packaged version and is still accepted, so the lower limit includes the
    // version in use.
    serve("second", Server::Reply(200, order("1,3,1")));
    ask();
    EXPECT_EQ(logged("AdsGroupController: Main server request failed!").size(), 1u);
    EXPECT_EQ(logged("AdsGroupController: Request order succeed!").size(), 1u);
    ASSERT_EQ(server.requestCount(), 2u);
    EXPECT_EQ(server.requests()[1].path, "/second/advertisA.json");
    EXPECT_EQ(server.requests()[1].body, "gameId=game&table=5");
    EXPECT_EQ(storedFiles(), 5);
    // The sender's own server is the game-settings server again.
    EXPECT_EQ(HttpSender::getInstance()->getServerURL(), ServerSettings::getInstance()->gameServerURL());
}

// The first order fills the five files. The main server then answers with result code 0 and the
// second with 500, and that double failure must not touch what is stored.
TEST_F(AdsServerOrder, BothServersDownLeaveTheStoredFilesAndOneRequestRunsAtATime) {
    serve("main", Server::Reply(200, order("1,4,0")));
    ask();
    ASSERT_EQ(storedFiles(), 5);
    forgetLog();
    serve("main", Server::Reply(200, "{\"resultCode\":0}"));
    // The delay holds back the last answer, so the order stays in flight while the repeated call
    // is checked.
    Server::Reply slow(500, "down");
    slow.delayMs = 200;
    serve("second", slow);
    controller()->requireServerAdsOrder();
    controller()->requireServerAdsOrder();
    EXPECT_TRUE(controller()->isServerOrderInFlight());
    ASSERT_TRUE(e2d::test::pumpHttpUntil([] { return !controller()->isServerOrderInFlight(); }, 10000));
    // One request from the first order plus main and second from this one make 3. The repeated
    // call added none; had it started its own round, the count would be higher.
    EXPECT_EQ(server.requestCount(), 3u);
    EXPECT_EQ(logged("AdsGroupController: Main server request failed!").size(), 1u);
    EXPECT_EQ(logged("AdsGroupController: Request order failed!").size(), 1u);
    EXPECT_EQ(storedFiles(), 5);
    // A later start asks again.
    serve("main", Server::Reply(200, order("1,4,0")));
    ask();
    // The flag was cleared after the failure, so a new request goes out, and the good main answer
    // needs no fallback: 3 + 1 = 4.
    EXPECT_EQ(server.requestCount(), 4u);
}

TEST_F(AdsServerOrder, AnOrderWithoutItsTablesTakesTheServerCopiesBack) {
    serve("main", Server::Reply(200, order("1,4,0")));
    ask();
    ASSERT_EQ(storedFiles(), 5);
    // No "four": nothing happens at all.
    serve("main", Server::Reply(200, "{\"resultCode\":1,\"data\":{\"version\":\"1,4,0\"}}"));
    ask();
    EXPECT_EQ(storedFiles(), 5);
    // "four" without "one": all five go, and the packaged tables rule again.
    rapidjson::Document d;
    parseJsonText(d, order("1,4,0"));
    // With "four" still present the order is acted on, and one missing section is enough to remove
    // the copies of all the sections, not just its own.
    d["data"].RemoveMember("one");
    serve("main", Server::Reply(200, jsonToCompactText(d)));
    ask();
    EXPECT_EQ(storedFiles(), 0);
    // The files are read at a rebuild. Had any server copy survived, this reload could bring it
    // into force, so the checks below prove the removal and not merely the tables already loaded.
    controller()->reloadStaticInfos();
    EXPECT_FALSE(controller()->getAdsSetting().isServerCopy);
    EXPECT_EQ(controller()->getAdsSettingExtraArgs("where"), "packaged");
}

TEST_F(AdsServerOrder, BrokenOrdersAreRefusedWithOneLineAndStoreNothing) {
    // Each body passes the version check or breaks the version itself, and then fails at one
    // point. For example, "8,77" names unit 77 while the order has rows for 8, 9 and 10 only. The
    // reason is a part of the logged line, not the whole of it.
    struct Case {
        const char* what;
        std::string body, reason;
    } cases[] = {
        {"unknown unit", order("1,4,0", "8,77"), "unknown unit 77"},
        {"unknown network",
         order("1,4,0", "8,9", "{\"platform\":\"12\",\"type\":\"1\",\"placementID\":\"x\"}"),
         "no ad network"},
        {"truncated unit row", order("1,4,0", "8,9", "{\"platform\":\"1\",\"ty"), "does not hold a row"},
        {"wrong type", order("1,4,0", "8,9", "{\"platform\":\"1\",\"type\":\"video\",\"placementID\":\"x\"}"),
         "type is not an integer"},
        {"order not a text",
         "{\"resultCode\":1,\"data\":{\"version\":\"1,4\",\"four\":{\"4\":{\"idData\":[8]}},"
         "\"thr\":{},\"one\":{},\"two\":{}}}",
         "wrong kind"},
        {"section not an object",
         "{\"resultCode\":1,\"data\":{\"version\":\"1,4\",\"four\":5,\"thr\":{},\"one\":{},"
         "\"two\":{}}}",
         "not an object"},
        {"version not a text", "{\"resultCode\":1,\"data\":{\"version\":[1,4],\"four\":{}}}",
         "version is not a text"},
        {"deep keydata",
         "{\"resultCode\":1,\"data\":{\"version\":\"1,4\",\"four\":{\"4\":{\"keydata\":"
         "\"{\\\"a\\\":{\\\"b\\\":{\\\"c\\\":{\\\"d\\\":1}}}}\",\"idData\":\"\"}},\"thr\":{},"
         "\"one\":{},\"two\":{}}}",
         "nested too deep"},
    };
    // Nothing is stored before this loop, so a count of 0 also rules out an order that was written
    // halfway before its fault was found.
    for (const Case& k : cases) {
        forgetLog();
        serve("main", Server::Reply(200, k.body));
        ask();
        const auto lines = logged("AdsGroupController: Server order refused");
        ASSERT_EQ(lines.size(), 1u) << k.what;
        EXPECT_NE(lines[0].find(k.reason), std::string::npos) << k.what << ": " << lines[0];
        EXPECT_EQ(storedFiles(), 0) << k.what;
    }
    // A body that is no JSON fails like an unreachable server.
    forgetLog();
    // The main body breaks off after "data": and the second is no JSON either, so both attempts
    // fail. This ends in the failure line, whereas a readable but wrong order ends in the refusal
    // line.
    serve("main", Server::Reply(200, "{\"resultCode\":1,\"data\":"));
    serve("second", Server::Reply(200, "<html>"));
    ask();
    EXPECT_EQ(logged("AdsGroupController: Request order failed!").size(), 1u);
    EXPECT_EQ(storedFiles(), 0);
}

TEST_F(AdsServerOrder, OneAddressFromTheCommandLineServesBoth) {
    // The tables name /main/ and /second/; the one address replaces both, the fallback included.
    ServerSettings::getInstance()->overrideAdsServers(server.url("/one/"));
    std::atomic<int> asked{0};
    // Both attempts reach the same route, so the answer depends on the count: 503 first, then the
    // order. The handler refers to the local counter, which is why ask() must have seen the last
    // answer before the test returns.
    server.route("/one/advertisA.json", [&asked](const Server::Request&) {
        return ++asked == 1 ? Server::Reply(503, "busy") : Server::Reply(200, order("1,4,0"));
    });
    ask();
    ASSERT_EQ(server.requestCount(), 2u);
    for (const Server::Request& r : server.requests()) {
        EXPECT_EQ(r.path, "/one/advertisA.json");
        EXPECT_EQ(r.body, "gameId=game&table=5");
    }
    EXPECT_EQ(logged("AdsGroupController: Main server request failed!").size(), 1u);
    EXPECT_EQ(logged("AdsGroupController: Request order succeed!").size(), 1u);
    EXPECT_EQ(storedFiles(), 5);
}
