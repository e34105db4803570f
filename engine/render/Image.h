#pragma once
// Decoded pixels in memory: what texture uploads, screenshots and read-backs pass around.
//
// Decoding never throws and never crashes on damaged input: a failed init leaves the image empty and
// logs one line. PNGs with alpha are premultiplied on load (unless switched off); `.pvr.ccz` and `.pvr`
// keep the pixel format and premultiplied flag of their header. Rows run top to bottom. An Image may be
// built on the texture loader thread and handed to the main thread afterwards.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Ref.h"
#include "engine/render/Types.h"

namespace e2d {

class Image : public Ref {
  public:
    enum class Format { UNKNOWN, PNG, PVR, RAW };

    Image() = default;

    // Reads through FileUtils (search paths, writable override) and decodes.
    bool initWithImageFile(const std::string& path);
    // Decodes PNG, `.pvr.ccz` or plain PVR v3 bytes, told apart by their signatures.
    bool initWithImageData(const uint8_t* data, size_t length);
    // Copies raw pixels of the given format; `length` must be exactly width x height x bpp / 8.
    bool initWithRawData(const uint8_t* data, size_t length, int width, int height, PixelFormat format,
                         bool premultipliedAlpha);

    bool isEmpty() const { return _data.empty(); }
    const uint8_t* getData() const { return _data.data(); }
    uint8_t* getMutableData() { return _data.data(); }
    size_t getDataLen() const { return _data.size(); }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    PixelFormat getPixelFormat() const { return _format; }
    Format getFileType() const { return _fileType; }
    bool hasPremultipliedAlpha() const { return _premultiplied; }
    bool hasAlpha() const { return pixelFormatHasAlpha(_format); }
    const std::string& getFilePath() const { return _filePath; }

    // The pixel at (x, y) from the top left, expanded to 8-bit RGBA (as stored, premultiplied or not).
    Color4B getPixel(int x, int y) const;

    // Writes a PNG (the only format written). RGBA images with premultiplied alpha are written with
    // straight alpha, as PNG wants; `toRGB` drops the alpha channel. The write is atomic.
    bool saveToFile(const std::string& fullPath, bool toRGB = false) const;

    // Mirrors the rows, for pictures read back from GL (which stores them bottom up).
    void flipVertical();
    // Swaps the pixel data for the given format, converting through RGBA8888.
    bool convertTo(PixelFormat format);

    // PNG decoding premultiplies alpha when this is on (the default).
    static void setPNGPremultipliedAlphaEnabled(bool enabled);
    static bool isPNGPremultipliedAlphaEnabled();

  private:
    std::vector<uint8_t> _data;
    int _width = 0;
    int _height = 0;
    PixelFormat _format = PixelFormat::NONE;
    Format _fileType = Format::UNKNOWN;
    bool _premultiplied = false;
    std::string _filePath;
};

// The decoded result of one codec, free of Ref so that fuzzers and the loader thread can use it directly.
struct DecodedImage {
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::NONE;
    bool premultiplied = false;
};

// Each decoder returns false with a reason in `error` on any damage; `out` is then unspecified.
bool decodePNG(const uint8_t* data, size_t length, bool premultiply, DecodedImage& out, std::string& error);
// Accepts "CCZ!" zlib containers and bare PVR v3 data.
bool decodePVR(const uint8_t* data, size_t length, DecodedImage& out, std::string& error);
// Unpacks a "CCZ!" container (zlib only); false with a reason on damage.
bool inflateCCZ(const uint8_t* data, size_t length, std::vector<uint8_t>& out, std::string& error);
// PNG bytes of 8-bit RGBA or RGB rows (top row first).
bool encodePNG(const uint8_t* pixels, int width, int height, bool withAlpha, std::vector<uint8_t>& out);

// Converts whole pixel buffers between formats (through RGBA8888). False for unsupported pairs.
bool convertPixels(const uint8_t* src, size_t srcLength, int width, int height, PixelFormat from,
                   PixelFormat to, std::vector<uint8_t>& out);

// Largest side accepted from a file; bigger images are treated as damaged.
constexpr int kMaxImageSide = 16384;
// Largest number of pixels accepted from a file (keeps a hostile header from asking for gigabytes).
constexpr int64_t kMaxImagePixels = int64_t(8192) * 8192;

}  // namespace e2d
