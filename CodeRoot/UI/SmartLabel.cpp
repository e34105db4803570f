#include "UI/SmartLabel.h"

#include <algorithm>
#include <cmath>

#include "Text/TextController.h"
#include "engine/base/Ref.h"

namespace {
const std::string kNumberStep = "SmartLabel.number";
const std::string kShiningStep = "SmartLabel.shining";
constexpr float kHalfPi = 1.570796f;
constexpr float kTimeSlack = 1e-4f;

uint8_t toByte(float channel) {
    return static_cast<uint8_t>(std::clamp(std::lround(channel * 255.0f), 0L, 255L));
}

e2d::Color4B toBytes(const e2d::Color4F& c) {
    return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
}

// Lit colours may pass 1.0; the bytes saturate at white rather than wrap.
e2d::Color4B lit(const e2d::Color4F& base, float m) {
    return {toByte(base.r * m), toByte(base.g * m), toByte(base.b * m), toByte(base.a)};
}

e2d::Color4B grey(const e2d::Color4F& base) {
    const uint8_t g = toByte(0.299f * base.r + 0.587f * base.g + 0.114f * base.b);
    return {g, g, g, toByte(base.a)};
}

e2d::TTFConfig engineFont(const TTFConfig& c) {
    return e2d::TTFConfig(c.fontFilePath, c.fontSize, static_cast<e2d::GlyphCollection>(c.glyphs),
                          c.customGlyphs, c.distanceFieldEnabled, c.outlineSize, c.italics, c.bold,
                          c.underline, c.strikethrough);
}
}  // namespace

SmartLabel::SmartLabel() = default;

SmartLabel* SmartLabel::create(const LabelConfig& labelConfig, const std::string& text) {
    return e2d::createAutoreleased<SmartLabel>(labelConfig, text);
}

SmartLabel* SmartLabel::create(const std::string& styleId, const std::string& textId) {
    TextController* texts = TextController::getInstance();
    // Both answers are copied: the text reference only lives until the controller's next call.
    const LabelConfig config = texts->getLabelConfig(styleId);
    const std::string text = texts->getTextByTag(textId);
    return create(config, text);
}

bool SmartLabel::init(const LabelConfig& labelConfig, const std::string& text) {
    if (!initWithTTF(engineFont(labelConfig.ttfConfig), text, e2d::TextHAlignment::CENTER, 0.0f))
        return false;
    setTextColor(labelConfig.textColor);
    enableOutline(labelConfig.outlineColor, labelConfig.outlineSize);
    enableShadow(labelConfig.shadowColor, labelConfig.shadowOffset, labelConfig.shadow);
    return true;
}

void SmartLabel::setTextColor(const e2d::Color4B& color) {
    _baseTextColor = e2d::Color4F(color);
    e2d::Label::setTextColor(color);
}

void SmartLabel::enableOutline(const e2d::Color4B& color, int size) {
    if (size <= 0) return;
    _hasOutline = true;
    _baseOutlineColor = e2d::Color4F(color);
    e2d::Label::enableOutline(color, size);
}

void SmartLabel::enableShadow(const e2d::Color4B& color, const e2d::Size& offset, int blur) {
    if (blur <= 0) return;
    _hasShadow = true;
    _baseShadowColor = e2d::Color4F(color);
    e2d::Label::enableShadow(color, offset, blur);
}

void SmartLabel::viewLightMultiple(float m) {
    _grey = false;
    _lightMultiple = m;
    e2d::Label::setTextColor(lit(_baseTextColor, m));
    if (_hasOutline) e2d::Label::enableOutline(lit(_baseOutlineColor, m), -1);
    if (_hasShadow) e2d::Label::enableShadow(lit(_baseShadowColor, m), _shadowOffset, _shadowBlur);
    for (ShiningObject* child : _shiningChildren)
        child->viewLightMultiple(m);
}

void SmartLabel::viewGrey(bool g) {
    if (g) {
        e2d::Label::setTextColor(grey(_baseTextColor));
        if (_hasOutline) e2d::Label::enableOutline(grey(_baseOutlineColor), -1);
    } else {
        showBaseColors();
    }
    _grey = g;
}

void SmartLabel::showBaseColors() {
    // Back to the style's look: a shadow left lit while the text is plain would look broken.
    _lightMultiple = 1.0f;
    e2d::Label::setTextColor(toBytes(_baseTextColor));
    if (_hasOutline) e2d::Label::enableOutline(toBytes(_baseOutlineColor), -1);
    if (_hasShadow) e2d::Label::enableShadow(toBytes(_baseShadowColor), _shadowOffset, _shadowBlur);
}

void SmartLabel::startShining(float speed) {
    _shiningSpeed = speed;
    // A zero speed would put the pulse at minus infinity; it then holds the middle light instead.
    _shiningTime = speed != 0.0f ? -kHalfPi / speed : 0.0f;
    // The pulse's first value shows at once, so a restart never lingers on the old light for a frame.
    shiningStep(0.0f);
    schedule([this](float dt) { shiningStep(dt); }, kShiningStep);
}

void SmartLabel::stopShining() {
    unschedule(kShiningStep);
}

bool SmartLabel::isShining() const {
    return isScheduled(kShiningStep);
}

void SmartLabel::shiningStep(float dt) {
    _shiningTime += dt;
    const float max = _maxLightMultiple;
    viewLightMultiple((max - 1.0f) / 2.0f * std::sin(_shiningTime * _shiningSpeed) + (max + 1.0f) / 2.0f);
}

void SmartLabel::setText(const std::string& textId) {
    setString(TextController::getInstance()->getTextByTag(textId));
}

void SmartLabel::viewNumber(int32_t n, const std::string& suffix) {
    setString(std::to_string(n) + suffix);
}

void SmartLabel::runNumberView(int32_t from, int32_t to, float duration, const std::string& suffix) {
    stopNumberView();
    _numberStart = from;
    _numberTarget = to;
    _numberSuffix = suffix;
    if (!(duration > 0.0f)) {
        viewNumber(to, suffix);
        return;
    }
    // In double: the span of two extreme 32-bit values does not fit an int.
    _numberRate = static_cast<float>((static_cast<double>(to) - static_cast<double>(from)) / duration);
    _numberRemaining = duration;
    viewNumber(from, suffix);
    schedule([this](float dt) { numberStep(dt); }, kNumberStep);
}

void SmartLabel::stopNumberView() {
    unschedule(kNumberStep);
}

bool SmartLabel::isNumberViewRunning() const {
    return isScheduled(kNumberStep);
}

void SmartLabel::numberStep(float dt) {
    _numberRemaining -= dt;
    // A float sum of frame times lands a hair off zero; the count must still end on its target then.
    if (_numberRemaining < kTimeSlack) {
        unschedule(kNumberStep);
        viewNumber(_numberTarget, _numberSuffix);
        return;
    }
    const double value = static_cast<double>(_numberTarget) -
                         static_cast<double>(_numberRemaining) * static_cast<double>(_numberRate);
    viewNumber(static_cast<int32_t>(std::trunc(value)), _numberSuffix);
}
