/*
 * Shows the rockets as cards in a pager and lets the player change the current planet's rocket or
 * buy one. A pressed card reports to setLastSelectUnit(), which decides whether the select button,
 * the buy button, the in-use marker or a tip appears. The two buttons then work on _selected
 * through changeRocket() and buyRocket(). Cards can be refilled with another rocket, so setDatas()
 * keeps the page's note of the card in use in step. Which rocket is in use is read from the planet
 * each time, not stored here.
 */
#include "Pages/RocketManagePage.h"

#include "Data/RocketHeadInfo.h"
#include "Effects/ShiningS9Sprite.h"
#include "Effects/ShiningSprite.h"
#include "Pages/PageLinks.h"
#include "Pages/PageParts.h"
#include "State/PlanetManageData.h"
#include "State/RocketManageData.h"
#include "State/UserPropertyData.h"
#include "Text/TextIds.h"
#include "UI/ItemButtonLightScale.h"
#include "UI/ItemScrollSwitcher.h"
#include "UI/ItemScrollUnit.h"
#include "UI/SmartLabel.h"
#include "engine/render/Types.h"

RocketManagePage* RocketManagePage::m_rocket_manage_page = nullptr;

namespace {
// Compared with the type in the rocket's info row; a value other than these two gets the general
// unlock tip.
constexpr int kCollectVideo = 1;
constexpr int kCollectDiamonds = 2;
constexpr float kOutOfView = -1000.0f;
constexpr float kButtonY = 70.0f;
}  // namespace

// ---- One card

RocketSelectUnit* RocketSelectUnit::create(int32_t id, RocketManagePage* page, const e2d::Node* window) {
    auto* unit = new RocketSelectUnit();
    if (unit->init(id, page, window)) {
        unit->autorelease();
        return unit;
    }
    // A card whose init fails was not handed to the autorelease pool, so it is deleted here.
    delete unit;
    return nullptr;
}

bool RocketSelectUnit::init(int32_t id, RocketManagePage* page, const e2d::Node* window) {
    if (!e2d::Node::init()) return false;
    // The page and the card parts must be in place before setDatas(), which asks the page for the
    // rocket in use and draws on the parts.
    _page = page;
    _card =
        collection_parts::buildCard(this, "ui/rocket/shadow.png", window, [this] { changeSelectState(); });
    setDatas(id);
    return true;
}

void RocketSelectUnit::setDatas(int32_t id) {
    // If the page remembers this card as the one in use and it now gets another rocket, the page
    // must let go of it. Otherwise a card refilled from rocket 12, in use, to rocket 30 would
    // still pass for the one in use.
    if (_page && _page->getLastUsedUnit() == this && id != _page->inUseRocketId()) _page->forgetUnit(this);
    _id = id;
    _data = id > 0 ? RocketManageData::getInstance()->getRocketData(id) : nullptr;
    // Both marks are cleared whatever the new id is; the in-use mark returns further down if the
    // rocket deserves it.
    unusedUnit();
    unselectUnit();
    if (_details) _details->removeFromParent();
    _details = e2d::Node::create();
    addChild(_details, 3);
    // These two pointed into the details node just removed, so they must not outlive it.
    _progress = nullptr;
    _name = nullptr;
    if (_card.icon) _card.icon->setSpriteFrame("ui/rocket/shadow.png");

    RocketHeadInfo* row = _data ? _data->getInfo() : nullptr;
    // Id 0, a rocket without data and data without an info row all end as an empty slot. Setting
    // _id to 0 makes changeSelectState() ignore the card, and returning here keeps an empty slot
    // from matching the 0 that inUseRocketId() gives without a planet.
    if (!row) {
        _id = 0;
        if (_card.button) _card.button->lockButton();
        if (_card.icon) _card.icon->setVisible(false);
        return;
    }
    if (_card.button) _card.button->unlockButton();
    if (_card.icon) {
        _card.icon->setVisible(true);
        _card.icon->viewPicture(row->getIconList(), e2d::PixelFormat::RGBA8888);
    }
    if (_page && id == _page->inUseRocketId()) usedUnit();

    page_parts::picture(_details, "ui/gameplay/seats_max.png", e2d::Vec2(5, 157), page_parts::kTopLeft);
    page_parts::text(_details, label_style::kPageIllustrateNum, std::to_string(row->getMaxSeats()),
                     e2d::Vec2(40, 161), page_parts::kTopLeft);
    _name = page_parts::label(_details, label_style::kPageIllustrate, row->getTextName(), e2d::Vec2(81, 5),
                              page_parts::kBottomCentre);
    // The progress takes the place of the name until the rocket is collected; the hidden label
    // still exists for getNameLabel().
    if (!_data->isCollected()) {
        if (_name) _name->setVisible(false);
        _progress = collection_parts::progressNode(_data->getCollector(), row->type);
        _details->addChild(_progress);
    }
}

void RocketSelectUnit::selectUnit() {
    _card.showSelected(true);
}

void RocketSelectUnit::unselectUnit() {
    _card.showSelected(false);
}

void RocketSelectUnit::changeSelectState() {
    // The card does not mark itself. The page holds the selection, and the buttons have to change
    // along with it.
    if (_page && _id > 0) _page->setLastSelectUnit(this);
}

void RocketSelectUnit::usedUnit() {
    _card.showUsed(true);
    // The page is told as well, so that it can take the mark off this card later. unusedUnit() has
    // no such counterpart and changes only the card's look.
    if (_page) _page->setLastUsedUnit(this);
}

void RocketSelectUnit::unusedUnit() {
    _card.showUsed(false);
}

bool RocketSelectUnit::isUsed() const {
    return _card.isUsed();
}

bool RocketSelectUnit::isSelected() const {
    return _card.isSelected();
}

// ---- The page

RocketManagePage* RocketManagePage::create() {
    return e2d::createAutoreleased<RocketManagePage>();
}

RocketManagePage::RocketManagePage() {
    m_rocket_manage_page = this;
}

RocketManagePage::~RocketManagePage() {
    // Cleared only if it still points here, so destroying an old page does not wipe out a newer
    // one that has registered since.
    if (m_rocket_manage_page == this) m_rocket_manage_page = nullptr;
}

int32_t RocketManagePage::inUseRocketId() const {
    PlanetData* planet = PlanetManageData::getInstance()->getCurrentPlanet();
    return planet ? planet->rocketId : 0;
}

bool RocketManagePage::init() {
    if (!PageBase::init()) return false;
    ShiningS9Sprite* panel = page_parts::panel(getContentNode(), e2d::Size(553, 773));
    if (!panel) return false;
    page_parts::label(panel, label_style::kPageTitle, text_id::kPageRocketTitle, e2d::Vec2(276.5f, 713));
    page_parts::label(panel, label_style::kPageIllustrate, text_id::kPageRocketIllustrate,
                      e2d::Vec2(276.5f, 663));
    page_parts::closeButton(panel, e2d::Vec2(533, 753), [this] { pageOut(); });

    _selectButton = collection_parts::selectButton(panel, text_id::kBtnSelect, "button/icon/replace.png",
                                                   [this] { changeRocket(); });
    _buyButton = collection_parts::selectButton(panel, text_id::kBuy, "button/icon/buy_diamond.png",
                                                [this] { buyRocket(); });
    if (_buyButton) {
        _priceLabel = page_parts::buttonText(_buyButton, label_style::kBtnOfflineincomeNum, "0",
                                             e2d::Vec2(480, 45), page_parts::kRightMiddle);
        // The label is anchored at its right, so longer prices grow to the left. The diamond is a
        // child placed 15 before the first digit and moves with it. The "0" is replaced when a
        // rocket sold for diamonds is selected.
        if (_priceLabel) {
            if (ShiningSprite* diamond = page_parts::picture(_priceLabel, page_parts::kDiamondIcon,
                                                             e2d::Vec2(-15, 24), page_parts::kRightMiddle))
                _buyButton->addShiningChild(diamond);
        }
        collection_parts::setButtonShown(_buyButton, false, false);
    }

    buildMarkers(panel, 15, "ui/icon/rocket_0.png", 35, text_id::kPageRocketSelected,
                 text_id::kPageRocketAdstip);

    ShiningS9Sprite* grid =
        page_parts::box(panel, "ui/gird/8.png", e2d::Size(500, 520), 6, e2d::Vec2(276.5f, 381.5f));
    if (!grid) return false;
    RocketManageData::getInstance()->getIdsByCollected(_ids);
    buildPager(panel, e2d::Vec2(272, 385), grid, [this](int page) { changeRocketPage(page); });
    return true;
}

void RocketManagePage::setLastSelectUnit(RocketSelectUnit* unit) {
    // When selectCard() refuses the card, the buttons and marker stay as they were.
    if (!selectCard(unit)) return;
    collection_parts::setButtonShown(_buyButton, false, false);
    // The buy button starts every selection hidden and out of view; only the diamond case below
    // brings it back to kButtonY.
    if (_buyButton) _buyButton->setPositionY(kOutOfView);

    // Either match is enough: the card the page remembers, or the id of the planet's rocket.
    // Nothing can be chosen then, so only the marker shows.
    if (unit == _used || unit->getUnitID() == inUseRocketId()) {
        collection_parts::setButtonShown(_selectButton, false, false);
        _usedMarker->setVisible(true);
        return;
    }
    _usedMarker->setVisible(false);
    RocketData* data = unit->getRocketData();
    if (!data) return;
    if (data->isCollected()) {
        unlockBtnSelect();
        return;
    }
    collection_parts::setButtonShown(_selectButton, false, false);
    _tipNode->setVisible(true);
    // An earlier selection may have left the scale at 0 or 2, so it is reset before the cases
    // below.
    if (_tipLabel) _tipLabel->setScale(1.0f);
    // Without an info row the type is 0, which falls through to the unlock tip.
    const int collectType = data->getInfo() ? data->getInfo()->type : 0;
    if (collectType == kCollectVideo) {
        if (_tipLabel) _tipLabel->setText(text_id::kPageRocketAdstip);
    } else if (collectType == kCollectDiamonds) {
        // Scale 0 hides the words only; the tip node itself stays visible.
        if (_tipLabel) _tipLabel->setScale(0.0f);
        if (_buyButton) _buyButton->setPositionY(kButtonY);
        collection_parts::setButtonShown(_buyButton, true, true);
        // The pieces needed serve as the price, and buyRocket() charges the same field.
        if (_priceLabel) _priceLabel->setString(std::to_string(data->getCollector().need));
    } else if (_tipLabel) {
        _tipLabel->setText(text_id::kPageSatelliteUnlock);
        _tipLabel->setScale(2.0f);
    }
}

void RocketManagePage::changeRocketPage(int page) {
    // The buy button is a member of this class, so it is hidden here before leavePage() does the
    // shared part.
    collection_parts::setButtonShown(_buyButton, false, false);
    leavePage(page);
}

void RocketManagePage::changeRocket() {
    RocketSelectUnit* chosen = _selected;
    if (!chosen || !chosen->getRocketData() || !chosen->getRocketData()->isCollected()) return;
    const int32_t id = chosen->getUnitID();
    // Choosing the rocket already in use ends here, so its people are not sent off for nothing.
    if (id == inUseRocketId()) return;
    // The card in use may be on a page that is not built now; the rocket changes all the same.
    if (_used) _used->unusedUnit();
    // The old card had to lose its mark first, because usedUnit() makes the page remember this one
    // instead.
    chosen->usedUnit();
    collection_parts::setButtonShown(_selectButton, false, false);
    _usedMarker->setVisible(true);
    showSelectSuccessTip();

    auto* planets = PlanetManageData::getInstance();
    if (PlanetData* planet = planets->getCurrentPlanet()) {
        planet->updateRocketSkin(id);
        // The people leave the rocket before the save, so that the gold they give back and the seats
        // they free are written together.
        planet->forceRemoveRocketPeople();
    }
    planets->saveData();
    // The launch panel and the flight rocket are renewed after the planet has changed, so that
    // they can show the new rocket.
    page_links::refreshLaunchPanel();
    page_links::rebuildFlightRocket();
    page_parts::logEvent("change_rocket");
    // Counts and saves the player state (with the gold given back).
    UserPropertyData::getInstance()->addDailyCount(UserPropertyData::kChangeRocket);
}

void RocketManagePage::buyRocket() {
    RocketSelectUnit* chosen = _selected;
    RocketData* data = chosen ? chosen->getRocketData() : nullptr;
    if (!data || data->isCollected()) return;
    const int64_t price = data->getCollector().need;
    auto* user = UserPropertyData::getInstance();
    // Having exactly the price is enough: 30 diamonds buy a rocket that needs 30 pieces. With
    // fewer, nothing is logged, charged or changed.
    if (user->getDiamond() < price) return;
    page_parts::logEvent("BuyRocket_complete", {{"id", std::to_string(chosen->getUnitID())}});
    user->addDiamond(-price);
    user->saveData();
    user->refreshDiamondView();
    // The pieces added equal the full need, so a price of 30 brings 30 pieces. They are kept in
    // the rocket data, apart from the diamonds, and therefore need a save of their own.
    data->getPieces(price);
    RocketManageData::getInstance()->saveData();
    // Refilling redraws the card from the new state but takes off its selection mark, and the
    // buttons still stand for a rocket not owned, so the card is selected anew afterwards.
    chosen->setDatas(chosen->getUnitID());
    setLastSelectUnit(chosen);
}

void RocketManagePage::showSelectSuccessTip() {
    collection_parts::showSelectSuccessTip();
}
