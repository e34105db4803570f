/*
 * Makes a button from a single sprite frame that answers by light instead of by a change of
 * picture: brightest while held, grey while locked, shining while selected. Each of these changes
 * is passed on to the label, if there is one, so that text and sprite look alike. init sets up the
 * sprite, then the touch handling, then the label; onExit ends the touch handling before the
 * sprite's own exit.
 */
#include "UI/ItemButtonLight.h"

#include <algorithm>

#include "UI/ButtonParts.h"
#include "UI/SmartLabel.h"
#include "engine/input/Touch.h"

namespace {
constexpr float kSelectedShiningSpeed = 3.0f;

}  // namespace

ItemButtonLight* ItemButtonLight::create(e2d::SpriteFrame* frame) {
    return e2d::createAutoreleased<ItemButtonLight>(frame);
}

ItemButtonLight* ItemButtonLight::create(const std::string& frameName) {
    e2d::SpriteFrame* frame = button_parts::frameByName(frameName, "light");
    return frame ? e2d::createAutoreleased<ItemButtonLight>(frame) : nullptr;
}

ItemButtonLight* ItemButtonLight::createWithPicture(const std::string& picture) {
    e2d::SpriteFrame* frame = button_parts::frameOfPicture(picture, "light");
    return frame ? e2d::createAutoreleased<ItemButtonLight>(frame) : nullptr;
}

ItemButtonLight* ItemButtonLight::create(const std::string& frameName, const std::string& styleId,
                                         const std::string& textId) {
    e2d::SpriteFrame* frame = button_parts::frameByName(frameName, "light");
    return frame ? e2d::createAutoreleased<ItemButtonLight>(frame, styleId, textId) : nullptr;
}

bool ItemButtonLight::init(e2d::SpriteFrame* frame) {
    // The null test comes first because the overload that takes a frame passes it on unchecked.
    if (!frame || !ShiningSprite::init(frame)) return false;
    return ItemButton::init(this);
}

bool ItemButtonLight::init(e2d::SpriteFrame* frame, const std::string& styleId, const std::string& textId) {
    if (!init(frame)) return false;
    SmartLabel* label = SmartLabel::create(styleId, textId);
    if (!label) return false;
    attachLabel(label);
    return true;
}

void ItemButtonLight::viewLightMultiple(float value) {
    ShiningSprite::viewLightMultiple(value);
    // Buttons made without text have no label, hence the test here and in the methods below.
    if (_label) _label->viewLightMultiple(value);
}

void ItemButtonLight::setLightMultiple(float value) {
    ShiningSprite::setLightMultiple(value);
    if (_label) _label->setLightMultiple(value);
}

void ItemButtonLight::onExit() {
    ItemButton::onExit(this);
    ShiningSprite::onExit();
}

// Two limits apply. With a content box of 120 by 60 and an untrimmed size of 100 by 60, a touch at
// x = 110 passes the first test and fails the second. Negative coordinates are already refused by
// the first, so only the far edges are compared again.
bool ItemButtonLight::checkTouchInArea(e2d::Touch* touch) {
    if (!button_parts::touchInContent(touch, this)) return false;
    // Without a usable untrimmed size the content box alone decides.
    if (_untrimmedSize.width <= 0.0f || _untrimmedSize.height <= 0.0f) return true;
    const e2d::Vec2 p = e2d::convertTouchToNodeSpace(touch, this);
    return p.x <= _untrimmedSize.width && p.y <= _untrimmedSize.height;
}

void ItemButtonLight::effectSelected() {
    startShining(kSelectedShiningSpeed);
    if (_label) _label->startShining(kSelectedShiningSpeed);
}

void ItemButtonLight::effecCancelSelected() {
    stopShining();
    if (_label) _label->stopShining();
}

void ItemButtonLight::effectLocked() {
    setGrey(true);
    if (_label) _label->setGrey(true);
}

void ItemButtonLight::effectUnlocked() {
    setGrey(false);
    if (_label) _label->setGrey(false);
}

// Goes through the override above, so the label returns to the resting light of 1 as well.
void ItemButtonLight::effectReleased() {
    setLightMultiple(1.0f);
}

void ItemButtonLight::effectPressed() {
    // The label receives this button's maximum, not one of its own.
    setLightMultiple(getMaxLightMultiple());
}
