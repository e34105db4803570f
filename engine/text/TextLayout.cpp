/*
 * Turns a string and its layout settings into pen positions, line widths and a content size.
 * layoutText has the atlas prepare the characters, then breakLines cuts the text into index ranges
 * while measure fills one pen per character and the width of each line. That work is unscaled, so
 * shrinking can repeat it at several scales over the same two vectors. Only the final placement
 * applies the scale, the margin and the alignment, and it relies on the pens and lines coming from
 * the same last run.
 */
#include "engine/text/TextLayout.h"

#include <algorithm>

#include "engine/text/Utf8.h"

namespace e2d {

namespace {

struct Line {
    size_t begin = 0;
    size_t end = 0;      // one past the last character, the line break excluded
    float width = 0.0f;  // unscaled
};

// Pens (unscaled, from the line start) of every character of [begin, end) and the line's ink width.
float measure(FontAtlas& atlas, std::u32string_view text, size_t begin, size_t end, float extraKerning,
              std::vector<float>& pens) {
    float x = 0.0f, width = 0.0f;
    for (size_t j = begin; j < end; ++j) {
        const char32_t c = text[j];
        // Kerning needs a left neighbour on the same line, so a wrapped line starts at pen 0.
        if (j > begin) x += atlas.getKerning(text[j - 1], c);
        pens[j] = x;
        const FontLetterDefinition* def = atlas.getLetterDefinition(c);
        // A space moves the pen but not the width, so trailing spaces don't shift centred or
        // right-aligned text. Spaces between letters count through the next letter's x.
        if (!isUnicodeSpace(c))
            width = std::max(width, x + std::max(def->xAdvance, def->offsetX + def->width));
        x += def->xAdvance + extraKerning;
    }
    return width;
}

// Splits the text into lines: at every "\n", and where a letter would reach past `wrapWidth` (when >
// 0): at the last space or CJK boundary of the line, or before the letter when there is none.
void breakLines(FontAtlas& atlas, std::u32string_view text, float wrapWidth, const TextLayoutSettings& s,
                std::vector<float>& pens, std::vector<Line>& lines) {
    lines.clear();
    size_t paragraph = 0;
    // The <= gives text ending in "\n" a last empty line: "a\n" has size 2, and the pass at
    // paragraph 2 adds the range [2, 2).
    while (paragraph <= text.size()) {
        size_t paragraphEnd = text.find(U'\n', paragraph);
        if (paragraphEnd == std::u32string_view::npos) paragraphEnd = text.size();
        size_t i = paragraph;
        // The body runs at least once, so an empty paragraph still yields a line.
        do {
            size_t lineEnd = paragraphEnd, next = paragraphEnd;
            if (wrapWidth > 0.0f) {
                float x = 0.0f;
                size_t lastBreak = 0;  // where the next line would start; 0 = no chance yet
                for (size_t j = i; j < paragraphEnd; ++j) {
                    const char32_t c = text[j];
                    if (j > i) x += atlas.getKerning(text[j - 1], c);
                    const FontLetterDefinition* def = atlas.getLetterDefinition(c);
                    const bool space = isUnicodeSpace(c);
                    const bool anywhere = s.breakWithoutSpace || isCJKUnicode(c);
                    // A break before this letter is recorded ahead of the width test, so the
                    // letter itself can move to the next line.
                    if (anywhere && j > i) lastBreak = j;
                    // The first character of a line never breaks, however wide, so each line takes
                    // at least one and the loop advances. Spaces may hang past the edge. With
                    // advances of 10, no kerning and wrapWidth 50, "abc defg" overflows at "e" (40
                    // + 10 + 10), goes back to lastBreak 4, and the lines become "abc" and "defg".
                    if (!space && j > i &&
                        x + std::max(def->xAdvance, def->offsetX + def->width) > wrapWidth) {
                        lineEnd = lastBreak > i ? lastBreak : j;
                        next = lineEnd;
                        break;
                    }
                    x += def->xAdvance + s.additionalKerning;
                    if (space || anywhere) lastBreak = j + 1;
                }
                // Spaces where a line was wrapped belong to neither line.
                if (next < paragraphEnd) {
                    while (lineEnd > i + 1 && isUnicodeSpace(text[lineEnd - 1]))
                        --lineEnd;
                    while (next < paragraphEnd && isUnicodeSpace(text[next]))
                        ++next;
                }
            }
            Line line{i, lineEnd, 0.0f};
            line.width = measure(atlas, text, line.begin, line.end, s.additionalKerning, pens);
            lines.push_back(line);
            i = next;
        } while (i < paragraphEnd);
        paragraph = paragraphEnd + 1;
    }
}

float textWidth(const std::vector<Line>& lines) {
    float w = 0.0f;
    for (const Line& l : lines)
        w = std::max(w, l.width);
    return w;
}

}  // namespace

// The pen is already scaled, so only the glyph's metrics are multiplied here. offsetY is the
// bitmap's top above the baseline: with offsetY 12 and height 15 at scale 1, the rectangle starts
// 3 below it.
Rect letterQuad(const LaidOutLetter& letter, const FontLetterDefinition& def, float scale) {
    return Rect(letter.pen.x + def.offsetX * scale, letter.pen.y + (def.offsetY - def.height) * scale,
                def.width * scale, def.height * scale);
}

void layoutText(FontAtlas& atlas, std::u32string_view text, const TextLayoutSettings& s, TextLayout& out) {
    // Resets every def to null, which the last loop uses to find characters that no line placed.
    out.letters.assign(text.size(), LaidOutLetter());
    out.lineWidths.clear();
    out.numLines = 0;
    out.scale = 1.0f;
    out.missingGlyphs = 0;
    // Must come before any measuring, since breakLines and measure use the definitions without a
    // null check.
    atlas.prepareLetters(text);

    const float m = std::max(0.0f, s.margin);
    const float fontLine = atlas.getAscender() - atlas.getDescender();
    const float lineHeight = s.lineHeight > 0.0f ? s.lineHeight : atlas.getLineHeight();
    const bool boxWidth = s.dimensions.width > 0.0f;
    const bool boxHeight = s.dimensions.height > 0.0f && s.overflow != LabelOverflow::RESIZE_HEIGHT;
    // The floor of 1 matters for a box narrower than its margins: a wrap width of 0 would mean no
    // wrapping at all.
    const float usableW = std::max(1.0f, s.dimensions.width - 2.0f * m);
    const float usableH = std::max(1.0f, s.dimensions.height - 2.0f * m);
    float wrapWidth = 0.0f;
    if (s.enableWrap) wrapWidth = boxWidth ? usableW : std::max(0.0f, s.maxLineWidth);

    std::vector<float> pens(text.size(), 0.0f);
    std::vector<Line> lines;
    auto heightOf = [&](size_t n, float scale) {
        // n is unsigned, so n - 1 would wrap around for zero lines. Three lines of 20 with spacing
        // 2 give 64.
        return n == 0 ? 0.0f : (float(n) * lineHeight + float(n - 1) * s.lineSpacing) * scale;
    };
    breakLines(atlas, text, wrapWidth, s, pens, lines);
    // breakLines makes one empty line even for an empty text, which must count as none.
    if (text.empty()) lines.clear();

    float scale = 1.0f;
    if (s.overflow == LabelOverflow::SHRINK && boxWidth && !text.empty()) {
        // Without a box height only the width binds (text that does not wrap).
        auto fits = [&](float k) {
            // Wrapping happens in unscaled units, so the width grows as the scale drops: a usable
            // width of 100 at k = 0.5 wraps at 200. Each call overwrites pens and lines.
            breakLines(atlas, text, wrapWidth > 0.0f ? wrapWidth / k : 0.0f, s, pens, lines);
            return textWidth(lines) * k <= usableW + 0.01f &&
                   (!boxHeight || heightOf(lines.size(), k) <= usableH + 0.01f);
        };
        if (!fits(1.0f)) {
            // The fit is monotonic enough in the scale for a bisection; a few steps give sub-pixel error.
            float lo = 0.0f, hi = 1.0f;
            for (int step = 0; step < 12; ++step) {
                // lo is the largest scale found to fit and hi the smallest that did not; 12
                // halvings leave them 1/4096 apart.
                const float mid = 0.5f * (lo + hi);
                (fits(mid) ? lo : hi) = mid;
            }
            scale = std::max(lo, 1.0f / 64.0f);
            // The last probe may have been a rejected scale, so this run restores the lines and
            // pens for the chosen one. Its result is ignored, as the 1/64 floor may still not fit.
            fits(scale);
        }
    }
    out.scale = scale;

    const float textW = textWidth(lines) * scale;
    const float textH = heightOf(lines.size(), scale);
    const float boxW = boxWidth ? s.dimensions.width : textW + 2.0f * m;
    const float boxH = boxHeight ? s.dimensions.height : textH + 2.0f * m;
    out.contentSize = Size(boxW, boxH);
    if (text.empty()) return;

    // top is the upper edge of the text block, with y up. For a box height of 100, no margin and a
    // text height of 40 it is 100, 70 or 40 for TOP, CENTER and BOTTOM.
    float top = boxH - m;
    if (s.vAlign == TextVAlignment::CENTER)
        top = boxH - m - (boxH - 2.0f * m - textH) * 0.5f;
    else if (s.vAlign == TextVAlignment::BOTTOM)
        top = m + textH;
    const float step = (lineHeight + s.lineSpacing) * scale;
    const float innerW = boxW - 2.0f * m;
    const bool clamp = s.overflow == LabelOverflow::CLAMP && (boxWidth || boxHeight);

    out.numLines = int(lines.size());
    for (size_t k = 0; k < lines.size(); ++k) {
        const Line& line = lines[k];
        const float lw = line.width * scale;
        out.lineWidths.push_back(lw);
        float x = m;
        if (s.hAlign == TextHAlignment::CENTER)
            x = m + (innerW - lw) * 0.5f;
        else if (s.hAlign == TextHAlignment::RIGHT)
            x = m + innerW - lw;
        const float lineTop = top - float(k) * step;
        // The glyph band (ascender to descender) sits in the middle of the line height.
        const float baseline = lineTop - ((lineHeight - fontLine) * 0.5f + atlas.getAscender()) * scale;
        // The bottom of the box is y = 0; half a unit of slack keeps rounding from hiding a line
        // that just fits.
        const bool lineClamped = clamp && boxHeight && lineTop - lineHeight * scale < -0.5f;
        for (size_t j = line.begin; j < line.end; ++j) {
            LaidOutLetter& letter = out.letters[j];
            letter.codePoint = text[j];
            letter.def = atlas.getLetterDefinition(text[j]);
            letter.line = int(k);
            letter.pen = Vec2(x + pens[j] * scale, baseline);
            letter.visible = letter.def->page >= 0 && !lineClamped;
            if (letter.visible && clamp && boxWidth) {
                const Rect q = letterQuad(letter, *letter.def, scale);
                if (q.getMaxX() > boxW + 0.5f) letter.visible = false;
            }
            if (letter.def->missing) ++out.missingGlyphs;
        }
    }
    // Characters consumed by breaks (the "\n" and spaces at wrap points) keep a place for index lookups.
    for (size_t j = 0; j < text.size(); ++j) {
        LaidOutLetter& letter = out.letters[j];
        // Wrap-point spaces get a definition here but keep line -1 and stay invisible; a "\n"
        // keeps a null def.
        if (letter.def) continue;
        letter.codePoint = text[j];
        if (text[j] != U'\n') letter.def = atlas.getLetterDefinition(text[j]);
    }
}

}  // namespace e2d
