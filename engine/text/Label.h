#pragma once
// A text node drawn with a TrueType font: one string, laid out in lines (wrapped and aligned inside its
// dimensions when they are set), with a text colour and optional outline and shadow.
//
// The label draws batched quads from its font's glyph atlas, one quad command per atlas page and layer:
// the shadow first, then the outline, then the fill, all at the node's global z. The layers share the
// atlas texture, so a label's layers, and labels of one font and look, batch into one draw. The fill colour
// is the text colour times the node's displayed colour; the displayed opacity fades every layer. Layout
// happens at once whenever the text or a setting changes, so the content size is always that of the text
// shown. A font that cannot be read leaves the label empty (one log line), never broken; a later good font
// brings the text back. A program state set on the node replaces the atlas program for every layer. Main
// thread only.

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/QuadCommand.h"
#include "engine/scene/Node.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/TextLayout.h"
#include "engine/text/TextTypes.h"

namespace e2d {

enum class LabelEffect { NORMAL, OUTLINE, SHADOW, ITALICS, BOLD, UNDERLINE, STRIKETHROUGH, ALL };

class Label : public Node {
  public:
    using Overflow = LabelOverflow;

    static Label* create();
    // An empty label (and one log line) when the font cannot be read; never nullptr.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                                TextHAlignment hAlignment = TextHAlignment::LEFT, float maxLineWidth = 0.0f);

    Label();
    ~Label() override;
    bool init() override;
    // Both run init() first. False when the font cannot be read (the label is then empty), for
    // subclasses whose factories give no object in that case.
    bool initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                     const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                     TextVAlignment vAlignment = TextVAlignment::TOP);
    bool initWithTTF(const TTFConfig& config, const std::string& text,
                     TextHAlignment hAlignment = TextHAlignment::LEFT, float maxLineWidth = 0.0f);

    // --- Text ---------------------------------------------------------------------------------------
    // UTF-8; ill-formed bytes show as U+FFFD.
    virtual void setString(const std::string& text);
    const std::string& getString() const { return _utf8; }
    // Characters (code points) of the string.
    int getStringLength() const { return int(_text.size()); }
    int getStringNumLines() const { return _layout.numLines; }

    // --- Font ---------------------------------------------------------------------------------------
    // False (and an empty label) when the font cannot be read. An outline size in the settings enables
    // the outline with the current outline colour.
    virtual bool setTTFConfig(const TTFConfig& config);
    // The settings in force; outline, bold, italics, underline and strike-through as enabled now.
    TTFConfig getTTFConfig() const;
    bool hasFont() const { return bool(_atlas); }
    // The atlas drawn from (nullptr without a font).
    FontAtlas* getFontAtlas() const { return _atlas.get(); }
    // Letters of the string drawn as the font's .notdef because the font lacks them.
    size_t getMissingGlyphCount() const { return _layout.missingGlyphs; }

    // --- Colours and effects -------------------------------------------------------------------------
    virtual void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    // An outline `outlineSize` pixels wide under the fill; a size <= 0 keeps the current one (or none).
    virtual void enableOutline(const Color4B& outlineColor, int outlineSize = -1);
    int getOutlineSize() const { return _outlineSize; }
    const Color4B& getOutlineColor() const { return _outlineColor; }
    // A copy of the text (with its outline) moved by `offset` (y up) under everything. A blur radius
    // above 0 softens its edges: nine copies, one in the middle and eight around it `blurRadius`
    // away, each faint enough that together they keep the shadow's colour where they all overlap.
    virtual void enableShadow(const Color4B& shadowColor = Color4B::BLACK, const Size& offset = Size(2, -2),
                              int blurRadius = 0);
    bool isShadowEnabled() const { return _shadowEnabled; }
    const Color4B& getShadowColor() const { return _shadowColor; }
    const Size& getShadowOffset() const { return _shadowOffset; }
    int getShadowBlurRadius() const { return _shadowBlur; }
    void enableItalics();
    void enableBold();
    void enableUnderline();
    void enableStrikethrough();
    // Turns every effect off.
    virtual void disableEffect();
    virtual void disableEffect(LabelEffect effect);

    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    // --- Layout -------------------------------------------------------------------------------------
    // Zero sides follow the text; a width wraps lines, a height aligns vertically.
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _settings.dimensions; }
    void setWidth(float width) { setDimensions(width, _settings.dimensions.height); }
    void setHeight(float height) { setDimensions(_settings.dimensions.width, height); }
    void setAlignment(TextHAlignment hAlignment);
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _settings.vAlign); }
    void setVerticalAlignment(TextVAlignment vAlignment) { setAlignment(_settings.hAlign, vAlignment); }
    TextHAlignment getHorizontalAlignment() const { return _settings.hAlign; }
    TextVAlignment getVerticalAlignment() const { return _settings.vAlign; }
    // Wrap width used while the dimensions have no width (0 = none).
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return _settings.maxLineWidth; }
    // Extra space between lines (may be negative).
    void setLineSpacing(float spacing);
    float getLineSpacing() const { return _settings.lineSpacing; }
    // Baseline to baseline; 0 returns to the font's own.
    void setLineHeight(float height);
    float getLineHeight() const;
    void setAdditionalKerning(float space);
    float getAdditionalKerning() const { return _settings.additionalKerning; }
    void enableWrap(bool enable);
    bool isWrapEnabled() const { return _settings.enableWrap; }
    void setLineBreakWithoutSpace(bool breakWithoutSpace);
    void setOverflow(Overflow overflow);
    Overflow getOverflow() const { return _settings.overflow; }
    // 1, or less when Overflow::SHRINK had to scale the text down.
    float getRenderingScale() const { return _layout.scale; }

    // --- Letters --------------------------------------------------------------------------------------
    // Indices count characters of the string. False for line breaks, spaces and indices out of range.
    bool getLetterRect(int index, Rect& rect) const;
    int getLetterLine(int index) const;
    // Tints one letter's fill (multiplies the text colour) until the string changes.
    void setLetterColor(int index, const Color4B& color);

    // --- Node -----------------------------------------------------------------------------------------
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // Draw commands the last draw() added (tests and benchmarks).
    int getQuadCommandCount() const { return _commandsUsed; }

  protected:
    enum Layer { SHADOW_LAYER = 0, OUTLINE_LAYER = 1, FILL_LAYER = 2, LAYER_COUNT = 3 };

    // Picks the atlas for the font settings and outline; false without a font.
    bool updateAtlas();
    void relayout();
    void buildQuads();
    void updateQuadColors();
    // The colour of one shadow copy: the shadow's own, or a fainter one for the copies of a soft shadow.
    Color4B shadowTapColor() const;
    void addLineQuads(Layer layer, float grow, const Vec2& offset);

    std::string _utf8;
    std::u32string _text;
    TTFConfig _config;
    RefPtr<FontAtlas> _atlas;  // with the outline glyphs too while the outline is on
    TextLayoutSettings _settings;
    TextLayout _layout;

    Color4B _textColor = Color4B::WHITE;
    int _outlineSize = 0;
    Color4B _outlineColor = Color4B::BLACK;
    bool _shadowEnabled = false;
    Color4B _shadowColor = Color4B::BLACK;
    Size _shadowOffset{2, -2};
    int _shadowBlur = 0;
    // Shadow copies drawn: 1 sharp, or kSoftShadowTaps for a blurred shadow.
    static constexpr int kSoftShadowTaps = 9;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    std::unordered_map<int, Color4B> _letterColors;

    // Quads per layer and atlas page, in label space, rebuilt when the layout changes.
    struct Batch {
        int page = 0;
        std::vector<V3F_C4B_T2F_Quad> quads;
        std::vector<int> letters;  // letter index of each quad, -1 for underline and strike-through bars
    };
    std::vector<Batch> _batches[LAYER_COUNT];
    bool _quadsDirty = true;
    bool _colorsDirty = true;
    uint32_t _colorKey = 0;  // displayed colour and opacity the vertex colours were made with

    std::deque<QuadCommand> _commands;  // a deque: growing it never moves queued commands
    int _commandsUsed = 0;
};

}  // namespace e2d
