/*
 * Tests file lookup against a real temporary folder. The fixture builds a tree where three files
 * share the name a.txt but hold different text, so the text read back tells which folder answered.
 * FileUtils is reached through one shared instance, so the fixture saves its root and search paths
 * before changing them and puts them back afterwards. The path helpers at the end are plain string
 * functions and need no fixture.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/base/FileUtils.h"
#include "support/TempFolder.h"

using namespace e2d;

namespace {
class FileUtilsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = test::makeTempFolder("e2d-files-") + "/";
        fu = FileUtils::getInstance();
        savedRoot = fu->getResourceRoot();
        savedPaths = fu->getSearchPaths();
        fu->setResourceRoot(root + "res");
        // With no search paths left over, a lookup can at first be answered only by the resource
        // root.
        fu->setSearchPaths({});
        fu->createDirectory(root + "res/sub");
        fu->createDirectory(root + "over");
        fu->writeStringToFile("base", root + "res/a.txt");
        fu->writeStringToFile("sub", root + "res/sub/a.txt");
        fu->writeStringToFile("over", root + "over/a.txt");
    }
    void TearDown() override {
        fu->removeDirectory(root);
        fu->setResourceRoot(savedRoot);
        fu->setSearchPaths(savedPaths);
    }
    std::string root, savedRoot;
    std::vector<std::string> savedPaths;
    FileUtils* fu = nullptr;
};
}  // namespace

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrderBeforeTheRoot) {
    EXPECT_EQ(fu->getStringFromFile("a.txt"), "base");
    fu->addSearchPath("sub");  // relative to the resource root
    EXPECT_EQ(fu->getStringFromFile("a.txt"), "sub");
    fu->insertSearchPathToTop(root + "over");
    EXPECT_EQ(fu->getStringFromFile("a.txt"), "over");
    EXPECT_EQ(fu->getSearchPaths().front(), root + "over/");
    // "sub" is already listed, so it moves to the front instead of being added again: the order
    // becomes sub, over and the size stays 2.
    fu->insertSearchPathToTop("sub");
    EXPECT_EQ(fu->getStringFromFile("a.txt"), "sub");
    EXPECT_EQ(fu->getSearchPaths().size(), 2u);
}

TEST_F(FileUtilsTest, MissingFilesAreFoundOnceTheyAreWritten) {
    // Asking before the file exists matters: a miss that was remembered would make the read after
    // the write fail.
    EXPECT_FALSE(fu->isFileExist("later.txt"));
    EXPECT_TRUE(fu->getDataFromFile("later.txt").empty());
    fu->writeStringToFile("now", root + "res/later.txt", true);
    EXPECT_EQ(fu->getStringFromFile("later.txt"), "now");
    EXPECT_FALSE(fu->isFileExist("later.txt.tmp"));
}

TEST_F(FileUtilsTest, FoldersAreMadeWithParentsAndRemovedWhole) {
    std::string deep = root + "x/y/z";
    EXPECT_TRUE(fu->createDirectory(deep));
    EXPECT_TRUE(fu->isDirectoryExist(deep));
    fu->writeStringToFile("f", deep + "/f.txt");
    // Names come back relative to the listed folder, one level deep, with a slash marking a
    // folder: "y/", not "y/z/".
    EXPECT_EQ(fu->listDirectory(root + "x"), std::vector<std::string>{"y/"});
    EXPECT_TRUE(fu->removeDirectory(root + "x"));
    EXPECT_FALSE(fu->isDirectoryExist(root + "x"));
}

TEST_F(FileUtilsTest, FoldersNamedFromTheWorkingDirectoryGiveFullPathsThatReadBack) {
    // `orvane --resources build/resources`: the texture cache reads a picture by its full path, which
    // must not be put under the relative root a second time.
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(root.c_str()), 0);
    fu->setResourceRoot("./res");
    fu->setWritablePath("data");
    const std::string full = fu->fullPathForFilename("sub/a.txt");
    const std::string writable = fu->getWritablePath();
    const std::string rootText = fu->getResourceRoot();
    // Go back before any expectation runs, so the relative root is already out of reach when the
    // full path is read.
    ASSERT_EQ(chdir(previous), 0);
    fu->setWritablePath("");
    EXPECT_EQ(rootText, root + "res/");
    EXPECT_EQ(full, root + "res/sub/a.txt");
    EXPECT_EQ(fu->getStringFromFile(full), "sub") << "read after the working directory moved on";
    EXPECT_EQ(writable, root + "data/");
    // The test never creates this folder itself; setting or asking for the writable path must have
    // done so.
    EXPECT_TRUE(fu->isDirectoryExist(root + "data"));
}

TEST(PathHelpers, SplitAndJoin) {
    EXPECT_EQ(pathDirectory("a/b/c.png"), "a/b/");
    EXPECT_EQ(pathDirectory("c.png"), "");
    EXPECT_EQ(pathFileName("a/b/c.pvr.ccz"), "c.pvr.ccz");
    // Only the last extension counts, dot included.
    EXPECT_EQ(pathExtension("a/b/c.pvr.ccz"), ".ccz");
    EXPECT_EQ(pathJoin("a/", "/b"), "a/b");
    EXPECT_EQ(pathJoin("a", "b"), "a/b");
}
