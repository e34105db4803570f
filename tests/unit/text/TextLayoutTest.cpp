#include <gtest/gtest.h>

#include <string>

#include "TextTestFonts.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/TextLayout.h"
#include "engine/text/Utf8.h"

using namespace e2d;

namespace {

class TextLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        atlas = FontAtlasCache::getInstance()->getFontAtlasTTF(TTFConfig(test::dejaVuSans(), 24.0f));
        ASSERT_NE(atlas, nullptr);
    }
    void TearDown() override {
        FontAtlasCache::destroyInstance();
        FontFaceCache::destroyInstance();
    }
    TextLayout lay(const std::string& utf8, const TextLayoutSettings& s = {}) {
        TextLayout out;
        layoutText(*atlas, utf8ToUtf32(utf8), s, out);
        return out;
    }
    // The text of each line, rebuilt from the letters.
    static std::vector<std::string> lineTexts(const TextLayout& l) {
        std::vector<std::string> lines(size_t(l.numLines));
        for (const LaidOutLetter& letter : l.letters)
            if (letter.line >= 0)
                lines[size_t(letter.line)] += utf32ToUtf8(std::u32string(1, letter.codePoint));
        return lines;
    }
    // The bounds of every drawn glyph.
    static Rect inkBounds(const TextLayout& l) {
        Rect r;
        bool first = true;
        for (const LaidOutLetter& letter : l.letters) {
            if (!letter.visible) continue;
            Rect q = letterQuad(letter, *letter.def, l.scale);
            r = first ? q : r.unionWithRect(q);
            first = false;
        }
        return r;
    }
    float width(const std::string& utf8) { return lay(utf8).lineWidths.at(0); }
    FontAtlas* atlas = nullptr;
};

TEST_F(TextLayoutTest, NewlinesStartLinesOneLineHeightApart) {
    TextLayout l = lay("ab\ncde\n");
    ASSERT_EQ(l.numLines, 3);
    EXPECT_EQ(lineTexts(l), (std::vector<std::string>{"ab", "cde", ""}));
    const float lh = atlas->getLineHeight();
    EXPECT_FLOAT_EQ(l.letters[0].pen.y - l.letters[3].pen.y, lh);
    EXPECT_EQ(l.letters[2].line, -1);  // the "\n" keeps its index but belongs to no line
    EXPECT_FLOAT_EQ(l.contentSize.height, 3 * lh);
    EXPECT_FLOAT_EQ(l.contentSize.width, std::max(l.lineWidths[0], l.lineWidths[1]));
    EXPECT_FLOAT_EQ(l.letters[0].pen.x, 0.0f);
    EXPECT_FLOAT_EQ(l.letters[3].pen.x, 0.0f);
    // Without a box the text fills its content size: the ink sits inside it, touching top and left.
    Rect ink = inkBounds(l);
    EXPECT_GE(ink.getMinX(), -1.0f);
    EXPECT_LE(ink.getMaxX(), l.contentSize.width + 0.01f);
    EXPECT_GE(ink.getMinY(), 0.0f);
    EXPECT_LE(ink.getMaxY(), l.contentSize.height);
    EXPECT_GT(ink.getMaxY(), l.contentSize.height - 10.0f);
    // Line spacing adds between lines only; a set line height replaces the font's.
    TextLayoutSettings s;
    s.lineSpacing = 5.0f;
    s.lineHeight = 40.0f;
    TextLayout spaced = lay("ab\ncde\n", s);
    EXPECT_FLOAT_EQ(spaced.letters[0].pen.y - spaced.letters[3].pen.y, 45.0f);
    EXPECT_FLOAT_EQ(spaced.contentSize.height, 3 * 40.0f + 2 * 5.0f);
}

TEST_F(TextLayoutTest, EmptyTextHasNoLines) {
    TextLayout l = lay("");
    EXPECT_EQ(l.numLines, 0);
    EXPECT_EQ(l.contentSize, Size(0, 0));
    TextLayoutSettings s;
    s.dimensions = Size(100, 50);
    EXPECT_EQ(lay("", s).contentSize, Size(100, 50));
}

TEST_F(TextLayoutTest, KerningPullsPairsTogether) {
    TextLayout l = lay("AV");
    const float plain = atlas->getLetterDefinition(U'A')->xAdvance;
    EXPECT_LT(l.letters[1].pen.x, plain);
    EXPECT_FLOAT_EQ(l.letters[1].pen.x, plain + atlas->getKerning(U'A', U'V'));
    TextLayoutSettings s;
    s.additionalKerning = 3.0f;
    EXPECT_FLOAT_EQ(lay("AV", s).letters[1].pen.x, l.letters[1].pen.x + 3.0f);
}

TEST_F(TextLayoutTest, WrapsAtSpacesAndBreaksLongWordsAndCJKAnywhere) {
    struct Case {
        const char* text;
        const char* widthOf;  // the box is as wide as this text, plus a little
        std::vector<std::string> lines;
        bool breakWithoutSpace = false;
    };
    const Case cases[] = {
        {"hello world again", "hello world", {"hello world", "again"}},
        {"hello world  again", "hello world", {"hello world", "again"}},  // spaces at the break vanish
        {"one two\nthree four", "one two", {"one two", "three", "four"}},
        {"abcdefghij", "abcdef", {"abcdef", "ghij"}},  // no space: broken before the letter that overflows
        {"ab abcdefghij", "abcdef", {"ab", "abcdef", "ghij"}},
        {"hello world", "hello world", {"hello world"}},
        {"\u4F60\u597D\u4E16\u754C\u4F60\u597D",
         "\u4F60\u597D\u4E16",
         {"\u4F60\u597D\u4E16", "\u754C\u4F60\u597D"}},
        {"abc\u4F60\u597D", "abc\u4F60", {"abc\u4F60", "\u597D"}},
        {"hello world", "hello wo", {"hello wo", "rld"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextLayoutSettings s;
        s.dimensions = Size(width(c.widthOf) + 0.5f, 0);
        s.breakWithoutSpace = c.breakWithoutSpace;
        TextLayout l = lay(c.text, s);
        EXPECT_EQ(lineTexts(l), c.lines);
        for (float w : l.lineWidths)
            EXPECT_LE(w, s.dimensions.width);
        EXPECT_LE(inkBounds(l).getMaxX(), s.dimensions.width + 0.01f);
        EXPECT_FLOAT_EQ(l.contentSize.width, s.dimensions.width);
        EXPECT_FLOAT_EQ(l.contentSize.height, float(c.lines.size()) * atlas->getLineHeight());
    }
    // A max line width wraps the same way when there is no box, and the box then hugs the text.
    TextLayoutSettings s;
    s.maxLineWidth = width("hello world") + 0.5f;
    TextLayout l = lay("hello world again", s);
    EXPECT_EQ(lineTexts(l), (std::vector<std::string>{"hello world", "again"}));
    EXPECT_FLOAT_EQ(l.contentSize.width, l.lineWidths[0]);
    // Wrapping off: one long line past the box.
    s = TextLayoutSettings();
    s.dimensions = Size(50, 0);
    s.enableWrap = false;
    EXPECT_EQ(lay("hello world again", s).numLines, 1);
}

TEST_F(TextLayoutTest, AlignsLinesInsideTheBox) {
    const float w = width("Hi");
    const float asc = atlas->getAscender(), desc = atlas->getDescender(), lh = atlas->getLineHeight();
    const float band = (lh - (asc - desc)) * 0.5f;  // gap above the ascender within a line
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        float penX;
        float baseline;
    };
    const Case cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, 0.0f, 200.0f - band - asc},
        {TextHAlignment::CENTER, TextVAlignment::TOP, (300.0f - w) / 2, 200.0f - band - asc},
        {TextHAlignment::RIGHT, TextVAlignment::CENTER, 300.0f - w, 100.0f + lh / 2 - band - asc},
        {TextHAlignment::LEFT, TextVAlignment::BOTTOM, 0.0f, lh - band - asc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.h) * 10 + int(c.v));
        TextLayoutSettings s;
        s.dimensions = Size(300, 200);
        s.hAlign = c.h;
        s.vAlign = c.v;
        TextLayout l = lay("Hi", s);
        EXPECT_NEAR(l.letters[0].pen.x, c.penX, 0.01f);
        EXPECT_NEAR(l.letters[0].pen.y, c.baseline, 0.01f);
        EXPECT_EQ(l.contentSize, Size(300, 200));
    }
    // Each line is aligned on its own; trailing spaces do not count.
    TextLayoutSettings s;
    s.dimensions = Size(300, 0);
    s.hAlign = TextHAlignment::RIGHT;
    TextLayout l = lay("Hi   \nlonger line", s);
    EXPECT_NEAR(l.letters[0].pen.x, 300.0f - w, 0.01f);
    EXPECT_NEAR(l.lineWidths[0], w, 0.01f);
    // Centred lines without a box centre on the widest line.
    s = TextLayoutSettings();
    s.hAlign = TextHAlignment::CENTER;
    l = lay("Hi\nlonger line", s);
    EXPECT_NEAR(l.letters[0].pen.x, (l.lineWidths[1] - w) / 2, 0.01f);
    // A margin (for outlines) insets everything and grows the automatic box.
    s = TextLayoutSettings();
    s.margin = 3.0f;
    l = lay("Hi", s);
    EXPECT_FLOAT_EQ(l.letters[0].pen.x, 3.0f);
    EXPECT_FLOAT_EQ(l.contentSize.width, w + 6.0f);
    EXPECT_FLOAT_EQ(l.contentSize.height, lh + 6.0f);
}

TEST_F(TextLayoutTest, OverflowModesKeepTheTextInTheBox) {
    const std::string text = "one two three four five six seven eight nine ten";
    const float lh = atlas->getLineHeight();
    TextLayoutSettings s;
    s.dimensions = Size(120, 2 * lh);

    TextLayout none = lay(text, s);
    ASSERT_GT(none.numLines, 2);
    EXPECT_LT(inkBounds(none).getMinY(), 0.0f);  // runs out of the bottom

    s.overflow = LabelOverflow::CLAMP;
    TextLayout clamp = lay(text, s);
    EXPECT_EQ(clamp.numLines, none.numLines);
    for (const LaidOutLetter& letter : clamp.letters)
        if (letter.def && letter.def->page >= 0 && letter.line >= 0) {
            EXPECT_EQ(letter.visible, letter.line < 2);
        }
    EXPECT_GE(inkBounds(clamp).getMinY(), 0.0f);

    s.overflow = LabelOverflow::SHRINK;
    TextLayout shrink = lay(text, s);
    EXPECT_LT(shrink.scale, 1.0f);
    EXPECT_GT(shrink.scale, 0.3f);
    Rect ink = inkBounds(shrink);
    EXPECT_GE(ink.getMinX(), -1.0f);
    EXPECT_LE(ink.getMaxX(), 120.0f + 0.01f);
    EXPECT_GE(ink.getMinY(), -0.5f);
    EXPECT_LE(ink.getMaxY(), 2 * lh);
    EXPECT_EQ(shrink.contentSize, s.dimensions);
    // Text that fits is not shrunk.
    EXPECT_EQ(lay("one", s).scale, 1.0f);
    // A single line that may not wrap shrinks to the box width alone.
    TextLayoutSettings oneLine;
    oneLine.dimensions = Size(60, 0);
    oneLine.enableWrap = false;
    oneLine.overflow = LabelOverflow::SHRINK;
    TextLayout narrow = lay("one two three", oneLine);
    EXPECT_EQ(narrow.numLines, 1);
    EXPECT_NEAR(narrow.lineWidths[0], 60.0f, 1.0f);
    EXPECT_NEAR(narrow.contentSize.height, lh * narrow.scale, 0.01f);

    s.overflow = LabelOverflow::RESIZE_HEIGHT;
    TextLayout resized = lay(text, s);
    EXPECT_FLOAT_EQ(resized.contentSize.height, float(resized.numLines) * lh);
    EXPECT_FLOAT_EQ(resized.contentSize.width, 120.0f);
    EXPECT_GE(inkBounds(resized).getMinY(), 0.0f);
}

TEST_F(TextLayoutTest, MissingGlyphsAreCountedPerLayout) {
    TextLayout l = lay("go \U0001F680\U0001F680 \xFF!");
    EXPECT_EQ(l.missingGlyphs, 2u);     // U+FFFD from the bad byte has a glyph in DejaVu Sans
    EXPECT_TRUE(l.letters[3].visible);  // the .notdef box is drawn
    EXPECT_EQ(lay("plain").missingGlyphs, 0u);
}

}  // namespace
