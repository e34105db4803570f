#pragma once
// Settings shared by fonts, layout and the Label: TrueType font settings and alignment values.

#include <string>
#include <utility>

namespace e2d {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// Which characters an atlas renders up front; DYNAMIC renders each character when first shown.
enum class GlyphCollection { DYNAMIC, NEHE, ASCII, CUSTOM };

// What a label with dimensions does with text that does not fit in them.
enum class LabelOverflow {
    NONE,           // the text may run past the box
    CLAMP,          // lines that would run past the bottom and letters past the right edge are hidden
    SHRINK,         // the text is scaled down until it fits
    RESIZE_HEIGHT,  // the box height follows the text
};

// A TrueType font: file, pixel size and the looks rendered into the glyphs themselves. Equal settings
// share one glyph atlas.
struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12.0f;
    GlyphCollection glyphs = GlyphCollection::DYNAMIC;
    std::string customGlyphs;  // UTF-8; rendered up front with GlyphCollection::CUSTOM
    bool distanceFieldEnabled = false;
    int outlineSize = 0;  // pixels; > 0 puts a stroked copy of every glyph under the fill
    bool italics = false;
    bool bold = false;
    bool underline = false;
    bool strikethrough = false;

    TTFConfig() = default;
    TTFConfig(std::string path, float size, GlyphCollection collection = GlyphCollection::DYNAMIC,
              std::string custom = {}, bool distanceField = false, int outline = 0, bool italic = false,
              bool boldFace = false, bool underlined = false, bool struck = false)
        : fontFilePath(std::move(path)),
          fontSize(size),
          glyphs(collection),
          customGlyphs(std::move(custom)),
          distanceFieldEnabled(distanceField),
          outlineSize(outline),
          italics(italic),
          bold(boldFace),
          underline(underlined),
          strikethrough(struck) {}

    bool operator==(const TTFConfig& o) const = default;
};

}  // namespace e2d
