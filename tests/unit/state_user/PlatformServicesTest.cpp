// System services, statistics and leaderboard over the host contract, and the desktop device code.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "Platform/DesktopDeviceCode.h"
#include "Platform/SdkLeaderBoard.h"
#include "Platform/SdkStatistics.h"
#include "Platform/Sha256.h"
#include "Platform/SystemManager.h"
#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "support/RecordingHost.h"
#include "support/ScratchDir.h"

// Checks the device, statistics and leaderboard services with no host, with a recording host and
// with a host that gives empty answers, then the desktop device code and the hash. The services
// are singletons that pass their calls to whichever host is installed, and the recording host
// keeps those calls as text in the order they came. The installed host is shared by the whole
// process, so a test that installs one clears it at the end, and the toast test also puts the real
// clock back.
TEST(SystemServices, WithoutAHostEverythingHasItsNeutralDefault) {
    HostServices::clear();
    SystemManager* system = SystemManager::getInstance();
    EXPECT_EQ(system->getDeviceCode(), SystemManager::kFallbackDeviceCode);
    EXPECT_EQ(std::string(SystemManager::kFallbackDeviceCode).size(), 14u);
    EXPECT_EQ(system->getLanguage(), "eng");
    EXPECT_TRUE(system->isInternetOn());
    EXPECT_TRUE(system->isDevicePowerful());
    // The calls from here on return nothing to compare; what is tested is that they come back
    // normally with no host to receive them.
    system->pushToast("t");
    system->pushRatePage();
    system->pushEmailPage("a@b");
    system->pushHttpPage("https://x");
    SdkStatistics::getInstance()->logEvent("e", SdkStatistics::emptyMap, 1);
    SdkStatistics::getInstance()->levelStart("l");
    SdkLeaderBoard::getInstance()->uploadScore(5, "board");
}

TEST(SystemServices, CallsReachTheInstalledHostWithTheirArguments) {
    auto host = RecordingHost::install();
    // These three answers differ from the defaults used without a host, so a service that ignored
    // the host would fail below.
    host->deviceCode = "dev";
    host->languageTag = "cht";
    host->netType = false;
    SystemManager* system = SystemManager::getInstance();
    EXPECT_EQ(system->getDeviceCode(), "dev");
    EXPECT_EQ(system->getLanguage(), "cht");
    EXPECT_FALSE(system->isInternetOn());
    system->pushRatePage();
    system->pushEmailPage("help@orvane.example");
    system->pushHttpPage("https://orvane.example");
    SdkStatistics* stats = SdkStatistics::getInstance();
    stats->levelStart("p1");
    stats->levelFinish("p1");
    stats->levelFail("p2");
    stats->logEvent("launch", {{"planet", "3"}, {"rocket", "2"}}, 7);
    // This call must not reach the host: it is missing from the list below, and just one event is
    // recorded.
    stats->logEventFB("ignored", 1);
    SdkLeaderBoard::getInstance()->uploadScore(1234, "CgkI-height-board1");
    SdkLeaderBoard::getInstance()->openBoards("CgkI-people-board1");
    // The whole list is compared in order, so an extra, repeated or misplaced host call fails as
    // surely as a lost one.
    EXPECT_EQ(host->calls(), (std::vector<std::string>{
                                 "getDeviceCode()", "getLanguageTag()", "getNetType()", "viewRatePage()",
                                 "openEmail(help@orvane.example)", "openHTTPPage(https://orvane.example)",
                                 "levelStart(p1)", "levelFinish(p1)", "levelFail(p2)", "logEvent(launch)",
                                 "uploadScore(1234,CgkI-height-board1)", "openBoards(CgkI-people-board1)"}));
    // The call list holds an event's name alone; its parameters and value are kept separately and
    // checked here.
    ASSERT_EQ(host->events().size(), 1u);
    EXPECT_EQ(host->events()[0].params,
              (std::map<std::string, std::string>{{"planet", "3"}, {"rocket", "2"}}));
    EXPECT_EQ(host->events()[0].value, 7);
    HostServices::clear();
}

TEST(SystemServices, ToastsWithinASecondOfTheLastShownAreDropped) {
    auto host = RecordingHost::install();
    // A manual clock makes the gaps between toasts exact without any waiting.
    e2d::Clock::setManual(5000000000LL, 0);
    SystemManager* system = SystemManager::getInstance();
    system->pushToast("first");
    system->pushToast("same second");
    e2d::Clock::advance(1000);
    // A gap of exactly one second still counts as too soon, so this toast is dropped.
    system->pushToast("one second later");
    e2d::Clock::advance(1000);
    // This is 2000 ms after the toast that was shown but only 1000 ms after the dropped one. It
    // appears because a dropped toast does not restart the wait.
    system->pushToast("two seconds after the first");
    EXPECT_EQ(host->calls(),
              (std::vector<std::string>{"toastText(first)", "toastText(two seconds after the first)"}));
    e2d::Clock::setReal();
    HostServices::clear();
}

TEST(DesktopDeviceCode, StableHashThatHidesTheMachineId) {
    const std::string id = "0123456789abcdef0123456789abcdef";
    std::string code = DesktopDeviceCode::derive(id, 1000);
    EXPECT_TRUE(DesktopDeviceCode::isValidCode(code));
    EXPECT_EQ(code, DesktopDeviceCode::derive(id, 1000));
    EXPECT_NE(code, DesktopDeviceCode::derive(id, 1001)) << "each user has their own code";
    EXPECT_NE(code, DesktopDeviceCode::derive("fedcba9876543210fedcba9876543210", 1000));
    // Not even the first eight characters of the machine id may turn up in the code.
    EXPECT_EQ(code.find(id.substr(0, 8)), std::string::npos);
}

TEST(DesktopDeviceCode, StoredOnFirstUseAndReadBackLater) {
    ScratchDir dir;
    // The test does not create this subfolder itself, so get has to make it before it can store
    // the code.
    std::string folder = dir.path() + "fresh/";
    std::string code = DesktopDeviceCode::get(folder);
    EXPECT_TRUE(DesktopDeviceCode::isValidCode(code));
    EXPECT_EQ(e2d::FileUtils::getInstance()->getStringFromFile(folder + "device.id"), code + "\n");
    struct stat st {};
    ASSERT_EQ(::stat((folder + "device.id").c_str(), &st), 0);
    // The mask 077 picks the group and other permission bits: mode 0600 leaves 0 and passes, while
    // 0644 leaves 044 and fails.
    EXPECT_EQ(st.st_mode & 077, 0u) << "not readable by others";

    const std::string stored = "00112233445566778899aabbccddeeff";
    ASSERT_TRUE(e2d::FileUtils::getInstance()->writeStringToFile(stored + "\n", folder + "device.id"));
    // A valid stored code wins over the derived one and comes back without its newline.
    EXPECT_EQ(DesktopDeviceCode::get(folder), stored);
    // A damaged store is replaced by the derived code.
    ASSERT_TRUE(e2d::FileUtils::getInstance()->writeStringToFile("not a code", folder + "device.id"));
    // The machine and user are unchanged, so deriving again gives the same code as on first use.
    EXPECT_EQ(DesktopDeviceCode::get(folder), code);
    // Upper-case digits are refused even though the length is right.
    EXPECT_FALSE(DesktopDeviceCode::isValidCode("00112233445566778899AABBCCDDEEFF"));
}

TEST(Sha256, MatchesTheStandardVectors) {
    EXPECT_EQ(Sha256::hex(Sha256::hash("")),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256::hex(Sha256::hash("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // These 56 bytes leave no room in a 64-byte block for the padding byte and the 8-byte length
    // (56 + 1 + 8 = 65), so the padding runs into a second block.
    EXPECT_EQ(Sha256::hex(Sha256::hash("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // A million bytes make exactly 15625 blocks of 64, so the padding fills a block of its own
    // after many rounds.
    EXPECT_EQ(Sha256::hex(Sha256::hash(std::string(1000000, 'a'))),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(SystemServices, AHostWithoutAnAnswerGivesTheFallbacks) {
    // A Java side hands an empty string over as null: the game sees "" and uses its defaults.
    auto host = RecordingHost::install();
    host->deviceCode = "";
    host->languageTag = "";
    // Both getters must look at the answer itself, not just at whether a host is installed.
    EXPECT_EQ(SystemManager::getInstance()->getDeviceCode(), SystemManager::kFallbackDeviceCode);
    EXPECT_EQ(SystemManager::getInstance()->getLanguage(), "eng");
    HostServices::clear();
}
