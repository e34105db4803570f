// Server addresses: the settings file, its defaults, the command line, and where downloads may go.
#include <gtest/gtest.h>

#include <string>

#include "Platform/DownloadManager.h"
#include "Platform/ServerSettings.h"
#include "Storage/JsonText.h"
#include "desktop/CommandLine.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "support/HttpTestUtil.h"
#include "support/LoopbackHttpServer.h"
#include "support/ScratchDir.h"

namespace {
// Each test begins and ends without a ServerSettings instance, so an address or override set in
// one test cannot be seen by the next. The scratch folder is a member: it exists before SetUp runs
// and goes away only after TearDown, so the settings object is gone before its folder.
class ServerSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override { ServerSettings::destroyInstance(); }
    void TearDown() override { ServerSettings::destroyInstance(); }
    ScratchDir scratch;
};
}  // namespace

// Takes one folder through four states in order: no file, a file with good and bad values, values
// overridden in memory, and a damaged file. Each step builds on what the one before left on disk,
// so the blocks cannot be reordered.
TEST_F(ServerSettingsTest, AMissingFileIsWrittenWithTheDefaultsAndReadBack) {
    auto* files = e2d::FileUtils::getInstance();
    ServerSettings* s = ServerSettings::getInstance();
    // Nothing has been loaded yet, so these answers are the ones a new instance gives by itself.
    EXPECT_EQ(s->gameServerURL(), ServerSettings::defaultGameServerURL());
    // Only the port and path are pinned here; the host may change without touching this test.
    EXPECT_NE(s->gameServerURL().find(":30000/Game_server_zemto/"), std::string::npos);
    // rfind with position 0 can match only at the very start, which makes this a "begins with"
    // check.
    EXPECT_EQ(s->gameServerURL().rfind("http://", 0), 0u);
    EXPECT_EQ(s->webTimeURL(), ServerSettings::defaultWebTimeURL());
    // With no ads server set, the caller's own address comes back; the addresses from the settings
    // or the command line take its place further down.
    EXPECT_EQ(s->adsMainServerOr("http://table/"), "http://table/");
    // Loading succeeds although the file is absent, and leaves a file behind, which is parsed next
    // to prove that it is complete JSON.
    ASSERT_TRUE(s->load(scratch.path(), true));
    std::string text = files->getStringFromFile(scratch.path() + ServerSettings::kFileName);
    rapidjson::Document doc;
    ASSERT_TRUE(parseJsonText(doc, text)) << text;
    EXPECT_EQ(std::string(doc["gameServerURL"].GetString()), ServerSettings::defaultGameServerURL());

    // The four values cover four cases: an https address, a deliberately empty one, an http one,
    // and a scheme that is refused.
    files->writeStringToFile(
        R"({"gameServerURL":"https://game.example/api/","webTimeURL":"",)"
        R"("adsMainServer":"http://ads.example/","adsSecondServer":"file:///etc/passwd"})",
        scratch.path() + ServerSettings::kFileName);
    // Without a new instance the addresses already in memory could hide what the file really
    // supplies.
    ServerSettings::destroyInstance();
    // The log keeps a running total, so the tests compare against the count taken just before the
    // load instead of expecting an absolute number.
    long warnings = e2d::Log::count(e2d::LogLevel::Warning);
    s = ServerSettings::getInstance();
    ASSERT_TRUE(s->load(scratch.path(), true));
    EXPECT_EQ(s->gameServerURL(), "https://game.example/api/");
    // An empty address in the file is a value of its own: it replaces the default instead of
    // falling back to it.
    EXPECT_EQ(s->webTimeURL(), "");
    EXPECT_EQ(s->adsMainServer(), "http://ads.example/");
    EXPECT_EQ(s->adsSecondServer(), "");  // refused, with a warning
    // Exactly one more warning: the file: address causes it, while the empty web time address
    // passes silently.
    EXPECT_EQ(e2d::Log::count(e2d::LogLevel::Warning), warnings + 1);

    // The command line wins, also over a later read of the file, and is not written.
    EXPECT_TRUE(s->overrideAdsServers("http://127.0.0.1:9/"));
    // A refused override reports false and must leave the file's game address in force, which is
    // checked after the next load.
    EXPECT_FALSE(s->overrideGameServerURL("javascript:alert(1)"));
    // The same instance loads again on purpose. The override lives in the instance, so destroying
    // it here would lose what is being tested.
    EXPECT_TRUE(s->load(scratch.path(), true));
    EXPECT_EQ(s->adsMainServer(), "http://127.0.0.1:9/");
    // One override serves both ads servers. The second had been left empty by the refused value,
    // yet now it answers with the override and not with the fallback passed in.
    EXPECT_EQ(s->adsSecondServerOr("http://table/"), "http://127.0.0.1:9/");
    EXPECT_EQ(s->gameServerURL(), "https://game.example/api/");
    // The loads after the override must not copy the address of this run into the file, or it
    // would outlive the run.
    EXPECT_EQ(files->getStringFromFile(scratch.path() + ServerSettings::kFileName).find("127.0.0.1"),
              std::string::npos);

    // A damaged file changes nothing and is left as it is.
    files->writeStringToFile("{\"gameServerURL\": [", scratch.path() + ServerSettings::kFileName);
    // The new instance also drops the ads override, so what follows shows a failed load on top of
    // plain defaults.
    ServerSettings::destroyInstance();
    EXPECT_FALSE(ServerSettings::getInstance()->load(scratch.path(), true));
    EXPECT_EQ(ServerSettings::getInstance()->gameServerURL(), ServerSettings::defaultGameServerURL());
    // Compared as a whole string: the load that creates a missing file must not replace one that
    // it cannot parse.
    EXPECT_EQ(files->getStringFromFile(scratch.path() + ServerSettings::kFileName), "{\"gameServerURL\": [");
}

// First checks that the ids are written with the other defaults, then that each id is judged by
// itself: one bad id does not cost the file its good one.
TEST_F(ServerSettingsTest, TheLeaderboardIdsAreSettingsOfTheSameFile) {
    auto* files = e2d::FileUtils::getInstance();
    ServerSettings* s = ServerSettings::getInstance();
    ASSERT_TRUE(s->load(scratch.path(), true));
    rapidjson::Document doc;
    ASSERT_TRUE(parseJsonText(doc, files->getStringFromFile(scratch.path() + ServerSettings::kFileName)));
    EXPECT_EQ(std::string(doc["peopleBoardId"].GetString()), ServerSettings::kDefaultPeopleBoard);
    EXPECT_EQ(std::string(doc["flightBoardId"].GetString()), ServerSettings::kDefaultFlightBoard);

    // A good id is taken; one that is not an id (a path, spaces, a number) keeps the default with a
    // warning.
    files->writeStringToFile(R"({"peopleBoardId":"CgkI-people_2","flightBoardId":"../../etc x"})",
                             scratch.path() + ServerSettings::kFileName);
    ServerSettings::destroyInstance();
    const long warnings = e2d::Log::count(e2d::LogLevel::Warning);
    s = ServerSettings::getInstance();
    // The file exists this time, and loading it succeeds even though one of its ids is refused.
    ASSERT_TRUE(s->load(scratch.path(), false));
    EXPECT_EQ(s->peopleBoardId(), "CgkI-people_2");
    EXPECT_EQ(s->flightBoardId(), ServerSettings::kDefaultFlightBoard);
    // One warning for the one refused id; the accepted people id adds none.
    EXPECT_EQ(e2d::Log::count(e2d::LogLevel::Warning), warnings + 1);
    // Unlike an address, an id may not be empty. The last entry has 65 characters, 64 digits and
    // an X, and is refused for its length alone, since digits and letters are otherwise fine.
    for (const char* bad :
         {"", "a b", "x/y", "id\n", "0123456789012345678901234567890123456789012345678901234567890123X"})
        EXPECT_FALSE(ServerSettings::isAcceptableBoardId(bad)) << bad;
}

TEST_F(ServerSettingsTest, AcceptableAddresses) {
    // The empty string counts as acceptable, which is what lets the settings file and the command
    // line switch an address off.
    for (const char* good :
         {"", "http://a", "https://example.org:8443/x?y=1", "http://127.0.0.1:30000/Game/"})
        EXPECT_TRUE(ServerSettings::isAcceptableURL(good)) << good;
    // A scheme without a host is not enough, the scheme is matched in lower case only, and a space
    // or line break is refused wherever it stands, including before the scheme.
    for (const char* bad : {"http://", "https://", "ftp://x", "file:///etc/passwd", "example.org",
                            "http://a b", "http://a\n", "HTTP://upper", " http://lead"})
        EXPECT_FALSE(ServerSettings::isAcceptableURL(bad)) << bad;
}

// Covers both spellings of an option, with the value as the next argument and with the value after
// an equals sign.
TEST_F(ServerSettingsTest, TheCommandLineTakesTheThreeAddresses) {
    orvane::CommandLine cl;
    std::string error;
    ASSERT_TRUE(orvane::parseCommandLine({"--server-url", "http://127.0.0.1:30000/Game_server_zemto/",
                                          "--webtime-url=", "--ads-server-url", "https://ads.example/"},
                                         cl, error))
        << error;
    EXPECT_EQ(cl.serverUrl, "http://127.0.0.1:30000/Game_server_zemto/");
    // Nothing after the equals sign is an explicit empty address, so parsing succeeds; the bare
    // option without a value fails further down.
    EXPECT_EQ(cl.webtimeUrl, "");
    EXPECT_EQ(cl.adsServerUrl, "https://ads.example/");
    EXPECT_FALSE(orvane::parseCommandLine({"--server-url", "file:///etc/passwd"}, cl, error));
    // The message has to name the option at fault, since three options take an address.
    EXPECT_NE(error.find("--server-url"), std::string::npos) << error;
    EXPECT_FALSE(orvane::parseCommandLine({"--webtime-url"}, cl, error));
    EXPECT_NE(std::string(orvane::usageText()).find("--ads-server-url URL"), std::string::npos);
}

// The first half checks the path rule by itself; the second shows that real downloads obey it and
// how their results come back.
TEST_F(ServerSettingsTest, DownloadsStayInsideTheWritableFolder) {
    const std::string root = scratch.writable();
    EXPECT_EQ(DownloadManager::resolveStoragePath("cache/a.bin"), root + "cache/a.bin");
    // A full path is accepted unchanged if it already lies under the writable folder; other
    // absolute paths are refused.
    EXPECT_EQ(DownloadManager::resolveStoragePath(root + "b.bin"), root + "b.bin");
    // The rule is stricter than "does not climb out": "a//b", "./a" and "dir/" would stay inside
    // but are refused too. An empty result is the sign of refusal.
    for (const char* bad : {"", "../x", "a/../../x", "/etc/passwd", "a//b", "./a", "dir/", "a\n"})
        EXPECT_EQ(DownloadManager::resolveStoragePath(bad), "") << bad;

    e2d::test::LoopbackHttpServer server;
    ASSERT_TRUE(server.ok());
    server.route("/file", {200, "payload"});
    std::string saved, error;
    std::vector<uint8_t> buffer;
    // The two good downloads share one error string, so it stays empty only if neither of them
    // fails.
    DownloadManager::getInstance()->downloadFile(
        server.url("/file"), "cache/a.bin", [&](const std::string& p) { saved = p; },
        [&](int, const std::string& e) { error = e; });
    DownloadManager::getInstance()->downloadBuffer(
        server.url("/file"), [&](const std::vector<uint8_t>& b) { buffer = b; },
        [&](int, const std::string& e) { error = e; });
    // Starts at -1 so that the expected 0 can come only from the callback having run.
    int refusedCode = -1;
    DownloadManager::getInstance()->downloadFile(server.url("/file"), "../escape", nullptr,
                                                 [&](int code, const std::string&) { refusedCode = code; });
    // Checked before any pumping: a bad path is refused within the call itself, with code 0
    // because no HTTP status exists.
    EXPECT_EQ(refusedCode, 0);
    int missingCode = 0;
    DownloadManager::getInstance()->downloadBuffer(server.url("/nothing"), nullptr,
                                                   [&](int code, const std::string&) { missingCode = code; });
    // The callbacks write to local variables by reference, so the requests have to finish here,
    // while those variables are alive.
    ASSERT_TRUE(e2d::test::pumpHttpUntilIdle());
    EXPECT_EQ(saved, root + "cache/a.bin");
    EXPECT_EQ(e2d::FileUtils::getInstance()->getStringFromFile(saved), "payload");
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "payload");
    EXPECT_EQ(missingCode, 404);
    EXPECT_EQ(error, "");
    // The client goes while the loopback server, a local of this test, still exists.
    e2d::HttpClient::destroyInstance();
}
