#pragma once
// Places the letters of a text: lines broken at "\n" and, with a width, wrapped at spaces (CJK text
// and long words anywhere), aligned inside the box, with the content size that results.
//
// Layout works in the label's own space: origin at the bottom left of the content box, y up. Every
// character of the text gets one entry (line breaks too), so letters can be found by string index.
// The atlas only supplies glyph metrics; nothing here touches GL.

#include <string_view>
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/TextTypes.h"

namespace e2d {

struct TextLayoutSettings {
    // A width > 0 wraps lines and aligns inside it; a height > 0 aligns vertically inside it. Zero
    // sides follow the text.
    Size dimensions;
    // Wrap width used when the box has no width (0 = none).
    float maxLineWidth = 0.0f;
    TextHAlignment hAlign = TextHAlignment::LEFT;
    TextVAlignment vAlign = TextVAlignment::TOP;
    float lineHeight = 0.0f;   // baseline to baseline; 0 = the font's
    float lineSpacing = 0.0f;  // added between lines
    float additionalKerning = 0.0f;
    LabelOverflow overflow = LabelOverflow::NONE;
    bool enableWrap = true;
    bool breakWithoutSpace = false;  // wrap at any character, not only at spaces
    // Room kept free on every side of the text, for outline pixels that reach past the glyphs.
    float margin = 0.0f;
};

struct LaidOutLetter {
    char32_t codePoint = 0;
    const FontLetterDefinition* def = nullptr;  // null for line breaks
    Vec2 pen;                                   // the pen on the baseline, already scaled
    int line = -1;                              // -1 for a line break
    bool visible = false;                       // has a picture and is not clamped away
};

struct TextLayout {
    std::vector<LaidOutLetter> letters;  // one per character of the text
    std::vector<float> lineWidths;       // scaled, trailing spaces excluded
    int numLines = 0;
    Size contentSize;
    float scale = 1.0f;        // < 1 when the text was shrunk to fit
    size_t missingGlyphs = 0;  // letters drawn as .notdef
};

// Never fails; an empty text has no lines and the box (or nothing) as its size.
void layoutText(FontAtlas& atlas, std::u32string_view text, const TextLayoutSettings& settings,
                TextLayout& out);

// Where the bitmap of `def` (from this or a matching atlas, an outline one say) goes for the letter.
Rect letterQuad(const LaidOutLetter& letter, const FontLetterDefinition& def, float scale);

}  // namespace e2d
