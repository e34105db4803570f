#pragma once
// A label style: the TrueType font, the text colour, an optional outline and an optional shadow.
//
// Styles are read from a language folder's "config.json" by the text controller, which also fills
// the two class-wide caches of named fonts and colours the styles refer to. A default-constructed
// LabelConfig is the style every unknown name gets: "fonts/arial.ttf" at 24, white, no outline, no
// shadow.

#include <map>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

// The TrueType settings a label is made from.
struct TTFConfig {
    enum class GlyphCollection { DYNAMIC, NEHE, ASCII, CUSTOM };

    std::string fontFilePath = "fonts/arial.ttf";
    float fontSize = 24.0f;
    GlyphCollection glyphs = GlyphCollection::DYNAMIC;
    std::string customGlyphs;
    bool distanceFieldEnabled = false;
    int outlineSize = 0;
    bool italics = false;
    bool bold = false;
    bool underline = false;
    bool strikethrough = false;

    bool operator==(const TTFConfig&) const = default;
};

struct LabelConfig {
    TTFConfig ttfConfig;
    e2d::Color4B textColor{255, 255, 255, 255};
    int outlineSize = 0;
    e2d::Color4B outlineColor{0, 0, 0, 255};
    // Non-zero draws a shadow; the labels also take it as the shadow's blur.
    int shadow = 0;
    e2d::Color4B shadowColor{0, 0, 0, 0};
    e2d::Size shadowOffset{0.0f, 0.0f};

    bool operator==(const LabelConfig&) const = default;

    // Named fonts and colours of the current language's "config.json".
    static std::map<std::string, TTFConfig> cacheMapTTF;
    static std::map<std::string, e2d::Color4B> cacheMapColor;
};
