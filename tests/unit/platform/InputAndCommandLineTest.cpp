// Scripted input, key names and the orvane command line: what they accept and how they refuse.
#include <gtest/gtest.h>

#include "desktop/CommandLine.h"
#include "engine/platform/KeyCodes.h"
#include "engine/platform/ScriptedInput.h"

using namespace e2d;

// Feeds text to the script parser, the key name table and the command line parser, then checks the
// values or the refusal that comes back. A script becomes a list of events and the arguments fill
// a CommandLine, and both parsers return false and put a message in the error string when they
// refuse. Refusals are matched by a fragment of the message, so the rest of its wording may change
// freely. The script test also leans on the key codes that the key name test covers.
TEST(ScriptedInput, ParsesEveryEventKindInTimeOrder) {
    // The tap at 0.5 stands before the two events at 0.25, so the parser has to sort. The other
    // traps are a comment, a blank line, a line ending in a carriage return and key names in mixed
    // case.
    const std::string script =
        "# a comment, then a blank line\n"
        "\n"
        "0.5 tap 10 20\n"
        "0.25 down 1.5 2\n"
        "0.25 move 3 4\r\n"
        "1 up 5 6 1\n"
        "2 key Escape\n"
        "2 key f10\n"
        "3 background\n"
        "3.5 foreground\n";
    std::vector<InputEvent> events;
    std::string error;
    ASSERT_TRUE(parseInputScript(script, events, error)) << error;
    ASSERT_EQ(events.size(), 8u);
    using K = InputEvent::Kind;
    // The tap is written first but comes out third. The two events at 0.25 and the two keys at 2
    // keep their written order, so the sort must be stable.
    const K kinds[] = {K::DOWN, K::MOVE, K::TAP, K::UP, K::KEY, K::KEY, K::BACKGROUND, K::FOREGROUND};
    const double times[] = {0.25, 0.25, 0.5, 1, 2, 2, 3, 3.5};
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].kind, kinds[i]) << i;
        EXPECT_DOUBLE_EQ(events[i].time, times[i]) << i;
    }
    EXPECT_EQ(events[0].x, 1.5f);
    EXPECT_EQ(events[0].line, 4) << "equal times keep file order; lines count from 1";
    EXPECT_EQ(events[2].y, 20.0f);
    EXPECT_EQ(events[4].keyCode, keycode::BACK);
    // f10 is F1 plus 9, which holds only while the function key codes follow one another without a
    // gap.
    EXPECT_EQ(events[5].keyCode, keycode::F1 + 9);
    EXPECT_EQ(events[0].finger, 0) << "the first finger unless one is named";
    EXPECT_EQ(events[3].finger, 1);
}

TEST(ScriptedInput, RefusesBadLinesNamingTheLine) {
    // Several rows sit close to valid input: "nan" is refused as a coordinate, finger 10 is out of
    // range, finger 0.5 is not whole, and a tap with four numbers has one too many.
    const struct {
        const char* script;
        const char* expect;
    } cases[] = {
        {"1 tap 10\n", "line 1: tap needs X and Y"},
        {"x tap 1 2\n", "line 1: the time must be"},
        {"-1 tap 1 2\n", "line 1: the time must be"},
        {"1 tap 1 2\n2 jump 3 4\n", "line 2: unknown event"},
        {"1 key\n", "line 1: key needs one key name"},
        {"1 key hyperspace\n", "line 1: unknown key"},
        {"1 background now\n", "line 1: background takes nothing"},
        {"1 move 1 nan\n", "line 1: move needs X and Y"},
        {"3\n", "line 1: an event is missing"},
        {"1 down 1 2 10\n", "line 1: the finger must be"},
        {"1 down 1 2 0.5\n", "line 1: the finger must be"},
        {"1 tap 1 2 3 4\n", "line 1: tap needs X and Y"},
    };
    for (const auto& c : cases) {
        std::vector<InputEvent> events;
        std::string error;
        EXPECT_FALSE(parseInputScript(c.script, events, error)) << c.script;
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
        EXPECT_TRUE(events.empty());
    }
    std::vector<InputEvent> events;
    std::string error;
    EXPECT_FALSE(loadInputScript("/no/such/script.txt", events, error));
    EXPECT_NE(error.find("/no/such/script.txt"), std::string::npos);
}

TEST(KeyCodes, NamesRoundTrip) {
    for (const char* name :
         {"back",   "up",       "down", "left", "right", "tab", "space", "enter", "backspace", "menu",
          "pageup", "pagedown", "home", "end",  "a",     "z",   "0",     "9",     "f1",        "f12"}) {
        // The trip back gives the same text only for the name that toName prefers. Other spellings
        // are checked below in one direction.
        int code = keycode::fromName(name);
        EXPECT_NE(code, keycode::UNKNOWN) << name;
        EXPECT_EQ(keycode::toName(code), name);
    }
    // Case does not matter, and Escape and Return are further spellings that lead to the BACK and
    // ENTER codes.
    EXPECT_EQ(keycode::fromName("ESCAPE"), keycode::BACK);
    EXPECT_EQ(keycode::fromName("Return"), keycode::ENTER);
    // f0 and f13 lie just outside f1 to f12, and "ab" shows that a letter key is exactly one
    // character.
    for (const char* bad : {"", "f0", "f13", "fx", "ab", "?"})
        EXPECT_EQ(keycode::fromName(bad), keycode::UNKNOWN) << bad;
}

TEST(CommandLine, AcceptsTheDocumentedOptions) {
    orvane::CommandLine cl;
    std::string error;
    // Values come in both forms, as the next argument and after an equals sign. The screenshot
    // option is given twice and must add to the list, not replace the earlier entry.
    ASSERT_TRUE(orvane::parseCommandLine({"--headless",
                                          "--window",
                                          "1080x1800",
                                          "--data-dir=/tmp/d",
                                          "--resources",
                                          "/tmp/r",
                                          "--seed",
                                          "42",
                                          "--now",
                                          "1700000000",
                                          "--seconds",
                                          "2.5",
                                          "--screenshot",
                                          "1.5:a.png",
                                          "--screenshot=2:/x/b.png",
                                          "--input",
                                          "in.txt",
                                          "--scene",
                                          "engine-demo",
                                          "--autoplay"},
                                         cl, error))
        << error;
    EXPECT_TRUE(cl.headless);
    EXPECT_EQ(cl.width, 1080);
    EXPECT_EQ(cl.height, 1800);
    EXPECT_EQ(cl.dataDir, "/tmp/d");
    EXPECT_EQ(cl.resources, "/tmp/r");
    // The fallback of 0 makes an option that was not stored fail the comparison, where reading an
    // empty optional would be undefined.
    EXPECT_EQ(cl.seed.value_or(0), 42u);
    EXPECT_EQ(cl.now.value_or(0), 1700000000);
    EXPECT_DOUBLE_EQ(cl.seconds, 2.5);
    ASSERT_EQ(cl.screenshots.size(), 2u);
    // "2:/x/b.png" splits into the time 2 and the path after the colon, and the list keeps the
    // order of the arguments.
    EXPECT_DOUBLE_EQ(cl.screenshots[1].time, 2.0);
    EXPECT_EQ(cl.screenshots[1].path, "/x/b.png");
    EXPECT_EQ(cl.inputFile, "in.txt");
    EXPECT_EQ(cl.scene, "engine-demo");
    EXPECT_TRUE(cl.autoplay);
    EXPECT_TRUE(cl.useFixedDt()) << "headless defaults to the fixed step";

    // The same object is parsed into again, so the parser must put back the defaults first.
    // Otherwise the width would still be 1080 and headless would still be set.
    ASSERT_TRUE(orvane::parseCommandLine({"--frames", "3"}, cl, error)) << error;
    EXPECT_FALSE(cl.useFixedDt()) << "a window defaults to the real step";
    EXPECT_EQ(cl.width, 720);
    EXPECT_EQ(cl.height, 1280);
    ASSERT_TRUE(orvane::parseCommandLine({"--headless", "--frames", "3", "--real-dt"}, cl, error)) << error;
    EXPECT_FALSE(cl.useFixedDt());
}

TEST(CommandLine, RefusesWithOneClearReason) {
    // The rows cover unknown options, bad values, a missing value, a value given to a flag and
    // pairs that exclude each other. The last one shows that a headless run must be given an end.
    const struct {
        std::vector<std::string> args;
        const char* expect;
    } cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--window", "720"}, "--window wants WIDTHxHEIGHT"},
        {{"--window", "0x10"}, "--window wants WIDTHxHEIGHT"},
        {{"--seed", "-3"}, "--seed wants"},
        {{"--frames", "0"}, "--frames wants"},
        {{"--seconds", "abc"}, "--seconds wants"},
        {{"--screenshot", "1.5"}, "--screenshot wants TIME:FILE"},
        {{"--screenshot", "x:a.png"}, "--screenshot wants TIME:FILE"},
        {{"--scene"}, "--scene needs a value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--fixed-dt", "--real-dt"}, "exclude each other"},
        {{"--frames", "2", "--seconds", "1"}, "exclude each other"},
        {{"--headless"}, "--headless needs --frames N or --seconds S"},
    };
    for (const auto& c : cases) {
        orvane::CommandLine cl;
        std::string error;
        // The first argument labels a failure, so a row needs at least one argument.
        EXPECT_FALSE(orvane::parseCommandLine(c.args, cl, error)) << c.args[0];
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    }
}
