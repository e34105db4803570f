#pragma once
// The glyphs of one font face at one size and look (outline, bold, italic), packed into 8-bit coverage
// pages that the Label draws from. With an outline the atlas holds two pictures of every character in
// the same pages, the plain glyph and the glyph grown by the outline, so that a label draws its shadow,
// outline and fill from one texture and labels with effects still batch.
//
// Glyphs are rasterised the first time they are asked for and never move afterwards, so a letter
// definition stays valid while the atlas lives; when a page is full a new one is added (pages are
// kPageSize square unless told otherwise). A character the font has no glyph for is drawn with the
// font's .notdef glyph and remembered in getMissingCodePoints(). Pixels live in memory; a page's GL
// texture is made, or refreshed with the rows that changed, when a drawer asks for it. Main thread only.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"
#include "engine/render/Texture2D.h"
#include "engine/text/FontFace.h"
#include "engine/text/TextTypes.h"

namespace e2d {

// Where a character's bitmap sits in the atlas and how it stands on the baseline, in pixels.
struct FontLetterDefinition {
    float u = 0.0f;  // left of the bitmap in its page
    float v = 0.0f;  // top of the bitmap in its page (rows run downwards)
    float width = 0.0f;
    float height = 0.0f;
    float offsetX = 0.0f;  // bitmap left, right of the pen
    float offsetY = 0.0f;  // bitmap top, above the baseline
    float xAdvance = 0.0f;
    int page = -1;  // -1: nothing to draw (a space, a control character, a glyph that failed)
    uint32_t glyphIndex = 0;
    bool missing = false;  // the font has no glyph: this is its .notdef
};

struct FontAtlasPage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height coverage, row 0 at the top
    uint32_t version = 0;         // grows with every change
    int dirtyTop = 0;             // rows [dirtyTop, dirtyBottom) changed since the last upload
    int dirtyBottom = 0;
};

class FontAtlas : public Ref {
  public:
    static constexpr int kPageSize = 1024;
    static constexpr int kPadding = 2;

    ~FontAtlas() override;
    // Autoreleased; nullptr for a null face or a page too small to be useful.
    static FontAtlas* create(FontFace* face, const GlyphStyle& style, int pageWidth = kPageSize,
                             int pageHeight = kPageSize);

    // The plain glyph (what layout measures). Never null: characters without a glyph get the .notdef.
    const FontLetterDefinition* getLetterDefinition(char32_t codePoint);
    // The glyph grown by the outline, in the same pages; the plain one when the atlas has no outline.
    // Its advance is the plain glyph's.
    const FontLetterDefinition* getOutlineDefinition(char32_t codePoint);
    // Renders every character of the text now (a label does this before laying out).
    void prepareLetters(std::u32string_view text);
    bool hasLetterDefinition(char32_t codePoint) const { return _letters.count(codePoint) != 0; }
    size_t getLetterDefinitionCount() const { return _letters.size(); }

    float getKerning(char32_t left, char32_t right);
    const FontMetrics& getMetrics() const { return _metrics; }
    float getLineHeight() const { return _metrics.lineHeight; }
    float getAscender() const { return _metrics.ascender; }
    float getDescender() const { return _metrics.descender; }

    size_t getPageCount() const { return _pages.size(); }
    const FontAtlasPage& getPage(size_t index) const { return _pages[index]; }
    // A small fully covered block on page 0 (underlines, strike-throughs): u, v, width, height.
    const Rect& getSolidRect() const { return _solidRect; }

    // The page as an A8 texture (coverage, premultiplied), made or brought up to date now; needs a GL
    // context. nullptr when there is no such page or the upload fails.
    Texture2D* getTexture(size_t page);

    // Characters asked for that the font has no glyph for.
    const std::set<char32_t>& getMissingCodePoints() const { return _missing; }

    FontFace* getFace() const { return _face.get(); }
    const GlyphStyle& getStyle() const { return _style; }

  private:
    friend class FontAtlasCache;
    FontAtlas() = default;
    bool init(FontFace* face, const GlyphStyle& style, int pageWidth, int pageHeight);
    void addPage();
    // Finds room for a w x h bitmap; false when it cannot fit on an empty page either.
    bool allocate(int w, int h, int& page, int& x, int& y);
    FontLetterDefinition makeDefinition(uint32_t glyphIndex, bool missing, bool outlined);

    RefPtr<FontFace> _face;
    GlyphStyle _style;
    FontMetrics _metrics;
    int _pageWidth = kPageSize;
    int _pageHeight = kPageSize;
    std::vector<FontAtlasPage> _pages;
    int _cursorX = 0;
    int _cursorY = 0;
    int _rowHeight = 0;
    Rect _solidRect;

    std::unordered_map<char32_t, FontLetterDefinition> _letters;
    std::unordered_map<uint32_t, FontLetterDefinition> _glyphs;  // by glyph index, shared by characters
    std::unordered_map<char32_t, FontLetterDefinition> _outlineLetters;
    std::unordered_map<uint32_t, FontLetterDefinition> _outlineGlyphs;
    std::unordered_map<uint64_t, float> _kerning;
    std::set<char32_t> _missing;
    bool _loggedFailure = false;
    std::vector<RefPtr<Texture2D>> _textures;  // by page, made on demand
};

// Atlases by font settings, shared by every label that uses the same file, size and look. Atlases hold
// GL textures once drawn, so destroyInstance() belongs before the GL context goes away.
class FontAtlasCache {
  public:
    static FontAtlasCache* getInstance();
    static void destroyInstance();

    // The atlas for the settings, or nullptr (with one log line) when the font cannot be read. The
    // glyphs of the settings' glyph collection are rendered at creation. The cache keeps a reference.
    FontAtlas* getFontAtlasTTF(const TTFConfig& config);
    // Drops atlases (and then faces) nothing else holds.
    void removeUnusedAtlases();
    size_t size() const { return _atlases.size(); }

  private:
    FontAtlasCache() = default;
    std::unordered_map<std::string, RefPtr<FontAtlas>> _atlases;
};

// The characters of a glyph collection (empty for DYNAMIC; the custom text for CUSTOM).
std::u32string glyphCollectionCharacters(const TTFConfig& config);

}  // namespace e2d
