/*
 * Lays out a string with glyphs from a shared atlas and draws it as textured quads. Setters store
 * a setting and then either call relayout, when letters may move, or only mark quads or colours as
 * stale. draw() does the postponed work in a fixed order: buildQuads fills batches per layer and
 * atlas page, updateQuadColors writes their vertex colours, and each batch becomes one
 * QuadCommand. The layout is computed from the current atlas, so a change of atlas must be
 * followed by relayout.
 */
#include "engine/text/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/Renderer.h"
#include "engine/text/Utf8.h"

namespace e2d {

namespace {

// Multiplies two channels as fractions of 255, rounding to nearest: 100 and 150 give 58.8, so 59,
// where plain division would give 58. A factor of 255 leaves the other value unchanged.
uint8_t mul8(int a, int b) {
    return static_cast<uint8_t>((a * b + 127) / 255);
}

}  // namespace

Label* Label::create() {
    return createAutoreleased<Label>();
}

// Returns a label even when the font cannot be loaded. Such a label has no atlas, takes the given
// dimensions as its content size and draws nothing.
Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new Label();
    label->initWithTTF(text, fontFile, fontSize, dimensions, hAlignment, vAlignment);
    label->autorelease();
    return label;
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment hAlignment,
                            float maxLineWidth) {
    auto* label = new Label();
    label->initWithTTF(config, text, hAlignment, maxLineWidth);
    label->autorelease();
    return label;
}

Label::Label() = default;
Label::~Label() = default;

bool Label::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setCascadeOpacityEnabled(true);
    return true;
}

bool Label::initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                        const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    // Stored before the other overload runs, because that one ends in a layout which already reads
    // them.
    _settings.dimensions = dimensions;
    _settings.hAlign = hAlignment;
    _settings.vAlign = vAlignment;
    return initWithTTF(TTFConfig(fontFile, fontSize), text, hAlignment, 0.0f);
}

bool Label::initWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment hAlignment,
                        float maxLineWidth) {
    // The qualified call skips virtual dispatch, so an override of init() in a subclass is not run
    // from here.
    Label::init();
    _settings.hAlign = hAlignment;
    _settings.maxLineWidth = std::max(0.0f, maxLineWidth);
    _utf8 = text;
    // The text must be decoded before setTTFConfig, whose relayout reads _text. A false result
    // only means that no atlas was found; the text and settings are kept.
    utf8ToUtf32(_utf8, _text);
    return setTTFConfig(config);
}

// --- Text and font ----------------------------------------------------------------------------------------

void Label::setString(const std::string& text) {
    if (text == _utf8) return;
    _utf8 = text;
    utf8ToUtf32(_utf8, _text);
    // Letter colours are keyed by character index, which means nothing in a new string. Setting
    // the same string again returns earlier and keeps them.
    _letterColors.clear();
    relayout();
}

bool Label::setTTFConfig(const TTFConfig& config) {
    _config = config;
    // A config without an outline does not remove one already on: after enableOutline with size 2,
    // a config with size 0 still gives 2. disableEffect is the way to remove it.
    if (config.outlineSize > 0) _outlineSize = config.outlineSize;
    const bool ok = updateAtlas();
    relayout();
    return ok;
}

// Reports the outline in force rather than the one last configured, so enableBold and
// enableItalics can read, change and set the config without losing it.
TTFConfig Label::getTTFConfig() const {
    TTFConfig c = _config;
    c.outlineSize = _outlineSize;
    return c;
}

bool Label::updateAtlas() {
    TTFConfig c = _config;
    c.outlineSize = _outlineSize;
    // Replaces the atlas even on failure, leaving it null; relayout and draw then take their path
    // without a font.
    _atlas = FontAtlasCache::getInstance()->getFontAtlasTTF(c);
    return bool(_atlas);
}

void Label::relayout() {
    _quadsDirty = true;
    if (!_atlas) {
        _layout = TextLayout();
        _layout.contentSize = _settings.dimensions;
        setContentSize(_settings.dimensions);
        return;
    }
    // Copied on each layout so that the margin follows _outlineSize, which enableOutline and
    // disableEffect change directly.
    _settings.margin = float(_outlineSize);
    layoutText(*_atlas, _text, _settings, _layout);
    setContentSize(_layout.contentSize);
}

// --- Colours and effects --------------------------------------------------------------------------------

void Label::setTextColor(const Color4B& color) {
    _textColor = color;
    _colorsDirty = true;
}

void Label::enableOutline(const Color4B& outlineColor, int outlineSize) {
    _outlineColor = outlineColor;
    _colorsDirty = true;
    // A size of 0 or less, or the current size, changes only the colour and costs no layout. A new
    // size needs another atlas, because the outline is part of the glyph bitmaps.
    if (outlineSize > 0 && outlineSize != _outlineSize) {
        _outlineSize = outlineSize;
        // A label without a font stays quiet: its font was reported once already.
        if (_atlas) updateAtlas();
        relayout();
    }
}

void Label::enableShadow(const Color4B& shadowColor, const Size& offset, int blurRadius) {
    // Lighting effects change colours every frame; only a new offset or switching on moves quads.
    if (!_shadowEnabled || offset != _shadowOffset || std::max(0, blurRadius) != _shadowBlur)
        _quadsDirty = true;
    _shadowColor = shadowColor;
    _shadowOffset = offset;
    _shadowBlur = std::max(0, blurRadius);
    _shadowEnabled = true;
    _colorsDirty = true;
}

void Label::enableItalics() {
    TTFConfig c = getTTFConfig();
    // The slant is part of the rasterised glyphs, so this goes through setTTFConfig to fetch
    // another atlas. The same holds for bold.
    c.italics = true;
    setTTFConfig(c);
}

void Label::enableBold() {
    TTFConfig c = getTTFConfig();
    c.bold = true;
    setTTFConfig(c);
}

void Label::enableUnderline() {
    // Lines are quads cut from the atlas's solid block, so neither the glyphs nor the layout
    // change.
    _config.underline = true;
    _quadsDirty = true;
}

void Label::enableStrikethrough() {
    _config.strikethrough = true;
    _quadsDirty = true;
}

void Label::disableEffect() {
    disableEffect(LabelEffect::ALL);
}

// The outline goes first, so the config read back at the end already has size 0. Italics and bold
// only set fontChanged, so that dropping both fetches one new atlas instead of two.
void Label::disableEffect(LabelEffect effect) {
    const bool all = effect == LabelEffect::ALL;
    bool fontChanged = false;
    if (all || effect == LabelEffect::OUTLINE) {
        if (_outlineSize > 0) {
            _outlineSize = 0;
            _config.outlineSize = 0;
            if (_atlas) updateAtlas();
            relayout();
        }
    }
    if (all || effect == LabelEffect::SHADOW) {
        _shadowEnabled = false;
        _quadsDirty = true;
    }
    if ((all || effect == LabelEffect::ITALICS) && _config.italics) {
        _config.italics = false;
        fontChanged = true;
    }
    if ((all || effect == LabelEffect::BOLD) && _config.bold) {
        _config.bold = false;
        fontChanged = true;
    }
    if (all || effect == LabelEffect::UNDERLINE) {
        _config.underline = false;
        _quadsDirty = true;
    }
    if (all || effect == LabelEffect::STRIKETHROUGH) {
        _config.strikethrough = false;
        _quadsDirty = true;
    }
    if (fontChanged) setTTFConfig(getTTFConfig());
}

// --- Layout ------------------------------------------------------------------------------------------------

void Label::setDimensions(float width, float height) {
    // Clamped before the comparison, so a negative size on a label whose dimensions are already 0
    // causes no layout.
    const Size d(std::max(0.0f, width), std::max(0.0f, height));
    if (d == _settings.dimensions) return;
    _settings.dimensions = d;
    relayout();
}

void Label::setAlignment(TextHAlignment hAlignment) {
    setAlignment(hAlignment, _settings.vAlign);
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (hAlignment == _settings.hAlign && vAlignment == _settings.vAlign) return;
    _settings.hAlign = hAlignment;
    _settings.vAlign = vAlignment;
    relayout();
}

void Label::setMaxLineWidth(float width) {
    width = std::max(0.0f, width);
    if (width == _settings.maxLineWidth) return;
    _settings.maxLineWidth = width;
    relayout();
}

// Unlike line width and line height this is not clamped: a negative spacing reaches layoutText as
// given.
void Label::setLineSpacing(float spacing) {
    if (spacing == _settings.lineSpacing) return;
    _settings.lineSpacing = spacing;
    relayout();
}

void Label::setLineHeight(float height) {
    height = std::max(0.0f, height);
    if (height == _settings.lineHeight) return;
    _settings.lineHeight = height;
    relayout();
}

// A height set by the caller wins, and 0 stands for the font's own. The result does not include
// the layout's scale.
float Label::getLineHeight() const {
    if (_settings.lineHeight > 0.0f) return _settings.lineHeight;
    return _atlas ? _atlas->getLineHeight() : 0.0f;
}

void Label::setAdditionalKerning(float space) {
    if (space == _settings.additionalKerning) return;
    _settings.additionalKerning = space;
    relayout();
}

void Label::enableWrap(bool enable) {
    if (enable == _settings.enableWrap) return;
    _settings.enableWrap = enable;
    relayout();
}

void Label::setLineBreakWithoutSpace(bool breakWithoutSpace) {
    if (breakWithoutSpace == _settings.breakWithoutSpace) return;
    _settings.breakWithoutSpace = breakWithoutSpace;
    relayout();
}

void Label::setOverflow(Overflow overflow) {
    if (overflow == _settings.overflow) return;
    _settings.overflow = overflow;
    relayout();
}

// --- Letters ---------------------------------------------------------------------------------------------

namespace {

// Whole-pixel pens keep unscaled glyphs crisp: their bitmaps were rasterised on the pixel grid.
Vec2 drawnPen(const LaidOutLetter& letter, float scale) {
    // At other scales the bitmaps are resampled anyway, and rounding would only make the spacing
    // uneven.
    if (scale != 1.0f) return letter.pen;
    return Vec2(std::round(letter.pen.x), std::round(letter.pen.y));
}

}  // namespace

// Uses the same pen and quad functions as buildQuads, so the rectangle matches the fill quad,
// without outline or shadow. For an invisible letter it returns false and leaves rect untouched.
bool Label::getLetterRect(int index, Rect& rect) const {
    if (index < 0 || size_t(index) >= _layout.letters.size()) return false;
    const LaidOutLetter& letter = _layout.letters[size_t(index)];
    if (!letter.visible || !letter.def) return false;
    LaidOutLetter drawn = letter;
    drawn.pen = drawnPen(letter, _layout.scale);
    rect = letterQuad(drawn, *letter.def, _layout.scale);
    return true;
}

int Label::getLetterLine(int index) const {
    if (index < 0 || size_t(index) >= _layout.letters.size()) return -1;
    return _layout.letters[size_t(index)].line;
}

// The index counts code points, not UTF-8 bytes. The colour multiplies the text colour when
// updateQuadColors runs, so only vertex colours need renewing.
void Label::setLetterColor(int index, const Color4B& color) {
    if (index < 0 || size_t(index) >= _text.size()) return;
    _letterColors[index] = color;
    _colorsDirty = true;
}

// --- Drawing ---------------------------------------------------------------------------------------------

namespace {

// Texture positions are pixels divided by the page size: u 256 and width 32 on a 1024 page give
// 0.25 to 0.28125. Bitmap rows run down while y runs up, so v0 goes to the upper corners. The
// colours are placeholders until updateQuadColors fills them.
void setQuad(V3F_C4B_T2F_Quad& q, const Rect& r, const Rect& uvPixels, const FontAtlasPage& page) {
    const float u0 = uvPixels.getMinX() / float(page.width), u1 = uvPixels.getMaxX() / float(page.width);
    const float v0 = uvPixels.getMinY() / float(page.height), v1 = uvPixels.getMaxY() / float(page.height);
    q.tl = {Vec3(r.getMinX(), r.getMaxY(), 0), Color4B(), Tex2F(u0, v0)};
    q.bl = {Vec3(r.getMinX(), r.getMinY(), 0), Color4B(), Tex2F(u0, v1)};
    q.tr = {Vec3(r.getMaxX(), r.getMaxY(), 0), Color4B(), Tex2F(u1, v0)};
    q.br = {Vec3(r.getMaxX(), r.getMinY(), 0), Color4B(), Tex2F(u1, v1)};
}

}  // namespace

void Label::addLineQuads(Layer layer, float grow, const Vec2& offset) {
    if (!_config.underline && !_config.strikethrough) return;
    const float scale = _layout.scale;
    FontAtlas& atlas = *_atlas;
    const FontMetrics& m = atlas.getMetrics();
    const float thickness = m.underlineThickness * scale;
    // Strike through the middle of the lower-case letters.
    const float strikeY = atlas.getLetterDefinition(U'x')->offsetY * 0.5f * scale;
    std::vector<bool> seen(size_t(_layout.numLines), false);
    for (const LaidOutLetter& letter : _layout.letters) {
        if (letter.line < 0 || seen[size_t(letter.line)]) continue;
        // The first letter met on a line supplies the pen where its underline starts. Visibility
        // is not checked, so a line that begins with a space is still underlined.
        seen[size_t(letter.line)] = true;
        const float width = _layout.lineWidths[size_t(letter.line)];
        if (width <= 0.0f) continue;
        const Vec2 pen = drawnPen(letter, scale) + offset;
        std::vector<float> ys;
        // The position is the middle of the line, while the quad starts at its lower edge: pen 20,
        // position -2 and thickness 1 give 17.5. With a grow of 2 the quad runs from 15.5 to 20.5.
        if (_config.underline) ys.push_back(pen.y + m.underlinePosition * scale - thickness * 0.5f);
        if (_config.strikethrough) ys.push_back(pen.y + strikeY - thickness * 0.5f);
        for (float y : ys) {
            // Looked up again for each quad, because push_back may move the batches and leave an
            // older pointer dangling.
            Batch* batch = nullptr;
            for (Batch& b : _batches[layer])
                if (b.page == 0) batch = &b;
            if (!batch) {
                _batches[layer].push_back(Batch());
                batch = &_batches[layer].back();
                batch->page = 0;
            }
            V3F_C4B_T2F_Quad q;
            setQuad(q, Rect(pen.x - grow, y - grow, width + 2 * grow, thickness + 2 * grow),
                    atlas.getSolidRect(), atlas.getPage(0));
            batch->quads.push_back(q);
            // setLetterColor never stores a negative index, so -1 finds no entry and the line
            // keeps the plain text colour.
            batch->letters.push_back(-1);
        }
    }
}

void Label::buildQuads() {
    for (auto& layer : _batches)
        layer.clear();
    _quadsDirty = false;
    // The new quads carry placeholder colours, so they must be coloured before drawing. That is
    // why draw() tests _quadsDirty before _colorsDirty.
    _colorsDirty = true;
    if (!_atlas) return;
    FontAtlas& atlas = *_atlas;
    const float scale = _layout.scale;
    auto addLetters = [&](Layer layer, bool outlined, const Vec2& offset) {
        for (size_t i = 0; i < _layout.letters.size(); ++i) {
            const LaidOutLetter& letter = _layout.letters[i];
            if (!letter.visible) continue;
            const FontLetterDefinition* def =
                outlined ? atlas.getOutlineDefinition(letter.codePoint) : letter.def;
            // Spaces and other letters without a bitmap have no page to draw from. The outlined
            // glyph has its own definition and may sit on another page than the plain one.
            if (def->page < 0) continue;
            LaidOutLetter drawn = letter;
            // The pen is rounded before the offset is added, so the layers stay aligned with each
            // other and a fractional shadow offset is kept.
            drawn.pen = drawnPen(letter, scale) + offset;
            Batch* batch = nullptr;
            for (Batch& b : _batches[layer])
                if (b.page == def->page) batch = &b;
            if (!batch) {
                _batches[layer].push_back(Batch());
                batch = &_batches[layer].back();
                batch->page = def->page;
            }
            V3F_C4B_T2F_Quad q;
            setQuad(q, letterQuad(drawn, *def, scale), Rect(def->u, def->v, def->width, def->height),
                    atlas.getPage(size_t(def->page)));
            batch->quads.push_back(q);
            // Remembers which letter each quad belongs to, since skipped letters and several pages
            // make quad and letter indices differ.
            batch->letters.push_back(int(i));
        }
    };
    const bool outlined = _outlineSize > 0;
    const float grow = outlined ? float(_outlineSize) : 0.0f;
    if (_shadowEnabled) {
        const Vec2 offset(_shadowOffset.width, _shadowOffset.height);
        // A soft shadow: the copy in the middle and eight around it on a circle of the blur radius.
        const int taps = _shadowBlur > 0 ? kSoftShadowTaps : 1;
        for (int t = 0; t < taps; ++t) {
            Vec2 tap = offset;
            if (t > 0) {
                // Steps of 45 degrees: with a blur of 4, tap 1 lies at (4, 0), tap 2 at about
                // (2.83, 2.83) and tap 3 at (0, 4) from the offset.
                const float angle = float(t - 1) * 0.785398163f;
                tap += Vec2(std::cos(angle), std::sin(angle)) * float(_shadowBlur);
            }
            // With an outline on, the shadow uses the grown glyphs and lines too, so that its
            // shape matches what stands above it.
            addLetters(SHADOW_LAYER, outlined, tap);
            addLineQuads(SHADOW_LAYER, grow, tap);
        }
    }
    if (outlined) {
        addLetters(OUTLINE_LAYER, true, Vec2());
        addLineQuads(OUTLINE_LAYER, grow, Vec2());
    }
    addLetters(FILL_LAYER, false, Vec2());
    addLineQuads(FILL_LAYER, 0.0f, Vec2());
}

Color4B Label::shadowTapColor() const {
    if (_shadowBlur <= 0) return _shadowColor;
    // n copies of alpha a blend to 1 - (1 - a)^n where all overlap: that is the shadow's own alpha
    // (an opaque one just short of 1, so that the edges, under fewer copies, stay soft).
    const float target = std::min(float(_shadowColor.a) / 255.0f, 0.98f);
    // Solves that formula for a. With nine copies, a shadow alpha of 128 gives 19 per copy, and an
    // opaque one, held at 0.98, gives 90.
    const float tap = 1.0f - std::pow(1.0f - target, 1.0f / float(kSoftShadowTaps));
    Color4B c = _shadowColor;
    c.a = uint8_t(std::lround(tap * 255.0f));
    return c;
}

void Label::updateQuadColors() {
    _colorsDirty = false;
    // A source factor of ONE adds the colour without weighting it by alpha, so the alpha has to be
    // multiplied in here.
    const bool premultiply = _blendFunc.src == blend::ONE;
    const int opacity = _displayedOpacity;
    auto finish = [&](Color4B c) {
        // Opacity goes into the alpha first, because the channels are then scaled by the result:
        // red 255 with alpha 128 at opacity 128 ends as alpha 64 and red 64.
        c.a = mul8(c.a, opacity);
        if (premultiply) {
            c.r = mul8(c.r, c.a);
            c.g = mul8(c.g, c.a);
            c.b = mul8(c.b, c.a);
        }
        return c;
    };
    // The node's displayed colour tints the fill alone; shadow and outline keep their own colours
    // and follow only the opacity.
    Color4B text = _textColor;
    text.r = mul8(text.r, _displayedColor.r);
    text.g = mul8(text.g, _displayedColor.g);
    text.b = mul8(text.b, _displayedColor.b);
    // Indexed by layer, so the entries must stay in the order of the layer constants.
    const Color4B layerColor[LAYER_COUNT] = {finish(shadowTapColor()), finish(_outlineColor), finish(text)};
    for (int layer = 0; layer < LAYER_COUNT; ++layer) {
        for (Batch& batch : _batches[layer]) {
            for (size_t i = 0; i < batch.quads.size(); ++i) {
                Color4B c = layerColor[layer];
                if (layer == FILL_LAYER && !_letterColors.empty()) {
                    auto it = _letterColors.find(batch.letters[i]);
                    if (it != _letterColors.end()) {
                        // Starts from the unfinished text colour. Using layerColor here would
                        // apply the opacity, and any premultiplication, twice.
                        Color4B t = text;
                        t.r = mul8(t.r, it->second.r);
                        t.g = mul8(t.g, it->second.g);
                        t.b = mul8(t.b, it->second.b);
                        t.a = mul8(t.a, it->second.a);
                        c = finish(t);
                    }
                }
                V3F_C4B_T2F_Quad& q = batch.quads[i];
                q.tl.colors = q.bl.colors = q.tr.colors = q.br.colors = c;
            }
        }
    }
}

void Label::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    // Reset before the early returns, so a label that draws nothing counts no commands.
    _commandsUsed = 0;
    if (!_atlas || _text.empty() || !renderer) return;
    if (_quadsDirty) buildQuads();
    // Packs the displayed colour and opacity into 32 bits, one byte each. Comparing it with the
    // last key catches a change in either without a setter of this class being called.
    const uint32_t key = uint32_t(_displayedColor.r) << 24 | uint32_t(_displayedColor.g) << 16 |
                         uint32_t(_displayedColor.b) << 8 | _displayedOpacity;
    if (key != _colorKey) {
        _colorKey = key;
        _colorsDirty = true;
    }
    if (_colorsDirty) updateQuadColors();
    if (_displayedOpacity == 0) return;

    size_t needed = 0;
    for (const auto& layer : _batches)
        needed += layer.size();
    // Grown before the loop, because the renderer is handed addresses of these commands and a
    // later resize could move them.
    if (_commands.size() < needed) _commands.resize(needed);
    ProgramState* state = _programState;
    if (!state)
        state =
            GLProgramCache::getInstance()->getProgramState(GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR);
    for (int layer = 0; layer < LAYER_COUNT; ++layer) {
        // Layers are submitted from back to front: shadow, outline, then fill.
        for (const Batch& batch : _batches[layer]) {
            if (batch.quads.empty()) continue;
            // Fetched at each draw, so that glyphs added to a shared page by other labels are
            // uploaded. A page without a texture is skipped and the remaining batches still draw.
            Texture2D* texture = _atlas->getTexture(size_t(batch.page));
            if (!texture) continue;
            QuadCommand& cmd = _commands[size_t(_commandsUsed++)];
            cmd.init(_globalZOrder, texture, state, _blendFunc, batch.quads.data(), int(batch.quads.size()),
                     transform, flags);
            renderer->addCommand(&cmd);
        }
    }
}

}  // namespace e2d
