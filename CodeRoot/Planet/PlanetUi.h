#pragma once
// Small building blocks the home planet screens share: labels and pictures placed in one call, the
// pop-in every box appears with, the gold gain popup, and the guide pointer of the tutorial.

#include <climits>
#include <cstdint>
#include <string>

#include "engine/math/Vec2.h"

class ShiningSprite;
class SmartLabel;

namespace e2d {
class EventListenerTouchOneByOne;
class FiniteTimeAction;
class Node;
}  // namespace e2d

namespace PlanetUi {

inline const e2d::Vec2 kCentre{0.5f, 0.5f};
inline const e2d::Vec2 kLeft{0.0f, 0.5f};
inline const e2d::Vec2 kRight{1.0f, 0.5f};
inline const e2d::Vec2 kBottom{0.5f, 0.0f};
inline const e2d::Vec2 kTop{0.5f, 1.0f};

// Labels go above the pictures of their parent, those of one font next to each other, so that the
// pictures draw in one batch and each font in one more, whatever order they were added in.
constexpr int kLabelZ = INT_MIN;
// Above every label.
constexpr int kOverLabelsZ = 10000;

// A label of a style showing the text of an id, anchored and placed in the parent (when given).
SmartLabel* textLabel(const std::string& style, const std::string& textId, const e2d::Vec2& anchor,
                      const e2d::Vec2& position, e2d::Node* parent = nullptr, int z = kLabelZ);
// The same with a text shown as it stands.
SmartLabel* stringLabel(const std::string& style, const std::string& text, const e2d::Vec2& anchor,
                        const e2d::Vec2& position, e2d::Node* parent = nullptr, int z = kLabelZ);
// The planet's label ("HOME", "01", ...) on the round badge of its box, scaled down to fit it.
SmartLabel* planetBadge(const std::string& label, const e2d::Vec2& position, e2d::Node* box);
// A picture of the sprite-frame cache, centred on the position (an empty sprite for a missing frame).
ShiningSprite* picture(const std::string& frameName, const e2d::Vec2& position, e2d::Node* parent = nullptr,
                       int z = 0);
// Scales the node down so that it is at most that wide; never up.
void fitWidth(e2d::Node* node, float maxWidth);
// "have/need".
std::string countText(int64_t have, int64_t need);
// Plays a sound effect by name; a missing sound is silence.
void playSound(const std::string& name);

// Scale 0 -> 1.2 in 0.2 s (ease-sine-out) -> 1 in 0.2 s (ease-sine-in).
constexpr float kPopInSeconds = 0.4f;
e2d::FiniteTimeAction* popInAction();
// The coin and the amount side by side, centred on the node's origin.
e2d::Node* goldGain(int64_t gold);
// The tutorial's finger pointing at a button, nudging left and right for ever.
e2d::Node* guidePointer(const e2d::Vec2& position);

// A panel of three edge groups (bottom, right, top) that slide in from off-screen or out again in
// `seconds` (ease-sine-out) while the groups and the extra node fade: shown, the bottom group sits at
// (0, 0), the right one at (width, 0) and the top one at (0, height) of the visible size; hidden, each
// is moved by its offset. The blocker swallows touches until the top group arrives; the panel is
// shown at once when sliding in and hidden when it has slid out.
struct EdgeSlide {
    e2d::Node* panel = nullptr;
    e2d::EventListenerTouchOneByOne* blocker = nullptr;
    e2d::Node* bottom = nullptr;
    e2d::Node* right = nullptr;
    e2d::Node* top = nullptr;
    e2d::Node* alsoFading = nullptr;
    float bottomHidden = 0.0f;  // y
    float rightHidden = 0.0f;   // x, added to the width
    float topHidden = 0.0f;     // y, added to the height
    float seconds = 0.4f;
};
void slideEdges(const EdgeSlide& slide, bool show);

}  // namespace PlanetUi
