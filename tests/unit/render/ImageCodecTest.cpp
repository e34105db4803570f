// PNG and .pvr.ccz decoding: every pixel format, the premultiplied flags, and damaged files.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "support/RenderTestUtil.h"

using namespace e2d;

namespace {

// Collects error lines for as long as it lives and then restores the previous sink, also when an
// ASSERT leaves the test early. Lines of other levels are dropped.
struct LogCapture {
    std::vector<std::string> errors;
    Log::Sink previous;
    LogCapture() {
        // The sink keeps a pointer to this object, so a capture must stay where it was constructed
        // and not be copied or moved.
        previous = Log::setSink([this](LogLevel level, const std::string& line) {
            if (level == LogLevel::Error) errors.push_back(line);
        });
    }
    ~LogCapture() { Log::setSink(previous); }
};

// Appends the lowest byte first, whatever the host's byte order: 0x03525650 becomes 50 56 52 03,
// which reads "PVR" followed by 3.
void put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i)
        v.push_back(uint8_t(x >> (8 * i)));
}

// A PVR v3 file: header, `meta` bytes of metadata, then the pixel bytes.
std::vector<uint8_t> makePVR(const char* channels, const uint8_t bits[4], uint32_t w, uint32_t h,
                             const std::vector<uint8_t>& pixels, bool premultiplied, uint32_t meta = 0) {
    // Each put32 adds 4 bytes, which fixes the offsets that the damaged-file cases patch: magic 0,
    // flags 4, channel names 8, channel bits 12, height 24, width 28, metadata size 48. The header
    // is 52 bytes long.
    std::vector<uint8_t> v;
    put32(v, 0x03525650);
    put32(v, premultiplied ? 0x02 : 0);
    // Packs the channel letters from the lowest byte up: "rgba" gives 0x61626772. A shorter name
    // stops at its terminator and leaves the upper bytes 0.
    uint32_t lo = 0;
    for (int i = 0; i < 4 && channels[i]; ++i)
        lo |= uint32_t(uint8_t(channels[i])) << (8 * i);
    put32(v, lo);
    // One byte per channel in the same order as the names: 5, 6, 5, 0 gives 0x00050605.
    put32(v, uint32_t(bits[0]) | uint32_t(bits[1]) << 8 | uint32_t(bits[2]) << 16 | uint32_t(bits[3]) << 24);
    put32(v, 0);  // colour space
    put32(v, 0);  // channel type
    // Height comes before width in this header.
    put32(v, h);
    put32(v, w);
    put32(v, 1);  // depth
    put32(v, 1);  // surfaces
    put32(v, 1);  // faces
    put32(v, 1);  // mipmaps
    put32(v, meta);
    // The filler is not zero, so a decoder that failed to skip the metadata would return visibly
    // wrong pixels.
    v.insert(v.end(), meta, 0xAB);
    v.insert(v.end(), pixels.begin(), pixels.end());
    return v;
}

// Puts a 16-byte header before the zlib stream. Bytes 4 and 5 hold the compression type, 0 for
// zlib, and bytes 12 to 15 the unpacked length. Numbers here are big-endian, unlike those in the
// PVR header inside.
std::vector<uint8_t> wrapCCZ(const std::vector<uint8_t>& payload, uint32_t claimedLength = 0) {
    // compressBound gives the worst-case size for the buffer. compress then overwrites bound with
    // the size it really used, and the resize cuts off the rest.
    uLongf bound = compressBound(uLong(payload.size()));
    std::vector<uint8_t> z(bound);
    compress(z.data(), &bound, payload.data(), uLong(payload.size()));
    z.resize(bound);
    uint32_t len = claimedLength ? claimedLength : uint32_t(payload.size());
    std::vector<uint8_t> v = {'C',
                              'C',
                              'Z',
                              '!',
                              0,
                              0,
                              0,
                              2,
                              0,
                              0,
                              0,
                              0,
                              uint8_t(len >> 24),
                              uint8_t(len >> 16),
                              uint8_t(len >> 8),
                              uint8_t(len)};
    v.insert(v.end(), z.begin(), z.end());
    return v;
}

std::vector<uint8_t> pngOf(const std::vector<uint8_t>& rgba, int w, int h, bool alpha) {
    std::vector<uint8_t> out;
    // EXPECT and not ASSERT, because ASSERT can only be used in functions returning void.
    EXPECT_TRUE(encodePNG(rgba.data(), w, h, alpha, out));
    return out;
}

}  // namespace

TEST(ImageCodec, PngWithAlphaIsPremultipliedOnLoadUnlessSwitchedOff) {
    // Opaque red, half-transparent white, fully transparent green, opaque blue.
    std::vector<uint8_t> rgba = {255, 0, 0, 255, 255, 255, 255, 128, 0, 255, 0, 0, 0, 0, 255, 255};
    auto png = pngOf(rgba, 2, 2, true);

    Image premul;
    ASSERT_TRUE(premul.initWithImageData(png.data(), png.size()));
    EXPECT_EQ(premul.getFileType(), Image::Format::PNG);
    EXPECT_EQ(premul.getPixelFormat(), PixelFormat::RGBA8888);
    EXPECT_TRUE(premul.hasPremultipliedAlpha());
    EXPECT_EQ(premul.getPixel(0, 0), Color4B(255, 0, 0, 255));
    // Each colour is scaled by alpha: 255 * 128 / 255 = 128.
    EXPECT_EQ(premul.getPixel(1, 0), Color4B(128, 128, 128, 128));
    // With alpha 0 the green is lost for good, which is why the unscaled value can only be seen
    // with the switch off.
    EXPECT_EQ(premul.getPixel(0, 1), Color4B(0, 0, 0, 0));
    EXPECT_EQ(premul.getPixel(1, 1), Color4B(0, 0, 255, 255));

    Image::setPNGPremultipliedAlphaEnabled(false);
    Image straight;
    // The result is stored and the switch turned back on before the assertion. An ASSERT that
    // failed in between would leave the global switch off for later tests.
    bool ok = straight.initWithImageData(png.data(), png.size());
    Image::setPNGPremultipliedAlphaEnabled(true);
    ASSERT_TRUE(ok);
    EXPECT_FALSE(straight.hasPremultipliedAlpha());
    EXPECT_EQ(straight.getPixel(1, 0), Color4B(255, 255, 255, 128));
    EXPECT_EQ(straight.getPixel(0, 1), Color4B(0, 255, 0, 0));
}

TEST(ImageCodec, OpaquePngDecodesAsRGB888) {
    // Without alpha the encoder takes 3 bytes per pixel, so these 9 bytes are 3 pixels.
    std::vector<uint8_t> rgb = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    auto png = pngOf(rgb, 3, 1, false);
    Image img;
    ASSERT_TRUE(img.initWithImageData(png.data(), png.size()));
    EXPECT_EQ(img.getPixelFormat(), PixelFormat::RGB888);
    EXPECT_EQ(img.getWidth(), 3);
    EXPECT_EQ(img.getHeight(), 1);
    EXPECT_FALSE(img.hasPremultipliedAlpha());
    // A format without alpha reads back as fully opaque.
    EXPECT_EQ(img.getPixel(2, 0), Color4B(70, 80, 90, 255));
}

TEST(ImageCodec, PvrCczEveryPixelFormat) {
    struct Case {
        const char* channels;
        uint8_t bits[4];
        PixelFormat format;
        std::vector<uint8_t> pixels;  // 2 x 1 pixels as stored
        Color4B first, second;        // as getPixel expands them
    };
    // 16-bit pixels are stored low byte first, and narrow channels widen to the full range: a
    // 4-bit 8 becomes 8 * 17 = 136. In the 5551 row 0x003F has blue 31 and alpha 1, so opaque
    // blue, while 0x07C0 has green 31 and alpha 0. The bgra row must come out reordered as RGBA.
    const Case cases[] = {
        {"rgba",
         {8, 8, 8, 8},
         PixelFormat::RGBA8888,
         {1, 2, 3, 4, 250, 251, 252, 253},
         {1, 2, 3, 4},
         {250, 251, 252, 253}},
        {"bgra", {8, 8, 8, 8}, PixelFormat::RGBA8888, {3, 2, 1, 4, 9, 8, 7, 6}, {1, 2, 3, 4}, {7, 8, 9, 6}},
        {"rgb",
         {8, 8, 8, 0},
         PixelFormat::RGB888,
         {1, 2, 3, 200, 100, 50},
         {1, 2, 3, 255},
         {200, 100, 50, 255}},
        // 0xF00F: red 15, green 0, blue 0, alpha 15; 0x0F80: green 15, blue 8, alpha 0.
        {"rgba",
         {4, 4, 4, 4},
         PixelFormat::RGBA4444,
         {0x0F, 0xF0, 0x80, 0x0F},
         {255, 0, 0, 255},
         {0, 255, 136, 0}},
        // 0xF800 pure red; 0x07E0 pure green.
        {"rgb",
         {5, 6, 5, 0},
         PixelFormat::RGB565,
         {0x00, 0xF8, 0xE0, 0x07},
         {255, 0, 0, 255},
         {0, 255, 0, 255}},
        {"rgba",
         {5, 5, 5, 1},
         PixelFormat::RGB5A1,
         {0x3F, 0x00, 0xC0, 0x07},
         {0, 0, 255, 255},
         {0, 255, 0, 0}},
        {"a", {8, 0, 0, 0}, PixelFormat::A8, {7, 200}, {255, 255, 255, 7}, {255, 255, 255, 200}},
        {"l", {8, 0, 0, 0}, PixelFormat::I8, {7, 200}, {7, 7, 7, 255}, {200, 200, 200, 255}},
        {"la", {8, 8, 0, 0}, PixelFormat::AI88, {7, 9, 200, 100}, {7, 7, 7, 9}, {200, 200, 200, 100}},
    };
    for (const Case& c : cases) {
        // The flag only describes the pixels. Decoding must report it without scaling anything, so
        // both rounds expect the same colours.
        for (bool premultiplied : {false, true}) {
            SCOPED_TRACE(std::string(pixelFormatName(c.format)) + " " + c.channels +
                         (premultiplied ? " premultiplied" : " straight"));
            // The 12 bytes of metadata move the pixels from offset 52 to 64, so each case also
            // checks that they are skipped.
            auto file = wrapCCZ(makePVR(c.channels, c.bits, 2, 1, c.pixels, premultiplied, 12));
            Image img;
            ASSERT_TRUE(img.initWithImageData(file.data(), file.size()));
            EXPECT_EQ(img.getFileType(), Image::Format::PVR);
            EXPECT_EQ(img.getPixelFormat(), c.format);
            EXPECT_EQ(img.hasPremultipliedAlpha(), premultiplied);
            EXPECT_EQ(img.getWidth(), 2);
            EXPECT_EQ(img.getHeight(), 1);
            EXPECT_EQ(img.getPixel(0, 0), c.first);
            EXPECT_EQ(img.getPixel(1, 0), c.second);
        }
    }
}

TEST(ImageCodec, BarePvrWithoutCczIsAccepted) {
    const uint8_t bits[4] = {8, 8, 8, 8};
    // The same entry point takes a PVR with or without its wrapper, so the file type has to be
    // told from the leading bytes.
    auto file = makePVR("rgba", bits, 1, 1, {9, 8, 7, 255}, true);
    Image img;
    ASSERT_TRUE(img.initWithImageData(file.data(), file.size()));
    EXPECT_EQ(img.getPixel(0, 0), Color4B(9, 8, 7, 255));
}

TEST(ImageCodec, DamagedFilesFailWithOneLogLine) {
    const uint8_t bits[4] = {8, 8, 8, 8};
    const std::vector<uint8_t> pixels(16, 0x55);
    const auto goodPvr = makePVR("rgba", bits, 2, 2, pixels, false);
    const auto goodCcz = wrapCCZ(goodPvr);
    const auto goodPng = pngOf(std::vector<uint8_t>(64, 0x80), 4, 4, true);

    // This helper and those below take the vector by value, so the good files stay intact for the
    // next case.
    auto truncated = [](std::vector<uint8_t> v, size_t keep) {
        v.resize(keep);
        return v;
    };
    auto flipped = [](std::vector<uint8_t> v, size_t at) {
        v[at] ^= 0xFF;
        return v;
    };
    // Big-endian, for PNG and CCZ fields; PVR fields need withLE32.
    auto withBE32 = [](std::vector<uint8_t> v, size_t at, uint32_t x) {
        v[at] = uint8_t(x >> 24), v[at + 1] = uint8_t(x >> 16), v[at + 2] = uint8_t(x >> 8),
        v[at + 3] = uint8_t(x);
        return v;
    };
    auto withLE32 = [](std::vector<uint8_t> v, size_t at, uint32_t x) {
        for (int i = 0; i < 4; ++i)
            v[at + size_t(i)] = uint8_t(x >> (8 * i));
        return v;
    };

    // The IHDR chunk rewritten to claim w x h, its CRC kept valid so that only the size is wrong.
    auto pngClaiming = [&](uint32_t w, uint32_t h) {
        std::vector<uint8_t> v = goodPng;
        // After the 8-byte signature come the chunk's length and type, 4 bytes each, so width is
        // at 16 and height at 20. The CRC covers the type and 13 data bytes, 17 bytes from offset
        // 12, and is stored right after them at 29.
        v = withBE32(withBE32(v, 16, w), 20, h);
        uint32_t crc = uint32_t(crc32(0, v.data() + 12, 17));
        return withBE32(v, 29, crc);
    };

    struct Case {
        const char* name;
        std::vector<uint8_t> data;
    };
    // The good PVR has 52 + 16 = 68 bytes, so the two wrong CCZ lengths are 69 and 67. The huge
    // PVR would need 16384 * 16384 * 4 bytes, which is 1 GiB. A metadata size of 0xFFFFFFF0 plus
    // the 52-byte header wraps to 36 in 32 bits, so a bounds check done in that width would pass.
    const Case cases[] = {
        {"png claims 8000 x 8000 pixels in a few bytes", pngClaiming(8000, 8000)},
        {"png claims 20000 pixels wide", pngClaiming(20000, 1)},
        {"empty", {}},
        {"unknown signature", {'G', 'I', 'F', '8', '9', 'a', 0, 0}},
        {"png header only", truncated(goodPng, 8)},
        {"png cut in its data", truncated(goodPng, goodPng.size() - 20)},
        {"png with a broken chunk", flipped(goodPng, 40)},
        {"ccz header only", truncated(goodCcz, 16)},
        {"ccz cut in its zlib data", truncated(goodCcz, goodCcz.size() - 6)},
        {"ccz length larger than the data", withBE32(goodCcz, 12, uint32_t(goodPvr.size() + 1))},
        {"ccz length smaller than the data", withBE32(goodCcz, 12, uint32_t(goodPvr.size() - 1))},
        {"ccz claims 4 GB", withBE32(goodCcz, 12, 0xFFFFFFF0u)},
        {"ccz with bzip2",
         [&] {
             auto v = goodCcz;
             // The low byte of the compression type, which is 0 for zlib.
             v[5] = 1;
             return v;
         }()},
        {"encrypted ccz",
         [&] {
             auto v = goodCcz;
             // Replaces the "!" that ends the signature, so only this byte sets the file apart
             // from a good one.
             v[3] = 'p';
             return v;
         }()},
        {"ccz holding garbage", wrapCCZ(std::vector<uint8_t>(100, 7))},
        {"pvr cut in its pixels", wrapCCZ(truncated(goodPvr, goodPvr.size() - 1))},
        {"pvr 65536 pixels wide", wrapCCZ(withLE32(goodPvr, 28, 65536))},
        {"pvr zero high", wrapCCZ(withLE32(goodPvr, 24, 0))},
        {"pvr huge on both sides", wrapCCZ(withLE32(withLE32(goodPvr, 24, 16384), 28, 16384))},
        {"pvr metadata beyond the file", wrapCCZ(withLE32(goodPvr, 48, 0xFFFFFFF0u))},
        {"pvr compressed format", wrapCCZ(withLE32(withLE32(goodPvr, 8, 2), 12, 0))},
        {"pvr v2 magic", wrapCCZ(withLE32(goodPvr, 0, 0x21525650))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so the count starts from zero.
        LogCapture log;
        Image img;
        EXPECT_FALSE(img.initWithImageData(c.data.data(), c.data.size()));
        // A failed load must not leave a half-filled image behind.
        EXPECT_TRUE(img.isEmpty());
        EXPECT_EQ(log.errors.size(), 1u);
    }
}

TEST(ImageCodec, SavedPngHasStraightAlphaAndCanDropIt) {
    // A premultiplied half-transparent orange pixel and an opaque one.
    std::vector<uint8_t> premul = {128, 64, 0, 128, 10, 20, 30, 255};
    Image img;
    // The last argument declares the pixels premultiplied, so saving has to divide the alpha out
    // again.
    ASSERT_TRUE(img.initWithRawData(premul.data(), premul.size(), 2, 1, PixelFormat::RGBA8888, true));
    std::string dir = ::testing::TempDir();
    std::string withAlpha = dir + "/save_alpha.png", rgb = dir + "/save_rgb.png";
    ASSERT_TRUE(img.saveToFile(withAlpha));
    // With true the alpha channel is left out of the file.
    ASSERT_TRUE(img.saveToFile(rgb, true));

    // Turns off scaling on load, so that the checks see the colours as they are stored in the
    // file.
    Image::setPNGPremultipliedAlphaEnabled(false);
    Image a, b;
    bool okA = a.initWithImageFile(withAlpha);
    bool okB = b.initWithImageFile(rgb);
    Image::setPNGPremultipliedAlphaEnabled(true);
    ASSERT_TRUE(okA && okB);
    EXPECT_EQ(a.getPixelFormat(), PixelFormat::RGBA8888);
    // Dividing by alpha gives 128 * 255 / 128 = 255 for red, but 64 * 255 / 128 = 127.5 for green.
    // That may round either way, hence the tolerance of 1.
    EXPECT_TRUE(test::near(a.getPixel(0, 0), Color4B(255, 128, 0, 128), 1))
        << ::testing::PrintToString(a.getPixel(0, 0));
    EXPECT_EQ(a.getPixel(1, 0), Color4B(10, 20, 30, 255));
    EXPECT_EQ(b.getPixelFormat(), PixelFormat::RGB888);
    // Only the opaque pixel is compared, since its colours are the same with or without alpha
    // scaling.
    EXPECT_EQ(b.getPixel(1, 0), Color4B(10, 20, 30, 255));
}

TEST(ImageCodec, MissingFileFailsWithOneLogLine) {
    LogCapture log;
    Image img;
    EXPECT_FALSE(img.initWithImageFile("no/such/picture.png"));
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST(ImageCodec, PixelConversionRoundTripsThroughEveryFormat) {
    // Values that every 16-bit format holds exactly (0, full, and a 4-bit step).
    const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    for (PixelFormat f :
         {PixelFormat::RGB888, PixelFormat::RGBA4444, PixelFormat::RGB5A1, PixelFormat::RGB565}) {
        SCOPED_TRACE(pixelFormatName(f));
        std::vector<uint8_t> narrowed, back;
        ASSERT_TRUE(convertPixels(rgba.data(), rgba.size(), 4, 1, PixelFormat::RGBA8888, f, narrowed));
        // Rows are packed without padding: 4 pixels take 12 bytes in RGB888 and 8 bytes in the
        // 16-bit formats.
        EXPECT_EQ(narrowed.size(), size_t(4 * bitsPerPixel(f) / 8));
        ASSERT_TRUE(convertPixels(narrowed.data(), narrowed.size(), 4, 1, f, PixelFormat::RGBA8888, back));
        // RGB888 and RGB565 store no alpha and come back as 255, so the round trip is exact only
        // because every source pixel is opaque.
        EXPECT_EQ(back, rgba);
    }
    std::vector<uint8_t> out;
    // Four RGBA pixels need 16 bytes. With 3 given, the conversion must refuse and not read past
    // the end.
    EXPECT_FALSE(convertPixels(rgba.data(), 3, 4, 1, PixelFormat::RGBA8888, PixelFormat::RGB565, out));
}
