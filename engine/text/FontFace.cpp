/*
 * Opens font bytes with FreeType and turns glyph indices into coverage bitmaps, metrics and
 * kerning. A face is usable only after init succeeds; both ways of making one delete it otherwise.
 * It has a single current size, so size-dependent calls run setSize before reading anything from
 * FreeType. renderGlyph reshapes an outline in FreeType's glyph slot, copies it out, strokes it if
 * asked, and rasterises it into the caller's buffer. The cache keeps faces by path and tells
 * unused ones by their reference count.
 */
#include "engine/text/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include <cmath>
#include <cstring>

#include "engine/base/Log.h"

namespace e2d {

namespace {

// FreeType's 26.6 format counts 64ths of a pixel: 16.0 becomes 1024, and 12.3 (787.2) rounds to
// 787.
long toFixed26(float pixels) {
    return std::lround(double(pixels) * 64.0);
}

float fromFixed26(long value) {
    return float(value) / 64.0f;
}

}  // namespace

// The stroker and the face were made from the library, so they go first. The null checks cover a
// face whose init stopped halfway. _data is destroyed after this body, so the font bytes outlive
// FT_Done_Face.
FontFace::~FontFace() {
    if (_stroker) FT_Stroker_Done(_stroker);
    if (_face) FT_Done_Face(_face);
    if (_library) FT_Done_FreeType(_library);
}

FontFace* FontFace::createWithData(Bytes data, const std::string& name) {
    auto* face = new FontFace();
    if (!face->init(std::move(data), name)) {
        delete face;
        return nullptr;
    }
    face->autorelease();
    return face;
}

bool FontFace::init(Bytes data, const std::string& name) {
    _name = name;
    _data = std::move(data);
    // A library per face: faces then never share FreeType state, and a face's life bounds its library's.
    if (FT_Init_FreeType(&_library) != 0) {
        _library = nullptr;
        logError("FontFace: FreeType could not start for '%s'", name.c_str());
        return false;
    }
    if (_data.empty()) {
        logError("FontFace: '%s' is empty", name.c_str());
        return false;
    }
    if (FT_New_Memory_Face(_library, _data.data(), FT_Long(_data.size()), 0, &_face) != 0) {
        _face = nullptr;
        logError("FontFace: '%s' is not a readable font", name.c_str());
        return false;
    }
    // Bitmap-only fonts are turned away because renderGlyph emboldens, slants and strokes
    // outlines.
    if (FT_Select_Charmap(_face, FT_ENCODING_UNICODE) != 0 || !FT_IS_SCALABLE(_face)) {
        logError("FontFace: '%s' has no Unicode outlines", name.c_str());
        return false;
    }
    // A damaged file can open and still fail on every glyph; find out now, once, rather than per glyph.
    uint32_t probe = FT_Get_Char_Index(_face, 'A');
    // FreeType needs a size before it loads a glyph. In a font without an 'A' the probe is index
    // 0, so its .notdef is tested instead.
    if (!setSize(16.0f) || FT_Load_Glyph(_face, probe, FT_LOAD_NO_BITMAP) != 0 ||
        _face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        logError("FontFace: '%s' is damaged (its glyphs cannot be loaded)", name.c_str());
        return false;
    }
    return true;
}

std::string FontFace::getFamilyName() const {
    return _face && _face->family_name ? _face->family_name : "";
}

size_t FontFace::getGlyphCount() const {
    return _face ? size_t(_face->num_glyphs) : 0;
}

bool FontFace::hasKerning() const {
    return _face && FT_HAS_KERNING(_face);
}

uint32_t FontFace::getGlyphIndex(char32_t codePoint) const {
    return _face ? FT_Get_Char_Index(_face, FT_ULong(codePoint)) : 0;
}

// Needs an open _face. Sizes are compared in 26.6, so requests that round alike skip FreeType;
// 0.005 px rounds to 0 and is refused. At 72 dpi a point equals a pixel, so the size passes
// through unconverted. After a failure -1 matches no valid size, and the next call tries again.
bool FontFace::setSize(float pixelSize) {
    long size = toFixed26(pixelSize);
    if (size <= 0) return false;
    if (size == _currentSize) return true;
    if (FT_Set_Char_Size(_face, 0, size, 72, 72) != 0) {
        _currentSize = -1;
        return false;
    }
    _currentSize = size;
    return true;
}

FontMetrics FontFace::getMetrics(float pixelSize) {
    FontMetrics m;
    if (!_face || !setSize(pixelSize)) return m;
    const FT_Size_Metrics& sm = _face->size->metrics;
    m.ascender = fromFixed26(sm.ascender);
    m.descender = fromFixed26(sm.descender);
    m.lineHeight = fromFixed26(sm.height);
    if (m.lineHeight <= 0.0f) m.lineHeight = m.ascender - m.descender;
    // Underline values are in font units, and y_scale is a 16.16 factor to 26.6. With 2048 units
    // per em at 16 px the factor is 0.5, so -200 units give -100, or about -1.56 px.
    m.underlinePosition = fromFixed26(FT_MulFix(_face->underline_position, sm.y_scale));
    m.underlineThickness = std::max(1.0f, fromFixed26(FT_MulFix(_face->underline_thickness, sm.y_scale)));
    return m;
}

float FontFace::getKerning(uint32_t leftGlyph, uint32_t rightGlyph, float pixelSize) {
    if (!_face || !FT_HAS_KERNING(_face) || leftGlyph == 0 || rightGlyph == 0 || !setSize(pixelSize))
        return 0.0f;
    FT_Vector delta{};
    if (FT_Get_Kerning(_face, leftGlyph, rightGlyph, FT_KERNING_DEFAULT, &delta) != 0) return 0.0f;
    return fromFixed26(delta.x);
}

bool FontFace::renderGlyph(uint32_t glyphIndex, const GlyphStyle& style, GlyphBitmap& out) {
    out = GlyphBitmap();
    if (!_face || !setSize(style.pixelSize)) return false;
    if (FT_Load_Glyph(_face, glyphIndex, FT_LOAD_NO_BITMAP) != 0) return false;
    FT_GlyphSlot slot = _face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    out.advance = fromFixed26(slot->advance.x);

    if (style.bold) {
        // About what a bold cut adds: a sixteenth of the size, split over both sides.
        long strength = toFixed26(style.pixelSize / 16.0f);
        // Only the width grows, and the advance grows with it so that bold letters do not crowd:
        // 128 units, or 2 px, at size 32.
        FT_Outline_EmboldenXY(&slot->outline, strength, 0);
        out.advance += fromFixed26(strength);
    }
    if (style.italic) {
        // 0x3800 / 0x10000 is 0.21875, so a point 20 px above the baseline moves 4.375 px right,
        // while descenders lean left. The advance stays as it was.
        FT_Matrix shear{0x10000, 0x3800, 0, 0x10000};  // x += 0.22 y
        FT_Outline_Transform(&slot->outline, &shear);
    }

    FT_Glyph glyph = nullptr;
    // Copies the outline out of the slot, so bold and italic have to be applied before this. From
    // here on the glyph belongs to this method, and each way out must free it.
    if (FT_Get_Glyph(slot, &glyph) != 0) return false;
    if (style.outlineSize > 0) {
        if (!_stroker) {
            if (FT_Stroker_New(_library, &_stroker) != 0) {
                _stroker = nullptr;
                FT_Done_Glyph(glyph);
                return false;
            }
        }
        if (_strokerRadius != style.outlineSize) {
            FT_Stroker_Set(_stroker, toFixed26(float(style.outlineSize)), FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
            _strokerRadius = style.outlineSize;
        }
        // The outer border alone, filled, is the glyph grown by the outline width: drawn under the fill
        // it shows as a ring.
        if (FT_Glyph_StrokeBorder(&glyph, _stroker, 0, 1) != 0) {
            FT_Done_Glyph(glyph);
            return false;
        }
    }
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
        FT_Done_Glyph(glyph);
        return false;
    }
    auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
    const FT_Bitmap& bm = bitmapGlyph->bitmap;
    out.left = bitmapGlyph->left;
    out.top = bitmapGlyph->top;
    // A space has no pixels and skips the copy, yet still returns true with its advance.
    if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.width > 0 && bm.rows > 0) {
        out.width = int(bm.width);
        out.height = int(bm.rows);
        out.pixels.resize(size_t(out.width) * out.height);
        const int pitch = bm.pitch;
        for (int row = 0; row < out.height; ++row) {
            // A negative pitch means the rows are stored bottom-up.
            const unsigned char* src = pitch >= 0 ? bm.buffer + size_t(row) * pitch
                                                  : bm.buffer + size_t(out.height - 1 - row) * -pitch;
            std::memcpy(out.pixels.data() + size_t(row) * out.width, src, size_t(out.width));
        }
    }
    FT_Done_Glyph(glyph);
    return true;
}

// --- FontFaceCache ------------------------------------------------------------------------------------

namespace {
FontFaceCache* s_faceCache = nullptr;
}

FontFaceCache* FontFaceCache::getInstance() {
    if (!s_faceCache) s_faceCache = new FontFaceCache();
    return s_faceCache;
}

void FontFaceCache::destroyInstance() {
    delete s_faceCache;
    s_faceCache = nullptr;
}

FontFace* FontFaceCache::getFace(const std::string& fontPath) {
    auto it = _faces.find(fontPath);
    if (it != _faces.end()) return it->second.get();
    auto* files = FileUtils::getInstance();
    if (fontPath.empty() || files->fullPathForFilename(fontPath).empty()) {
        // Failures are not remembered: asking again for the same path searches and logs again.
        logError("FontFaceCache: font file '%s' not found", fontPath.c_str());
        return nullptr;
    }
    // Held by the cache alone (not autoreleased), so that "unused" means what the count says.
    auto* face = new FontFace();
    if (!face->init(files->getDataFromFile(fontPath), fontPath)) {
        delete face;
        return nullptr;
    }
    _faces.emplace(fontPath, face);
    // The map entry holds its own reference, so this gives up the creating one and leaves the
    // count that removeUnusedFaces looks for.
    face->release();
    return face;
}

void FontFaceCache::removeUnusedFaces() {
    for (auto it = _faces.begin(); it != _faces.end();) {
        // A count of 1 is the map's own reference. An atlas keeps a RefPtr to its face, so faces
        // of living atlases stay.
        if (it->second->getReferenceCount() == 1)
            it = _faces.erase(it);
        else
            ++it;
    }
}

}  // namespace e2d
