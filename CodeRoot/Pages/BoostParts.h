#pragma once
// What the five boost pages share: the panel with its title, explanation, close button and banner,
// the diamond and video buttons side by side, and the diamond purchase that logs its request, checks
// the diamonds, takes the price and saves before the page's effect runs.

#include <functional>
#include <string>

#include "engine/math/Vec2.h"

namespace e2d {
class Node;
}

class ItemButtonLightScale;
class PageBase;
class ShiningS9Sprite;
class SmartLabel;

namespace boost_parts {

inline constexpr int kPrice = 1;
inline const e2d::Vec2 kDiamondButtonAt{140, 70};
inline const e2d::Vec2 kVideoButtonAt{390, 70};
inline const e2d::Size kSideButton{238, 90};

// The panel in the page's content node with the title at (265, h - 60), the explanation (style
// "Page_illustrate") at (265, h - 110) and the close button at (510, h - 20), h the panel height.
ShiningS9Sprite* frame(PageBase* page, const e2d::Size& size, const std::string& titleStyle,
                       const std::string& titleId, const std::string& explanationId,
                       SmartLabel** titleOut = nullptr);
// The banner picture at (265, 213).
void banner(ShiningS9Sprite* panel, const std::string& frameName);
// A side button; the diamond button carries the price mark (and is locked without the diamonds), the
// video button the video mark.
ItemButtonLightScale* diamondButton(e2d::Node* parent, const std::string& frameName, const std::string& style,
                                    const std::string& textId, const e2d::Vec2& position,
                                    std::function<void()> onClick);
ItemButtonLightScale* videoButton(e2d::Node* parent, const std::string& frameName, const std::string& style,
                                  const std::string& textId, const e2d::Vec2& position,
                                  std::function<void()> onClick);
// Locks the button while the player has fewer diamonds than the price.
void lockWithoutDiamonds(ItemButtonLightScale* button);
// The diamond purchase of the scene's boost: false (only the request logged) without the diamonds.
bool payDiamonds(const std::string& sceneName);

}  // namespace boost_parts
