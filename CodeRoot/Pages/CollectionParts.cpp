/*
 * Builds the pieces a collection page is assembled from: cards, a progress strip, a paged grid, a
 * select button and a success tip. A page counts its pager pages with pageCount, has buildPager
 * create the switcher, dots and arrows, and places each card built by buildCard at the spot
 * cardPosition gives. The functions keep no state of their own: a card's selected and used states
 * live in the visibility of its layers, and the pager's look changes when showPage is called.
 * Engine objects that fail to build stay null in Card and Pager, and the helpers here check for
 * that before using them.
 */
#include "Pages/CollectionParts.h"

#include <cmath>

#include "Effects/ShiningS9Sprite.h"
#include "Effects/ShiningSprite.h"
#include "Frame/GameUtils.h"
#include "Pages/PageParts.h"
#include "State/PiecesCollector.h"
#include "Text/TextIds.h"
#include "UI/ButtonParts.h"
#include "UI/ItemButtonLightScale.h"
#include "UI/ItemProgressBar.h"
#include "UI/ItemScrollSwitcher.h"
#include "UI/ItemScrollUnit.h"
#include "UI/SmartLabel.h"
#include "engine/action/Actions.h"
#include "engine/input/Touch.h"
#include "engine/scene/LayerColor.h"

namespace collection_parts {

namespace {
const e2d::Rect kCardCaps(5, 5, 8, 8);
const e2d::Size kPagerSize(500, 500);
const e2d::Vec2 kPagerOffset(-245, -255);
constexpr float kPagerSpacing = 500.0f;

// The layer hangs from its top left corner at y = 162, so it covers the unit exactly from 0 to
// 162. It starts hidden, which makes a fresh card neither used nor selected.
ShiningS9Sprite* cardLayer(e2d::Node* unit, const char* frame) {
    ShiningS9Sprite* layer = ShiningS9Sprite::create(frame, e2d::Size(kCardSide, kCardSide), kCardCaps);
    if (!layer) return nullptr;
    layer->setAnchorPoint(page_parts::kTopLeft);
    layer->setPosition(0, kCardSide);
    layer->setVisible(false);
    unit->addChild(layer, 1);
    return layer;
}
}  // namespace

// Stacks the card by z-order: button at 0, used overlay and selection frame at 1, icon at 2, so
// the icon stays visible above both layers. The touch blocker keeps the raw window pointer, so the
// window has to live as long as the button can be touched. With a null window no blocker is added.
// If the button cannot be created, the other layers are still built and onClick is dropped.
Card buildCard(e2d::Node* unit, const std::string& placeholder, const e2d::Node* window,
               std::function<void()> onClick) {
    Card card;
    unit->setContentSize(e2d::Size(kCardSide, kCardSide));
    unit->setAnchorPoint(page_parts::kTopLeft);
    card.button = ItemButtonLightScale::create("ui/gird/10.png", e2d::Size(kCardSide, kCardSide),
                                               label_style::kBtnText, "");
    if (card.button) {
        card.button->setAnchorPoint(page_parts::kTopLeft);
        card.button->setPosition(0, kCardSide);
        // The pager behind the cards takes the same touch, so that a drag over a card turns the page.
        card.button->setTouchBlock(false);
        // Cards of the neighbouring pages lie outside the window, unseen: they take no touch.
        if (window)
            card.button->addTouchBlocker(
                [window](e2d::Touch* touch) { return !button_parts::touchInContent(touch, window); },
                "window");
        card.button->setReleasedCallback(std::move(onClick));
        unit->addChild(card.button, 0);
    }
    card.used = cardLayer(unit, "ui/gird/11.png");
    card.frame = cardLayer(unit, "ui/gird/12.png");
    card.icon = page_parts::picture(unit, placeholder, e2d::Vec2(kCardSide / 2, kCardSide / 2));
    if (card.icon) card.icon->setLocalZOrder(2);
    return card;
}

void Card::showSelected(bool shown) const {
    if (frame) frame->setVisible(shown);
}

void Card::showUsed(bool shown) const {
    if (used) used->setVisible(shown);
}

// The layer's visibility is the stored state, so hiding the frame by other means also deselects
// the card; a card without a frame counts as not selected.
bool Card::isSelected() const {
    return frame && frame->isVisible();
}

bool Card::isUsed() const {
    return used && used->isVisible();
}

// Type 2 gets no bar and shows the bare count needed; the other types get a bar, with a different
// fill for type 1. The bar and the text share the same bottom centre point, so the text needs the
// higher z-order to stay readable over the bar.
e2d::Node* progressNode(const PiecesCollector& pieces, int collectType) {
    e2d::Node* node = e2d::Node::create();
    const e2d::Vec2 bottom(kCardSide / 2, 5);
    if (collectType != 2) {
        const char* fill = collectType == 1 ? "ui/progress/collect/2.png" : "ui/progress/collect/1.png";
        if (ItemProgressBar* bar = ItemProgressBar::create(fill, "ui/progress/collect/0.png")) {
            bar->setAnchorPoint(page_parts::kBottomCentre);
            bar->setPosition(bottom);
            bar->setProgress(pieces.getProgress());
            node->addChild(bar, 0);
        }
    }
    const std::string shown = collectType == 2 ? std::to_string(pieces.need) : pieces.gerStrProgress();
    SmartLabel* text =
        page_parts::text(node, label_style::kPageSelectPro, shown, bottom, page_parts::kBottomCentre);
    if (text) {
        text->setLocalZOrder(1);
        const char* mark = collectType == 1   ? "ui/icon/pieces_ads.png"
                           : collectType == 2 ? "ui/icon/diamond_2.png"
                                              : "ui/icon/Jigsaw_1.png";
        // The mark is a child of the text and ends 5 left of its origin, so it stays beside the
        // number wherever the text is placed.
        page_parts::picture(text, mark, e2d::Vec2(-5, 16), page_parts::kRightMiddle);
    }
    return node;
}

int pageCount(size_t items) {
    // Rounds up: 0 items give 0 pages, 9 give 1 and 10 give 2.
    return int((items + kCardsPerPage - 1) / kCardsPerPage);
}

// Cards fill three columns row by row from the top, 163 apart, which leaves a gap of 1 between
// cards of 162. Card 4 is in column 1, row 1, at (169, 342). The point is the card's top left
// corner, matching the anchor buildCard sets.
e2d::Vec2 cardPosition(int i) {
    const int column = i % 3;
    const int row = i / 3;
    return e2d::Vec2(float(column) * 163 + 6, 505 - float(row) * 163);
}

// Without a switcher the result holds only the page count, with no dots or arrows. Otherwise the
// parent node holds the switcher and the grid holds the dots and arrows, while Pager merely points
// to them.
Pager buildPager(e2d::Node* parent, const e2d::Vec2& position, e2d::Node* grid, int pages,
                 const std::function<ItemScrollUnit*()>& factory, std::function<void(int)> onPage) {
    Pager pager;
    pager.pages = pages;
    pager.switcher = ItemScrollSwitcher::create(kPagerSize, kPagerOffset, kPagerSpacing, 1.0f);
    if (!pager.switcher) return pager;
    pager.switcher->setPosition(position);
    pager.switcher->setSwallowTouches(false);
    parent->addChild(pager.switcher);

    for (int i = 0; i < pages; ++i) {
        // The row of dots is centred on x = 250 for any page count: three pages give 220, 250 and
        // 280. A null dot is stored too, so that a dot's index stays equal to its page.
        ShiningSprite* dot =
            page_parts::picture(grid, i == 0 ? "ui/page/select_1.png" : "ui/page/select_0.png",
                                e2d::Vec2(30.0f * float(i) - 15.0f * float(pages) + 265.0f, 15));
        pager.dots.push_back(dot);
    }
    // The page count is tested first because front and back must not be called on an empty vector.
    // A single page gets no arrows.
    if (pages > 1 && pager.dots.front() && pager.dots.back()) {
        pager.left = page_parts::picture(grid, "ui/page/point_0.png",
                                         pager.dots.front()->getPosition() - e2d::Vec2(15, 0),
                                         page_parts::kLeftMiddle);
        // Mirrors the picture around its left middle anchor, so the arrow points left and extends
        // away from the dots.
        if (pager.left) pager.left->setScaleX(-1.0f);
        pager.right =
            page_parts::picture(grid, "ui/page/point_0.png",
                                pager.dots.back()->getPosition() + e2d::Vec2(15, 0), page_parts::kLeftMiddle);
    }

    // Registered before the units go in, so a selection reported during the insertion already
    // reaches the callback.
    pager.switcher->setOnUnitSelected(std::move(onPage));
    pager.switcher->insertUnits(pages, factory);
    return pager;
}

// Pages count from 0. With three pages, page 0 lights only the right arrow, page 1 both and page 2
// only the left one.
void showPage(Pager& pager, int page) {
    for (size_t i = 0; i < pager.dots.size(); ++i)
        if (pager.dots[i])
            pager.dots[i]->setSpriteFrame(int(i) == page ? "ui/page/select_1.png" : "ui/page/select_0.png");
    if (pager.left) pager.left->setSpriteFrame(page > 0 ? "ui/page/point_1.png" : "ui/page/point_0.png");
    if (pager.right)
        pager.right->setSpriteFrame(page >= pager.pages - 1 ? "ui/page/point_0.png" : "ui/page/point_1.png");
}

ItemButtonLightScale* selectButton(e2d::Node* panel, const std::string& textId, const std::string& iconFrame,
                                   std::function<void()> onClick) {
    ItemButtonLightScale* button =
        page_parts::button(panel, "ui/gird/0.png", e2d::Size(500, 90), label_style::kBtnText, textId,
                           e2d::Vec2(276.5f, 70), std::move(onClick));
    page_parts::buttonPicture(button, iconFrame, e2d::Vec2(20, 45), page_parts::kLeftMiddle);
    return button;
}

// Visibility and lock are set independently, so a button can be shown but locked; a null button is
// ignored.
void setButtonShown(ItemButtonLightScale* button, bool shown, bool unlocked) {
    if (!button) return;
    button->setVisible(shown);
    if (unlocked)
        button->unlockButton();
    else
        button->lockButton();
}

void showSelectSuccessTip() {
    e2d::Node* tip = page_parts::overlay(95);
    if (!tip) return;
    if (ShiningS9Sprite* banner =
            page_parts::box(tip, page_parts::kPanelFrame, e2d::Size(415, 95), 20, e2d::Vec2::ZERO)) {
        auto* tick = page_parts::picture(banner, page_parts::kAcceptedIcon, e2d::Vec2::ZERO);
        auto* words = page_parts::label(banner, label_style::kPageSuccessTip_0,
                                        text_id::kPageSatelliteSuccess, e2d::Vec2::ZERO);
        page_parts::centreRow({tick, words}, 16.0f, e2d::Vec2(207.5f, 47.5f));
    }
    // The fade acts on the tip node alone, so opacity has to cascade to the banner, tick and
    // words. It is switched on after they are added, since the walk covers the children present at
    // that time.
    GameUtils::setCascadeOpacityEnabledRecursively(tip, true);
    tip->runAction(e2d::Sequence::create(e2d::DelayTime::create(0.4f), e2d::FadeTo::create(0.8f, 0),
                                         e2d::RemoveSelf::create()));
}

}  // namespace collection_parts
