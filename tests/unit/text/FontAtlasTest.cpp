/*
 * Checks font faces, glyph atlases and their two caches against the real DejaVu Sans file. A face
 * turns code points into glyph indices and bitmaps. An atlas places those bitmaps on pages and
 * hands out letter definitions, whose page, u and v let the tests find the pixels again. The
 * caches are process-wide, so the fixture destroys both after each test; otherwise the exact size
 * checks would depend on which tests ran before.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "TextTestFonts.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/FontFace.h"
#include "engine/text/Utf8.h"
#include "support/TempFolder.h"

using namespace e2d;

namespace {

// Counts error lines while alive, and keeps them off the test output.
class ErrorCounter {
  public:
    ErrorCounter() {
        // setSink hands back the sink it replaces, which the destructor puts back. The lambda
        // holds this, so the counter must stay where it was built while installed, and nested
        // counters must end in reverse order. Lines below error level are swallowed without being
        // counted.
        _old = Log::setSink([this](LogLevel level, const std::string& line) {
            if (level == LogLevel::Error) {
                ++errors;
                last = line;
            }
        });
    }
    ~ErrorCounter() { Log::setSink(_old); }
    int errors = 0;
    std::string last;

  private:
    Log::Sink _old;
};

class FontTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // Users go before what they use: first the pool's objects, then the cached atlases, then
        // the faces that atlases hold on to.
        pool.clear();
        FontAtlasCache::destroyInstance();
        FontFaceCache::destroyInstance();
        if (!dir.empty()) FileUtils::getInstance()->removeDirectory(dir);
    }
    // Stays empty until tempFile first needs a folder, which also tells TearDown whether there is
    // one to remove.
    std::string dir;
    AutoreleasePool pool;
    FontFace* face() { return FontFaceCache::getInstance()->getFace(test::dejaVuSans()); }
    // Files of one test share a folder, so a repeated name would target the same path. The write
    // is checked with EXPECT because ASSERT macros only work in functions that return void.
    std::string tempFile(const std::string& name, const Bytes& data) {
        if (dir.empty()) dir = test::makeTempFolder("e2d-fonts-");
        std::string path = dir + "/" + name;
        EXPECT_TRUE(FileUtils::getInstance()->writeDataToFile(data, path));
        return path;
    }
};

// Pixels of a glyph in its atlas page.
int coveredPixels(const FontAtlas& atlas, const FontLetterDefinition& d) {
    // The letter must have a picture: a page of -1 would become a huge index through the cast.
    const FontAtlasPage& page = atlas.getPage(size_t(d.page));
    int n = 0;
    // Pixels are one byte each, stored row by row. On a page 128 wide, a letter at u 10, v 2 has
    // its pixel x 3, y 1 at (2 + 1) * 128 + 13 = 397. Only values above 128 count, so faint edges
    // are left out.
    for (int y = 0; y < int(d.height); ++y)
        for (int x = 0; x < int(d.width); ++x)
            if (page.pixels[size_t(d.v + y) * page.width + size_t(d.u + x)] > 128) ++n;
    return n;
}

TEST_F(FontTest, FaceGivesMetricsGlyphsAndKerning) {
    FontFace* f = face();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getFamilyName(), "DejaVu Sans");
    EXPECT_NE(f->getGlyphIndex(U'A'), 0u);
    EXPECT_EQ(f->getGlyphIndex(U'\U0001F680'), 0u);  // no rocket in DejaVu Sans

    FontMetrics m = f->getMetrics(32.0f);
    EXPECT_GT(m.ascender, 25.0f);
    EXPECT_LT(m.ascender, 35.0f);
    // The descender is negative because it is measured upwards from the baseline.
    EXPECT_LT(m.descender, -4.0f);
    EXPECT_GT(m.lineHeight, m.ascender);
    // Metrics scale with the size.
    EXPECT_NEAR(f->getMetrics(64.0f).ascender, 2.0f * m.ascender, 2.0f);

    GlyphBitmap a;
    ASSERT_TRUE(f->renderGlyph(f->getGlyphIndex(U'A'), GlyphStyle{32.0f}, a));
    EXPECT_GT(a.width, 15);
    EXPECT_LT(a.width, 30);
    // 0.73 times 32 is about 23.4, hence 23; the tolerance leaves room for rounding to whole
    // pixels.
    EXPECT_NEAR(a.top, 23, 3);  // cap height of DejaVu Sans is about 0.73 em
    EXPECT_EQ(a.pixels.size(), size_t(a.width) * a.height);
    EXPECT_GT(a.advance, 15.0f);

    // "AV" is the classic kerning pair; DejaVu Sans pulls V towards A.
    ASSERT_TRUE(f->hasKerning());
    EXPECT_LT(f->getKerning(f->getGlyphIndex(U'A'), f->getGlyphIndex(U'V'), 32.0f), 0.0f);
    EXPECT_EQ(f->getKerning(f->getGlyphIndex(U'o'), f->getGlyphIndex(U'o'), 32.0f), 0.0f);
}

TEST_F(FontTest, OutlineGrowsTheGlyphByItsWidthOnEverySide) {
    FontFace* f = face();
    ASSERT_NE(f, nullptr);
    const uint32_t o = f->getGlyphIndex(U'o');
    GlyphBitmap plain, outlined;
    ASSERT_TRUE(f->renderGlyph(o, GlyphStyle{40.0f, 0}, plain));
    ASSERT_TRUE(f->renderGlyph(o, GlyphStyle{40.0f, 3}, outlined));
    // A 3 pixel outline adds 3 on both sides, so each dimension grows by 6, while left and top
    // each move by only 3.
    EXPECT_NEAR(outlined.width, plain.width + 6, 2);
    EXPECT_NEAR(outlined.height, plain.height + 6, 2);
    EXPECT_NEAR(outlined.left, plain.left - 3, 1);
    EXPECT_NEAR(outlined.top, plain.top + 3, 1);
    // The outline layer is the glyph grown outwards: every fully covered pixel of the fill is fully
    // covered in the outlined glyph at the same place, and it covers clearly more.
    const int dx = plain.left - outlined.left, dy = outlined.top - plain.top;
    int plainCovered = 0, outlinedCovered = 0, uncovered = 0;
    for (int y = 0; y < plain.height; ++y)
        for (int x = 0; x < plain.width; ++x) {
            // Soft edge pixels are skipped, since only full coverage must survive the outlining
            // unchanged.
            if (plain.pixels[size_t(y) * plain.width + x] < 255) continue;
            ++plainCovered;
            // dx and dy line up the two bitmaps on the same pen position. With left 2 against -1
            // and top 22 against 25 both are 3, so plain pixel (0, 0) is outlined pixel (3, 3).
            // top grows upwards but rows run downwards, which is why dy is subtracted the other
            // way round. The limit of 250 tolerates small rounding differences.
            if (outlined.pixels[size_t(y + dy) * outlined.width + size_t(x + dx)] < 250) ++uncovered;
        }
    for (uint8_t v : outlined.pixels)
        outlinedCovered += v == 255;
    EXPECT_EQ(uncovered, 0);
    EXPECT_GT(outlinedCovered, plainCovered * 3 / 2);
    // The hole of the "o" shrinks but stays open.
    EXPECT_EQ(outlined.pixels[size_t(outlined.height / 2) * outlined.width + size_t(outlined.width / 2)], 0);
    // Bold widens the advance; the same glyph index renders again without trouble.
    GlyphBitmap bold;
    ASSERT_TRUE(f->renderGlyph(o, GlyphStyle{40.0f, 0, true}, bold));
    EXPECT_GT(bold.advance, plain.advance);
    EXPECT_GT(bold.width, plain.width);
}

TEST_F(FontTest, MissingAndDamagedFontFilesGiveNoFaceAndOneLogLine) {
    struct Case {
        const char* name;
        Bytes data;
    };
    Bytes real = FileUtils::getInstance()->getDataFromFile(test::dejaVuSans());
    // Stops here if the font was not read, because the iterator ranges below need at least 3000
    // bytes.
    ASSERT_GT(real.size(), 10000u);
    Bytes truncated(real.begin(), real.begin() + 3000);
    Bytes garbage(5000);
    // Fixed arithmetic instead of random numbers gives the same bytes on every run: 7, 138, then
    // 269 wrapped to 13.
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = uint8_t(i * 131 + 7);
    // A real header whose tables point past the end of the file.
    Bytes headerOnly(real.begin(), real.begin() + 400);
    const Case cases[] = {{"empty.ttf", {}},
                          {"truncated.ttf", truncated},
                          {"garbage.ttf", garbage},
                          {"header.ttf", headerOnly}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = tempFile(c.name, c.data);
        // Created anew for each case after the file is written, so the count starts at zero and
        // covers the font code alone.
        ErrorCounter log;
        EXPECT_EQ(FontFaceCache::getInstance()->getFace(path), nullptr);
        // Checked before the atlas request, so this count belongs to the face lookup only.
        EXPECT_EQ(log.errors, 1) << log.last;
        TTFConfig config(path, 20.0f);
        EXPECT_EQ(FontAtlasCache::getInstance()->getFontAtlasTTF(config), nullptr);
    }
    ErrorCounter log;
    EXPECT_EQ(FontFaceCache::getInstance()->getFace("fonts/no-such-font.ttf"), nullptr);
    EXPECT_EQ(log.errors, 1);
    EXPECT_NE(log.last.find("no-such-font.ttf"), std::string::npos);
}

TEST_F(FontTest, CachesShareFacesAndAtlasesBySettings) {
    auto* atlases = FontAtlasCache::getInstance();
    TTFConfig base(test::dejaVuSans(), 24.0f);
    FontAtlas* a = atlases->getFontAtlasTTF(base);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(atlases->getFontAtlasTTF(base), a);
    TTFConfig outlined = base;
    outlined.outlineSize = 2;
    TTFConfig bigger = base;
    bigger.fontSize = 30.0f;
    // Size and outline are part of the atlas key but not of the face key, so three settings give
    // three atlases on one face.
    FontAtlas* b = atlases->getFontAtlasTTF(outlined);
    FontAtlas* c = atlases->getFontAtlasTTF(bigger);
    EXPECT_NE(b, a);
    EXPECT_NE(c, a);
    EXPECT_EQ(b->getFace(), a->getFace());
    EXPECT_EQ(FontFaceCache::getInstance()->size(), 1u);
    EXPECT_EQ(atlases->size(), 3u);

    // This reference is what makes b count as used. The clean-up drops the other two atlases, so a
    // and c must not be touched after it.
    RefPtr<FontAtlas> kept(b);
    atlases->removeUnusedAtlases();
    EXPECT_EQ(atlases->size(), 1u);
    EXPECT_EQ(FontFaceCache::getInstance()->size(), 1u);  // the kept atlas holds the face
    EXPECT_EQ(atlases->getFontAtlasTTF(outlined), b);

    // An ASCII collection renders every printable character when the atlas is made.
    TTFConfig ascii = base;
    ascii.fontSize = 18.0f;
    ascii.glyphs = GlyphCollection::ASCII;
    FontAtlas* d = atlases->getFontAtlasTTF(ascii);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->hasLetterDefinition(U'~'));
    EXPECT_TRUE(d->hasLetterDefinition(U' '));
    TTFConfig custom = base;
    custom.fontSize = 19.0f;
    custom.glyphs = GlyphCollection::CUSTOM;
    // Three bytes but two code points, é and z. The escape ends before z because z is no hex
    // digit; a letter from a to f would be read as part of it.
    custom.customGlyphs = "\xC3\xA9z";
    FontAtlas* e = atlases->getFontAtlasTTF(custom);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->hasLetterDefinition(U'\u00E9'));
    EXPECT_EQ(e->getLetterDefinitionCount(), 2u);
}

TEST_F(FontTest, LettersArePackedWithoutOverlapAndKeepTheirPlace) {
    FontAtlas* atlas = FontAtlas::create(face(), GlyphStyle{28.0f});
    ASSERT_NE(atlas, nullptr);
    const std::u32string text = utf8ToUtf32("The quick brown fox jumps over the lazy dog 0123456789");
    atlas->prepareLetters(text);
    // Holds pointers across further lookups, so it relies on definitions staying at their address,
    // as checked at the end of this test.
    std::vector<const FontLetterDefinition*> defs;
    for (char32_t c : text)
        defs.push_back(atlas->getLetterDefinition(c));
    for (size_t i = 0; i < defs.size(); ++i) {
        const FontLetterDefinition* d = defs[i];
        if (text[i] == U' ') {
            // A space has no picture and so no page, but still moves the pen.
            EXPECT_EQ(d->page, -1);
            EXPECT_GT(d->xAdvance, 5.0f);
            continue;
        }
        // Fatal on failure, because coveredPixels needs a real page and the overlap check compares
        // u and v as if all letters were on one page.
        ASSERT_EQ(d->page, 0);
        EXPECT_GT(coveredPixels(*atlas, *d), 0) << char(text[i]);
        for (size_t j = 0; j < i; ++j) {
            const FontLetterDefinition* o = defs[j];
            // Repeated letters share one definition and would overlap themselves; letters without
            // a page take up no room.
            if (o->page < 0 || text[j] == text[i]) continue;
            // Two boxes are apart if one starts at or after the other's end on either axis.
            // Touching is allowed: u 0 with width 10 and u 10 pass.
            const bool apart = d->u >= o->u + o->width || o->u >= d->u + d->width ||
                               d->v >= o->v + o->height || o->v >= d->v + d->height;
            EXPECT_TRUE(apart) << char(text[i]) << " overlaps " << char(text[j]);
        }
    }
    // Asking again returns the same definition, so earlier layouts stay valid.
    const FontLetterDefinition* q = atlas->getLetterDefinition(U'q');
    // New accented and Cyrillic letters make the atlas store more definitions, which must not move
    // the existing one for q.
    atlas->prepareLetters(U"\u00E9\u00E8\u00EA\u0416\u0436");
    EXPECT_EQ(atlas->getLetterDefinition(U'q'), q);
    // The solid block is fully covered.
    const Rect& solid = atlas->getSolidRect();
    EXPECT_EQ(
        atlas->getPage(0).pixels[size_t(solid.origin.y) * atlas->getPage(0).width + size_t(solid.origin.x)],
        255);
}

TEST_F(FontTest, AFullPageGrowsTheAtlasByASecondPage) {
    // Small pages and big glyphs: the capitals cannot share one 128 x 128 page.
    FontAtlas* atlas = FontAtlas::create(face(), GlyphStyle{40.0f}, 128, 128);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getPageCount(), 1u);
    // Copied as a number so that it can be compared after the page has changed.
    const uint32_t firstVersion = atlas->getPage(0).version;
    atlas->prepareLetters(U"ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_GE(atlas->getPageCount(), 2u);
    EXPECT_GT(atlas->getPage(0).version, firstVersion);
    const FontLetterDefinition* z = atlas->getLetterDefinition(U'Z');
    // Z is the last letter prepared, so it must sit on the newest page.
    EXPECT_EQ(z->page, int(atlas->getPageCount()) - 1);
    EXPECT_GT(coveredPixels(*atlas, *z), 50);
    for (char32_t c = U'A'; c <= U'Z'; ++c) {
        const FontLetterDefinition* d = atlas->getLetterDefinition(c);
        EXPECT_LE(d->u + d->width, 128.0f);
        EXPECT_LE(d->v + d->height, 128.0f);
    }
    // A glyph bigger than a page draws nothing, logs once, and does not grow pages forever.
    FontAtlas* tiny = FontAtlas::create(face(), GlyphStyle{200.0f}, 64, 64);
    ASSERT_NE(tiny, nullptr);
    ErrorCounter log;
    EXPECT_EQ(tiny->getLetterDefinition(U'W')->page, -1);
    EXPECT_EQ(tiny->getLetterDefinition(U'M')->page, -1);
    // The advance survives although nothing is drawn, so the text around such a glyph keeps its
    // spacing.
    EXPECT_GT(tiny->getLetterDefinition(U'M')->xAdvance, 100.0f);
    EXPECT_EQ(log.errors, 1);
    EXPECT_EQ(tiny->getPageCount(), 1u);
}

TEST_F(FontTest, MissingGlyphsDrawAsNotdefAndAreCounted) {
    FontAtlas* atlas = FontAtlas::create(face(), GlyphStyle{24.0f});
    ASSERT_NE(atlas, nullptr);
    const FontLetterDefinition* rocket = atlas->getLetterDefinition(U'\U0001F680');
    const FontLetterDefinition* other = atlas->getLetterDefinition(U'\U0001F681');
    EXPECT_TRUE(rocket->missing);
    EXPECT_EQ(rocket->glyphIndex, 0u);
    EXPECT_GE(rocket->page, 0);      // the .notdef box has a picture
    // Both code points fall back to glyph 0, so they must point at the same place in the atlas.
    EXPECT_EQ(rocket->u, other->u);  // and is stored once
    EXPECT_GT(rocket->xAdvance, 0.0f);
    EXPECT_FALSE(atlas->getLetterDefinition(U'A')->missing);
    EXPECT_FALSE(atlas->getLetterDefinition(U'\n')->missing);
    EXPECT_EQ(atlas->getLetterDefinition(U'\n')->xAdvance, 0.0f);
    EXPECT_FALSE(atlas->getLetterDefinition(kReplacementCharacter)->missing);  // DejaVu has U+FFFD
    // The set lists code points, not glyphs: both emoji appear although they share one picture,
    // and the line break does not.
    EXPECT_EQ(atlas->getMissingCodePoints(), (std::set<char32_t>{U'\U0001F680', U'\U0001F681'}));
    // A tab is four spaces wide.
    EXPECT_FLOAT_EQ(atlas->getLetterDefinition(U'\t')->xAdvance,
                    4.0f * atlas->getLetterDefinition(U' ')->xAdvance);
}

}  // namespace
