#pragma once
// A TrueType (or OpenType) font face read through FreeType, and the cache that shares faces by path.
//
// A face answers for any pixel size: it rasterises glyphs as 8-bit coverage bitmaps, optionally
// stroked (an outline `outlineSize` pixels wide around the glyph, through FT_Stroker), emboldened or
// slanted, and gives kerning and vertical metrics. Fonts are read with FileUtils, so search paths and
// the writable-path override apply. A missing or damaged file gives no face and one log line. Main
// thread only.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Ref.h"

struct FT_FaceRec_;
struct FT_LibraryRec_;
struct FT_StrokerRec_;

namespace e2d {

// Vertical metrics in pixels at one size; y up, so the descender is negative.
struct FontMetrics {
    float ascender = 0.0f;
    float descender = 0.0f;
    float lineHeight = 0.0f;  // baseline to baseline, gap included
    float underlinePosition = 0.0f;
    float underlineThickness = 1.0f;
};

// One rasterised glyph. `left` and `top` place the bitmap relative to the pen on the baseline (top is
// the distance from the baseline up to the first row); rows run top to bottom.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    float advance = 0.0f;
    std::vector<uint8_t> pixels;  // width * height coverage values
};

// How a glyph is drawn into its bitmap.
struct GlyphStyle {
    float pixelSize = 12.0f;
    int outlineSize = 0;
    bool bold = false;
    bool italic = false;
    bool operator==(const GlyphStyle& o) const = default;
};

class FontFace : public Ref {
  public:
    ~FontFace() override;

    // Autoreleased; nullptr (with a log line) when the bytes are no usable font.
    static FontFace* createWithData(Bytes data, const std::string& name);

    const std::string& getName() const { return _name; }
    std::string getFamilyName() const;
    size_t getGlyphCount() const;
    bool hasKerning() const;

    // 0 (the .notdef glyph) when the font has no glyph for the character.
    uint32_t getGlyphIndex(char32_t codePoint) const;
    FontMetrics getMetrics(float pixelSize);
    // Kerning between two glyph indices at that size, in pixels (usually negative or 0).
    float getKerning(uint32_t leftGlyph, uint32_t rightGlyph, float pixelSize);
    // False when FreeType cannot load or render the glyph; `out` is then an empty bitmap.
    bool renderGlyph(uint32_t glyphIndex, const GlyphStyle& style, GlyphBitmap& out);

  private:
    friend class FontFaceCache;
    FontFace() = default;
    bool init(Bytes data, const std::string& name);
    bool setSize(float pixelSize);

    std::string _name;
    Bytes _data;  // FreeType reads the face from this memory for its whole life
    FT_LibraryRec_* _library = nullptr;
    FT_FaceRec_* _face = nullptr;
    FT_StrokerRec_* _stroker = nullptr;
    int _strokerRadius = -1;
    long _currentSize = -1;  // 26.6
};

// Faces by font path, shared by every atlas of the same file.
class FontFaceCache {
  public:
    static FontFaceCache* getInstance();
    static void destroyInstance();

    // The face for the file (looked up through FileUtils), or nullptr when it is missing or damaged.
    // The cache keeps a reference; callers that keep the face retain it.
    FontFace* getFace(const std::string& fontPath);
    bool isCached(const std::string& fontPath) const { return _faces.count(fontPath) != 0; }
    // Drops faces nothing else holds.
    void removeUnusedFaces();
    size_t size() const { return _faces.size(); }

  private:
    FontFaceCache() = default;
    std::unordered_map<std::string, RefPtr<FontFace>> _faces;
};

}  // namespace e2d
