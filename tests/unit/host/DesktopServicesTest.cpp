// The desktop host's system pages, statistics log, leaderboard board and toasts.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Flight/FlyingData.h"
#include "Platform/PlatformBridge.h"
#include "Platform/SdkLeaderBoard.h"
#include "Platform/SystemManager.h"
#include "State/PlanetManageData.h"
#include "desktop/services/DesktopHost.h"
#include "desktop/services/DesktopOverlays.h"
#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/text/Label.h"
#include "unit/ui/UiFixture.h"

namespace {
// Labels anywhere below the node, in tree order.
void collectTexts(e2d::Node* node, std::vector<std::string>& out) {
    // A label's own text goes in before that of its children, so the indexes used by the tests
    // follow the order in which nodes sit in the tree. Results are appended, so a caller that
    // reuses the vector clears it first.
    if (auto* label = dynamic_cast<e2d::Label*>(node)) out.push_back(label->getString());
    for (e2d::Node* child : node->getChildren())
        collectTexts(child, out);
}
}  // namespace

TEST(DesktopPages, AddressesAreCheckedAndOpenedAsOneArgumentOnlyWithAWindow) {
    struct Mail {
        const char* address;
        const char* mailto;
    } mails[] = {{"help@orvane.example", "mailto:help@orvane.example"},
                 {"a+b@x.org", "mailto:a+b@x.org"},
                 {"x@y.org?subject=hi&body=1", ""},
                 {"x@y.org,evil@z.org", ""},
                 {"x@y.org%2Cevil@z.org", ""},
                 {"a b@c", ""},
                 {"@x.org", ""},
                 {"x@", ""},
                 {"nobody", ""},
                 {"line\nbreak@x", ""},
                 {"", ""}};
    for (const auto& m : mails)
        EXPECT_EQ(DesktopHost::mailtoFor(m.address), m.mailto) << m.address;

    ScratchDir dir;
    std::vector<std::string> opened;
    DesktopHost windowed(dir.path(), true);
    // The opener stands in for the system's own, so the test records what would be opened and no
    // browser or mail program starts.
    windowed.setOpener([&opened](const std::string& a) {
        opened.push_back(a);
        return true;
    });
    // The shell characters must arrive unchanged as part of one string, which the comparison with
    // opened[0] checks.
    windowed.openHTTPPage("https://orvane.example/page?a=1&b=$(reboot)");
    // This call and the next two are refused: a scheme other than a web one, a space inside the
    // address, and text that a launched program could take for an option.
    windowed.openHTTPPage("file:///etc/passwd");
    windowed.openHTTPPage("https://x y");
    windowed.openHTTPPage("--help");
    windowed.openEmail("help@orvane.example");
    // The hex escape ends at '@', which is not a hex digit, so the address holds one control
    // character and is refused.
    windowed.openEmail("bad\x01@x");
    windowed.viewRatePage();
    // Seven calls leave three entries: the page, the mail link and the rating page. Being an
    // assertion, it also stops the test before the indexing below could run past the end.
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], "https://orvane.example/page?a=1&b=$(reboot)");
    EXPECT_EQ(opened[1], "mailto:help@orvane.example");
    EXPECT_EQ(opened[2].rfind("https://", 0), 0u);

    // The same kind of calls on a host made without a window must not reach the opener at all.
    std::vector<std::string> headless;
    DesktopHost noWindow(dir.path(), false);
    noWindow.setOpener([&headless](const std::string& a) {
        headless.push_back(a);
        return true;
    });
    noWindow.openHTTPPage("https://orvane.example/");
    noWindow.viewRatePage();
    EXPECT_TRUE(headless.empty());
}

TEST(DesktopStatistics, AFullLogMovesAsideAndEveryLineStaysOneJsonObject) {
    ScratchDir dir;
    DesktopHost host(dir.path(), false);
    auto* files = e2d::FileUtils::getInstance();
    const std::string log = dir.path() + "logs/statistics.log";
    // The log starts 10 bytes short of its limit, so the next record, which is longer than that,
    // cannot fit.
    files->writeStringToFile(std::string(DesktopHost::kStatisticsLogBytes - 10, 'x'), log);
    host.levelStart("planet-1");
    // The old file keeps its exact size under the ".1" name, which shows that the move happens
    // before the new line is written and not after it.
    EXPECT_EQ(files->getStringFromFile(log + ".1").size(), DesktopHost::kStatisticsLogBytes - 10);
    std::string text = files->getStringFromFile(log);
    // Finding the text at position 0 with rfind is a starts-with test: the fresh log begins with
    // the new record and none of the old filler.
    EXPECT_EQ(text.rfind("{\"t\":", 0), 0u) << text;
    EXPECT_NE(text.find("\"level_start\":\"planet-1\"}"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
}

TEST(DesktopLeaderBoard, TheTenBestScoresAreKeptWithTheirTimes) {
    ScratchDir dir;
    auto* files = e2d::FileUtils::getInstance();
    // A board of an earlier version: a bare best score.
    files->writeStringToFile(R"({"height":500})", dir.path() + "leaderboard.json");
    DesktopHost host(dir.path(), false);
    EXPECT_EQ(host.bestScore("height"), 500);
    // The clock is set by hand so that the stored times can be compared exactly. It is shared by
    // the whole process, hence the return to real time after the uploads.
    e2d::Clock::setManual(1700000000000, 0);
    // With the 500 from the old file there are 13 scores for the board. Sorted, they run 900, 500,
    // 306 down to 300, then 120, so 80, 5 and 1 fall off the end.
    for (int score : {120, 80, 900, 5, 300, 301, 302, 303, 304, 305, 306, 1})
        host.uploadScore(score, "height");
    // The same total sent again later (the game sends it whenever it is shown) is one row, with the
    // time it was first reached.
    e2d::Clock::setManual(1700000100000, 0);
    host.uploadScore(900, "height");
    host.uploadScore(304, "height");
    e2d::Clock::setReal();
    auto scores = host.boardScores("height");
    ASSERT_EQ(scores.size(), DesktopHost::kBoardLength);
    EXPECT_EQ(std::count_if(scores.begin(), scores.end(), [](const auto& s) { return s.score == 900; }), 1);
    EXPECT_EQ(scores.front().score, 900);
    // Times are kept in seconds: 1700000000000 milliseconds become 1700000000. The second upload
    // of 900 came 100 seconds later and must not move this value.
    EXPECT_EQ(scores.front().when, 1700000000);
    EXPECT_EQ(scores[1].score, 500);
    EXPECT_EQ(scores.back().score, 120);
    // -1 marks a board without scores, which keeps it apart from a real score of 0.
    EXPECT_EQ(host.bestScore("nobody"), -1);
    // A damaged file starts the boards again rather than failing the upload.
    files->writeStringToFile("{\"height\": [[[", dir.path() + "leaderboard.json");
    host.uploadScore(7, "people");
    EXPECT_EQ(host.bestScore("people"), 7);
}

namespace {
class DesktopOverlaysTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        // A fatal failure or skip in the base set-up returns from that function alone, so it has
        // to be tested here before the host is installed on a fixture that may be half built.
        if (HasFatalFailure() || IsSkipped()) return;
        host = DesktopHost::install(scratch.path(), false);
    }
    void TearDown() override {
        // Services are cleared before the base fixture is torn down, the reverse of the order in
        // SetUp.
        HostServices::clear();
        UiFixture::TearDown();
    }
    // Tests call this again after running frames, because an overlay that has finished is no
    // longer a child of the scene and an older pointer to it may be stale.
    e2d::Node* named(const char* name) { return scene->getChildByName(name); }

    std::shared_ptr<DesktopHost> host;
};
}  // namespace

TEST_F(DesktopOverlaysTest, AToastShowsInTheGameAndGoes) {
    e2d::Clock::setManual(8000000000000, 0);
    SystemManager::getInstance()->pushToast("Saved!");
    e2d::Clock::setReal();
    e2d::Node* toast = named("desktop-toast");
    ASSERT_NE(toast, nullptr);
    std::vector<std::string> texts;
    collectTexts(toast, texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"Saved!"}));
    EXPECT_EQ(toast->getLocalZOrder(), DesktopOverlays::kZOrder);
    // Half a second at 60 frames a second, by which time the toast has reached its full opacity of
    // 220 and not 255.
    frames(30);
    EXPECT_EQ(named("desktop-toast")->getOpacity(), 220);
    // The stay time is turned into frames, with 0.6 seconds more to let the toast go away.
    frames(int((DesktopOverlays::kToastSeconds + 0.6f) * 60));
    EXPECT_EQ(named("desktop-toast"), nullptr);
}

TEST_F(DesktopOverlaysTest, TheBoardShowsTheBestScoresAndATapClosesIt) {
    addBackstop();
    SdkLeaderBoard::getInstance()->uploadScore(4321, "CgkI-height-board1");
    SdkLeaderBoard::getInstance()->uploadScore(1234, "CgkI-height-board1");
    SdkLeaderBoard::getInstance()->openBoards("CgkI-height-board1");
    ASSERT_TRUE(DesktopOverlays::isBoardShowing());
    std::vector<std::string> texts;
    collectTexts(named("desktop-board"), texts);
    // Two headings come first, then three labels for a row with the score in the middle. Row one
    // fills indexes 2 to 4 and row two 5 to 7, so two rows need eight labels and the scores sit at
    // 3 and 6.
    ASSERT_GE(texts.size(), 8u);
    EXPECT_EQ(texts[0], "Leaderboard");
    EXPECT_EQ(texts[1], "CgkI-height-board1");
    EXPECT_EQ(texts[3], "4321");
    EXPECT_EQ(texts[6], "1234");
    // The backstop counts touches that get past the overlay, so an unchanged count after the tap
    // means that the board kept it.
    int before = backstopTouches;
    down(1, 360, 640);
    up(1, 360, 640);
    EXPECT_EQ(backstopTouches, before);  // the board took the tap
    frames(2);
    EXPECT_FALSE(DesktopOverlays::isBoardShowing());

    // The game's own boards say what they rank instead of their identifiers.
    for (const auto& [board, title] :
         {std::pair{PlanetManageData::getPeopleBoardId(), "People on your planets"},
          std::pair{FlyingData::getFlightBoardId(), "Highest flights"}}) {
        SdkLeaderBoard::getInstance()->openBoards(board);
        // Texts from the previous board would otherwise stay in front and shift the indexes.
        texts.clear();
        collectTexts(named("desktop-board"), texts);
        ASSERT_GE(texts.size(), 2u);
        EXPECT_EQ(texts[1], title);
        // The board is closed before the next turn, so the lookup by name cannot find the previous
        // one.
        down(1, 360, 640);
        up(1, 360, 640);
        frames(2);
    }
}

TEST_F(DesktopOverlaysTest, NativeEventsOfWorkerThreadsRunInTheGamesFrames) {
    // Atomic because the event would write it from the worker thread if it were run there
    // directly.
    std::atomic<bool> ranOnMain{false};
    const auto mainThread = std::this_thread::get_id();
    std::thread worker([&] {
        PlatformBridge::activeNativeEventOnMainThread(
            [&] { ranOnMain = std::this_thread::get_id() == mainThread; });
    });
    // Joining first makes sure the event has been handed over before any frame runs, and that the
    // thread no longer uses the locals it captured by reference.
    worker.join();
    EXPECT_FALSE(ranOnMain);
    frames(2);
    // An event run on the worker would have stored false for good, so true here proves both that
    // it ran and that it ran on the test's own thread.
    EXPECT_TRUE(ranOnMain);
}
