/*
 * Builds a nine-slice button with a label and turns touch and lock events into light, grey and
 * pulsing. The create forms differ only in how they find the frame and whether they pass cap
 * insets; they end in one of two init forms, which set up the ItemButton side, then the sprite,
 * then the label. Afterwards the effect methods drive the sprite's light, and viewLightMultiple
 * hands it on to the label.
 */
#include "UI/ItemButtonLightScale.h"

#include "UI/ButtonParts.h"
#include "UI/SmartLabel.h"

namespace {
// The pulses are started separately, and the label's runs at half the speed of the button's.
constexpr float kButtonShiningSpeed = 6.0f;
constexpr float kLabelShiningSpeed = 3.0f;

}  // namespace

ItemButtonLightScale* ItemButtonLightScale::create(e2d::SpriteFrame* frame, const e2d::Size& size,
                                                   const std::string& styleId, const std::string& textId) {
    // A null frame is passed on here, since init refuses it; the forms that look a frame up stop
    // before creating anything.
    return e2d::createAutoreleased<ItemButtonLightScale>(frame, size, styleId, textId);
}

ItemButtonLightScale* ItemButtonLightScale::create(const std::string& frameName, const e2d::Size& size,
                                                   const std::string& styleId, const std::string& textId) {
    e2d::SpriteFrame* frame = button_parts::frameByName(frameName, "nine-slice");
    return frame ? e2d::createAutoreleased<ItemButtonLightScale>(frame, size, styleId, textId) : nullptr;
}

ItemButtonLightScale* ItemButtonLightScale::createWithPicture(const std::string& picture,
                                                              const e2d::Size& size,
                                                              const std::string& styleId,
                                                              const std::string& textId) {
    e2d::SpriteFrame* frame = button_parts::frameOfPicture(picture, "nine-slice");
    return frame ? e2d::createAutoreleased<ItemButtonLightScale>(frame, size, styleId, textId) : nullptr;
}

ItemButtonLightScale* ItemButtonLightScale::create(e2d::SpriteFrame* frame, const e2d::Size& size,
                                                   const e2d::Rect& capInsets, const std::string& styleId,
                                                   const std::string& textId) {
    return e2d::createAutoreleased<ItemButtonLightScale>(frame, size, capInsets, styleId, textId);
}

ItemButtonLightScale* ItemButtonLightScale::create(const std::string& frameName, const e2d::Size& size,
                                                   const e2d::Rect& capInsets, const std::string& styleId,
                                                   const std::string& textId) {
    e2d::SpriteFrame* frame = button_parts::frameByName(frameName, "nine-slice");
    return frame ? e2d::createAutoreleased<ItemButtonLightScale>(frame, size, capInsets, styleId, textId)
                 : nullptr;
}

// The order matters: the frame is tested before either base is set up, and the label comes last
// because it is added to a sprite that must already be initialised. A failure at any step fails
// the whole button.
bool ItemButtonLightScale::init(e2d::SpriteFrame* frame, const e2d::Size& size, const e2d::Rect& capInsets,
                                const std::string& styleId, const std::string& textId) {
    if (!frame) return false;
    ItemButton::init(this);
    if (!ShiningS9Sprite::init(frame, size, capInsets)) return false;
    return addLabel(styleId, textId);
}

bool ItemButtonLightScale::init(e2d::SpriteFrame* frame, const e2d::Size& size, const std::string& styleId,
                                const std::string& textId) {
    if (!frame) return false;
    ItemButton::init(this);
    if (!ShiningS9Sprite::init(frame, size)) return false;
    return addLabel(styleId, textId);
}

bool ItemButtonLightScale::addLabel(const std::string& styleId, const std::string& textId) {
    SmartLabel* label = SmartLabel::create(styleId, textId);
    if (!label) return false;
    attachLabel(label);
    // This second registration is what lets setGrey on the button reach the label.
    addShiningChild(label);
    return true;
}

void ItemButtonLightScale::viewLightMultiple(float value) {
    ShiningS9Sprite::viewLightMultiple(value);
    // The test lets the light be shown while there is no label yet.
    if (_label) _label->viewLightMultiple(value);
}

void ItemButtonLightScale::onExit() {
    // ItemButton's part takes the node as an argument and runs before the sprite leaves the scene.
    ItemButton::onExit(this);
    ShiningS9Sprite::onExit();
}

bool ItemButtonLightScale::checkTouchInArea(e2d::Touch* touch) {
    return button_parts::touchInContent(touch, this);
}

void ItemButtonLightScale::effectSelected() {
    startShining(kButtonShiningSpeed);
    if (_label) _label->startShining(kLabelShiningSpeed);
}

void ItemButtonLightScale::effecCancelSelected() {
    stopShining();
    // The label's pulse was started by its own call, so it needs its own stop.
    if (_label) _label->stopShining();
}

void ItemButtonLightScale::effectLocked() {
    // The label is a shining child and greys with the button.
    setGrey(true);
}

void ItemButtonLightScale::effectUnlocked() {
    setGrey(false);
}

void ItemButtonLightScale::effectReleased() {
    // 1 is the light the button returns to after effectPressed has raised it to the maximum.
    setLightMultiple(1.0f);
}

void ItemButtonLightScale::effectPressed() {
    setLightMultiple(getMaxLightMultiple());
}
