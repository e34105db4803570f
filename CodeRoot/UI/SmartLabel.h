#pragma once
// The game's text label: a TrueType label made from a label style and a text id, that lights up by
// multiplying its colours, greys out, pulses its light and counts numbers up.
//
// Lighting and greying are always computed from the base colours (the ones last set through
// setTextColor, enableOutline and enableShadow), so any sequence of light, grey and ungrey ends on
// the style's own look. The label never uses the shining shader: it lights by colour, so labels keep
// batching with their font atlas. An outline or shadow the style does not have stays absent whatever
// the light. Main thread only.

#include <cstdint>
#include <string>

#include "Effects/ShiningObject.h"
#include "Text/LabelConfig.h"
#include "engine/math/Color.h"
#include "engine/text/Label.h"

class SmartLabel : public e2d::Label, public ShiningObject {
  public:
    // nullptr when the style's font cannot be read.
    static SmartLabel* create(const LabelConfig& labelConfig, const std::string& text);
    // The style and the text through the text controller (an unknown style gets its default, an id
    // without a text shows itself).
    static SmartLabel* create(const std::string& styleId, const std::string& textId);

    SmartLabel();

    // Text, outline and shadow colours become the base RGB times m; alphas stay.
    void viewLightMultiple(float m) override;
    // Grey: text and outline take the luminance of their base colours. Not grey: the base colours.
    void viewGrey(bool grey) override;
    // Pulses the light from 1 up to the maximum and back, starting at 1; a new start restarts it.
    void startShining(float speed) override;
    // Stops the pulse, leaving the colours at their last light.
    void stopShining() override;
    virtual bool init(const LabelConfig& labelConfig, const std::string& text);

    void setTextColor(const e2d::Color4B& color) override;
    // Only a size above zero turns the outline on; otherwise nothing changes.
    void enableOutline(const e2d::Color4B& color, int size = -1) override;
    // Only a blur above zero turns the shadow on; otherwise nothing changes.
    void enableShadow(const e2d::Color4B& color = e2d::Color4B::BLACK,
                      const e2d::Size& offset = e2d::Size(2, -2), int blur = 0) override;

    // Shows the text of the id in the current language.
    void setText(const std::string& textId);
    // Shows n in decimal digits followed by the suffix.
    void viewNumber(int32_t n, const std::string& suffix = "");
    // Counts from `from` to `to` over `duration` seconds, truncating toward zero on the way and
    // ending exactly on `to`; a new count replaces a running one. A duration of zero or less shows
    // `to` at once.
    void runNumberView(int32_t from, int32_t to, float duration, const std::string& suffix = "");
    // Stops a running count where it is.
    void stopNumberView();
    bool isNumberViewRunning() const;
    bool isShining() const;

    const e2d::Color4F& getBaseTextColor() const { return _baseTextColor; }
    const e2d::Color4F& getBaseOutlineColor() const { return _baseOutlineColor; }
    const e2d::Color4F& getBaseShadowColor() const { return _baseShadowColor; }

  protected:
    using e2d::Label::init;

  private:
    void numberStep(float dt);
    void shiningStep(float dt);
    void showBaseColors();

    e2d::Color4F _baseTextColor{1, 1, 1, 1};
    e2d::Color4F _baseOutlineColor{0, 0, 0, 1};
    e2d::Color4F _baseShadowColor{0, 0, 0, 1};
    bool _hasOutline = false;
    bool _hasShadow = false;

    int32_t _numberStart = 0;
    int32_t _numberTarget = 0;
    float _numberRemaining = 0.0f;
    float _numberRate = 0.0f;
    std::string _numberSuffix;
};
