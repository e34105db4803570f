#pragma once
// Controls the launch and flight panels share: square icon buttons, the tutorial's pointing hand,
// and the number-and-unit label pair of the price buttons and the gold and diamond displays.

#include <cstdint>
#include <string>

#include "engine/math/Vec2.h"

namespace e2d {
class Node;
class Sprite;
}  // namespace e2d

class ItemButtonLightScale;
class SmartLabel;

namespace flight_ui {

// A 136 x 136 button of "ui/gird/5.png" with its icon in the middle; or of another frame and size,
// with the icon at `iconAt`.
ItemButtonLightScale* iconButton(const std::string& icon);
ItemButtonLightScale* iconButton(const std::string& frame, float size, const std::string& icon,
                                 const e2d::Vec2& iconAt);
// A picture placed on a parent (nothing for a missing frame).
e2d::Sprite* addPicture(e2d::Node* parent, const std::string& frame, const e2d::Vec2& at, int z = 0);
// The hand at (-20, 68) on a button, moving to and fro for ever.
e2d::Sprite* guidePointer();
// A label of a style, anchored as given.
SmartLabel* addLabel(e2d::Node* parent, const std::string& style, const std::string& textId,
                     const e2d::Vec2& anchor, const e2d::Vec2& at);
// A label of a style showing the text as it stands (not looked up as a text id).
SmartLabel* addLiteralLabel(e2d::Node* parent, const std::string& style, const std::string& text,
                            const e2d::Vec2& anchor, const e2d::Vec2& at);

// A number label just left of its unit label, both right-anchored, the unit ending at `right`.
class PriceLabels {
  public:
    void build(e2d::Node* parent, float right, float y);
    // The value through the number format.
    void showValue(int64_t value);
    void showText(const std::string& number, const std::string& unit);
    SmartLabel* number() const { return _number; }
    SmartLabel* unit() const { return _unit; }

  private:
    SmartLabel* _number = nullptr;
    SmartLabel* _unit = nullptr;
    float _right = 0.0f;
};

}  // namespace flight_ui
