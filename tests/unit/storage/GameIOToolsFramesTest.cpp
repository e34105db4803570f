// Sprite sheets and icon frames through the lookup: ".pvr.ccz" before ".png", the data root first.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "Storage/GameIOTools.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "support/GLTestEnv.h"
#include "support/ScratchDir.h"

namespace {

// Appends four bytes, lowest first: 8 becomes 08 00 00 00.
void putLE(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s += char(v >> (8 * i));
}
// Appends the given number of bytes, highest first: 2 in two bytes becomes 00 02. The CCZ header
// needs this order, while the PVR data inside it uses putLE.
void putBE(std::string& s, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        s += char(v >> (8 * i));
}

// A plain image with 200 in every channel. The tests recognise a picture by its size, so the
// content does not matter.
std::string png(int w, int h) {
    std::vector<uint8_t> pixels(size_t(w) * h * 4, 200);
    std::vector<uint8_t> out;
    EXPECT_TRUE(e2d::encodePNG(pixels.data(), w, h, true, out));
    return std::string(out.begin(), out.end());
}

// An RGBA8888 PVR v3 texture in a "CCZ!" container.
std::string pvrCcz(int w, int h) {
    std::string pvr;
    // The header is thirteen 32-bit words, 52 bytes, and their order is fixed by the format.
    putLE(pvr, 0x03525650);
    putLE(pvr, 0);                                             // flags
    putLE(pvr, 'r' | ('g' << 8) | ('b' << 16) | ('a' << 24));  // channel names
    putLE(pvr, 0x08080808);                                    // channel bits
    putLE(pvr, 0);                                             // colour space
    putLE(pvr, 0);                                             // channel type
    // Height comes before width here, the reverse of this function's parameters.
    putLE(pvr, uint32_t(h));
    putLE(pvr, uint32_t(w));
    for (uint32_t v : {1u, 1u, 1u, 1u, 0u})
        putLE(pvr, v);  // depth, surfaces, faces, mipmaps, metadata
    // Four bytes per pixel, so a 16 by 16 texture adds 1024 bytes after the header.
    pvr += std::string(size_t(w) * h * 4, char(90));
    std::string packed(compressBound(pvr.size()), '\0');
    // Holds the buffer's capacity on the way into compress and the size actually used on the way
    // out; the return line cuts the unused tail with it.
    uLongf length = packed.size();
    compress(reinterpret_cast<Bytef*>(packed.data()), &length, reinterpret_cast<const Bytef*>(pvr.data()),
             pvr.size());
    std::string out = "CCZ!";
    putBE(out, 0, 2);
    putBE(out, 2, 2);
    putBE(out, 0, 4);
    // The size before compression, which tells a reader how large a buffer to inflate into.
    putBE(out, uint32_t(pvr.size()), 4);
    return out + packed.substr(0, length);
}

// A sheet with one 2 by 2 frame at the origin. Both names go into the XML unescaped, so they must
// not contain characters such as & or <. The stated sheet size stays 8 by 8, whatever texture is
// loaded.
std::string sheet(const std::string& frameName, const std::string& textureName) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict><key>)" +
           frameName + R"(</key><dict>
<key>frame</key><string>{{0,0},{2,2}}</string><key>offset</key><string>{0,0}</string>
<key>rotated</key><false/><key>sourceColorRect</key><string>{{0,0},{2,2}}</string>
<key>sourceSize</key><string>{2,2}</string></dict></dict>
<key>metadata</key><dict><key>format</key><integer>2</integer>
<key>textureFileName</key><string>)" +
           textureName + R"(</string><key>size</key><string>{8,8}</string></dict>
</dict></plist>)";
}

// Points the shared file lookup at a scratch package for one test and puts the old settings back
// afterwards.
class GameIOToolsFrames : public ::testing::Test {
  protected:
    void SetUp() override {
        E2D_REQUIRE_GL();
        auto* files = e2d::FileUtils::getInstance();
        // Both settings are read before they are replaced below, since TearDown restores exactly
        // these values.
        savedSearchPaths = files->getSearchPaths();
        savedRoot = files->getResourceRoot();
        packaged = dir.path() + "pkg/";
        files->createDirectory(packaged + "Sheets");
        // The real resource root holds a fallback icon; these cases need a package without one.
        files->setResourceRoot(packaged);
        files->setSearchPaths({packaged});
        tools = GameIOTools::getInstance();
    }
    void TearDown() override {
        // The frame and texture caches are shared by the whole process, and the tests reuse paths
        // and frame names. Entries left behind could be found in place of the files written by a
        // later test.
        e2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
        e2d::TextureCache::getInstance()->removeAllTextures();
        e2d::FileUtils::getInstance()->setSearchPaths(savedSearchPaths);
        e2d::FileUtils::getInstance()->setResourceRoot(savedRoot);
    }
    void put(const std::string& path, const std::string& bytes) {
        e2d::FileUtils::getInstance()->createDirectory(e2d::pathDirectory(path));
        // A failed assertion returns from this helper alone; the calling test goes on.
        ASSERT_TRUE(e2d::FileUtils::getInstance()->writeStringToFile(bytes, path));
    }

    ScratchDir dir;
    std::vector<std::string> savedSearchPaths;
    std::string savedRoot;
    std::string packaged;
    GameIOTools* tools = nullptr;
};

}  // namespace

TEST_F(GameIOToolsFrames, SheetsPreferTheCompressedTextureAndBindTheirFramesToIt) {
    put(packaged + "Sheets/ui.png", png(8, 8));
    put(packaged + "Sheets/ui.plist", sheet("ui_button.png", "ui.png"));
    // The name has no extension, because the lookup tries the endings itself. The PNG is 8 wide
    // and the compressed texture 16, so the width tells which one was taken.
    e2d::Texture2D* png8 = tools->loadFrameRes("Sheets/ui");
    ASSERT_NE(png8, nullptr);
    EXPECT_EQ(png8->getContentSize().width, 8);
    e2d::SpriteFrame* frame = e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName("ui_button.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getTexture(), png8);

    // The frame has to leave the cache first, so that the next load binds it afresh and the later
    // check does not meet the frame tied to the PNG.
    tools->releaseFrameRes("Sheets/ui");
    EXPECT_EQ(e2d::SpriteFrameCache::getInstance()->getSpriteFrameCount(), 0u);

    put(packaged + "Sheets/ui.pvr.ccz", pvrCcz(16, 16));
    e2d::Texture2D* pvr = tools->loadFrameRes("Sheets/ui");
    ASSERT_NE(pvr, nullptr);
    EXPECT_EQ(pvr->getContentSize().width, 16) << ".pvr.ccz comes first";
    frame = e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName("ui_button.png");
    ASSERT_NE(frame, nullptr);
    // The sheet still names ui.png as its texture, yet the frame must belong to the texture that
    // was really loaded.
    EXPECT_EQ(frame->getTexture(), pvr);

    EXPECT_EQ(tools->loadFrameRes("Sheets/none"), nullptr);
}

TEST_F(GameIOToolsFrames, IconsCoverTheWholeImageAndFallBackToTheErrorIcon) {
    // The frames come autoreleased; without a running Director this pool releases them.
    e2d::AutoreleasePool pool;
    // Unequal sides would reveal width and height being swapped.
    put(packaged + "Icon/coin.png", png(6, 4));
    e2d::SpriteFrame* icon = tools->getIconSpriteFrame("Icon/coin");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getRect().size.width, 6);
    EXPECT_EQ(icon->getRect().size.height, 4);

    // The data root overrides the package.
    put(tools->getDataRootPath() + "Icon/coin.png", png(3, 3));
    // The same name was looked up a moment ago with width 6. Getting 3 shows that the earlier
    // result is not simply handed out again.
    icon = tools->getIconSpriteFrame("Icon/coin");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getRect().size.width, 3);

    // This check has to come before the error icon is written; afterwards the same missing name
    // yields that icon, recognisable by its width of 5.
    EXPECT_EQ(tools->getIconSpriteFrame("Icon/none"), nullptr);
    put(packaged + "Icon/error.pvr.ccz", pvrCcz(5, 5));
    icon = tools->getIconSpriteFrame("Icon/none");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getRect().size.width, 5);
}
