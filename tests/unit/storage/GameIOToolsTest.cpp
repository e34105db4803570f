// File lookup, scrambled texts, folder and file helpers, archives and folder removal.
#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <set>
#include <string>
#include <vector>

#include "Storage/DirDelete.h"
#include "Storage/GameIOTools.h"
#include "Storage/ZipCrypto.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"
#include "support/RecordingHost.h"
#include "support/ScratchDir.h"

namespace {

// Uses lstat, so a symbolic link counts as existing by itself, even when its target is gone.
bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Creates the parent folders first, so tests can write to deep paths directly. A failed write is
// reported, but returns from this helper alone.
void put(const std::string& path, const std::string& bytes) {
    auto* files = e2d::FileUtils::getInstance();
    files->createDirectory(e2d::pathDirectory(path));
    ASSERT_TRUE(files->writeStringToFile(bytes, path)) << path;
}

// The result of the read is not passed on; callers compare the bytes with what they expect.
std::string get(const std::string& path) {
    std::string out;
    GameIOTools::readBufferFromFullPath(out, path);
    return out;
}

struct ZipEntry {
    std::string name;
    std::string content;
};

// An archive written with minizip; entries ending in '/' are folders.
void makeZip(const std::string& path, const std::vector<ZipEntry>& entries,
             const std::string& password = "") {
    // Starts a new archive in place of an existing file, which matters where one name is reused in
    // a loop.
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const auto& e : entries) {
        zip_fileinfo info{};
        // The checksum is needed before any data is written, because minizip takes it when the
        // entry is opened for encryption.
        uLong crc =
            crc32(0, reinterpret_cast<const Bytef*>(e.content.data()), static_cast<uInt>(e.content.size()));
        ASSERT_EQ(
            zipOpenNewFileInZip3_64(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                    password.empty() ? nullptr : password.c_str(), crc, 0),
            ZIP_OK);
        // Folder entries have no content; they are opened and closed without a write.
        if (!e.content.empty()) {
            ASSERT_EQ(zipWriteInFileInZip(zip, e.content.data(), static_cast<unsigned>(e.content.size())),
                      ZIP_OK);
        }
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    // Closing writes the central directory, without which the file is not a readable archive.
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

void putLE(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += char(v >> (8 * i));
}

// An archive of password-encrypted, deflated entries, laid out by hand: the system's minizip cannot
// write encrypted entries.
std::string encryptedZip(const std::vector<ZipEntry>& entries, const std::string& password) {
    // file receives the local headers with their data, while central collects one directory record
    // per entry and is appended after the last of them.
    std::string file, central;
    for (const auto& e : entries) {
        // Taken over the plain content, since a reader checks it after decrypting and inflating.
        uLong crc =
            crc32(0, reinterpret_cast<const Bytef*>(e.content.data()), static_cast<uInt>(e.content.size()));
        // The 64 spare bytes leave room for short texts that grow when deflated, so that a single
        // deflate call can finish.
        std::string deflated(e.content.size() + 64, '\0');
        z_stream z{};
        // Negative window bits select raw deflate without the zlib header and checksum, which is
        // how ZIP stores its data.
        deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(e.content.data()));
        z.avail_in = static_cast<uInt>(e.content.size());
        z.next_out = reinterpret_cast<Bytef*>(deflated.data());
        z.avail_out = static_cast<uInt>(deflated.size());
        deflate(&z, Z_FINISH);
        deflated.resize(z.total_out);
        deflateEnd(&z);
        // ZIP encryption puts twelve bytes before the data: eleven random ones, then the top byte
        // of the checksum. After decrypting them, a reader can compare that last byte and turn
        // down most wrong passwords early.
        std::string body(12, '\0');
        for (int i = 0; i < 11; ++i)
            body[i] = char(e2d::Random::next());
        body[11] = char(crc >> 24);
        body += deflated;
        // The twelve bytes and the data are encrypted in one run because the cipher's state
        // carries on from byte to byte. A new ZipCrypto for each entry starts again from the
        // password.
        ZipCrypto(password).encrypt(reinterpret_cast<uint8_t*>(body.data()), body.size());

        // Writes the fields that the local header and the directory record share, in the same
        // order, so that the two cannot disagree.
        auto common = [&](std::string& out) {
            putLE(out, 20, 2);          // version needed
            putLE(out, 1, 2);           // flags: encrypted
            putLE(out, Z_DEFLATED, 2);  // method
            putLE(out, 0x6000, 2);      // time
            putLE(out, 0x5821, 2);      // date
            putLE(out, uint32_t(crc), 4);
            // The stored size includes the twelve encryption bytes; the next field is the size of
            // the plain content.
            putLE(out, uint32_t(body.size()), 4);
            putLE(out, uint32_t(e.content.size()), 4);
            putLE(out, uint32_t(e.name.size()), 2);
            putLE(out, 0, 2);  // extra
        };
        // Taken before the local header is appended, so it points at the header's first byte; for
        // the first entry it is 0.
        uint32_t offset = uint32_t(file.size());
        putLE(file, 0x04034b50, 4);
        common(file);
        file += e.name + body;
        putLE(central, 0x02014b50, 4);
        putLE(central, 20, 2);  // made by
        common(central);
        putLE(central, 0, 2);  // comment
        putLE(central, 0, 2);  // disk
        putLE(central, 0, 2);  // internal attributes
        putLE(central, 0, 4);  // external attributes
        putLE(central, offset, 4);
        central += e.name;
    }
    // Must be read before central is appended, because the end record has to say where the
    // directory begins.
    uint32_t centralOffset = uint32_t(file.size());
    file += central;
    putLE(file, 0x06054b50, 4);
    // Covers two 16-bit disk numbers at once, both zero for an archive in one piece.
    putLE(file, 0, 4);
    // The entry count is written twice, for this disk and for the whole archive, and the two are
    // equal here.
    putLE(file, uint32_t(entries.size()), 2);
    putLE(file, uint32_t(entries.size()), 2);
    putLE(file, uint32_t(central.size()), 4);
    putLE(file, centralOffset, 4);
    putLE(file, 0, 2);
    return file;
}

// Gives each test an empty package folder as the sole search path. root is the writable data
// folder that GameIOTools reports, and files there are meant to override the package.
class GameIOToolsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto* files = e2d::FileUtils::getInstance();
        savedSearchPaths = files->getSearchPaths();
        packaged = dir.path() + "pkg/";
        files->createDirectory(packaged);
        files->setSearchPaths({packaged});
        tools = GameIOTools::getInstance();
        root = tools->getDataRootPath();
    }
    // The search paths live in the shared FileUtils object and would otherwise still point at this
    // test's scratch folder.
    void TearDown() override { e2d::FileUtils::getInstance()->setSearchPaths(savedSearchPaths); }

    ScratchDir dir;
    std::vector<std::string> savedSearchPaths;
    std::string packaged;
    GameIOTools* tools = nullptr;
    std::string root;
};

}  // namespace

TEST_F(GameIOToolsTest, DataFoldersArePrivateToTheUser) {
    EXPECT_EQ(root, dir.writable() + "Data/");
    for (const std::string& folder : {root, root + "UserData"}) {
        struct stat st {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0) << folder;
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // The mask keeps the permission bits and drops the file type, leaving read, write and
        // enter for the owner alone.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
}

TEST_F(GameIOToolsTest, DataRootCopyOverridesThePackagedFile) {
    put(packaged + "Data/t.txt", "packaged");
    // A packaged file comes back under the relative name it was asked for, while a copy in the
    // data root comes back with its full path. Callers must be ready for both.
    EXPECT_EQ(tools->getCorrectFilePath("Data/t.txt"), "Data/t.txt");
    put(root + "Data/t.txt", "local");
    EXPECT_EQ(tools->getCorrectFilePath("Data/t.txt"), root + "Data/t.txt");
    EXPECT_EQ(tools->getCorrectFilePath("Data/none.txt"), "");
    EXPECT_EQ(tools->getCorrectFilePath(""), "");
}

TEST_F(GameIOToolsTest, ScrambledJsonWinsOverPlainJson) {
    std::string out = "stale";
    tools->readJsonBuffer(out, "Pool/t");
    // Old content is cleared even when neither form of the file exists.
    EXPECT_EQ(out, "");
    put(packaged + "Pool/t.json", R"({"plain":1})");
    tools->readJsonBuffer(out, "Pool/t");
    EXPECT_EQ(out, R"({"plain":1})");
    ASSERT_TRUE(GameIOTools::writeSecretToFullPath(R"({"secret":2})", packaged + "Pool/t.xson"));
    tools->readJsonBuffer(out, "Pool/t");
    EXPECT_EQ(out, R"({"secret":2})");
    // The writable data root overrides the package for either form.
    put(root + "Pool/t.json", R"({"local":3})");
    tools->readJsonBuffer(out, "Pool/t");
    // The form is decided before the place: the package's scrambled file still beats the plain one
    // in the data root. Only a scrambled file in the data root, written next, replaces it.
    EXPECT_EQ(out, R"({"secret":2})");
    ASSERT_TRUE(GameIOTools::writeSecretToFullPath(R"({"local":4})", root + "Pool/t.xson"));
    tools->readJsonBuffer(out, "Pool/t");
    EXPECT_EQ(out, R"({"local":4})");
}

TEST_F(GameIOToolsTest, ScrambledTextChainsEachByteToThePreviousOne) {
    std::string text = "Az\n";
    std::string path = dir.path() + "x.xson";
    ASSERT_TRUE(GameIOTools::writeSecretToFullPath(text, path));
    std::string raw = get(path);
    // The extra byte is the seed, stored in front of the text.
    ASSERT_EQ(raw.size(), text.size() + 1);
    uint8_t previous = uint8_t(raw[0]);
    for (size_t i = 0; i < text.size(); ++i) {
        // The text byte and the previous stored byte are added modulo 256 and then sent through
        // the table. With a seed of 200, 'A' is 65, the sum 265 wraps to 9, and getCodedByte(9) is
        // stored.
        uint8_t expected = GameIOTools::getCodedByte(uint8_t(uint8_t(text[i]) + previous));
        EXPECT_EQ(uint8_t(raw[i + 1]), expected) << i;
        // The chain continues from the stored byte and not from the text byte, so a reader can
        // undo it with what it has already read.
        previous = uint8_t(raw[i + 1]);
    }

    // Any text, any seed, comes back; a seed alone is an empty text.
    std::string all;
    // 37 is odd, so its multiples run through all 256 byte values before repeating; 512 steps give
    // each value twice.
    for (int i = 0; i < 512; ++i)
        all += char(i * 37);
    // Repeated because the seed is picked inside the writer and the text must come back whatever
    // it is.
    for (int round = 0; round < 8; ++round) {
        std::string out;
        ASSERT_TRUE(GameIOTools::writeSecretToFullPath(all, path));
        ASSERT_TRUE(GameIOTools::readSecretFromFullPath(out, path));
        EXPECT_EQ(out, all);
    }
    std::string out = "stale";
    uint8_t seedOnly = 200;
    GameIOTools::readSecretFromDataBuffer(out, &seedOnly, 1);
    EXPECT_EQ(out, "");
    GameIOTools::readSecretFromDataBuffer(out, nullptr, 0);
    EXPECT_EQ(out, "");
    EXPECT_FALSE(GameIOTools::readSecretFromFullPath(out, dir.path() + "none"));
}

TEST_F(GameIOToolsTest, ByteTableIsAPermutationWithItsInverse) {
    std::set<int> coded;
    for (int b = 0; b < 256; ++b) {
        // If two bytes shared a code, the set would end up with fewer than 256 members.
        coded.insert(GameIOTools::getCodedByte(uint8_t(b)));
        EXPECT_EQ(GameIOTools::getUncodedByte(GameIOTools::getCodedByte(uint8_t(b))), b);
    }
    EXPECT_EQ(coded.size(), 256u);
    // Pinned: save files of earlier builds must stay readable.
    EXPECT_EQ(int(GameIOTools::getCodedByte(0)), 45);
    EXPECT_EQ(int(GameIOTools::getCodedByte(255)), 70);
}

TEST_F(GameIOToolsTest, CutStringKeepsOnlyNonEmptyPiecesWithoutDroppedCharacters) {
    struct Case {
        const char* text;
        char separator;
        const char* drop;
        std::vector<std::string> parts;
    };
    // Dropped characters are removed before a piece is tested for being empty. "[1|2]|  |3" splits
    // into "[1", "2]", two spaces and "3"; the spaces vanish, and 1, 2 and 3 remain.
    const Case cases[] = {
        {"a,,b,", ',', "", {"a", "b"}},
        {",x y,", ',', " ", {"xy"}},
        {"[1|2]|  |3", '|', "[] ", {"1", "2", "3"}},
        {"", ',', "", {}},
        {"solo", ',', "", {"solo"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> out{"stale"};
        GameIOTools::cutStringByFlag(c.text, out, c.separator, c.drop);
        EXPECT_EQ(out, c.parts) << c.text;
    }
    EXPECT_TRUE(GameIOTools::isCharInStr('b', "abc"));
    EXPECT_FALSE(GameIOTools::isCharInStr('z', "abc"));
}

TEST_F(GameIOToolsTest, FoldersOfAPathAreItsPrefixes) {
    std::vector<std::string> out;
    // One prefix is produced for each slash, ending just before it, and the part after the last
    // slash is left out. The order is parent first, as needed for creating the folders.
    GameIOTools::getFoldersFromPath("a/b/c.txt", out);
    EXPECT_EQ(out, (std::vector<std::string>{"a", "a/b"}));
    // Slashes at positions 1, 2 and 4 give "a", "a/" and "a//b"; doubled slashes are not merged.
    GameIOTools::getFoldersFromPath("a//b/", out);
    EXPECT_EQ(out, (std::vector<std::string>{"a", "a/", "a//b"}));
    GameIOTools::getFoldersFromPath("file", out);
    EXPECT_TRUE(out.empty());

    // Creates the folders x and x/y below the data root, but not the file that the path ends in.
    EXPECT_TRUE(tools->cheateAllNeededFolders("x/y/z.txt"));
    EXPECT_TRUE(DirDelete::is_dir(root + "x/y"));
    EXPECT_FALSE(exists(root + "x/y/z.txt"));
    EXPECT_TRUE(tools->createFolderInDataRoot("p/q"));
    // The folder still contains q, so the removal has to be recursive.
    EXPECT_TRUE(tools->removeFolderInDataRoot("p"));
    EXPECT_FALSE(exists(root + "p"));
}

TEST_F(GameIOToolsTest, CopyMoveAndScripts) {
    // The length is given explicitly because the data begins with a zero byte, at which a plain C
    // string would end.
    put(packaged + "res/a.bin", std::string("\0\1bytes", 7));
    EXPECT_TRUE(tools->copyFileToDataRoot("res/a.bin", "copied.bin"));
    EXPECT_EQ(get(root + "copied.bin"), std::string("\0\1bytes", 7));
    EXPECT_FALSE(tools->copyFileToDataRoot("res/none.bin", "none.bin"));
    put(packaged + "res/empty.bin", "");
    // An empty source counts as a failed copy, just like a missing one.
    EXPECT_FALSE(tools->copyFileToDataRoot("res/empty.bin", "empty.bin"));

    EXPECT_TRUE(GameIOTools::moveFile(root + "copied.bin", root + "moved.bin"));
    EXPECT_FALSE(exists(root + "copied.bin"));
    EXPECT_EQ(get(root + "moved.bin"), std::string("\0\1bytes", 7));
    EXPECT_FALSE(GameIOTools::moveFile(root + "none", root + "target"));
    EXPECT_FALSE(exists(root + "target"));
    // A copy that cannot be written keeps the source.
    EXPECT_FALSE(GameIOTools::moveFile(root + "moved.bin", root + "no/folder/x"));
    EXPECT_TRUE(exists(root + "moved.bin"));

    // Creates the folder UIS/menu; the empty file is then overwritten with the scrambled script.
    put(root + "UIS/menu/main.xua", "");
    ASSERT_TRUE(GameIOTools::writeSecretToFullPath("return 1", root + "UIS/menu/main.xua"));
    std::string script;
    // Dots in a script name stand for folders: "menu.main" is read from UIS/menu/main.xua.
    EXPECT_TRUE(tools->readSecretScript(script, "menu.main"));
    EXPECT_EQ(script, "return 1");
    EXPECT_FALSE(tools->readSecretScript(script, "menu.none"));
}

TEST_F(GameIOToolsTest, ArchivesExtractBelowTheTargetAndAreThenDeleted) {
    // Covers a folder entry, a file inside it, and a file whose parent folders b and b/c have no
    // entry of their own and must be created.
    makeZip(root + "pack.zip", {{"dir/", ""}, {"dir/a.txt", "alpha"}, {"b/c/d.txt", std::string(5000, 'd')}});
    // Both the archive and the target are given relative to the data root.
    EXPECT_TRUE(tools->unzipFile("pack.zip", "out/here", ""));
    EXPECT_EQ(get(root + "out/here/dir/a.txt"), "alpha");
    EXPECT_EQ(get(root + "out/here/b/c/d.txt"), std::string(5000, 'd'));
    EXPECT_FALSE(exists(root + "pack.zip"));
    // The successful extraction removed the archive, so the same call now fails.
    EXPECT_FALSE(tools->unzipFile("pack.zip", "out", "")) << "no archive any more";
}

TEST_F(GameIOToolsTest, PasswordProtectedArchivesNeedTheirPassword) {
    // The long entry ends in a different text, so a loss at the end of the data would show.
    put(root + "secret.zip",
        encryptedZip({{"s.txt", "classified"}, {"big/b.bin", std::string(70000, 'q') + "end"}}, "letmein"));
    // Goes to its own target folder, so that nothing from the failed attempt can be mistaken for
    // the later success.
    EXPECT_FALSE(tools->unzipFile("secret.zip", "wrong", "guess"));
    EXPECT_TRUE(exists(root + "secret.zip")) << "a failed extraction keeps the archive";
    EXPECT_TRUE(tools->unzipFile("secret.zip", "right", "letmein"));
    EXPECT_EQ(get(root + "right/s.txt"), "classified");
    EXPECT_EQ(get(root + "right/big/b.bin"), std::string(70000, 'q') + "end");
    // The archive is built again because the extraction above deleted it.
    put(root + "secret.zip", encryptedZip({{"s.txt", "classified"}}, "letmein"));
    EXPECT_FALSE(tools->unzipFile("secret.zip", "none", "")) << "an encrypted entry needs a password";
}

TEST_F(GameIOToolsTest, ArchivesReachingOutsideTheTargetAreRefusedWhole) {
    // The names climb out directly, climb out after entering a folder, start at the root of the
    // file system, use a backslash, or are nothing but the parent folder. In
    // "ok/../../escaped.txt" the first step up returns to the target and the second leaves it.
    const std::vector<std::string> hostile = {"../escaped.txt", "ok/../../escaped.txt",
                                              dir.path() + "abs.txt", "..\\escaped.txt", ".."};
    for (const auto& name : hostile) {
        // The harmless entry comes first, so an extractor that checked each name just before
        // writing would already have left fine.txt behind.
        makeZip(root + "evil.zip", {{"fine.txt", "fine"}, {name, "gotcha"}});
        EXPECT_FALSE(tools->unzipFile("evil.zip", "target", "")) << name;
        EXPECT_FALSE(exists(root + "target/fine.txt"))
            << "nothing is written from a refused archive: " << name;
        EXPECT_TRUE(exists(root + "evil.zip"));
    }
    // One step above the target is the data root itself, where the relative names would have
    // landed.
    EXPECT_FALSE(exists(root + "escaped.txt"));
    EXPECT_FALSE(exists(dir.path() + "abs.txt"));
    // A name that merely contains two dots is fine.
    makeZip(root + "dots.zip", {{"a..b/c..txt", "ok"}});
    EXPECT_TRUE(tools->unzipFile("dots.zip", "target", ""));
    EXPECT_EQ(get(root + "target/a..b/c..txt"), "ok");
    // A file that is no archive at all has to fail in the ordinary way.
    put(root + "junk.zip", "not an archive");
    EXPECT_FALSE(tools->unzipFile("junk.zip", "target", ""));
}

TEST_F(GameIOToolsTest, FolderRemovalNeverFollowsLinksAndTakesLongPaths) {
    std::string outside = dir.path() + "outside/";
    put(outside + "keep.txt", "keep");
    std::string victim = root + "victim/";
    std::string deep = victim;
    // Each folder name is short, but together they make a path of at least 600 characters, too
    // long for a small fixed buffer.
    while (deep.size() < 600)
        deep += "a-rather-long-folder-name/";
    put(deep + "f.txt", "x");
    // The link sits inside the folder to be removed and leads to one that must survive.
    ASSERT_EQ(::symlink(outside.c_str(), (victim + "link").c_str()), 0);
    EXPECT_TRUE(DirDelete::is_dir(victim));
    // A link to a folder is not reported as a folder, so code that relies on is_dir to descend
    // stays out of it.
    EXPECT_FALSE(DirDelete::is_dir(victim + "link"));

    EXPECT_EQ(DirDelete::delete_dir(victim), 0);
    EXPECT_FALSE(exists(victim));
    // The removal takes away the link itself and leaves the files behind it alone.
    EXPECT_EQ(get(outside + "keep.txt"), "keep");
    // The folder is gone by now, and that is reported as -1 and not as success.
    EXPECT_EQ(DirDelete::delete_dir(victim), -1);
}

TEST_F(GameIOToolsTest, EventsGoToTheHostActivityWhenThereIsOne) {
    // Runs before a host is installed, since the call must simply return when there is nobody to
    // receive the event.
    GameIOTools::logEvent("no host: nothing happens");
    auto host = RecordingHost::install();
    GameIOTools::logEvent("level_up");
    EXPECT_EQ(host->calls(), (std::vector<std::string>{"activity.logEvent(level_up)"}));
    // The installed host is shared state; clearing it keeps later tests from sending their calls
    // to this recorder.
    HostServices::clear();
}
