/*
 * Offers extra seats on the current planet for a video or diamonds, and closes after one purchase.
 * Both buttons end in applySeats, which upgrades the planet, refreshes the launch panel and leaves
 * the page. The _done flag is shared by both ways so that the upgrade happens once per page.
 */
#include "Pages/IncreaseSeatPage.h"

#include "Effects/ShiningS9Sprite.h"
#include "Pages/BoostParts.h"
#include "Pages/PageLinks.h"
#include "Pages/PageParts.h"
#include "Pages/WaitingNode.h"
#include "State/PlanetManageData.h"
#include "Text/TextIds.h"
#include "UI/ItemButtonLightScale.h"

IncreaseSeatPage* IncreaseSeatPage::create() {
    return e2d::createAutoreleased<IncreaseSeatPage>();
}

bool IncreaseSeatPage::init() {
    if (!PageBase::init()) return false;
    ShiningS9Sprite* panel =
        boost_parts::frame(this, e2d::Size(530, 435), label_style::kPageTitle,
                           text_id::kPageIncreaseseatTitle, text_id::kPageIncreaseseatIllustrate);
    if (!panel) return false;
    if (ShiningS9Sprite* seats =
            page_parts::box(panel, "ui/gird/8.png", e2d::Size(490, 160), 6, e2d::Vec2(265, 213))) {
        // Four seat pictures, 110 apart by their left edges, form the row.
        for (float x : {35.0f, 145.0f, 255.0f, 365.0f})
            page_parts::picture(seats, "ui/gameplay/seats_add_0.png", e2d::Vec2(x, 80),
                                page_parts::kLeftMiddle);
    }
    _diamondButton = boost_parts::diamondButton(
        panel, "ui/gird/2.png", label_style::kPageSatelliteEffect, text_id::kPageIncreaseseatAddDiamond,
        boost_parts::kDiamondButtonAt, [this] { addSeatByDiamond(); });
    page_parts::placeButtonLabel(_diamondButton, e2d::Vec2(85, 45));
    _videoButton = boost_parts::videoButton(panel, "ui/gird/2.png", label_style::kPageSatelliteEffect,
                                            text_id::kPageIncreaseseatAddFree, boost_parts::kVideoButtonAt,
                                            [this] { addSeat(); });
    page_parts::placeButtonLabel(_videoButton, e2d::Vec2(75, 45));
    return true;
}

void IncreaseSeatPage::addSeat() {
    if (_done) return;
    WaitingNode::showAds(WaitingNode::kSceneAddSeat, whileShown([this] { applySeats(); }));
}

void IncreaseSeatPage::addSeatByDiamond() {
    // The flag is tested before payDiamonds, so once the seats are given a further press cannot
    // charge again.
    if (_done || !boost_parts::payDiamonds(WaitingNode::kSceneAddSeat)) return;
    applySeats();
}

void IncreaseSeatPage::applySeats() {
    // Checked again here because a video's callback may arrive after the seats were already bought
    // with diamonds. Without a current planet the upgrade is skipped, but the panel is still
    // refreshed and the page closes.
    if (_done) return;
    _done = true;
    if (PlanetData* planet = PlanetManageData::getInstance()->getCurrentPlanet()) planet->doSeatsUpgradeAds();
    page_links::refreshLaunchPanel();
    pageOut();
}
