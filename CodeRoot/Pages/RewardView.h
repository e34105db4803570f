#pragma once
// How a prize of the chest, the wheel, the daily reward and the shops looks: its icon by type (gold,
// people, diamonds, a whole rocket or satellite, or their pieces), the number line under it, the name
// line of rockets and satellites, and the reward card that puts the three on a back.
//
// A rocket's or satellite's icon is its own list picture; when that picture cannot be loaded the coin
// stays in its place. Main thread only.

#include <cstdint>
#include <string>

#include "engine/math/Vec2.h"

namespace e2d {
class Node;
}

class ShiningSprite;
class SmartLabel;

namespace reward_view {

// The icon of the prize type, anchored at its centre.
ShiningSprite* icon(int32_t type, int32_t id);
// The number line: the number (gold, people, diamonds), "*" and the number with the jigsaw beside it
// (pieces), or the unlock text (a whole rocket or satellite); anchored at its centre.
SmartLabel* numberLine(int32_t type, int32_t number);
// The name of the rocket or satellite (types 3 to 6), else a single space, in "Page_DailyReward_name".
SmartLabel* nameLine(int32_t type, int32_t id);
// Whether the type names a rocket or a satellite (their icons and number lines sit differently).
bool isCollectionType(int32_t type);
bool isPiecesType(int32_t type);

// The reward card: the back "ui/satellite/state_back.png" (anchored at its centre) with the icon at
// (107, 167) (rockets and satellites at (107, 157)), the name line at (107, 90) and the number line at
// (107, 50) (pieces at (117, 50)).
ShiningSprite* card(int32_t type, int32_t id, int32_t number);

// The wheel unit: the icon with its number line 60 below (pieces 10 to the right), no back, no name.
e2d::Node* wheelUnit(int32_t type, int32_t id, int32_t number);
// A day's prize on the calendar: the icon at scale 0.7 with its number line 60 below (pieces 10 to the
// right).
e2d::Node* calendarIcon(int32_t type, int32_t id, int32_t number);

}  // namespace reward_view
