// orvane-tool's save and xson commands, run as the executable next to this test.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "Platform/DesktopDeviceCode.h"
#include "Storage/GameIOTools.h"
#include "engine/base/FileUtils.h"
#include "support/ScratchDir.h"

namespace {

// Runs the built orvane-tool through the shell, checks its exit status and printed text, and reads
// the files it writes back through GameIOTools. The tool is looked for in the folder of the
// running test executable, and each test is skipped when it cannot be executed there. The fixture
// supplies a scratch folder, quoted paths into it and a --data-dir option. A test prepares input
// files, runs one command line at a time and compares the captured result.
std::string toolPath() {
    char self[PATH_MAX] = {};
    // readlink writes no terminator, so the string is built from the returned length. On failure
    // the path is empty, which the access check in SetUp rejects, so the test is skipped.
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    return n > 0 ? e2d::pathDirectory(std::string(self, size_t(n))) + "orvane-tool" : std::string();
}

// status is the exit code, or -1 when the command could not be started or did not exit normally.
struct ToolRun {
    int status;
    std::string out;  // standard output and error together
};

// Arguments are fixed by the tests and quoted, never taken from outside.
ToolRun tool(const std::string& args) {
    std::string command = "'";
    command += toolPath();
    command += "' ";
    command += args;
    // popen captures standard output only, so errors are redirected into it.
    command += " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ToolRun run{-1, ""};
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    // Reading to the end before pclose lets a command with more output than the pipe holds finish
    // writing.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, n);
    int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class OrvaneTool : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running.
        if (::access(toolPath().c_str(), X_OK) != 0) GTEST_SKIP() << "orvane-tool is not built";
        data = dir.path() + "data";
    }
    std::string file(const std::string& name) {
        std::string quoted = "'";
        quoted += dir.path();
        quoted += name;
        quoted += "'";
        return quoted;
    }
    // A failed ASSERT here leaves only this helper, not the test that called it.
    void put(const std::string& name, const std::string& text) {
        ASSERT_TRUE(e2d::FileUtils::getInstance()->writeStringToFile(text, dir.path() + name));
    }
    // The trailing space lets a command be appended directly.
    std::string dataOption() { return "--data-dir '" + data + "' "; }

    ScratchDir dir;
    std::string data;
};

}  // namespace

TEST_F(OrvaneTool, SavesEncodeForThisDeviceAndDecodeBack) {
    put("in.json", R"({"gold":5,"list":[1,2]})");
    ToolRun encoded = tool(dataOption() + "save encode " + file("in.json") + " " + file("s.sav"));
    ASSERT_EQ(encoded.status, 0) << encoded.out;

    // The game reads it as a save of the device the tool computed.
    std::string text;
    ASSERT_TRUE(GameIOTools::unzipSecretFromFullPath(text, dir.path() + "s.sav"));
    // Computed from the same folder that --data-dir named, so both sides must arrive at the same
    // code.
    std::string code = DesktopDeviceCode::get(data);
    EXPECT_EQ(text, R"({"gold":5,"list":[1,2],"user device":")" + code + "\"}");

    ToolRun decoded = tool(dataOption() + "save decode " + file("s.sav"));
    EXPECT_EQ(decoded.status, 0);
    // The decoded text is printed with a space after the colon, unlike the compact text stored in
    // the file.
    EXPECT_NE(decoded.out.find("\"gold\": 5"), std::string::npos) << decoded.out;
    EXPECT_NE(decoded.out.find("matches this device"), std::string::npos) << decoded.out;
}

TEST_F(OrvaneTool, DecodeTellsWhenTheSaveIsOfAnotherDevice) {
    ASSERT_TRUE(
        GameIOTools::zipSecretToFullPath(R"({"gold":1,"user device":"phone-123"})", dir.path() + "f.sav"));
    ToolRun decoded = tool(dataOption() + "save decode " + file("f.sav"));
    // Another device's save is reported in the output but is not an error, so the status stays 0.
    EXPECT_EQ(decoded.status, 0);
    EXPECT_NE(decoded.out.find("phone-123 (differs from this device)"), std::string::npos) << decoded.out;

    // Re-encoding keeps the member it was given.
    put("f.json", R"({"gold":2,"user device":"phone-123"})");
    ASSERT_EQ(tool(dataOption() + "save encode " + file("f.json") + " " + file("f2.sav")).status, 0);
    std::string text;
    ASSERT_TRUE(GameIOTools::unzipSecretFromFullPath(text, dir.path() + "f2.sav"));
    EXPECT_EQ(text, R"({"gold":2,"user device":"phone-123"})");
}

TEST_F(OrvaneTool, XsonTextsRoundTrip) {
    put("t.txt", "line one\nline two\n");
    ASSERT_EQ(tool("xson encode " + file("t.txt") + " " + file("t.xson")).status, 0);
    std::string text;
    ASSERT_TRUE(GameIOTools::readSecretFromFullPath(text, dir.path() + "t.xson"));
    EXPECT_EQ(text, "line one\nline two\n");
    ToolRun decoded = tool("xson decode " + file("t.xson"));
    EXPECT_EQ(decoded.status, 0);
    // Errors are captured too, so equality also shows that nothing extra was printed.
    EXPECT_EQ(decoded.out, "line one\nline two\n");
}

TEST_F(OrvaneTool, BadInputGivesOneClearLineAndAFailingStatus) {
    put("junk.sav", "not a save at all");
    put("array.json", "[1,2]");
    put("broken.json", "{\"a\":");
    // Bytes that unscramble to no text, a save text over the game's limit, and a folder.
    std::string noise;
    // A fixed formula keeps the bytes the same on each run: 13, 252, 235 and so on. The factor is
    // odd, so each 256 bytes in a row hold every byte value once.
    for (int i = 0; i < 3000; ++i)
        noise += static_cast<char>((i * 7919 + 13) % 256);
    put("noise.xson", noise);
    // The wrapping {"pad":""} adds 10 bytes to a pad that already fills the limit.
    put("huge.json", "{\"pad\":\"" + std::string(GameIOTools::kMaxSaveTextBytes, 'x') + "\"}");
    ASSERT_TRUE(e2d::FileUtils::getInstance()->createDirectory(dir.path() + "folder"));
    struct Case {
        std::string args;
        int status;
        const char* message;
    };
    // Status 1 stands for input that could not be processed and 2 for a wrong command line. The
    // broken JSON is 5 bytes long and ends where a value should start, hence byte 5. /dev/zero
    // never ends, so those cases finish only if the tool stops reading at a limit.
    const Case cases[] = {
        {"save decode " + file("missing.sav"), 1, "No such file or directory"},
        {"save decode " + file("junk.sav"), 1, "not a readable save file"},
        {"save encode " + file("array.json") + " " + file("o.sav"), 1, "must be a JSON object"},
        {"save encode " + file("broken.json") + " " + file("o.sav"), 1,
         "not valid JSON at byte 5: Invalid value."},
        {"save encode " + file("huge.json") + " " + file("o.sav"), 1,
         "the game reads saves of at most 8 MiB"},
        {"save decode /dev/zero", 1, "/dev/zero: longer than"},
        {"save encode /dev/zero " + file("o.sav"), 1, "/dev/zero: longer than 64 MiB"},
        {"xson decode /dev/zero", 1, "/dev/zero: longer than 64 MiB"},
        {"xson encode /dev/zero " + file("o.xson"), 1, "/dev/zero: longer than 64 MiB"},
        {"xson decode " + file("noise.xson"), 1, "does not unscramble to text"},
        {"save decode " + file("folder"), 1, "is a folder, not a file"},
        {"save encode " + file("array.json"), 2, "takes a JSON file"},
        {"xson decode " + file("missing.xson"), 1, "No such file or directory"},
        {"save", 2, "needs decode or encode"},
        {"frobnicate", 2, "unknown command frobnicate"},
        {"--bogus save", 2, "unknown option --bogus"},
    };
    for (const auto& c : cases) {
        ToolRun run = tool(dataOption() + c.args);
        EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.out;
        // rfind from position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(run.out.rfind("orvane-tool: ", 0), 0u) << run.out;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
    }
    // Checked after the loop, because several failing encodes name the same output file and none
    // of them may leave it behind.
    EXPECT_FALSE(e2d::FileUtils::getInstance()->isFileExist(dir.path() + "o.sav"));
    EXPECT_FALSE(e2d::FileUtils::getInstance()->isFileExist(dir.path() + "o.xson"));
}

TEST_F(OrvaneTool, EveryCommandGroupHasItsHelp) {
    // Asking one command for help prints the usage of its whole group: save decode -h must also
    // show the line for save encode.
    const struct {
        const char* args;
        const char* says;
    } cases[] = {
        {"--help", "usage: orvane-tool [--data-dir DIR] COMMAND"},
        {"help", "usage: orvane-tool [--data-dir DIR] COMMAND"},
        {"save --help", "usage: orvane-tool save decode FILE"},
        {"save decode -h", "usage: orvane-tool save encode JSON FILE"},
        {"xson --help", "usage: orvane-tool xson decode FILE"},
        {"tables --help", "usage: orvane-tool tables check [ROOT]"},
    };
    for (const auto& c : cases) {
        ToolRun run = tool(c.args);
        EXPECT_EQ(run.status, 0) << c.args << "\n" << run.out;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << c.args << "\n" << run.out;
    }
}
