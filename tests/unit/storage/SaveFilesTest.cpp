// Save files: format, device binding, crash safety with a backup, and hostile bytes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "Storage/GameIOTools.h"
#include "Storage/JsonText.h"
#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"
#include "support/RecordingHost.h"
#include "support/ScratchDir.h"

namespace {

// Exercises GameIOTools saves on real files: the stored format, the tie to a device code, the
// fallback to a backup, refusal of bad bytes and survival of a killed writer. The fixture installs
// a recording host that supplies the device code, then save writes a JSON text and load reads it
// back as a single number. Tests damage, replace or remove files between those calls. The order of
// saves matters, because a good main file becomes the backup at the next save and so decides what
// a fallback returns.
std::string randomText(size_t n) {
    std::string s;
    // None of these characters needs escaping in JSON, so the text can be placed between quotes as
    // it is.
    static const char* kChars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,:;-_";
    for (size_t i = 0; i < n; ++i)
        s += kChars[e2d::Random::range(0, 67)];
    return s;
}

// Coded bytes of any text, as a save file holds it.
std::string zipped(const std::string& text) {
    std::vector<uint8_t> bytes = GameIOTools::zipSecret(text);
    // Built from the byte range because coded bytes may contain zeros.
    return std::string(bytes.begin(), bytes.end());
}

class SaveFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        host = RecordingHost::install();
        // Set before the tools instance is fetched, so it works with device-A from its first use.
        host->deviceCode = "device-A";
        tools = GameIOTools::getInstance();
    }
    // The host is installed globally, so it is cleared to keep it from reaching the next test.
    void TearDown() override { HostServices::clear(); }

    bool save(const std::string& name, const std::string& json) {
        rapidjson::Document doc;
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a method that returns a
        // value.
        EXPECT_TRUE(parseJsonText(doc, json));
        return tools->writeSavingData(name, doc);
    }
    // The member "n" of the save as it loads, or -1 when it does not load.
    int load(const std::string& name) {
        rapidjson::Document doc;
        if (!tools->readSavingData(name, doc)) return -1;
        // -2 means the save loaded but has no integer n. It differs from -1 so that such a save
        // cannot pass for a refused one.
        return doc.HasMember("n") && doc["n"].IsInt() ? doc["n"].GetInt() : -2;
    }
    void putFile(const std::string& path, const std::string& bytes) {
        ASSERT_TRUE(e2d::FileUtils::getInstance()->writeStringToFile(bytes, path));
    }
    // The result of the read is dropped; a failure shows up as a text that differs from the
    // expected one.
    std::string decoded(const std::string& path) {
        std::string text;
        GameIOTools::unzipSecretFromFullPath(text, path);
        return text;
    }

    ScratchDir dir;
    std::shared_ptr<RecordingHost> host;
    GameIOTools* tools = nullptr;
};

}  // namespace

TEST_F(SaveFiles, SaveIsCompactJsonWithTheDeviceAppendedCompressedAndCoded) {
    EXPECT_EQ(tools->getDeviceCode(), "device-A");
    EXPECT_EQ(tools->getSavingPath("UserProperty"), dir.writable() + "Data/UserData/UserProperty.sav");
    ASSERT_TRUE(save("UserProperty", R"({ "gold" : 3000, "list" : [1, 2] })"));
    std::string path = tools->getSavingPath("UserProperty");
    EXPECT_EQ(decoded(path), R"({"gold":3000,"list":[1,2],"user device":"device-A"})");

    // The bytes on disk are zlib's stream, each byte through the coded table.
    std::string raw = e2d::FileUtils::getInstance()->getStringFromFile(path);
    std::vector<uint8_t> plain;
    // Undoing the table byte by byte must leave a plain zlib stream, which is then unpacked
    // without the help of GameIOTools.
    for (char c : raw)
        plain.push_back(GameIOTools::getUncodedByte(uint8_t(c)));
    std::string text(256, '\0');
    // Holds the buffer size going in and the unpacked size coming out. The text is 51 bytes, so
    // 256 is ample.
    uLongf length = text.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(text.data()), &length, plain.data(), plain.size()), Z_OK);
    EXPECT_EQ(text.substr(0, length), R"({"gold":3000,"list":[1,2],"user device":"device-A"})");
}

TEST_F(SaveFiles, OnlySavesOfThisDeviceLoad) {
    ASSERT_TRUE(save("S", R"({"n":1})"));
    EXPECT_EQ(load("S"), 1);

    // The singletons are dropped so that a new instance takes up the changed device code. The old
    // tools pointer must not be used after this, so it is fetched again.
    ScratchDir::resetSingletons();
    host->deviceCode = "device-B";
    tools = GameIOTools::getInstance();
    EXPECT_EQ(load("S"), -1) << "a save of another device counts as absent";
    // Device codes must match byte for byte: a prefix is not enough.
    host->deviceCode = "device-AA";
    ScratchDir::resetSingletons();
    tools = GameIOTools::getInstance();
    EXPECT_EQ(load("S"), -1);
}

TEST_F(SaveFiles, LargeSavesReadBackAcrossTheGrowingBuffer) {
    // Random text compresses poorly: at about six bits a character, 40000 characters still take
    // some 30 KB.
    std::string big = randomText(40000);
    ASSERT_TRUE(save("Big", R"({"n":7,"pad":")" + big + R"("})"));
    std::string path = tools->getSavingPath("Big");
    EXPECT_GT(e2d::FileUtils::getInstance()->getFileSize(path), 256);
    EXPECT_EQ(load("Big"), 7);
    rapidjson::Document doc;
    ASSERT_TRUE(tools->readSavingData("Big", doc));
    EXPECT_EQ(std::string(doc["pad"].GetString()), big);
}

TEST_F(SaveFiles, DamagedMainFileFallsBackToTheLastGoodBackup) {
    ASSERT_TRUE(save("S", R"({"n":1})"));
    // The second save moves n 1 to the backup and leaves n 2 in the main file.
    ASSERT_TRUE(save("S", R"({"n":2})"));
    std::string main = tools->getSavingPath("S");
    std::string raw = e2d::FileUtils::getInstance()->getStringFromFile(main);

    // Half a zlib stream cannot be unpacked in full, so the main file counts as damaged.
    putFile(main, raw.substr(0, raw.size() / 2));
    EXPECT_EQ(load("S"), 1) << "the backup holds the save before the last";

    // Saving over a damaged main file keeps the good backup instead of the damage.
    ASSERT_TRUE(save("S", R"({"n":3})"));
    EXPECT_EQ(load("S"), 3);
    putFile(main, "garbage");
    // The result is 1 and not 2, because n 2 was in the file cut in half and the save of n 3 did
    // not carry that file into the backup.
    EXPECT_EQ(load("S"), 1);

    // Without a good backup a damaged file loads nothing.
    ::unlink(tools->getBackupPath("S").c_str());
    EXPECT_EQ(load("S"), -1);
}

TEST_F(SaveFiles, ForeignMainFileDoesNotFallBackToTheBackup) {
    ASSERT_TRUE(save("S", R"({"n":1})"));
    ASSERT_TRUE(save("S", R"({"n":2})"));
    // This file unpacks and parses well and only its device differs. The backup holds n 1 for
    // device-A, so a wrong fallback would return 1.
    putFile(tools->getSavingPath("S"), zipped(R"({"n":9,"user device":"device-Z"})"));
    EXPECT_EQ(load("S"), -1);
}

TEST_F(SaveFiles, AMainFileThatCannotBeReadFallsBackToAGoodBackup) {
    auto* files = e2d::FileUtils::getInstance();
    const std::string main = tools->getSavingPath("S");
    ASSERT_TRUE(save("S", R"({"n":1})"));
    ASSERT_TRUE(save("S", R"({"n":2})"));

    ASSERT_EQ(::unlink(main.c_str()), 0);
    EXPECT_EQ(load("S"), 1) << "a missing main file";

    // The inner folder makes the one in the main file's place non-empty, so it cannot be removed
    // as an empty folder.
    ASSERT_TRUE(files->createDirectory(main + "/inside"));
    EXPECT_EQ(load("S"), 1) << "a folder in the main file's place";
    ASSERT_TRUE(files->removeDirectory(main));

    // The next save takes the place again and keeps the backup.
    ASSERT_TRUE(save("S", R"({"n":3})"));
    EXPECT_EQ(load("S"), 3);
    ::unlink(main.c_str());
    EXPECT_EQ(load("S"), 1) << "the backup is still the last good save before the missing one";

    // Without any file the save is a fresh start.
    ::unlink(tools->getBackupPath("S").c_str());
    EXPECT_EQ(load("S"), -1);
}

TEST_F(SaveFiles, FailedWriteLeavesTheOldFileUntouched) {
    ASSERT_TRUE(save("S", R"({"n":1})"));
    std::string main = tools->getSavingPath("S");
    std::string before = e2d::FileUtils::getInstance()->getStringFromFile(main);
    // The temporary file cannot be created where a folder is in the way.
    ASSERT_TRUE(e2d::FileUtils::getInstance()->createDirectory(main + ".tmp"));
    EXPECT_FALSE(save("S", R"({"n":2})"));
    EXPECT_EQ(e2d::FileUtils::getInstance()->getStringFromFile(main), before);
    EXPECT_EQ(load("S"), 1);
    e2d::FileUtils::getInstance()->removeDirectory(main + ".tmp");
    // The same save succeeds once the folder is gone, so the failed attempt left nothing behind
    // that blocks later ones.
    EXPECT_TRUE(save("S", R"({"n":2})"));
    EXPECT_EQ(load("S"), 2);
}

TEST_F(SaveFiles, HostileBytesReadAsDamagedWithoutCrashingOrGrowing) {
    std::string path = tools->getSavingPath("H");
    std::string valid = zipped(R"({"n":5,"user device":"device-A"})");
    // Ten megabytes of zeros compress to about ten kilobytes.
    std::string bomb = zipped(std::string(10 << 20, '\0'));
    // A parser that recurses once for each bracket could run out of stack at 300000 levels.
    std::string deep = zipped(std::string(300000, '[') + std::string(300000, ']'));
    std::string random;
    for (int i = 0; i < 5000; ++i)
        random += char(e2d::Random::next());

    struct Case {
        const char* name;
        std::string bytes;
    };
    // The first cases and the bomb fail while unpacking. Those built with zipped from short texts
    // unpack well and must be refused for their content: no JSON, no object at the root, or no
    // device text. The changed byte has its lowest bit flipped in the middle of the stream.
    const Case cases[] = {
        {"empty file", ""},
        {"truncated", valid.substr(0, valid.size() - 3)},
        {"one byte changed",
         std::string(valid).replace(valid.size() / 2, 1, 1, char(valid[valid.size() / 2] ^ 1))},
        {"random bytes", random},
        {"not JSON", zipped("hello")},
        {"array root", zipped("[1,2]")},
        {"empty object", zipped("{}")},
        {"device not a string", zipped(R"({"n":1,"user device":7})")},
        {"no device", zipped(R"({"n":1})")},
        {"deep nesting", deep},
        {"decompression bomb", bomb},
    };
    // H has never been saved through the tools, so no backup exists that could hide a main file
    // wrongly judged.
    for (const auto& c : cases) {
        putFile(path, c.bytes);
        EXPECT_EQ(load("H"), -1) << c.name;
    }
    // The old content shows that a failed read empties the output instead of leaving it alone.
    std::string out = "stale";
    EXPECT_FALSE(
        GameIOTools::unzipSecretFromBytes(out, reinterpret_cast<const uint8_t*>(bomb.data()), bomb.size()));
    EXPECT_EQ(out, "");
    // Up to the cap a large text still reads.
    std::string large = zipped(std::string(GameIOTools::kMaxSaveTextBytes - 1, 'x'));
    EXPECT_TRUE(
        GameIOTools::unzipSecretFromBytes(out, reinterpret_cast<const uint8_t*>(large.data()), large.size()));
    EXPECT_EQ(out.size(), GameIOTools::kMaxSaveTextBytes - 1);
    // The same path loads once the bytes are good, so the refusals above came from the content.
    putFile(path, valid);
    EXPECT_EQ(load("H"), 5);
}

TEST_F(SaveFiles, SecretTextsRoundTripThroughFilesAndTheLookup) {
    std::string text = randomText(3000);
    // Placed under the data root, where unzipSecretFromPath finds it by its bare name.
    std::string path = tools->getDataRootPath() + "blob.z";
    ASSERT_TRUE(GameIOTools::zipSecretToFullPath(text, path));
    std::string out;
    EXPECT_TRUE(GameIOTools::unzipSecretFromFullPath(out, path));
    EXPECT_EQ(out, text);
    EXPECT_TRUE(tools->unzipSecretFromPath(out, "blob.z"));
    EXPECT_EQ(out, text);
    EXPECT_FALSE(tools->unzipSecretFromPath(out, "missing.z"));
    EXPECT_EQ(out, "");
}

TEST_F(SaveFiles, IdentifyCodesEndWithTheMillisecondsInBase36) {
    // A fixed clock makes the time part of the code predictable.
    e2d::Clock::setManual(1700000000123LL, 0);
    std::string millis;
    // Digits come out lowest first and go in at the front. 1700000000123 leaves 23 and then 5, so
    // the text ends in "5n"; it has 8 digits in all.
    for (long long v = 1700000000123LL; v > 0; v /= 36)
        millis.insert(millis.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[v % 36]);
    EXPECT_EQ(GameIOTools::createIdentifyCode(0), millis);
    EXPECT_EQ(GameIOTools::createIdentifyCode(3), millis) << "shorter than the count adds nothing";
    std::string code = GameIOTools::createIdentifyCode(20);
    ASSERT_EQ(code.size(), 20u);
    EXPECT_EQ(code.substr(20 - millis.size()), millis);
    for (char c : code)
        EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) << code;
    // The clock stands still, so only the 12 characters before the time can differ.
    EXPECT_NE(GameIOTools::createIdentifyCode(20), code);
    // The clock is shared by the whole process, so later tests need the real one back.
    e2d::Clock::setReal();
}

TEST_F(SaveFiles, KilledWhileSavingNeverLeavesAnUnreadableSave) {
    // Gives the first round a good file to replace.
    ASSERT_TRUE(save("Crash", R"({"n":0})"));
    int roundsWithProgress = 0;
    for (int round = 0; round < 40; ++round) {
        int saved[2];
        ASSERT_EQ(::pipe(saved), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child never leaves this block: it saves in an endless loop until the parent kills
        // it.
        if (child == 0) {
            ::close(saved[0]);
            // Saves of changing sizes until killed.
            for (int n = 1;; ++n) {
                rapidjson::Document doc;
                // The pad runs through 0 to 54000 characters in steps of 9000, so kills fall among
                // both short and long writes.
                std::string json =
                    R"({"n":)" + std::to_string(n) + R"(,"pad":")" + randomText(size_t(n % 7) * 9000) + "\"}";
                parseJsonText(doc, json);
                GameIOTools::getInstance()->writeSavingData("Crash", doc);
                // Sent after the first save has returned, which releases the parent from its read.
                if (n == 1) (void)!::write(saved[1], "s", 1);
            }
        }
        // The kill's moment is counted from the child's first save, not from the fork, so that a slow
        // start (a loaded machine, a sanitizer build) still leaves the kill among the saves.
        ::close(saved[1]);
        // The read below blocks until the child's first save. The parent has closed its own
        // writing end, so if the child dies early the read returns instead of hanging.
        char byte = 0;
        (void)!::read(saved[0], &byte, 1);
        ::close(saved[0]);
        ::usleep(static_cast<useconds_t>(e2d::Random::range(0, 25000)));
        ::kill(child, SIGKILL);
        // Waiting for the child ensures that it has stopped writing before the files are checked,
        // and leaves no zombie behind.
        int status = 0;
        ::waitpid(child, &status, 0);
        rapidjson::Document doc;
        // The main file is checked directly, because load could hide a damaged one by falling back
        // to the backup.
        EXPECT_EQ(tools->checkSaveFile(tools->getSavingPath("Crash"), doc), GameIOTools::SaveCheck::Good)
            << "round " << round;
        int n = load("Crash");
        EXPECT_GE(n, 0) << "round " << round;
        // Each child starts counting again, so a later save shows that the child got to write.
        if (n > 0) ++roundsWithProgress;
    }
    EXPECT_GT(roundsWithProgress, 10) << "the children hardly saved: the test proves little";
}
