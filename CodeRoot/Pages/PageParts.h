#pragma once
// The small pieces every page is built from: the visible area, labels and pictures placed with an
// anchor, the page panel, the close button, the buttons with their diamond and video marks, rows of
// nodes centred together, and the dimmed overlays that reward and success tips show above a page.
//
// Each helper adds what it makes to the given parent and returns it (nullptr only when a label's font
// cannot be read or a frame is missing for a button). Decorations put on a button with
// addToButton() light and grey with it. Main thread only.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/math/Vec2.h"

namespace e2d {
class EventListenerTouchOneByOne;
class LayerColor;
class Node;
}  // namespace e2d

class ItemButton;
class ItemButtonLight;
class ItemButtonLightScale;
class ShiningObject;
class ShiningS9Sprite;
class ShiningSprite;
class SmartLabel;

namespace page_parts {

inline const e2d::Vec2 kCentre{0.5f, 0.5f};
inline const e2d::Vec2 kLeftMiddle{0.0f, 0.5f};
inline const e2d::Vec2 kRightMiddle{1.0f, 0.5f};
inline const e2d::Vec2 kBottomCentre{0.5f, 0.0f};
inline const e2d::Vec2 kTopCentre{0.5f, 1.0f};
inline const e2d::Vec2 kTopLeft{0.0f, 1.0f};
inline const e2d::Vec2 kTopRight{1.0f, 1.0f};
inline const e2d::Vec2 kBottomLeft{0.0f, 0.0f};

inline constexpr const char* kPanelFrame = "ui/gird/7.png";
inline constexpr const char* kCloseFrame = "button/close/0.png";
inline constexpr const char* kDiamondIcon = "ui/icon/diamond_1.png";
inline constexpr const char* kAdsIcon = "button/icon/ads.png";
inline constexpr const char* kAcceptedIcon = "ui/icon/accepted.png";
inline constexpr const char* kLightFrame = "ui/light/0.png";
inline constexpr int kTipZOrder = 999;

e2d::Size visibleSize();
// The centre of the visible area in scene coordinates.
e2d::Vec2 visibleCentre();

// A label of the style with the localised text of the id.
SmartLabel* label(e2d::Node* parent, const std::string& style, const std::string& textId,
                  const e2d::Vec2& position, const e2d::Vec2& anchor = kCentre);
// A label of the style showing the text as it stands.
SmartLabel* text(e2d::Node* parent, const std::string& style, const std::string& shown,
                 const e2d::Vec2& position, const e2d::Vec2& anchor = kCentre);
ShiningSprite* picture(e2d::Node* parent, const std::string& frameName, const e2d::Vec2& position,
                       const e2d::Vec2& anchor = kCentre);
// The page panel "ui/gird/7.png" with cap insets 20 each way, centred on the parent's origin.
ShiningS9Sprite* panel(e2d::Node* parent, const e2d::Size& size);
// A nine-slice box anchored at its centre unless told.
ShiningS9Sprite* box(e2d::Node* parent, const std::string& frameName, const e2d::Size& size, float capInset,
                     const e2d::Vec2& position, const e2d::Vec2& anchor = kCentre);

// The name of a page's close button: the back key presses it while it is shown and unlocked.
inline constexpr const char* kCloseName = "page_close";
// "button/close/0.png", anchored at its centre, named kCloseName.
ItemButtonLight* closeButton(e2d::Node* parent, const e2d::Vec2& position, std::function<void()> onClick);
// A nine-slice button with the thirds as centre, anchored at its centre.
ItemButtonLightScale* button(e2d::Node* parent, const std::string& frameName, const e2d::Size& size,
                             const std::string& style, const std::string& textId, const e2d::Vec2& position,
                             std::function<void()> onClick);
// Adds the node to the button and, when it shines, lets it follow the button's light and grey.
void addToButton(ItemButtonLightScale* button, e2d::Node* node, ShiningObject* shining);
void addToButton(ItemButtonLight* button, e2d::Node* node, ShiningObject* shining);
ShiningSprite* buttonPicture(ItemButtonLightScale* button, const std::string& frameName,
                             const e2d::Vec2& position, const e2d::Vec2& anchor = kCentre);
SmartLabel* buttonText(ItemButtonLightScale* button, const std::string& style, const std::string& shown,
                       const e2d::Vec2& position, const e2d::Vec2& anchor = kCentre);
// The diamond price mark: "ui/icon/diamond_1.png" anchored at its right middle with "-<price>" in
// "diamond_ads_number" at (35, 5) on it.
ShiningSprite* diamondMark(ItemButtonLightScale* button, const e2d::Vec2& position, int price = 1);
// The video mark "button/icon/ads.png" anchored at its right middle.
ShiningSprite* adsMark(ItemButtonLightScale* button, const e2d::Vec2& position);
// Moves the button's own label to the position with the anchor.
void placeButtonLabel(ItemButton* button, const e2d::Vec2& position, const e2d::Vec2& anchor = kCentre);

// Scales the node down (never up) so that its width stays within maxWidth.
void fitWidth(e2d::Node* node, float maxWidth);
// Scales the label down so that, centred where it is, it stays between left and right (4 apart).
void fitBetween(e2d::Node* label, float left, float right);

// Places the nodes (anchored at their left middle) side by side, `gap` apart, the whole row centred
// on `centre`; scaled widths count.
void centreRow(const std::vector<e2d::Node*>& nodes, float gap, const e2d::Vec2& centre);

// A layer over the whole visible area and beyond (twice the visible size, from (-0.5 W, -0.6 H) of the
// centre) in black at the opacity, added to the running scene at z 999 inside a holder placed at the
// centre of the visible area; returns the holder (nullptr without a running scene). What the overlay
// shows goes into the holder at its origin.
e2d::Node* overlay(uint8_t opacity, e2d::LayerColor** layerOut = nullptr);
// "ui/light/0.png" turning 360 degrees every 10 s for ever, in the holder.
ShiningSprite* turningLight(e2d::Node* holder);
// Scales the node from 0 to 1 in 0.5 s with an elastic-out ease of period 0.3.
void popIn(e2d::Node* node);

// A one-by-one listener bound to the node that claims and swallows every touch reaching it.
e2d::EventListenerTouchOneByOne* swallowAllTouches(e2d::Node* owner);

// Plays the sound effect of that name once.
void playSound(const std::string& name);
// Logs the statistics event with its parameters (value 0).
void logEvent(const std::string& name, const std::map<std::string, std::string>& parameters = {});

}  // namespace page_parts
