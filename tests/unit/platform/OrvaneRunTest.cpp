// The orvane program run as a person runs it: headless scenes, screenshots at game times, and clear
// one-line errors with a non-zero status.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"
#include "support/OrvaneProcess.h"
#include "support/TempFolder.h"

using namespace e2d;

namespace {

using orvane::test::orvaneBinary;
using orvane::test::runOrvane;
using Result = orvane::test::OrvaneResult;

// Starts the built orvane program with a command string and judges it by its exit status, its
// printed text and the files it writes. Each test gets a temporary folder for its scripts, data
// folders and pictures, and their paths are put into the arguments. Status 0 stands for a
// completed run, 1 for a failure after the arguments were accepted and 2 for arguments that were
// refused. Apart from help and the test of a missing display, runs are headless and have a limit
// on frames or seconds, so they end by themselves.
class OrvaneRun : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here skips the test body, so a missing program gives one plain message
        // and not a row of confusing statuses.
        ASSERT_EQ(access(orvaneBinary().c_str(), X_OK), 0)
            << "build the orvane program first: " << orvaneBinary();
        dir = test::makeTempFolder(std::string("orvane_run_") +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_");
    }
    void TearDown() override { test::removeTempFolderUnlessFailed(dir); }
    std::string dir;
};

}  // namespace

TEST_F(OrvaneRun, HeadlessDemoWritesScreenshotsAtGameTimes) {
    // The second picture is due earlier than the first and goes into folders that do not exist
    // yet. The program has to create them, since the main loop by itself fails on a missing
    // folder.
    Result r = runOrvane("--headless --scene engine-demo --seconds 2 --data-dir " + dir +
                         "/data --screenshot 1.5:" + dir + "/shot.png --screenshot 0.5:" + dir +
                         "/shots/of/today/first.png --window 360x640");
    ASSERT_EQ(r.status, 0) << r.output;
    for (const char* name : {"/shot.png", "/shots/of/today/first.png"}) {
        Image img;
        ASSERT_TRUE(img.initWithImageFile(dir + name)) << name;
        EXPECT_EQ(img.getWidth(), 360);
        EXPECT_EQ(img.getHeight(), 640);
        // A picture with many colours, not an empty frame.
        std::set<uint32_t> colours;
        // Every fourth pixel in both directions gives 160 x 90 = 14,400 samples, plenty to find
        // more than 50 colours without reading the whole picture.
        for (int y = 0; y < 640; y += 4)
            for (int x = 0; x < 360; x += 4) {
                Color4B c = img.getPixel(x, y);
                // Red, green and blue are packed into one number so that equal colours fall
                // together in the set. Alpha is left out.
                colours.insert(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
            }
        EXPECT_GT(colours.size(), 50u) << name;
    }
    // A fixed step makes two runs of the same scene give the same picture.
    Result again = runOrvane("--headless --scene engine-demo --seconds 2 --data-dir " + dir +
                             "/data --screenshot 1.5:" + dir + "/again.png --window 360x640");
    // The second run uses the data folder that the first one has already written to and asks for
    // one picture fewer. Neither may change the frame at 1.5 s.
    ASSERT_EQ(again.status, 0) << again.output;
    Bytes a = FileUtils::getInstance()->getDataFromFile(dir + "/shot.png");
    Bytes b = FileUtils::getInstance()->getDataFromFile(dir + "/again.png");
    // The files are compared byte by byte, so the picture encoding has to be repeatable as well as
    // the drawing.
    EXPECT_EQ(a, b);
    // And the scene moves between the two times.
    EXPECT_NE(a, FileUtils::getInstance()->getDataFromFile(dir + "/shots/of/today/first.png"));
}

TEST_F(OrvaneRun, ErrorsAreOneClearLineAndANonZeroStatus) {
    auto* files = FileUtils::getInstance();
    // The bytes that cannot be printed must show up in the message as escapes such as \x01, so
    // that the terminal gets readable text.
    ASSERT_TRUE(files->writeStringToFile(std::string("\x01\x02\xff garbage\n", 13), dir + "/binary.txt"));
    // This plain file stands where a folder is wanted, once as the data folder itself and once as
    // the parent of a screenshot.
    ASSERT_TRUE(files->writeStringToFile("not a folder", dir + "/plain"));
    ASSERT_TRUE(files->createDirectory(dir + "/empty"));
    ASSERT_TRUE(files->createDirectory(dir + "/broken/Data/Data/Static/Pool"));
    // The JSON breaks off inside a key, so the file can be opened but not parsed. The message must
    // name both the table and the path.
    ASSERT_TRUE(files->writeStringToFile("{\"PlanetInfo\": [{\"id\": 1000, \"ty",
                                         dir + "/broken/Data/Data/Static/Pool/PlanetInfo.json"));
    // Three gigabytes that take no room on the disk.
    {
        FILE* big = std::fopen((dir + "/huge.txt").c_str(), "wb");
        ASSERT_NE(big, nullptr);
        // The cast comes before the shift because 3 << 30 does not fit in a 32-bit int. The result
        // is 3,221,225,472 bytes, which the file gets as a hole without anything being written.
        ASSERT_EQ(ftruncate(fileno(big), off_t(3) << 30), 0);
        std::fclose(big);
    }
    // /dev/zero never ends and has no useful size, so the limit of 4 MiB must also hold while
    // reading. Only the row with "--frames x" expects status 2, as the others pass the parser and
    // fail later. The row without --headless needs a process that sees neither display variable.
    const struct {
        std::string args;
        int status;
        std::string expect;
    } cases[] = {
        {"--headless --frames 2 --input " + dir, 1, "is a folder, not a file"},
        {"--headless --frames 2 --input /dev/zero", 1, "the input script /dev/zero is longer than 4 MiB"},
        {"--headless --frames 2 --input " + dir + "/huge.txt", 1, "is longer than 4 MiB"},
        {"--headless --frames 2 --input " + dir + "/binary.txt", 1,
         "line 1: the time must be a number of seconds >= 0 (\"\\x01\\x02\\xff garbage\")"},
        {"--headless --frames 2 --data-dir /proc", 1, "orvane: the data folder /proc cannot be written"},
        {"--headless --frames 2 --data-dir " + dir + "/plain", 1,
         "orvane: cannot make the data folder " + dir + "/plain (it is not a folder)"},
        {"--headless --frames 2 --data-dir " + dir + "/broken", 1,
         "orvane: the table PlanetInfo (" + dir +
             "/broken/Data/Data/Static/Pool/PlanetInfo.json) cannot be read"},
        {"--headless --frames 2 --resources " + dir + "/empty", 1,
         "orvane: the resource folder " + dir + "/empty is empty"},
        {"--headless --scene engine-demo --frames 2 --screenshot 0:" + dir + "/plain/shot.png", 1,
         "orvane: cannot make the folder " + dir + "/plain for "},
        {"--frames x", 2, "orvane: --frames wants"},
        {"--headless --scene nothing-here --frames 2", 1, "orvane: no scene named \"nothing-here\""},
        {"--headless --frames 2 --resources /no/such/root", 1,
         "orvane: the resource folder /no/such/root does not exist"},
        {"--headless --frames 2 --input /no/such/script", 1,
         "orvane: cannot read input script /no/such/script"},
        {"--headless --scene engine-demo --frames 2 --screenshot 9:x.png", 1,
         "orvane: the screenshot at 9.000 s"},
        {"--scene engine-demo --frames 2", 1,
         "orvane: cannot open a window: no display: DISPLAY and WAYLAND_DISPLAY are unset; without a display "
         "run: orvane --headless"},
    };
    for (const auto& c : cases) {
        // Rows that test the data folder bring their own. The others get one inside the temporary
        // folder, so their runs leave nothing elsewhere.
        const bool ownData = c.args.find("--data-dir") != std::string::npos;
        Result r = runOrvane(c.args + (ownData ? "" : " --data-dir " + dir + "/data"));
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.expect), std::string::npos) << c.args << "\n" << r.output;
        // Exactly one line says what went wrong.
        size_t lines = 0;
        // The prefix is counted wherever it stands in the output. The hint "run: orvane
        // --headless" does not add to the count, because no colon follows the name there.
        for (size_t at = r.output.find("orvane: "); at != std::string::npos;
             at = r.output.find("orvane: ", at + 1))
            ++lines;
        EXPECT_EQ(lines, 1u) << r.output;
    }
}

TEST_F(OrvaneRun, AutoplayRunsBesideADevelopmentSceneAndReportsItsTally) {
    // The benchmark scene gives autoplay nothing to launch, so the tally must still be printed and
    // must say 0.
    Result r =
        runOrvane("--headless --autoplay --scene bench-sprites --frames 3 --data-dir " + dir + "/data");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("autoplay: 0 launches"), std::string::npos) << r.output;
    // All three parts are numbers, but LO is 0.9 and HI only 0.5, so the refusal is about the
    // values and not the form.
    Result bad =
        runOrvane("--headless --autoplay --autoplay-mix 0.9:0.5:0 --frames 3 --data-dir " + dir + "/data");
    EXPECT_EQ(bad.status, 2) << bad.output;
    EXPECT_NE(bad.output.find("--autoplay-mix wants LO:HI:MISS"), std::string::npos) << bad.output;
}

TEST_F(OrvaneRun, TheGalleryAnswersScriptedKeysAndTaps) {
    // From the list of pages: ten on, one back, page 109 typed, then a tap on its first button; a
    // tap on the title goes back to the list, and a tap on its first line opens that group.
    const std::string script = dir + "/gallery.txt";
    // The three digits share the time 0.6 and form 109 only because events with equal times keep
    // their order in the file. Enter comes later, when the number is complete.
    ASSERT_TRUE(
        FileUtils::getInstance()->writeStringToFile("0.2 key pagedown\n"
                                                    "0.4 key left\n"
                                                    "0.6 key 1\n0.6 key 0\n0.6 key 9\n0.7 key enter\n"
                                                    "1.0 tap 360 180\n"
                                                    "1.3 tap 360 40\n"
                                                    "1.6 tap 200 150\n",
                                                    script));
    // Two seconds leave time after the last tap at 1.6 for its page to open and be reported.
    Result r =
        runOrvane("--headless --scene gallery --seconds 2 --data-dir " + dir + "/data --input " + script);
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<std::string> said;
    for (size_t at = r.output.find("gallery: "); at != std::string::npos;
         at = r.output.find("gallery: ", at + 1)) {
        // The prefix "gallery: " is 9 characters long, so the text starts at at + 9 and runs to
        // the line end. Without a final newline the length becomes huge and substr stops at the
        // end of the output.
        std::string line = r.output.substr(at + 9, r.output.find('\n', at) - at - 9);
        // A reverse search limited to position 0 tests whether the line starts with the word.
        // Other gallery messages are left out, as they would shift the comparison below.
        if (line.rfind("page ", 0) == 0 || line.rfind("button ", 0) == 0) said.push_back(line);
    }
    // The start page is 1, ten on is 11 and one back is 10. The single tap on the button gives two
    // lines, held and then clicked. The total of 112 and the page number 109 are written out, so
    // adding or moving pages means updating this list and the script.
    const char* const expected[] = {
        "(1/112)",
        "(11/112)",
        "(10/112)",
        "page Buttons (press them)   (109/112)",
        "button frame: held  (pressed 1, clicked 0, canceled 0)",
        "button frame: clicked  (pressed 1, clicked 1, canceled 0)",
        "page Gallery: the list of pages   (1/112)",
        "page frame animations   (2/112)",
    };
    // This stops the test on a different count, because the loop below uses the index of one list
    // in the other.
    ASSERT_EQ(said.size(), std::size(expected)) << r.output;
    for (size_t i = 0; i < said.size(); ++i)
        EXPECT_NE(said[i].find(expected[i]), std::string::npos) << said[i];
}

TEST_F(OrvaneRun, TheGalleryOpensOnAPageByNumberOrWord) {
    // A word is looked for in the titles without regard to case, as "sounds" finds "Sounds and
    // music". The numbers 0 and 100000 lie on either side of the valid range. The page total is
    // left out of the expected texts, so these rows survive new pages.
    const struct {
        const char* scene;
        int status;
        const char* says;
    } cases[] = {
        {"gallery:sounds", 0, "gallery: page Sounds and music"},
        {"gallery:2", 0, "gallery: page frame animations   (2/"},
        {"gallery:0", 1, "orvane: the gallery has pages 1 to "},
        {"gallery:100000", 1, "orvane: the gallery has pages 1 to "},
        {"gallery:no-such-page", 1, "orvane: no gallery page has \"no-such-page\" in its title"},
        {"engine-demo:3", 1, "orvane: the scene engine-demo takes no argument"},
    };
    for (const auto& c : cases) {
        Result r = runOrvane(std::string("--headless --frames 3 --scene ") + c.scene + " --data-dir " + dir +
                             "/data");
        EXPECT_EQ(r.status, c.status) << c.scene << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.scene << "\n" << r.output;
    }
}

TEST_F(OrvaneRun, HelpNamesEveryOptionAndScene) {
    Result r = runOrvane("--help");
    EXPECT_EQ(r.status, 0) << r.output;
    // Scene names are searched with two spaces before and one after, which matches their entry in
    // the list and not a mention such as "--scene NAME" in running text.
    for (const char* part :
         {"--headless", "--data-dir DIR", "--input FILE", "window pixels from the top left", "--scene NAME",
          "  engine-demo ", "  bench-sprites ", "  gallery ", "gallery:N"})
        EXPECT_NE(r.output.find(part), std::string::npos) << part << "\n" << r.output;
}

// Every scene --help lists opens, runs a few frames and ends with status 0: in a sanitizer build that
// also says it let go of everything it made.
TEST_F(OrvaneRun, EveryDevelopmentSceneRunsAndEndsCleanly) {
    Result help = runOrvane("--help");
    ASSERT_EQ(help.status, 0);
    std::vector<std::string> scenes;
    const size_t list = help.output.find("scenes (--scene NAME):\n");
    // Without this check a missing heading would send the search below off from a meaningless
    // position.
    ASSERT_NE(list, std::string::npos) << help.output;
    // The search from the heading finds the newline that ends it, so reading starts on the first
    // line of the list.
    for (size_t at = help.output.find('\n', list) + 1; at < help.output.size();) {
        const size_t end = help.output.find('\n', at);
        // In "  gallery  text" the name starts at 2 and the next space is at 9, so 9 - 2 = 7
        // characters are taken below.
        const std::string line = help.output.substr(at, end - at);
        // "  name  summary"; continued summaries are indented further.
        if (line.size() > 2 && line[2] != ' ') scenes.push_back(line.substr(2, line.find(' ', 2) - 2));
        // The last line may have no newline. Going on would add 1 to npos, which wraps to 0, and
        // the loop would start again at the top of the help text.
        if (end == std::string::npos) break;
        at = end + 1;
    }
    // An empty list would let the loop below pass without running anything, so a change in the
    // help layout has to fail here.
    ASSERT_GE(scenes.size(), 3u) << help.output;
    // Each scene has its own data folder, so none of them starts from what another one saved.
    for (const std::string& scene : scenes) {
        Result r =
            runOrvane("--headless --frames 20 --scene " + scene + " --data-dir " + dir + "/data-" + scene);
        EXPECT_EQ(r.status, 0) << scene << "\n" << r.output;
    }
}

// A new player who closes the game at any moment of the first launch and flight: on the launch
// screen, at lift-off, in the tutorial's stage window (the guide hand on the scene) and after it.
// Every run ends with status 0, and the next start reads what the first one saved.
TEST_F(OrvaneRun, TheGameEndsCleanlyAtAnyMomentOfTheFirstFlight) {
    // The tap falls at 8 s, so the run of 7 seconds ends before it is delivered. An input event
    // left over must not change the exit status.
    const std::string script = dir + "/tap.txt";
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile("8.0 tap 360 640\n", script));
    for (const char* seconds : {"7", "9", "12", "16", "21"}) {
        // Adds the number of seconds to every failure message of this pass, as the checks below do
        // not print it.
        SCOPED_TRACE(seconds);
        // A new folder for each length makes every first run that of a new player.
        const std::string data = dir + "/data-" + seconds;
        Result r = runOrvane(std::string("--headless --no-fill --seed 7 --seconds ") + seconds + " --input " +
                             script + " --data-dir " + data);
        EXPECT_EQ(r.status, 0) << r.output;
        // The second start uses the same folder without any script, so it has to load whatever
        // state the first run was in when it stopped.
        Result again = runOrvane("--headless --no-fill --seed 7 --seconds 1 --data-dir " + data);
        EXPECT_EQ(again.status, 0) << again.output;
        // The text is checked besides the status, because a start that merely reported a damaged
        // save could still end with 0.
        EXPECT_EQ(again.output.find("damaged"), std::string::npos) << again.output;
    }
}
