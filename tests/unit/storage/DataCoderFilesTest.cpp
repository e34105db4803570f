// Encoded text and binary files, streamed files and the per-key value store.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "Storage/DataCoder.h"
#include "engine/base/FileUtils.h"
#include "support/ScratchDir.h"

namespace {

// Checks the encoded file formats and the key store built on them, mostly by comparing what the
// coder writes with the raw bytes on disk. The helpers here go around the coder, so tests can look
// at its output, damage it or plant files it does not know about. Texts and binary files may end
// in a device tag that has to match on reading, and the binary form can also be written and read
// in pieces. The store keeps one file per key plus a registry of key names, and the two can
// disagree.
std::string readRaw(const std::string& path) {
    return e2d::FileUtils::getInstance()->getStringFromFile(path);
}

void writeRaw(const std::string& path, const std::string& bytes) {
    ASSERT_TRUE(e2d::FileUtils::getInstance()->writeStringToFile(bytes, path));
}

// Asks the system directly, so the answer does not depend on the engine's own file lookup.
bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Members are built in the order they are declared, so the scratch folder is in place before the
// coder singleton is fetched. Keep dir first.
class DataCoderFiles : public ::testing::Test {
  protected:
    ScratchDir dir;
    DataCoder* coder = DataCoder::getInstance();
    std::string file(const std::string& name) const { return dir.path() + name; }
};

}  // namespace

TEST_F(DataCoderFiles, UserDataFolderLivesInTheWritablePath) {
    EXPECT_EQ(coder->getUserDataPath(), dir.writable() + "userdata/");
    EXPECT_TRUE(e2d::FileUtils::getInstance()->isDirectoryExist(coder->getUserDataPath()));
}

TEST_F(DataCoderFiles, EncodedTextWithNewlinesReadsBackExactlyFromTheFileSystem) {
    // Contains a bare newline, a carriage return with newline, and a tab, which the straight read
    // must hand back untouched.
    std::string text = "{\"a\":1,\n\"b\":\"two\"}\r\n\ttail~";
    ASSERT_TRUE(coder->writeStringToEncodeFile(file("t.enc"), text, false));
    EXPECT_EQ(readRaw(file("t.enc")), DataCoder::deepEncodeString(text));
    std::string out;
    EXPECT_TRUE(coder->readStringFromEncodeFile(file("t.enc"), out, false, false));
    EXPECT_EQ(out, text);
}

TEST_F(DataCoderFiles, PackageReadKeepsNewlinesAndDoesNotCountThem) {
    // A packaged file whose lines were scrambled on their own, as the engine's file access reads it.
    std::string first = "line-one", second = "line-two";
    // The scrambling depends on the position in the text. The second line is encoded as if it
    // began at 8, right after the 8 characters of the first, with the newline left out of the
    // count. A straight read puts it at 9 and so decodes it wrongly.
    writeRaw(file("p.enc"),
             DataCoder::deepEncodeString(first) + "\n" + DataCoder::deepEncodeString(second, first.size()));
    std::string out;
    EXPECT_TRUE(coder->readStringFromEncodeFile(file("p.enc"), out, false, true));
    EXPECT_EQ(out, first + "\n" + second);
    EXPECT_TRUE(coder->readStringFromEncodeFile(file("p.enc"), out, false, false));
    EXPECT_NE(out, first + "\n" + second) << "the straight read counts the newline";
}

TEST_F(DataCoderFiles, MissingTextFileFailsStraightButIsEmptyThroughThePackage) {
    // Filled beforehand to show that the output is cleared on a missing file, not left as it was.
    std::string out = "stale";
    EXPECT_FALSE(coder->readStringFromEncodeFile(file("none.enc"), out, false, false));
    EXPECT_EQ(out, "");
    out = "stale";
    // Through the package a missing file is not an error, so callers have to look at the text and
    // not at the result.
    EXPECT_TRUE(coder->readStringFromEncodeFile(file("none.enc"), out, true, true));
    EXPECT_EQ(out, "");
}

TEST_F(DataCoderFiles, DeviceTagEndsTaggedTextsAndMustMatchOnRead) {
    std::string out;
    // With the tag empty, as in the game, tail reads strip nothing.
    ASSERT_TRUE(coder->writeStringToEncodeFile(file("e.enc"), "payload", true));
    EXPECT_TRUE(coder->readStringFromEncodeFile(file("e.enc"), out, true, false));
    EXPECT_EQ(out, "payload");

    coder->refreshDeviceID() = "dev-42";
    ASSERT_TRUE(coder->writeStringToEncodeFile(file("t.enc"), "payload", true));
    // The tag is joined to the text before encoding, so it is scrambled along with it and takes
    // its position into account.
    EXPECT_EQ(readRaw(file("t.enc")), DataCoder::deepEncodeString("payloaddev-42"));
    EXPECT_TRUE(coder->readStringFromEncodeFile(file("t.enc"), out, true, false));
    EXPECT_EQ(out, "payload");

    // Same length, different last character: the comparison covers the whole tag, and on a
    // mismatch no text is handed out.
    coder->refreshDeviceID() = "dev-43";
    out = "stale";
    EXPECT_FALSE(coder->readStringFromEncodeFile(file("t.enc"), out, true, false));
    EXPECT_EQ(out, "");
    // A tag of 32 characters against a file of 13 must fail cleanly instead of reading before the
    // start of the text.
    coder->refreshDeviceID() = "a-tag-longer-than-the-whole-file";
    EXPECT_FALSE(coder->readStringFromEncodeFile(file("t.enc"), out, true, false));
    // The tag stays set in the coder until changed, so the test empties it when done.
    coder->refreshDeviceID().clear();
}

TEST_F(DataCoderFiles, BinaryFilesPassEveryByteThroughTheTable) {
    std::vector<uint8_t> bytes;
    // Multiplying by 7 runs through all 256 byte values in the first 256 steps, so the whole table
    // is used.
    for (int i = 0; i < 600; ++i)
        bytes.push_back(static_cast<uint8_t>(i * 7));
    coder->refreshDeviceID() = "TAG";
    ASSERT_TRUE(coder->writeDataToEncodeBinFile(file("b.bin"), bytes.data(), bytes.size(), true, true));
    std::string raw = readRaw(file("b.bin"));
    // Every payload byte becomes one file byte, and the three characters of the tag follow.
    ASSERT_EQ(raw.size(), bytes.size() + 3);
    for (size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(uint8_t(raw[i]), DataCoder::m_binEncodeKey[bytes[i]]);
    // The tag goes through the same table as the payload.
    EXPECT_EQ(uint8_t(raw[bytes.size()]), DataCoder::m_binEncodeKey['T']);

    DataIO out;
    EXPECT_TRUE(coder->readDataFromEncodeBinFile(file("b.bin"), out, true, true));
    EXPECT_EQ(out, DataIO(bytes.data(), bytes.size()));

    coder->refreshDeviceID() = "TAH";
    EXPECT_FALSE(coder->readDataFromEncodeBinFile(file("b.bin"), out, true, true));
    // After a mismatch the buffer must be empty, although it still held the good data from the
    // read before.
    EXPECT_EQ(out.size(), 0u);
    coder->refreshDeviceID().clear();

    // Plain binary: bytes as given.
    ASSERT_TRUE(coder->writeDataToEncodeBinFile(file("p.bin"), bytes.data(), bytes.size(), false, false));
    EXPECT_EQ(readRaw(file("p.bin")), std::string(bytes.begin(), bytes.end()));

    writeRaw(file("empty.bin"), "");
    // An empty file fails just like a missing one.
    EXPECT_FALSE(coder->readDataFromEncodeBinFile(file("empty.bin"), out, false, true));
    EXPECT_FALSE(coder->readDataFromEncodeBinFile(file("none.bin"), out, false, true));
}

TEST_F(DataCoderFiles, StreamedBinaryFilesMatchTheOneShotForm) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 10000; ++i)
        bytes.push_back(static_cast<uint8_t>((i * 31) ^ (i >> 3)));
    coder->refreshDeviceID() = "stream-tag";
    ASSERT_TRUE(coder->startWriteDataToEncodeBinFile(file("s.bin"), true, true));
    // 10000 bytes in steps of 777 make 12 full pieces and a last one of 676, so the short final
    // piece is covered too.
    for (size_t off = 0; off < bytes.size(); off += 777) {
        size_t n = std::min<size_t>(777, bytes.size() - off);
        EXPECT_EQ(coder->continueWriteDataToEncodeBinFile(bytes.data() + off, n), n);
    }
    EXPECT_TRUE(coder->endWriteDataToEncodeBinFile());
    ASSERT_TRUE(coder->writeDataToEncodeBinFile(file("o.bin"), bytes.data(), bytes.size(), true, true));
    // Byte for byte the same file, so either form can be read by either reader. The tag must come
    // once, after the last piece, and not after each.
    EXPECT_EQ(readRaw(file("s.bin")), readRaw(file("o.bin")));

    // Returns the payload size without the 10 characters of the tag: 10000, not 10010.
    ASSERT_EQ(coder->startReadDataFromEncodeBinFile(file("s.bin"), true, true), bytes.size());
    std::vector<uint8_t> back;
    DataIO piece;
    // A result of 0 marks the end. Asking for 4096 at a time gives 4096, 4096 and 1808 bytes, and
    // a reader that ignored the tag would return 1818 in the last piece.
    while (coder->continueReadDataFromEncodeBinFile(piece, 4096) > 0)
        back.insert(back.end(), piece.data(), piece.data() + piece.size());
    EXPECT_EQ(back, bytes) << "the tag must not be handed out as payload";
    EXPECT_TRUE(coder->endReadDataFromEncodeBinFile());

    coder->refreshDeviceID() = "other-tag!";
    // The start still succeeds with a wrong tag of the same length, because only its length counts
    // there. The mismatch is reported by the end call, so streamed data must not be relied on
    // before that call returns true.
    ASSERT_EQ(coder->startReadDataFromEncodeBinFile(file("s.bin"), true, true), bytes.size());
    EXPECT_FALSE(coder->endReadDataFromEncodeBinFile());
    coder->refreshDeviceID().clear();
}

TEST_F(DataCoderFiles, StreamCallsWithoutAnOpenStreamDoNothing) {
    uint8_t buffer[8] = {1, 2, 3};
    // With no stream open, the piece calls return 0 and the end calls return false.
    EXPECT_EQ(coder->continueWriteDataToEncodeBinFile(buffer, sizeof buffer), 0u);
    EXPECT_FALSE(coder->endWriteDataToEncodeBinFile());
    EXPECT_EQ(coder->continueReadDataFromEncodeBinFile(buffer, sizeof buffer), 0u);
    EXPECT_FALSE(coder->endReadDataFromEncodeBinFile());
    // A start that cannot open its file returns 0, the same as for an empty file.
    EXPECT_EQ(coder->startReadDataFromEncodeBinFile(file("none.bin"), false, true), 0u);
    writeRaw(file("empty.bin"), "");
    EXPECT_EQ(coder->startReadDataFromEncodeBinFile(file("empty.bin"), false, true), 0u);
    EXPECT_FALSE(coder->endReadDataFromEncodeBinFile()) << "an empty file leaves the reader closed";
    // Missing folders are not created for the caller.
    EXPECT_FALSE(coder->startWriteDataToEncodeBinFile(dir.path() + "no/such/folder/x.bin", false, true));
}

TEST_F(DataCoderFiles, KeyStatusesFollowRegistryAndFile) {
    EXPECT_EQ(coder->checkUserFileDefaultKey("coins"), DataCoder::kKeyAbsent);
    coder->saveSet("coins", {3, 1, 2});
    EXPECT_EQ(coder->checkUserFileDefaultKey("coins"), DataCoder::kKeyPresent);

    std::string keyFile = coder->getUserDataPath() + DataCoder::encodeFileName("coins");
    // Deleted behind the coder's back: the registry still lists the key while its file is gone.
    ASSERT_EQ(::unlink(keyFile.c_str()), 0);
    EXPECT_EQ(coder->checkKey("coins"), DataCoder::kKeyFileMissing);

    // The opposite case, a file that was never entered in the registry.
    writeRaw(coder->getUserDataPath() + DataCoder::encodeFileName("stray"), "x");
    EXPECT_EQ(coder->checkKey("stray"), DataCoder::kKeyUnregistered);

    // Without any registry, a file alone is still unregistered.
    coder->removeAllKeys();
    // Written again because the test does not depend on whether removing all keys also deletes
    // files outside the registry.
    writeRaw(coder->getUserDataPath() + DataCoder::encodeFileName("stray"), "x");
    EXPECT_EQ(coder->checkKey("stray"), DataCoder::kKeyUnregistered);
    EXPECT_EQ(coder->checkKey("coins"), DataCoder::kKeyAbsent);
}

TEST_F(DataCoderFiles, RegistryListsKeysInOrderAndRemovingKeepsTheRest) {
    coder->saveValue("a", 1);
    coder->saveValue("bb", std::string("two"));
    coder->saveValue("c", true);
    coder->saveValue("a", 5);  // already registered: listed once
    std::string registryFile = coder->getUserDataPath() + DataCoder::encodeFileName("CHECKD");
    // Each name has a slash on both sides, including the first and the last, so a search for /b/
    // cannot match inside /bb/. A key must therefore not contain a slash itself.
    EXPECT_EQ(DataCoder::deepDecodeString(readRaw(registryFile)), "/a/bb/c/");
    std::vector<std::string> keys;
    coder->getAllKeys(keys);
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "bb", "c"}));

    coder->removeKey("bb");
    // Removing a key leaves a single slash between its neighbours and keeps their order.
    EXPECT_EQ(DataCoder::deepDecodeString(readRaw(registryFile)), "/a/c/");
    EXPECT_EQ(coder->checkKey("bb"), DataCoder::kKeyAbsent);
    EXPECT_EQ(coder->checkKey("a"), DataCoder::kKeyPresent);
    // A key that is a part of another key's name is not confused with it.
    coder->removeKey("b");
    EXPECT_EQ(DataCoder::deepDecodeString(readRaw(registryFile)), "/a/c/");

    coder->removeAllKeys();
    EXPECT_FALSE(exists(registryFile));
    EXPECT_FALSE(exists(coder->getUserDataPath() + DataCoder::encodeFileName("a")));
    // The vector still holds three names from the earlier call, so an empty result shows that
    // getAllKeys replaces its contents.
    coder->getAllKeys(keys);
    EXPECT_TRUE(keys.empty());
}

TEST_F(DataCoderFiles, KeysThatWouldLeaveTheFolderAreRefused) {
    // These names hold a slash, mean a folder, or are empty. Saving under them is ignored without
    // an error, and they get an empty path.
    for (const std::string key : {"../escape", "a/b", "..", ".", ""}) {
        coder->saveValue(key, 7);
        EXPECT_EQ(coder->checkKey(key), DataCoder::kKeyAbsent) << key;
        EXPECT_EQ(coder->getAndCreateUserFileNameByKey(key), "") << key;
    }
    // This is where userdata/../escape would end up.
    EXPECT_FALSE(exists(dir.writable() + "escape"));
    std::vector<std::string> keys;
    coder->getAllKeys(keys);
    EXPECT_TRUE(keys.empty());
}

TEST_F(DataCoderFiles, NumberRecordsRoundTripAndReadZeroWhenAbsentOrDamaged) {
    coder->saveValue("i", -123456);
    coder->saveValue("t", true);
    coder->saveValue("f", 2.5f);
    coder->saveValue("two", 2);
    int i = 9;
    bool b = false;
    float f = 0;
    EXPECT_EQ(coder->loadValue("i", &i), 0);
    EXPECT_EQ(i, -123456);
    EXPECT_EQ(coder->loadValue("t", &b), 0);
    EXPECT_TRUE(b);
    EXPECT_EQ(coder->loadValue("f", &f), 0);
    EXPECT_FLOAT_EQ(f, 2.5f);
    // The bool reader accepts the record of an int and reports success, but takes only 1 as true.
    EXPECT_EQ(coder->loadValue("two", &b), 0);
    EXPECT_FALSE(b) << "only a stored 1 reads as true";

    // Set to 9 so that the 0 below can only come from the failed load.
    i = 9;
    EXPECT_NE(coder->loadValue("absent", &i), 0);
    EXPECT_EQ(i, 0);

    // A damaged record (cut short, or with one byte changed) reads as 0 with a failure.
    std::string path = coder->getUserDataPath() + DataCoder::encodeFileName("i");
    std::string record = readRaw(path);
    // The second variant keeps the length and flips one bit of the third byte, so a check of the
    // size alone would miss it.
    for (std::string damaged :
         {record.substr(0, 3), std::string(record).replace(2, 1, 1, char(record[2] ^ 0x40))}) {
        writeRaw(path, damaged);
        i = 9;
        EXPECT_NE(coder->loadValue("i", &i), 0);
        EXPECT_EQ(i, 0);
    }
}

TEST_F(DataCoderFiles, TextValuesUseTheDefaultsForAbsentAndDamagedKeys) {
    coder->saveValue("name", "Ada \"Lovelace\"");
    std::string text;
    EXPECT_EQ(coder->loadValue("name", text), 0);
    EXPECT_EQ(text, "Ada \"Lovelace\"");
    // The file holds just the encoded text, with the quotes as they are and nothing added around
    // them.
    EXPECT_EQ(
        DataCoder::deepDecodeString(readRaw(coder->getUserDataPath() + DataCoder::encodeFileName("name"))),
        "Ada \"Lovelace\"");

    e2d::Value out;
    // The result is the key status: 1 for an unknown key picks the first default. A registered key
    // whose file is gone gives 3 below and picks the second.
    EXPECT_EQ(coder->getUserFileDefault("nope", out, e2d::Value("absent"), e2d::Value("damaged")), 1);
    EXPECT_EQ(out.asString(), "absent");
    coder->saveValue("gone", "x");
    ::unlink((coder->getUserDataPath() + DataCoder::encodeFileName("gone")).c_str());
    EXPECT_EQ(coder->getUserFileDefault("gone", out, e2d::Value("absent"), e2d::Value("damaged")), 3);
    EXPECT_EQ(out.asString(), "damaged");

    coder->setUserFileDefault("n", e2d::Value(41));
    EXPECT_EQ(coder->getUserFileDefaultAsInt("n", -1), 41);
    EXPECT_EQ(coder->getUserFileDefaultAsInt("missing", -1), -1);
    // The same record can be read as a number or as text.
    EXPECT_EQ(coder->getUserFileDefaultAsString("n", "d"), "41");
    EXPECT_EQ(coder->getUserFileDefaultAsString("missing", "d"), "d");
}

TEST_F(DataCoderFiles, BinaryValuesRoundTripThroughTheStore) {
    // The zero at the start shows that the length does not come from a terminator, and 255 covers
    // the top of the byte range.
    uint8_t bytes[] = {0, 1, 2, 250, 255, 7};
    coder->setUserFileDefault("blob", DataIO(bytes, sizeof bytes));
    DataIO out;
    EXPECT_EQ(coder->getUserFileDefault("blob", out), 0);
    EXPECT_EQ(out, DataIO(bytes, sizeof bytes));
    EXPECT_EQ(coder->getUserFileDefault("none", out), 1);
    // The buffer held the blob before, so an absent key has to empty it.
    EXPECT_TRUE(out.empty());
}

TEST_F(DataCoderFiles, IntegerSetsAreStoredAscendingAndDamageGivesAnEmptySet) {
    // The smallest int is written as a subtraction because 2147483648 itself does not fit in an
    // int.
    std::set<int> values{42, -7, 0, 100000, -2147483647 - 1};
    coder->saveSet("set", values);
    std::set<int> back{99};
    EXPECT_EQ(coder->loadSet("set", back), 0);
    // The 99 put in beforehand must be gone: loading replaces the set and does not merge into it.
    EXPECT_EQ(back, values);

    std::string path = coder->getUserDataPath() + DataCoder::encodeFileName("set");
    std::string raw = readRaw(path);
    ASSERT_GE(raw.size(), values.size() * 4);
    std::vector<int> order;
    // Rebuilds the numbers from the raw file: four bytes each, lowest byte first, every byte
    // passed back through the decode table. So 100000, which is hex 186A0, is stored as A0 86 01
    // 00 before encoding.
    for (size_t k = 0; k < values.size(); ++k) {
        uint32_t v = 0;
        for (int j = 0; j < 4; ++j)
            v |= uint32_t(DataCoder::m_binDecodeKey[uint8_t(raw[k * 4 + j])]) << (8 * j);
        order.push_back(int32_t(v));
    }
    EXPECT_EQ(order, std::vector<int>(values.begin(), values.end()));

    // Cutting the last four bytes damages the record. The load still returns 0, so the status
    // alone does not tell a damaged set from one that was stored empty.
    writeRaw(path, raw.substr(0, raw.size() - 4));
    EXPECT_EQ(coder->loadSet("set", back), 0);
    EXPECT_TRUE(back.empty());
    EXPECT_EQ(coder->loadSet("unknown", back), 1);
}

TEST(DataIOBuffer, OwnsOrBorrowsAndComparesByContent) {
    uint8_t outside[3] = {1, 2, 3};
    DataIO borrowed(outside, 3);
    EXPECT_TRUE(borrowed.isBorrowed());
    // Copying a borrowed buffer makes an owned one with its own memory, so the copy may outlive
    // the bytes it came from.
    DataIO copy = borrowed;
    EXPECT_FALSE(copy.isBorrowed());
    EXPECT_NE(copy.data(), outside);
    EXPECT_EQ(copy, borrowed);
    // Comparison looks at the bytes, not at who owns them: the two were equal until this write,
    // which does not touch the original array.
    copy.data()[1] = 9;
    EXPECT_NE(copy, borrowed);
    borrowed.clear();
    EXPECT_EQ(outside[0], 1);  // borrowed bytes are only forgotten
    EXPECT_TRUE(borrowed.empty() && borrowed.isBorrowed());
    copy.resize(5);
    EXPECT_EQ(copy.size(), 5u);
    // Growing from 3 to 5 fills the new bytes with zero.
    EXPECT_EQ(copy.data()[4], 0);
    EXPECT_EQ(DataIO(), DataIO());
}
