/*
 * Creates the small nodes a panel is put together from and, where a parent is given, attaches them
 * at once. A node that cannot be created comes back as null, so callers check before using a
 * result. PriceLabels is filled in two steps: build makes both labels and stores the right edge,
 * then showValue formats an amount and hands it to showText, which sets the texts and moves the
 * number clear of the unit.
 */
#include "Flight/FlightUi.h"

#include "UI/ItemButtonLightScale.h"
#include "UI/NumberFormat.h"
#include "UI/SmartLabel.h"
#include "engine/action/Actions.h"
#include "engine/scene/Sprite.h"

namespace flight_ui {

ItemButtonLightScale* iconButton(const std::string& icon) {
    return iconButton("ui/gird/5.png", 136.0f, icon, e2d::Vec2(68.0f, 68.0f));
}

ItemButtonLightScale* iconButton(const std::string& frame, float size, const std::string& icon,
                                 const e2d::Vec2& iconAt) {
    ItemButtonLightScale* button = ItemButtonLightScale::create(frame, e2d::Size(size, size), "btn_text", "");
    if (!button) return nullptr;
    addPicture(button, icon, iconAt);
    button->setCascadeOpacityEnabled(true);
    return button;
}

e2d::Sprite* addPicture(e2d::Node* parent, const std::string& frame, const e2d::Vec2& at, int z) {
    e2d::Sprite* picture = e2d::Sprite::createWithSpriteFrameName(frame);
    // Without a parent the picture is returned unplaced and unattached, leaving both to the
    // caller.
    if (!picture || !parent) return picture;
    picture->setPosition(at);
    parent->addChild(picture, z);
    return picture;
}

e2d::Sprite* guidePointer() {
    e2d::Sprite* pointer = e2d::Sprite::createWithSpriteFrameName("guide/point/0.png");
    if (!pointer) return nullptr;
    pointer->setAnchorPoint(e2d::Vec2(1.0f, 0.5f));
    pointer->setPosition(-20.0f, 68.0f);
    // The moves add up to zero (5 - 10 + 5), so the hand is back at its start after each
    // one-second round and does not drift.
    pointer->runAction(e2d::RepeatForever::create(e2d::Sequence::create(
        e2d::MoveBy::create(0.25f, e2d::Vec2(5, 0)), e2d::MoveBy::create(0.5f, e2d::Vec2(-10, 0)),
        e2d::MoveBy::create(0.25f, e2d::Vec2(5, 0)))));
    return pointer;
}

SmartLabel* addLabel(e2d::Node* parent, const std::string& style, const std::string& textId,
                     const e2d::Vec2& anchor, const e2d::Vec2& at) {
    SmartLabel* label = SmartLabel::create(style, textId);
    if (!label) return nullptr;
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    if (parent) parent->addChild(label);
    return label;
}

SmartLabel* addLiteralLabel(e2d::Node* parent, const std::string& style, const std::string& text,
                            const e2d::Vec2& anchor, const e2d::Vec2& at) {
    SmartLabel* label = addLabel(parent, style, "", anchor, at);
    if (label) label->setString(text);
    return label;
}

void PriceLabels::build(e2d::Node* parent, float right, float y) {
    _right = right;
    _unit = addLabel(parent, "rocket_launch_format", "", e2d::Vec2(1.0f, 0.5f), e2d::Vec2(right, y));
    _number = addLabel(parent, "rocket_launch_number", "", e2d::Vec2(1.0f, 0.5f), e2d::Vec2(right - 4.0f, y));
}

void PriceLabels::showValue(int64_t value) {
    NumberFormat format;
    format.inputValue(value);
    showText(format.getNumberText(), format.getUnitText());
}

void PriceLabels::showText(const std::string& number, const std::string& unit) {
    if (_unit) _unit->setString(unit);
    if (_number) {
        _number->setString(number);
        // The unit must already hold its new text, because its width is measured here. With _right
        // at 200 and a unit 30 wide, the number ends at 200 - 4 - 30 = 166.
        const float unitWidth = _unit ? _unit->getContentSize().width : 0.0f;
        _number->setPositionX(_right - 4.0f - unitWidth);
    }
}

}  // namespace flight_ui
