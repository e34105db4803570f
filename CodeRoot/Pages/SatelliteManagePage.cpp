/*
 * Shows satellites on cards and lets the player move one to the current planet. setDatas() fills a
 * card; a tap on it goes through changeSelectState() to the page's setLastSelectUnit(), which
 * decides between the connect button, the in-use marker and an unlock tip. The connect button runs
 * changeSatellite(), which swaps planets between the chosen satellite and the one serving here.
 * The planet id in SatelliteData is what both sides share: a card derives its state from it when
 * filled and writes it back when the state changes, so the two must change together.
 */
#include "Pages/SatelliteManagePage.h"

#include "Data/SatelliteInfo.h"
#include "Effects/ShiningS9Sprite.h"
#include "Effects/ShiningSprite.h"
#include "Pages/PageLinks.h"
#include "Pages/PageParts.h"
#include "State/PlanetManageData.h"
#include "State/SatelliteManageData.h"
#include "State/UserPropertyData.h"
#include "Text/TextIds.h"
#include "UI/ItemButtonLightScale.h"
#include "UI/ItemScrollSwitcher.h"
#include "UI/ItemScrollUnit.h"
#include "UI/SmartLabel.h"
#include "engine/render/Types.h"

SatelliteManagePage* SatelliteManagePage::m_satellite_manage_page = nullptr;

namespace {
constexpr int kCollectVideo = 1;

// kFree has no case of its own and takes the default picture, as would a value outside the enum.
const char* stateFrame(int state) {
    switch (state) {
        case SatelliteSelectUnit::kElsewhere:
            return "ui/satellite/chain_1.png";
        case SatelliteSelectUnit::kHere:
            return "ui/page/using_1.png";
        default:
            return "ui/page/using_0.png";
    }
}
}  // namespace

// ---- One card

SatelliteSelectUnit* SatelliteSelectUnit::create(int32_t id, SatelliteManagePage* page,
                                                 const e2d::Node* window) {
    // A card whose init() fails has not been autoreleased yet, so it is deleted by hand; a good
    // one is handed to the autorelease pool, and the caller must add it to a parent to keep it.
    auto* unit = new SatelliteSelectUnit();
    if (unit->init(id, page, window)) {
        unit->autorelease();
        return unit;
    }
    delete unit;
    return nullptr;
}

bool SatelliteSelectUnit::init(int32_t id, SatelliteManagePage* page, const e2d::Node* window) {
    if (!e2d::Node::init()) return false;
    // Must be set before setDatas() runs, because a satellite already serving here reports its
    // card to the page through usedUnit().
    _page = page;
    _card =
        collection_parts::buildCard(this, "ui/satellite/shadow.png", window, [this] { changeSelectState(); });
    _stateMark = page_parts::picture(this, stateFrame(kFree), e2d::Vec2(5, 157), page_parts::kTopLeft);
    if (_stateMark) _stateMark->setLocalZOrder(4);
    setDatas(id);
    return true;
}

void SatelliteSelectUnit::setDatas(int32_t id) {
    // The card may be refilled with a different satellite. If the page still remembers it as the
    // card in use, that memory has to go first, or it would stick to whatever satellite comes
    // next.
    if (_page && _page->getLastUsedUnit() == this) _page->forgetUnit(this);
    _id = id;
    _data = id > 0 ? SatelliteManageData::getInstance()->getSatelliteData(id) : nullptr;
    _card.showUsed(false);
    unselectUnit();
    // Name, count and progress all hang under this one node, so removing it clears what the former
    // satellite left. _progress and _count point into it and are reset below so that they do not
    // dangle.
    if (_details) _details->removeFromParent();
    _details = e2d::Node::create();
    addChild(_details, 3);
    _progress = nullptr;
    _count = nullptr;
    if (_card.icon) _card.icon->setSpriteFrame("ui/satellite/shadow.png");

    SatelliteInfo* row = _data ? _data->getInfo() : nullptr;
    if (!row) {
        // Zero marks an empty card, even when the id passed in was positive but had no data;
        // changeSelectState() then ignores taps.
        _id = 0;
        _state = kFree;
        if (_card.button) _card.button->lockButton();
        if (_card.icon) _card.icon->setVisible(false);
        if (_stateMark) _stateMark->setVisible(false);
        return;
    }
    if (_card.button) _card.button->unlockButton();
    if (_card.icon) {
        _card.icon->setVisible(true);
        _card.icon->viewPicture(row->getIconList(), e2d::PixelFormat::RGBA8888);
    }
    if (_stateMark) _stateMark->setVisible(true);
    _state = kFree;
    // The test for a positive id comes first because currentPlanetId() returns 0 when there is no
    // current planet, and an unassigned satellite must not match that. With planet 3 current, a
    // stored 3 leads to kHere, 5 to kElsewhere and 0 stays kFree.
    if (_data->getPlanetId() > 0) {
        if (_data->getPlanetId() == SatelliteManagePage::currentPlanetId())
            usedUnit();
        else
            _state = kElsewhere;
    }
    updateState();

    SmartLabel* name = page_parts::label(_details, label_style::kPageIllustrate, row->getTextName(),
                                         e2d::Vec2(81, 5), page_parts::kBottomCentre);
    std::string count = std::to_string(_data->getLevel());
    if (!_data->isCollected()) count = "--";
    // Tested last, so it wins over both the level and the dashes.
    if (_data->isCollectedMax()) count = "MAX";
    _count = page_parts::text(_details, label_style::kPageIllustrateNum, count, e2d::Vec2(157, 161),
                              page_parts::kTopRight);
    // A finished satellite has no progress left to show, so it keeps its name and the filling ends
    // here.
    if (_data->isCollectedMax()) {
        if (_count) _count->setTextColor(e2d::Color4B(255, 255, 0, 255));
        return;
    }
    // The progress takes the name's place at the bottom of the card; the info box names the satellite.
    if (name) name->setVisible(false);
    _progress =
        collection_parts::progressNode(_data->getCollector(), row->type == kCollectVideo ? kCollectVideo : 0);
    _details->addChild(_progress);
}

void SatelliteSelectUnit::selectUnit() {
    _card.showSelected(true);
}

void SatelliteSelectUnit::unselectUnit() {
    _card.showSelected(false);
}

void SatelliteSelectUnit::changeSelectState() {
    if (_page && _id > 0) _page->setLastSelectUnit(this);
}

void SatelliteSelectUnit::usedUnit() {
    _card.showUsed(true);
    _state = kHere;
    // Called from setDatas() this writes back the id already stored; called from changeSatellite()
    // it is the step that moves the chosen satellite here.
    if (_data) _data->setPlanetId(SatelliteManagePage::currentPlanetId());
    updateState();
    if (_page) _page->setLastUsedUnit(this);
}

// State and planet must come as a matching pair, since neither is worked out from the other here:
// kFree goes with no planet, kElsewhere with the id of another one.
void SatelliteSelectUnit::unusedUnit(int state, int32_t planet) {
    _card.showUsed(false);
    _state = state;
    if (_data) _data->setPlanetId(planet);
    updateState();
}

void SatelliteSelectUnit::updateState() {
    if (_stateMark) _stateMark->setSpriteFrame(stateFrame(_state));
}

bool SatelliteSelectUnit::isUsed() const {
    return _card.isUsed();
}

bool SatelliteSelectUnit::isSelected() const {
    return _card.isSelected();
}

// ---- The page

SatelliteManagePage* SatelliteManagePage::create() {
    return e2d::createAutoreleased<SatelliteManagePage>();
}

SatelliteManagePage::SatelliteManagePage() {
    m_satellite_manage_page = this;
}

SatelliteManagePage::~SatelliteManagePage() {
    // A newer page may have registered itself before this one is destroyed; the comparison keeps
    // that registration.
    if (m_satellite_manage_page == this) m_satellite_manage_page = nullptr;
}

int32_t SatelliteManagePage::currentPlanetId() {
    PlanetData* planet = PlanetManageData::getInstance()->getCurrentPlanet();
    return planet ? planet->id : 0;
}

bool SatelliteManagePage::init() {
    if (!PageBase::init()) return false;
    ShiningS9Sprite* panel = page_parts::panel(getContentNode(), e2d::Size(553, 900));
    if (!panel) return false;
    page_parts::label(panel, label_style::kPageTitle, text_id::kPageSatelliteTitle, e2d::Vec2(276.5f, 840));
    page_parts::label(panel, label_style::kPageIllustrate, text_id::kPageSatelliteIllustrate,
                      e2d::Vec2(276.5f, 790));
    page_parts::closeButton(panel, e2d::Vec2(533, 880), [this] { pageOut(); });

    _selectButton = collection_parts::selectButton(panel, text_id::kPageSatelliteConnect,
                                                   "button/icon/chain.png", [this] { changeSatellite(); });

    buildMarkers(panel, 25, "ui/satellite/chain_0.png", 45, text_id::kPageSatelliteSelected,
                 text_id::kPageSatelliteAdstip);

    // Below the grid (which reaches down to y 240) and above the connect button.
    if (ShiningS9Sprite* info =
            page_parts::box(panel, "ui/gird/9.png", e2d::Size(500, 115), 0, e2d::Vec2(276.5f, 177))) {
        // The page can do without this box: if it is not built, both labels stay null and
        // upDateSatelliteIllustrate() skips them.
        _nameLabel = page_parts::text(info, label_style::kPageSatelliteName, " ", e2d::Vec2(250, 75));
        _describeLabel = page_parts::text(info, label_style::kPageSatelliteEffect, " ", e2d::Vec2(250, 30));
    }

    ShiningS9Sprite* grid =
        page_parts::box(panel, "ui/gird/8.png", e2d::Size(500, 520), 6, e2d::Vec2(276.5f, 500));
    if (!grid) return false;
    SatelliteManageData::getInstance()->getIdsByCollected(_ids);
    buildPager(panel, e2d::Vec2(272, 505), grid, [this](int page) { changeSatellitePage(page); });
    return true;
}

void SatelliteManagePage::setLastSelectUnit(SatelliteSelectUnit* unit) {
    const bool chosen = selectCard(unit);
    // Comes before the early return, so that the info box follows _selected even when no card ends
    // up chosen.
    upDateSatelliteIllustrate();
    if (!chosen) return;

    if (unit->getState() == SatelliteSelectUnit::kHere) {
        collection_parts::setButtonShown(_selectButton, false, false);
        _usedMarker->setVisible(true);
        return;
    }
    _usedMarker->setVisible(false);
    SatelliteData* data = unit->getSatelliteData();
    if (!data) return;
    // A collected satellite that is free or serves elsewhere can be connected. An uncollected one
    // gets a tip instead, worded by whether it is collected through videos.
    if (data->isCollected()) {
        unlockBtnSelect();
        return;
    }
    collection_parts::setButtonShown(_selectButton, false, false);
    _tipNode->setVisible(true);
    if (!_tipLabel) return;
    if (data->getInfo() && data->getInfo()->type == kCollectVideo) {
        _tipLabel->setText(text_id::kPageSatelliteAdstip);
        _tipLabel->setScale(1.0f);
    } else {
        _tipLabel->setText(text_id::kPageSatelliteUnlock);
        _tipLabel->setScale(2.0f);
    }
}

void SatelliteManagePage::changeSatellitePage(int page) {
    leavePage(page);
    upDateSatelliteIllustrate();
}

void SatelliteManagePage::upDateSatelliteIllustrate() {
    // No selection, an empty card and data without a row all end in a null row, which blanks both
    // labels.
    SatelliteInfo* row =
        _selected && _selected->getSatelliteData() ? _selected->getSatelliteData()->getInfo() : nullptr;
    if (_nameLabel) row ? _nameLabel->setText(row->getTextName()) : _nameLabel->setString(" ");
    if (_describeLabel) row ? _describeLabel->setText(row->getDescribeKey()) : _describeLabel->setString(" ");
}

void SatelliteManagePage::changeSatellite() {
    SatelliteSelectUnit* chosen = _selected;
    SatelliteData* data = chosen ? chosen->getSatelliteData() : nullptr;
    if (!data || !data->isCollected() || chosen->getState() == SatelliteSelectUnit::kHere) return;
    // Both values are read before anything moves, because usedUnit() overwrites them and the
    // satellite leaving this planet needs them.
    const int formerState = chosen->getState();
    const int32_t formerPlanet = data->getPlanetId();
    const int32_t here = currentPlanetId();

    // The satellite that served here goes where the chosen one was, whether or not its card is built.
    auto* satellites = SatelliteManageData::getInstance();
    for (const auto& [id, satellite] : satellites->getSatellites()) {
        // Suppose planet 3 is current, A serves it and the chosen B serves 5: A is given 5 and
        // kElsewhere, then B gets 3. Had B been free, A would become free. Going through all
        // satellites rather than the cards also reaches one on a page that is not built.
        if (satellite.get() == data || satellite->getPlanetId() != here) continue;
        if (SatelliteSelectUnit* card = findUnit(id))
            card->unusedUnit(formerState, formerPlanet);
        else
            satellite->setPlanetId(formerPlanet);
    }
    chosen->usedUnit();
    collection_parts::setButtonShown(_selectButton, false, false);
    _usedMarker->setVisible(true);
    showSelectSuccessTip();
    // Saved once both satellites have their new planets, so that half a swap is not stored.
    satellites->saveData();
    page_links::updatePlanetSatellites();
    page_parts::logEvent("change_satellite");
    // Counts and saves the player state.
    UserPropertyData::getInstance()->addDailyCount(UserPropertyData::kChangeSatellite);
}

void SatelliteManagePage::showSelectSuccessTip() {
    collection_parts::showSelectSuccessTip();
}
