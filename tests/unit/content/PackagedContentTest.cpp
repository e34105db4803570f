// The packaged resource root as the engine will read it: every sheet the game and the demo load parses
// with the engine's property-list reader and holds the frames they name, sized as their screens place
// them, and every .pvr.ccz texture they name carries the header the texture loader expects.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/PropertyList.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "support/GLTestEnv.h"
#include "support/RenderTestUtil.h"

using namespace e2d;

namespace {

const std::string kRoot = std::string(ORVANE_DEFAULT_RESOURCES) + "/";

// Binary mode keeps every byte, as the compressed textures need. A file that cannot be opened
// gives an empty string and no error, which is why callers check for emptiness or length.
std::string readFile(const std::string& rel) {
    std::ifstream in(kRoot + rel, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// "{{x,y},{w,h}}" or "{w,h}" to its numbers.
std::vector<double> numbers(const std::string& text) {
    // Any character other than a digit, '-' or '.' ends the current number, so "{{2,4},{10,-3}}"
    // gives 2, 4, 10, -3. The nesting is lost, so callers check the count: four for a rectangle,
    // two for a size. Exponents are not understood, and a lone '-' makes stod throw.
    std::vector<double> out;
    std::string cur;
    for (char c : text) {
        if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
            cur += c;
        } else if (!cur.empty()) {
            out.push_back(std::stod(cur));
            cur.clear();
        }
    }
    // Text that ends in a digit has no closing character to flush the last number.
    if (!cur.empty()) out.push_back(std::stod(cur));
    return out;
}

struct FrameSpec {
    const char* name;
    int width;  // untrimmed size, 0 where any size will do
    int height;
};

// The texture is a bare file name, compared with the one in the sheet's metadata and looked up in
// the sheet's own folder.
struct SheetSpec {
    const char* path;  // without extension
    const char* texture;
    std::vector<FrameSpec> frames;
};

// Every sheet of the resource root; the frames listed are the ones the development scenes draw (the
// game's frames and their sizes are the completeness check's business, tools/content/completeness.py).
std::vector<SheetSpec> sheets() {
    // An empty frame list does not exempt a sheet: its page and all the frames it holds are still
    // checked, there are just no names that must be present.
    return {
        {"TexturePacker/LaunchScreen", "LaunchScreen.png", {}},
        {"TexturePacker/GameUI",
         "GameUI.pvr.ccz",
         // The bright layer's tile is two cells wide: four flipped copies overlap everywhere.
         {{"scene/star/0.png", 150, 150}, {"scene/star/1.png", 300, 300}}},
        {"TexturePacker/GameRes-0", "GameRes-0.pvr.ccz", {}},
        {"TexturePacker/GameRes-1", "GameRes-1.pvr.ccz", {}},
        {"TexturePacker/GameRes-2", "GameRes-2.pvr.ccz", {}},
        {"TexturePacker/RocketBoom", "RocketBoom.pvr.ccz", {}},
        {"Demo/demo",
         "demo.png",
         {{"demo/star.png", 0, 0},
          {"demo/ring.png", 0, 0},
          {"demo/gem.png", 0, 0},
          {"demo/spin_0.png", 96, 96},
          {"demo/spin_1.png", 96, 96},
          {"demo/spin_2.png", 96, 96},
          {"demo/spin_3.png", 96, 96},
          {"demo/spin_4.png", 96, 96},
          {"demo/spin_5.png", 96, 96},
          {"demo/panel.png", 96, 96},
          {"demo/button.png", 136, 136},
          {"demo/dot.png", 0, 0}}},
    };
}

TEST(PackagedContentTest, SheetsParseAndHoldTheirFramesInsideThePage) {
    for (const SheetSpec& sheet : sheets()) {
        SCOPED_TRACE(sheet.path);
        const std::string xml = readFile(std::string(sheet.path) + ".plist");
        ASSERT_FALSE(xml.empty());
        const ValueMap doc = PropertyList::parseDictionary(xml, sheet.path);
        // Asserted first because the at() calls that follow throw on a missing key.
        ASSERT_TRUE(doc.count("frames") && doc.count("metadata"));
        const ValueMap& meta = doc.at("metadata").asValueMap();
        // Format 2 is the property-list layout whose frames carry the frame, offset, rotated,
        // sourceColorRect and sourceSize keys read below.
        EXPECT_EQ(meta.at("format").asInt(), 2);
        EXPECT_EQ(meta.at("textureFileName").asString(), sheet.texture);
        const std::vector<double> page = numbers(meta.at("size").asString());
        ASSERT_EQ(page.size(), 2u);
        // Keeps the folder and its slash: "TexturePacker/GameUI" gives "TexturePacker/".
        const std::string dir = std::string(sheet.path).substr(0, std::string(sheet.path).rfind('/') + 1);
        EXPECT_FALSE(readFile(dir + sheet.texture).empty());

        const ValueMap& frames = doc.at("frames").asValueMap();
        EXPECT_FALSE(frames.empty());
        for (const FrameSpec& spec : sheet.frames)
            EXPECT_TRUE(frames.count(spec.name)) << spec.name;
        for (const auto& [name, value] : frames) {
            SCOPED_TRACE(name);
            const ValueMap& f = value.asValueMap();
            const std::vector<double> rect = numbers(f.at("frame").asString());
            const std::vector<double> src = numbers(f.at("sourceColorRect").asString());
            const std::vector<double> size = numbers(f.at("sourceSize").asString());
            const std::vector<double> offset = numbers(f.at("offset").asString());
            // A malformed string shows up as a wrong count, so these four assertions must come
            // before any indexing.
            ASSERT_EQ(rect.size(), 4u);
            ASSERT_EQ(src.size(), 4u);
            ASSERT_EQ(size.size(), 2u);
            ASSERT_EQ(offset.size(), 2u);
            // A rotated frame would lie on the page with its sides swapped. The bounds below and
            // the texel lookup in stored() both take width and height as they are.
            EXPECT_FALSE(f.at("rotated").asBool());
            EXPECT_GE(rect[0], 0);
            EXPECT_GE(rect[1], 0);
            EXPECT_LE(rect[0] + rect[2], page[0]);
            EXPECT_LE(rect[1] + rect[3], page[1]);
            // The trimmed rectangle is the frame's size, inside the untrimmed picture, and the offset
            // is its centre relative to the picture's centre with y up.
            EXPECT_EQ(src[2], rect[2]);
            EXPECT_EQ(src[3], rect[3]);
            EXPECT_LE(src[0] + src[2], size[0]);
            EXPECT_LE(src[1] + src[3], size[1]);
            // For a 100 x 80 picture trimmed to {{10,20},{40,30}}, the centre is at x = 10 + 20 =
            // 30, so the offset is 30 - 50 = -20. Vertically it is at 20 + 15 = 35 from the top,
            // so the offset is 40 - 35 = 5, positive because it lies above the middle.
            EXPECT_DOUBLE_EQ(offset[0], src[0] + src[2] / 2 - size[0] / 2);
            EXPECT_DOUBLE_EQ(offset[1], size[1] / 2 - (src[1] + src[3] / 2));
        }
        for (const FrameSpec& spec : sheet.frames) {
            // A missing frame has already been reported above; skipping it keeps at() from
            // throwing and the remaining frames checked.
            if (!frames.count(spec.name)) continue;
            const std::vector<double> size =
                numbers(frames.at(spec.name).asValueMap().at("sourceSize").asString());
            if (spec.width) {
                EXPECT_EQ(size[0], spec.width) << spec.name;
            }
            if (spec.height) {
                EXPECT_EQ(size[1], spec.height) << spec.name;
            }
        }
    }
}

TEST(PackagedContentTest, StartUpPicturesFitTogether) {
    // Held by value because the parsed document is a temporary that ends with this statement, and
    // a reference into it would dangle.
    const ValueMap frames =
        PropertyList::parseDictionary(readFile("TexturePacker/LaunchScreen.plist"), "LaunchScreen")
            .at("frames")
            .asValueMap();
    auto sourceSize = [&](const char* name) {
        return numbers(frames.at(name).asValueMap().at("sourceSize").asString());
    };
    const std::vector<double> bar = sourceSize("launch/progress_0.png");
    // Both bar pictures must be the same size, so that fitting the words on one of them settles it
    // for the other.
    EXPECT_EQ(bar, sourceSize("launch/progress_1.png"));
    // The words are centred at (139, 30) from the bar's bottom-left and must stay on the bar.
    const std::vector<double> words = sourceSize("launch/please_wait.png");
    // Words 200 wide would span 39 to 239, so the bar would need at least 239. The left edge
    // limits them to 278, twice the 139.
    EXPECT_LE(139 + words[0] / 2, bar[0]);
    EXPECT_GE(139 - words[0] / 2, 0);
    // Vertically the words may stick out by 4 on either side: at 68 high they reach from -4 to 64,
    // which needs a bar at least 60 high.
    EXPECT_LE(30 + words[1] / 2, bar[1] + 4);
    EXPECT_GE(30 - words[1] / 2, -4);
    // Shown centred at scale 1 on the 720 x 1280 design area, the picture covers it.
    const std::vector<double> back = sourceSize("launch/back.png");
    EXPECT_GE(back[0], 720);
    EXPECT_GE(back[1], 1280);
}

// The members follow the file's order and take 52 bytes there. The struct itself may be padded to
// align its 64-bit member, so readPvrCcz fills it field by field instead of copying the bytes over
// it.
struct PvrHeader {
    uint32_t version, flags;
    uint64_t pixelFormat;
    uint32_t colourSpace, channelType, height, width, depth, surfaces, faces, mips, metaSize;
};

// The CCZ wrapper stores its numbers high byte first, unlike the PVR header inside it. Each char
// passes through uint8_t because a signed one of 0x80 or more would spread its sign over the upper
// bits. The caller must make sure that at + 3 is within the string.
uint32_t be32(const std::string& s, size_t at) {
    return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) |
           (uint32_t(uint8_t(s[at + 2])) << 8) | uint32_t(uint8_t(s[at + 3]));
}

// Unpacks the CCZ wrapper, then splits the result into header and pixels. Both outputs are written
// only once the size and decompression checks have passed, so a false result leaves them as they
// were.
bool readPvrCcz(const std::string& rel, PvrHeader& header, std::vector<uint8_t>& pixels) {
    const std::string data = readFile(rel);
    // The wrapper's 16 bytes must be present before bytes 4 to 15 are read.
    if (data.size() < 16 || data.compare(0, 4, "CCZ!") != 0) return false;
    // Two 16-bit fields, high byte first: 0 for the zlib compression that uncompress undoes, and 2
    // for the version.
    if (data[4] != 0 || data[5] != 0 || data[6] != 0 || data[7] != 2) return false;
    // The wrapper states the unpacked size, which fixes the buffer. A stream that holds more makes
    // uncompress fail, and one that holds less leaves len short of raw.size(); both are refused.
    // The minimum of 52 keeps the last header read, le32(48), inside the buffer.
    std::vector<uint8_t> raw(be32(data, 12));
    uLongf len = static_cast<uLongf>(raw.size());
    if (uncompress(raw.data(), &len, reinterpret_cast<const Bytef*>(data.data() + 16), data.size() - 16) !=
            Z_OK ||
        len != raw.size() || raw.size() < 52)
        return false;
    auto le32 = [&](size_t at) {
        return uint32_t(raw[at]) | (uint32_t(raw[at + 1]) << 8) | (uint32_t(raw[at + 2]) << 16) |
               (uint32_t(raw[at + 3]) << 24);
    };
    // The 64-bit format is put together from two words, the low one first, so its lowest byte is
    // the file's byte 8.
    header = {le32(0),  le32(4),  uint64_t(le32(8)) | (uint64_t(le32(12)) << 32),
              le32(16), le32(20), le32(24),
              le32(28), le32(32), le32(36),
              le32(40), le32(44), le32(48)};
    // Metadata of metaSize bytes lies between the fixed header and the pixels and is skipped.
    pixels.assign(raw.begin() + 52 + header.metaSize, raw.end());
    return true;
}

TEST(PackagedContentTest, TexturesAreCczPvr3RgbaPremultiplied) {
    struct Want {
        const char* path;
        // Zero leaves that side unchecked, as for the GameUI page, whose size is not fixed here.
        uint32_t width, height;
        bool opaque;
    };
    const std::vector<Want> textures = {
        {"Texture/scene/light/0.pvr.ccz", 320, 568, true}, {"Texture/scene/light/1.pvr.ccz", 320, 568, true},
        {"Texture/scene/light/2.pvr.ccz", 320, 568, true}, {"Texture/scene/light/3.pvr.ccz", 320, 568, true},
        {"Shader/water0.pvr.ccz", 512, 512, true},         {"Demo/back.pvr.ccz", 720, 1280, true},
        {"TexturePacker/GameUI.pvr.ccz", 0, 0, false},
    };
    const uint64_t rgba8888 = 0x0808080861626772ull;  // 'r','g','b','a' then 8,8,8,8
    for (const Want& t : textures) {
        SCOPED_TRACE(t.path);
        PvrHeader h{};
        std::vector<uint8_t> px;
        ASSERT_TRUE(readPvrCcz(t.path, h, px));
        // In file order these bytes are 'P', 'V', 'R' and 3.
        EXPECT_EQ(h.version, 0x03525650u);
        // The flag that declares the colours premultiplied; the pixel loop below tests whether the
        // data agrees.
        EXPECT_EQ(h.flags, 0x02u);
        EXPECT_EQ(h.pixelFormat, rgba8888);
        EXPECT_EQ(h.colourSpace, 0u);
        EXPECT_EQ(h.channelType, 0u);
        EXPECT_EQ(h.depth, 1u);
        EXPECT_EQ(h.surfaces, 1u);
        EXPECT_EQ(h.faces, 1u);
        EXPECT_EQ(h.mips, 1u);
        if (t.width) {
            EXPECT_EQ(h.width, t.width);
        }
        if (t.height) {
            EXPECT_EQ(h.height, t.height);
        }
        // One surface at four bytes a pixel and nothing after it: 320 x 568 needs 727,040 bytes.
        // The match also keeps px[i + 3] in range in the loop below.
        ASSERT_EQ(px.size(), size_t(h.width) * h.height * 4);
        size_t above = 0, notOpaque = 0;
        for (size_t i = 0; i < px.size(); i += 4) {
            const uint8_t a = px[i + 3];
            // Premultiplied colour is colour times alpha, so no channel can exceed alpha: a red of
            // 200 with an alpha of 100 is counted. Counting gives one failure per texture instead
            // of one per pixel.
            above += px[i] > a || px[i + 1] > a || px[i + 2] > a;
            notOpaque += a != 255;
        }
        EXPECT_EQ(above, 0u) << "premultiplied colour above its alpha";
        if (t.opaque) {
            EXPECT_EQ(notOpaque, 0u);
        }
    }
    PvrHeader water{};
    std::vector<uint8_t> px;
    ASSERT_TRUE(readPvrCcz("Shader/water0.pvr.ccz", water, px));
    // A power of two shares no bit with the number below it: 512 & 511 is 0, while 500 & 499 is
    // 496.
    EXPECT_EQ(water.width & (water.width - 1), 0u) << "a repeating texture needs a power-of-two size";
}

TEST(PackagedContentTest, FontsArePackaged) {
    for (const char* font : {"fonts/DejaVuSans.ttf", "fonts/arial.ttf"}) {
        const std::string data = readFile(font);
        ASSERT_GT(data.size(), 1000u) << font;
        // The length is given because the literal begins with a zero byte, which would otherwise
        // end the string at once.
        EXPECT_EQ(data.compare(0, 4, std::string("\0\1\0\0", 4)), 0) << font << " is not a TrueType file";
    }
    EXPECT_NE(readFile("LICENSES").find("fonts/arial.ttf"), std::string::npos);
}

// Packaged frames drawn by the engine's renderer come out as the sheet stores them: premultiplied
// colours blended once (no dark or bright fringes), trimmed frames back at their untrimmed place, and
// nine-slice frames with their corners intact at any size.
class PackagedThroughRendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        E2D_REQUIRE_GL();
        ASSERT_TRUE(renderer.initGL());
        target = RenderTarget::create(kSide, kSide);
        ASSERT_TRUE(target);
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("TexturePacker/GameUI.plist"));
        // The page is unpacked a second time by this file's own reader, so the expected colours do
        // not depend on the engine's texture loading that the tests exercise.
        ASSERT_TRUE(readPvrCcz("TexturePacker/GameUI.pvr.ccz", header, page));
        frames = PropertyList::parseDictionary(readFile("TexturePacker/GameUI.plist"), "GameUI")
                     .at("frames")
                     .asValueMap();
    }
    void TearDown() override {
        // Both caches are singletons that outlive the fixture, so what SetUp loaded is removed
        // again.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
    }
    RefPtr<Image> draw(Node* node) {
        // Over a fully transparent target, blending premultiplied colour once leaves it unchanged,
        // so the result can be compared directly with the stored texels.
        target->beginWithClear(&renderer, Color4F(0, 0, 0, 0));
        node->visit(&renderer, Mat4::IDENTITY, FLAGS_TRANSFORM_DIRTY);
        target->end(&renderer);
        // Runs the commands recorded by the calls above, so the image must not be read before
        // this.
        renderer.render();
        RefPtr<Image> img = target->newImage();
        // The RefPtr holds a reference of its own; this gives up the one newImage handed over,
        // which would otherwise leak.
        img->release();
        return img;
    }
    // The stored (premultiplied) texel of a frame at (x, y) of its untrimmed picture, top-left origin;
    // transparent outside the trimmed rectangle.
    Color4B stored(const std::string& name, int x, int y) const {
        const ValueMap& f = frames.at(name).asValueMap();
        const std::vector<double> rect = numbers(f.at("frame").asString());
        const std::vector<double> src = numbers(f.at("sourceColorRect").asString());
        int tx = x - int(src[0]), ty = y - int(src[1]);
        // Outside the trimmed rectangle nothing is stored on the page, and reading there would
        // return a neighbouring frame's texels.
        if (tx < 0 || ty < 0 || tx >= int(src[2]) || ty >= int(src[3])) return Color4B(0, 0, 0, 0);
        // With a trim origin of (10, 5) and a page position of (100, 200), the picture's (12, 7)
        // becomes (2, 2) and is read from column 102 of row 202. Four bytes per texel give the
        // final index.
        size_t i = (size_t(rect[1] + ty) * header.width + size_t(rect[0] + tx)) * 4;
        return Color4B(page[i], page[i + 1], page[i + 2], page[i + 3]);
    }

    // A drawn frame must fit within this side, since the tests read pixels back over its full
    // size.
    static constexpr int kSide = 128;
    Renderer renderer;
    RefPtr<RenderTarget> target;
    PvrHeader header{};
    std::vector<uint8_t> page;
    ValueMap frames;
};

TEST_F(PackagedThroughRendererTest, FramesComeOutAsStored) {
    for (const char* name :
         {"ui/icon/coin_0.png", "button/close/0.png", "ui/red_point.png", "guide/point/0.png"}) {
        SCOPED_TRACE(name);
        Sprite* s = Sprite::createWithSpriteFrameName(name);
        ASSERT_NE(s, nullptr);
        // Puts the picture's lower left corner at the target's origin, so its columns match the
        // target's without a shift.
        s->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        const Size size = s->getContentSize();
        RefPtr<Image> img = draw(s);
        int off = 0, checked = 0;
        for (int y = 0; y < int(size.height); ++y) {
            for (int x = 0; x < int(size.width); ++x) {
                // the picture's top row is the target's row (side - height)
                Color4B got = img->getPixel(x, kSide - int(size.height) + y);
                // The loops cover the untrimmed size, so the trimmed margins are compared as well
                // and must be transparent; a frame drawn at the wrong place fails here.
                Color4B want = stored(name, x, y);
                // Mismatches are added up so that a bad frame gives one line of output instead of
                // thousands.
                off += !test::near(got, want, 3);
                ++checked;
            }
        }
        EXPECT_EQ(off, 0) << "of " << checked << " pixels";
    }
}

TEST_F(PackagedThroughRendererTest, NineSliceCornersKeepTheirPixelsAtAnySize) {
    // The middle patch starts at 20 and is 20 wide, which leaves 20-pixel corners at the near
    // edges; the far corner is read from 40 on below.
    Scale9Sprite* panel = Scale9Sprite::createWithSpriteFrameName("ui/gird/7.png", Rect(20, 20, 20, 20));
    ASSERT_NE(panel, nullptr);
    panel->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    // Both sides differ from the source's, so the middle has to stretch in each direction while
    // the corners stay as they are.
    panel->setContentSize(Size(kSide, 90));
    RefPtr<Image> img = draw(panel);
    // The panel stands on the target's bottom edge, and image rows count from the top, so it fills
    // rows 38 to 127.
    const int top = kSide - 90;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_TRUE(test::near(img->getPixel(x, top + y), stored("ui/gird/7.png", x, y), 3));
            // The opposite corner: target pixels 108 to 127 on both axes against the picture's 40
            // to 59.
            EXPECT_TRUE(test::near(img->getPixel(kSide - 20 + x, kSide - 20 + y),
                                   stored("ui/gird/7.png", 40 + x, 40 + y), 3));
        }
    }
    // the stretched middle is the frame's flat face
    EXPECT_TRUE(test::near(img->getPixel(kSide / 2, top + 45), stored("ui/gird/7.png", 30, 30), 3));
}

}  // namespace
