#pragma once
// What the rocket and satellite collection pages share: the 162 x 162 card with its frame, used
// overlay, selection frame and icon; the piece progress of an item not yet complete; the pager of
// nine cards a page with its dots and arrows; the select button; and the success tip.

#include <functional>
#include <string>
#include <vector>

#include "engine/math/Vec2.h"

namespace e2d {
class Node;
}

class ItemButtonLightScale;
class ItemScrollSwitcher;
class ItemScrollUnit;
class ShiningS9Sprite;
class ShiningSprite;
struct PiecesCollector;

namespace collection_parts {

inline constexpr int kCardsPerPage = 9;
inline constexpr float kCardSide = 162.0f;

// The card's layers, children of the unit (whose content is 162 x 162, positioned by its top left).
struct Card {
    ItemButtonLightScale* button = nullptr;
    ShiningS9Sprite* used = nullptr;
    ShiningS9Sprite* frame = nullptr;
    ShiningSprite* icon = nullptr;

    // The selection frame and the used overlay, shown or hidden.
    void showSelected(bool shown) const;
    void showUsed(bool shown) const;
    bool isSelected() const;
    bool isUsed() const;
};
// Touches outside `window` (the pager) do not reach the card.
Card buildCard(e2d::Node* unit, const std::string& placeholder, const e2d::Node* window,
               std::function<void()> onClick);

// The piece progress at the card's bottom: for collect type 2 the diamond and the price (pieces
// needed), otherwise the jigsaw (the video jigsaw for type 1), "had/needed" and the bar.
e2d::Node* progressNode(const PiecesCollector& pieces, int collectType);

// The number of pager pages for n items.
int pageCount(size_t items);
// The position of card i (0..8) on its pager page.
e2d::Vec2 cardPosition(int i);

struct Pager {
    ItemScrollSwitcher* switcher = nullptr;
    std::vector<ShiningSprite*> dots;
    ShiningSprite* left = nullptr;
    ShiningSprite* right = nullptr;
    int pages = 0;
};
// The pager in `parent` at `position` (500 x 500 pages) and its dots and arrows in `grid`; the
// factory makes the page nodes, which fill themselves when the pager gives them a page index.
Pager buildPager(e2d::Node* parent, const e2d::Vec2& position, e2d::Node* grid, int pages,
                 const std::function<ItemScrollUnit*()>& factory, std::function<void(int)> onPage);
// Lights the dot of the page and the arrows that lead somewhere.
void showPage(Pager& pager, int page);

// The 500 x 90 select (or connect) button at (276.5, 70) with its left icon.
ItemButtonLightScale* selectButton(e2d::Node* panel, const std::string& textId, const std::string& iconFrame,
                                   std::function<void()> onClick);
// Hides or shows and locks or unlocks in one go.
void setButtonShown(ItemButtonLightScale* button, bool shown, bool unlocked);

// "Success" with a tick on a banner over a light dimming, fading out after 0.4 s in 0.8 s.
void showSelectSuccessTip();

}  // namespace collection_parts
