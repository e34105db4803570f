/*
 * Draws glyphs on demand into fixed-size pages of one-byte pixels and hands out where each one
 * lies, with a cache that shares one atlas per font setup. A character is turned into a glyph
 * index, the glyph is rendered and packed into the newest page, and the result is remembered, so
 * each step runs once per character or glyph. Drawing only changes memory and widens the page's
 * dirty band; the texture catches up when it is next asked for. Callers should therefore look up
 * their letters before fetching the page's texture.
 */
#include "engine/text/FontAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/text/Utf8.h"

namespace e2d {

namespace {

// Characters that take part in layout but have no picture (line breaks, joiners, byte-order marks).
bool isInvisibleControl(char32_t c) {
    // Tab and newline fall under 0x20 as well, so a caller that gives one of them a width must
    // test for it first, as getLetterDefinition does for the tab.
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0x200B || c == 0x200C || c == 0x200D ||
           c == 0x2060 || c == 0xFEFF;
}

constexpr int kSolidSize = 4;

}  // namespace

FontAtlas::~FontAtlas() = default;

FontAtlas* FontAtlas::create(FontFace* face, const GlyphStyle& style, int pageWidth, int pageHeight) {
    auto* atlas = new FontAtlas();
    if (!atlas->init(face, style, pageWidth, pageHeight)) {
        delete atlas;
        return nullptr;
    }
    atlas->autorelease();
    return atlas;
}

// Must succeed before any other method is used, since it sets the face and opens page 0. The fully
// opaque block is placed first, while the page is empty, so it is on page 0. It isn't marked
// dirty: no texture exists yet, and the first upload sends the whole page.
bool FontAtlas::init(FontFace* face, const GlyphStyle& style, int pageWidth, int pageHeight) {
    if (!face || style.pixelSize <= 0.0f) return false;
    if (pageWidth < 16 || pageHeight < 16) {
        logError("FontAtlas: page size %dx%d is too small", pageWidth, pageHeight);
        return false;
    }
    _face = face;
    _style = style;
    _pageWidth = pageWidth;
    _pageHeight = pageHeight;
    _metrics = face->getMetrics(style.pixelSize);
    addPage();
    int page = 0, x = 0, y = 0;
    allocate(kSolidSize, kSolidSize, page, x, y);
    for (int row = 0; row < kSolidSize; ++row)
        std::memset(_pages[0].pixels.data() + size_t(y + row) * _pageWidth + x, 0xFF, kSolidSize);
    // Sample inside the block only, so that filtering never reaches its transparent surroundings.
    _solidRect = Rect(float(x) + 1.0f, float(y) + 1.0f, kSolidSize - 2.0f, kSolidSize - 2.0f);
    return true;
}

// Resetting the cursor abandons whatever room the previous page had left; earlier pages are never
// packed again. Growing _pages can move its elements, so references to a page must not be held
// across this call.
void FontAtlas::addPage() {
    FontAtlasPage page;
    page.width = _pageWidth;
    page.height = _pageHeight;
    page.pixels.assign(size_t(_pageWidth) * _pageHeight, 0);
    page.version = 1;
    _pages.push_back(std::move(page));
    _cursorX = kPadding;
    _cursorY = kPadding;
    _rowHeight = 0;
}

// Packs left to right in rows, each as tall as its tallest item. If the padding were 1 on a page
// 16 wide, a 4x4 item at (1,1) moves the cursor to x = 6; a 10-wide item then needs 6 + 10 + 1 =
// 17, so it starts a new row at y = 1 + 4 + 1 = 6.
bool FontAtlas::allocate(int w, int h, int& page, int& x, int& y) {
    // Refuses what would not fit even on an empty page, so the addPage below always yields enough
    // room.
    if (w + 2 * kPadding > _pageWidth || h + 2 * kPadding > _pageHeight) return false;
    if (_cursorX + w + kPadding > _pageWidth) {
        _cursorX = kPadding;
        _cursorY += _rowHeight + kPadding;
        _rowHeight = 0;
    }
    if (_cursorY + h + kPadding > _pageHeight) addPage();
    page = int(_pages.size()) - 1;
    x = _cursorX;
    y = _cursorY;
    _cursorX += w + kPadding;
    _rowHeight = std::max(_rowHeight, h);
    return true;
}

// Keyed by glyph index, so characters that share a glyph share one picture. Plain and outlined
// pictures of the same index differ and are kept in separate maps.
FontLetterDefinition FontAtlas::makeDefinition(uint32_t glyphIndex, bool missing, bool outlined) {
    auto& glyphs = outlined ? _outlineGlyphs : _glyphs;
    auto found = glyphs.find(glyphIndex);
    if (found != glyphs.end()) {
        FontLetterDefinition def = found->second;
        // The stored entry carries the flag of whichever character came first, so the copy takes
        // the flag of the current one.
        def.missing = missing;
        return def;
    }
    FontLetterDefinition def;
    def.glyphIndex = glyphIndex;
    def.missing = missing;
    GlyphBitmap bitmap;
    GlyphStyle style = _style;
    if (!outlined) style.outlineSize = 0;
    if (!_face->renderGlyph(glyphIndex, style, bitmap)) {
        if (!_loggedFailure) {
            logError("FontAtlas: '%s' cannot render glyph %u; such glyphs stay blank",
                     _face->getName().c_str(), glyphIndex);
            _loggedFailure = true;
        }
        // Failures are remembered too, so a glyph that cannot be rendered is not tried again for
        // each use.
        glyphs.emplace(glyphIndex, def);
        return def;
    }
    def.xAdvance = bitmap.advance;
    def.offsetX = float(bitmap.left);
    def.offsetY = float(bitmap.top);
    int page = 0, x = 0, y = 0;
    if (bitmap.width > 0 && bitmap.height > 0) {
        if (allocate(bitmap.width, bitmap.height, page, x, y)) {
            // Taken only after allocate, which may have added a page and moved the others.
            FontAtlasPage& p = _pages[size_t(page)];
            for (int row = 0; row < bitmap.height; ++row)
                std::memcpy(p.pixels.data() + size_t(y + row) * p.width + x,
                            bitmap.pixels.data() + size_t(row) * bitmap.width, size_t(bitmap.width));
            ++p.version;
            // An empty band has top >= bottom. Otherwise the band grows to cover both areas: rows
            // 1 to 11 joined with rows 14 to 20 become 1 to 20, including the unchanged rows
            // between.
            if (p.dirtyTop >= p.dirtyBottom) {
                p.dirtyTop = y;
                p.dirtyBottom = y + bitmap.height;
            } else {
                p.dirtyTop = std::min(p.dirtyTop, y);
                p.dirtyBottom = std::max(p.dirtyBottom, y + bitmap.height);
            }
            def.page = page;
            def.u = float(x);
            def.v = float(y);
            def.width = float(bitmap.width);
            def.height = float(bitmap.height);
        } else if (!_loggedFailure) {
            logError("FontAtlas: glyph %u of '%s' (%dx%d) is larger than a page", glyphIndex,
                     _face->getName().c_str(), bitmap.width, bitmap.height);
            _loggedFailure = true;
        }
    }
    // A glyph with no pixels, or one too large for a page, is stored as well: it keeps its advance
    // but gets no place on a page.
    glyphs.emplace(glyphIndex, def);
    return def;
}

const FontLetterDefinition* FontAtlas::getLetterDefinition(char32_t codePoint) {
    auto it = _letters.find(codePoint);
    if (it != _letters.end()) return &it->second;
    FontLetterDefinition def;
    if (codePoint == '\t') {
        // A tab is as wide as four spaces and draws nothing.
        def.xAdvance = 4.0f * getLetterDefinition(' ')->xAdvance;
    } else if (!isInvisibleControl(codePoint)) {
        uint32_t glyph = _face->getGlyphIndex(codePoint);
        // Index 0 is the font's own missing-glyph picture. It is still drawn, and the character is
        // recorded as missing.
        if (glyph == 0) _missing.insert(codePoint);
        def = makeDefinition(glyph, glyph == 0, false);
    }
    return &_letters.emplace(codePoint, def).first->second;
}

// Falls back to the plain definition when the style has no outline or the letter has no picture,
// so the result is never null.
const FontLetterDefinition* FontAtlas::getOutlineDefinition(char32_t codePoint) {
    const FontLetterDefinition* plain = getLetterDefinition(codePoint);
    if (_style.outlineSize <= 0 || plain->page < 0) return plain;
    auto it = _outlineLetters.find(codePoint);
    if (it != _outlineLetters.end()) return &it->second;
    FontLetterDefinition def = makeDefinition(plain->glyphIndex, plain->missing, true);
    // Uses the plain advance so that the outline and the letter on top of it step along the line
    // equally.
    def.xAdvance = plain->xAdvance;
    return &_outlineLetters.emplace(codePoint, def).first->second;
}

void FontAtlas::prepareLetters(std::u32string_view text) {
    // Fetching the outline fetches the plain letter first, so one call prepares both.
    for (char32_t c : text)
        getOutlineDefinition(c);
}

// Creates or refreshes the page's texture as needed. Null means a bad page index or a failed
// upload.
Texture2D* FontAtlas::getTexture(size_t page) {
    if (page >= _pages.size()) return nullptr;
    if (_textures.size() < _pages.size()) _textures.resize(_pages.size());
    FontAtlasPage& p = _pages[page];
    RefPtr<Texture2D>& texture = _textures[page];
    if (!texture) {
        auto* t = new Texture2D();
        texture = t;
        // The RefPtr now holds its own reference, so the one from new is given up.
        t->release();
        if (!t->initWithData(p.pixels.data(), p.pixels.size(), PixelFormat::A8, p.width, p.height, true)) {
            texture.reset();
            return nullptr;
        }
        p.dirtyTop = p.dirtyBottom = 0;
    } else if (p.dirtyTop < p.dirtyBottom) {
        // Whole rows are contiguous in memory, so the changed band goes up in one call.
        const int rows = p.dirtyBottom - p.dirtyTop;
        if (!texture->updateWithData(p.pixels.data() + size_t(p.dirtyTop) * p.width, 0, p.dirtyTop, p.width,
                                     rows))
            return nullptr;
        // Cleared only after a successful upload; on failure the band stays, and the next call
        // tries again.
        p.dirtyTop = p.dirtyBottom = 0;
    }
    return texture.get();
}

float FontAtlas::getKerning(char32_t left, char32_t right) {
    if (!_face->hasKerning()) return 0.0f;
    // Both characters fit in one key, left in the upper 32 bits, so the pair "AV" is distinct from
    // "VA".
    const uint64_t key = (uint64_t(left) << 32) | uint64_t(right);
    auto it = _kerning.find(key);
    if (it != _kerning.end()) return it->second;
    const uint32_t a = getLetterDefinition(left)->glyphIndex;
    const uint32_t b = getLetterDefinition(right)->glyphIndex;
    float k = _face->getKerning(a, b, _style.pixelSize);
    _kerning.emplace(key, k);
    return k;
}

// --- FontAtlasCache -----------------------------------------------------------------------------------

namespace {

FontAtlasCache* s_atlasCache = nullptr;

// For example, a bold 24-pixel font with outline 2 gives "path|24.000|2|1|0". The glyph collection
// is not part of the key, so configs differing only in that share an atlas, and letters not
// prepared are drawn when first asked for.
std::string atlasKey(const TTFConfig& c) {
    return stringFormat("%s|%.3f|%d|%d|%d", c.fontFilePath.c_str(), double(c.fontSize), c.outlineSize,
                        c.bold ? 1 : 0, c.italics ? 1 : 0);
}

}  // namespace

// Characters to draw in advance. DYNAMIC gives none, and ASCII and NEHE give the 95 printable
// characters from 32 to 126.
std::u32string glyphCollectionCharacters(const TTFConfig& config) {
    std::u32string chars;
    switch (config.glyphs) {
        case GlyphCollection::DYNAMIC:
            break;
        case GlyphCollection::NEHE:
        case GlyphCollection::ASCII:
            for (char32_t c = 32; c < 127; ++c)
                chars.push_back(c);
            break;
        case GlyphCollection::CUSTOM:
            chars = utf8ToUtf32(config.customGlyphs);
            break;
    }
    return chars;
}

FontAtlasCache* FontAtlasCache::getInstance() {
    if (!s_atlasCache) s_atlasCache = new FontAtlasCache();
    return s_atlasCache;
}

void FontAtlasCache::destroyInstance() {
    delete s_atlasCache;
    s_atlasCache = nullptr;
}

// The returned pointer is borrowed: a caller must retain it to keep it through
// removeUnusedAtlases. Failures are not cached, so a later call tries again.
FontAtlas* FontAtlasCache::getFontAtlasTTF(const TTFConfig& config) {
    const std::string key = atlasKey(config);
    auto it = _atlases.find(key);
    if (it != _atlases.end()) return it->second.get();
    if (config.fontSize <= 0.0f) {
        logError("FontAtlasCache: font size %g of '%s' is not positive", double(config.fontSize),
                 config.fontFilePath.c_str());
        return nullptr;
    }
    FontFace* face = FontFaceCache::getInstance()->getFace(config.fontFilePath);
    if (!face) return nullptr;
    if (config.distanceFieldEnabled)
        logWarning("FontAtlasCache: distance-field glyphs are not supported; '%s' is drawn plain",
                   config.fontFilePath.c_str());
    GlyphStyle style{config.fontSize, std::max(0, config.outlineSize), config.bold, config.italics};
    // Held by the cache alone (not autoreleased), so that "unused" means what the count says.
    auto* atlas = new FontAtlas();
    if (!atlas->init(face, style, FontAtlas::kPageSize, FontAtlas::kPageSize)) {
        delete atlas;
        return nullptr;
    }
    _atlases.emplace(key, atlas);
    // Has to follow the emplace, which takes the cache's reference; releasing first would destroy
    // the atlas.
    atlas->release();
    atlas->prepareLetters(glyphCollectionCharacters(config));
    return atlas;
}

void FontAtlasCache::removeUnusedAtlases() {
    for (auto it = _atlases.begin(); it != _atlases.end();) {
        // A count of 1 is the cache's own reference, so erasing the entry destroys the atlas.
        if (it->second->getReferenceCount() == 1)
            it = _atlases.erase(it);
        else
            ++it;
    }
    // Faces come second, once the atlases that drew from them are gone.
    FontFaceCache::getInstance()->removeUnusedFaces();
}

}  // namespace e2d
