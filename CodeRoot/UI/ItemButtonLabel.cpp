/*
 * Makes a text label act as a button: one object is both the touch handler and the label, and
 * ItemButton's effect calls become light, grey and shining calls on itself. Setup runs the label
 * first and the touch handling second; exit runs them the other way round.
 */
#include "UI/ItemButtonLabel.h"

#include "Text/TextController.h"
#include "UI/ButtonParts.h"

namespace {
constexpr float kSelectedShiningSpeed = 3.0f;
}

ItemButtonLabel* ItemButtonLabel::create(const LabelConfig& labelConfig, const std::string& text) {
    return e2d::createAutoreleased<ItemButtonLabel>(labelConfig, text);
}

ItemButtonLabel* ItemButtonLabel::create(const std::string& styleId, const std::string& text) {
    const LabelConfig config = TextController::getInstance()->getLabelConfig(styleId);
    return create(config, text);
}

bool ItemButtonLabel::init(const LabelConfig& labelConfig, const std::string& text) {
    // When the label cannot be set up, the button fails before any touch listener exists.
    if (!SmartLabel::init(labelConfig, text)) return false;
    return ItemButton::init(this);
}

void ItemButtonLabel::viewLightMultiple(float value) {
    SmartLabel::viewLightMultiple(value);
}

void ItemButtonLabel::setLightMultiple(float value) {
    SmartLabel::setLightMultiple(value);
}

void ItemButtonLabel::onExit() {
    ItemButton::onExit(this);
    SmartLabel::onExit();
}

bool ItemButtonLabel::checkTouchInArea(e2d::Touch* touch) {
    return button_parts::touchInContent(touch, this);
}

void ItemButtonLabel::effectSelected() {
    startShining(kSelectedShiningSpeed);
}

void ItemButtonLabel::effecCancelSelected() {
    stopShining();
}

void ItemButtonLabel::effectLocked() {
    setGrey(true);
}

// Takes off only the grey; the light goes back to 1 in effectReleased, which unlockButton calls
// next.
void ItemButtonLabel::effectUnlocked() {
    setGrey(false);
}

void ItemButtonLabel::effectReleased() {
    setLightMultiple(1.0f);
}

void ItemButtonLabel::effectPressed() {
    setLightMultiple(getMaxLightMultiple());
}
