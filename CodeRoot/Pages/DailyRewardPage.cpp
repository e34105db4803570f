/*
 * Shows a seven-day sign-in calendar and pays out the prizes of the next day due. The page lays
 * out one DailyRewardUnit per day, and each unit derives its look from the saved count of signed
 * days. Receiving applies the prizes, signs today in, saves, and only then has the units read the
 * count again, so the calendar follows the stored data and keeps no progress of its own. Day
 * indexes start at 0 in the units, while the catalogue rows are looked up from 1.
 */
#include "Pages/DailyRewardPage.h"

#include <algorithm>

#include "Data/DailyRewardInfo.h"
#include "Effects/ShiningS9Sprite.h"
#include "Effects/ShiningSprite.h"
#include "Frame/GameUtils.h"
#include "Pages/PageParts.h"
#include "Pages/RewardView.h"
#include "State/RocketManageData.h"
#include "State/SatelliteManageData.h"
#include "State/UserPropertyData.h"
#include "Text/TextController.h"
#include "Text/TextIds.h"
#include "UI/ItemButtonLightScale.h"
#include "UI/SmartLabel.h"
#include "engine/action/Actions.h"

using page_parts::kTopLeft;

namespace {
constexpr float kUnitSide = 162.0f;
// The last day spans a whole row: three cards of 162 and the two gaps of 1 between them make 488.
constexpr float kWideUnit = 488.0f;
constexpr float kPrizeStep = 160.0f;
const e2d::Rect kCardCaps(5, 5, 8, 8);

// The caps flag selects between the card insets above and the sprite's default ones. Hanging the
// layer from its top left at y = height makes it cover the parent's content exactly.
ShiningS9Sprite* cardLayer(e2d::Node* parent, const char* frame, const e2d::Size& size, bool caps) {
    ShiningS9Sprite* layer =
        caps ? ShiningS9Sprite::create(frame, size, kCardCaps) : ShiningS9Sprite::create(frame, size);
    if (!layer) return nullptr;
    layer->setAnchorPoint(kTopLeft);
    layer->setPosition(0, size.height);
    parent->addChild(layer);
    return layer;
}
}  // namespace

// ---- One day

DailyRewardUnit* DailyRewardUnit::create(int dayIndex) {
    // A unit whose init fails is deleted here, so callers get either an autoreleased node to add
    // to a parent or null.
    auto* unit = new DailyRewardUnit();
    if (unit->init(dayIndex)) {
        unit->autorelease();
        return unit;
    }
    delete unit;
    return nullptr;
}

bool DailyRewardUnit::init(int dayIndex) {
    if (!e2d::Node::init()) return false;
    _dayIndex = dayIndex;
    const e2d::Size size(dayIndex == kDays - 1 ? kWideUnit : kUnitSide, kUnitSide);
    setContentSize(size);
    setAnchorPoint(kTopLeft);
    setCascadeOpacityEnabled(true);
    _back = cardLayer(this, "ui/gird/10.png", size, false);
    _usedOverlay = cardLayer(this, "ui/gird/11.png", size, true);
    _selectFrame = cardLayer(this, "ui/gird/12.png", size, true);
    if (_usedOverlay) _usedOverlay->setVisible(false);
    if (_selectFrame) _selectFrame->setVisible(false);
    _tick = page_parts::picture(this, page_parts::kAcceptedIcon, e2d::Vec2(size.width / 2 - 55, 135));
    if (_tick) _tick->setVisible(false);
    // Comes last because setDatas reads the content size and switches the layers created above.
    setDatas(dayIndex);
    return true;
}

// Can be called repeatedly; both marks are cleared first, so the result depends only on the
// current count. With 3 days signed, indexes 0 to 2 are ticked, 3 is framed and 4 to 6 stay plain.
void DailyRewardUnit::setDatas(int dayIndex) {
    _dayIndex = dayIndex;
    const e2d::Size size = getContentSize();
    const int64_t signedDays = UserPropertyData::getInstance()->getSignDayPassed();
    unusedUnit();
    unselectUnit();
    if (dayIndex < signedDays) usedUnit();
    if (dayIndex == signedDays) selectUnit();

    // The title and icons hang on this one node, so removing it clears the old ones before a
    // rebuild and they do not pile up.
    if (_dataNode) _dataNode->removeFromParent();
    _dataNode = e2d::Node::create();
    _dataNode->setCascadeOpacityEnabled(true);
    addChild(_dataNode, 1);
    // The tick stays above the prizes.
    if (_tick) _tick->setLocalZOrder(2);

    std::string title = TextController::getInstance()->getTextByTag(text_id::kPageDailyrewardDay);
    TextController::replaceKeyByValue(title, "%day%", std::to_string(dayIndex + 1));
    page_parts::text(_dataNode, label_style::kPageDailyRewardDay, title, e2d::Vec2(size.width / 2, 135));

    // Reset before the row lookup, so a day without a row reports 0 icons even after a rebuild.
    _iconCount = 0;
    DailyRewardInfo* row = DailyRewardPool::getInstance()->findUnit(dayIndex + 1);
    if (!row) return;
    const int m = int(row->prizes.size());
    // Three prizes on the wide day sit 160 apart around the middle; more prizes than a small day has
    // room for at that distance close up so that they stay inside it.
    const float step = m > 1 ? std::min(kPrizeStep, size.width / float(m)) : 0.0f;
    for (int i = 0; i < m; ++i) {
        const DailyRewardUnitData& prize = row->prizes[size_t(i)];
        e2d::Node* icon = getRewardIcon(prize.type, prize.id, prize.amount);
        if (!icon) continue;
        // Spreads the prizes evenly around the middle. Three on the wide day use a step of 160 and
        // sit at 84, 244 and 404; three on a small day use 162 / 3 = 54 and sit at 27, 81 and 135.
        // A single prize has step 0 and lands in the centre.
        const float x = size.width / 2 + step * (float(i) - float(m - 1) / 2.0f);
        icon->setPosition(x, size.height / 2);
        _dataNode->addChild(icon);
        ++_iconCount;
        // The plus sign goes halfway between this slot and the one before it, so the first prize
        // has none.
        if (i > 0) page_parts::picture(_dataNode, "ui/icon/add.png", e2d::Vec2(x - step / 2, 81));
    }
}

e2d::Node* DailyRewardUnit::getRewardIcon(int32_t type, int32_t id, int32_t number) {
    return reward_view::calendarIcon(type, id, number);
}

void DailyRewardUnit::usedUnit() {
    if (_usedOverlay) _usedOverlay->setVisible(true);
    if (_tick) _tick->setVisible(true);
}

void DailyRewardUnit::unusedUnit() {
    if (_usedOverlay) _usedOverlay->setVisible(false);
    if (_tick) _tick->setVisible(false);
}

void DailyRewardUnit::selectUnit() {
    if (_selectFrame) _selectFrame->setVisible(true);
}

void DailyRewardUnit::unselectUnit() {
    if (_selectFrame) _selectFrame->setVisible(false);
}

bool DailyRewardUnit::isUsed() const {
    return _usedOverlay && _usedOverlay->isVisible();
}

bool DailyRewardUnit::isSelected() const {
    return _selectFrame && _selectFrame->isVisible();
}

// ---- The page

DailyRewardPage* DailyRewardPage::create() {
    return e2d::createAutoreleased<DailyRewardPage>();
}

bool DailyRewardPage::canReceiveToday() {
    auto* user = UserPropertyData::getInstance();
    // The limit keeps the day index within 0 to 6: after seven sign-ins there is no further unit
    // or prize to receive.
    return user->needSignToday() && user->getSignDayPassed() < DailyRewardUnit::kDays;
}

bool DailyRewardPage::init() {
    if (!PageBase::init()) return false;
    _panel = page_parts::panel(getContentNode(), e2d::Size(553, 773));
    if (!_panel) return false;
    page_parts::label(_panel, label_style::kPageDailyRewardTitle, text_id::kPageDailyrewardTitle,
                      e2d::Vec2(276.5f, 713));
    page_parts::closeButton(_panel, e2d::Vec2(533, 753), [this] { pageOut(); });

    _receiveButton = page_parts::button(_panel, "ui/gird/0.png", e2d::Size(500, 90), label_style::kBtnText,
                                        text_id::kPageDailyrewardText, e2d::Vec2(276.5f, 70),
                                        [this] { showSuccessTip(); });
    if (_receiveButton && !canReceiveToday()) _receiveButton->lockButton();

    // The hint occupies the receive button's place and stays hidden until showSuccessTip swaps the
    // two.
    _hintNode = e2d::Node::create();
    _hintNode->setPosition(276.5f, 15);
    _hintNode->setVisible(false);
    _panel->addChild(_hintNode);
    page_parts::picture(_hintNode, page_parts::kAcceptedIcon, e2d::Vec2(0, 75));
    page_parts::label(_hintNode, label_style::kPageIllustrate, text_id::kPageDailyrewardTip,
                      e2d::Vec2(0, 25));

    ShiningS9Sprite* calendar =
        page_parts::box(_panel, "ui/gird/8.png", e2d::Size(500, 500), 6, e2d::Vec2(276.5f, 406.5f));
    if (!calendar) return false;
    // Places the days in rows of three, 163 apart. Day index 6 starts the third row at (6, 169)
    // and, being 488 wide, ends at 494, leaving the same margin of 6 on both sides of the 500 wide
    // box. The array only points to the units; the calendar holds them as children.
    for (int i = 0; i < DailyRewardUnit::kDays; ++i) {
        DailyRewardUnit* unit = DailyRewardUnit::create(i);
        if (!unit) continue;
        const int column = i % 3;
        const int row = i / 3;
        unit->setPosition(float(column) * 163 + 6, 495 - float(row) * 163);
        calendar->addChild(unit);
        _units[i] = unit;
    }
    return true;
}

// Pays out at most once per page: _received blocks a second press during the delay before closing.
// It is set only after the row is found, so a missing row leaves the page unchanged and the button
// usable.
void DailyRewardPage::showSuccessTip() {
    auto* user = UserPropertyData::getInstance();
    if (_received || !canReceiveToday()) return;
    // The count of days passed plus one is the catalogue day: after 2 sign-ins, row 3 is due.
    DailyRewardInfo* row = DailyRewardPool::getInstance()->findUnit(int32_t(user->getSignDayPassed() + 1));
    if (!row) return;
    _received = true;

    if (_receiveButton) {
        _receiveButton->setVisible(false);
        _receiveButton->lockButton();
    }
    _hintNode->setVisible(true);
    setTopBlockerEnabled(true);
    page_parts::playSound("chest_open");

    e2d::Node* panel = page_parts::overlay(128);
    if (panel) page_parts::turningLight(panel);
    const int n = int(row->prizes.size());
    for (int i = 0; i < n; ++i) {
        const DailyRewardUnitData& prize = row->prizes[size_t(i)];
        if (panel) {
            if (e2d::Node* card = getRewardUnit(prize.type, prize.id, prize.amount)) {
                // Centres cards 210 apart on the overlay's origin: one card sits at 0, three at
                // -210, 0 and 210.
                card->setPosition(210.0f * float(i) - 105.0f * float(n) + 105.0f, 0);
                panel->addChild(card);
                page_parts::popIn(card);
            }
        }
        // Outside the panel check, so the prize is granted even when no overlay or card could be
        // made to show it.
        prize.upDate();
    }
    SatelliteManageData::getInstance()->saveData();
    RocketManageData::getInstance()->saveData();
    user->refreshDiamondView();
    user->refreashGoldView();
    // Signing in precedes saveData so that the sign-in is stored together with the user's prizes,
    // and precedes the refresh below because the units read the sign-in count.
    user->finishSignToday();
    user->saveData();
    // The day just received shows its tick behind the result.
    for (DailyRewardUnit* unit : _units)
        if (unit) unit->setDatas(unit->getDayIndex());

    if (panel) {
        if (ShiningS9Sprite* banner =
                page_parts::box(panel, page_parts::kPanelFrame, e2d::Size(360, 95), 20, e2d::Vec2(0, -185))) {
            auto* tick = page_parts::picture(banner, page_parts::kAcceptedIcon, e2d::Vec2::ZERO);
            auto* words = page_parts::label(banner, label_style::kPageRescueTxt,
                                            text_id::kPageDailyrewardSuccess, e2d::Vec2::ZERO);
            page_parts::centreRow({tick, words}, 8.0f, e2d::Vec2(180, 47.5f));
        }
        panel->runAction(
            e2d::Sequence::create(e2d::DelayTime::create(kCloseAfterSeconds), e2d::RemoveSelf::create()));
    }
    // Uses the same delay as the overlay's removal, so the result and the page go together.
    GameUtils::delayCall(this, kCloseAfterSeconds, [this] { pageOut(); });
}

e2d::Node* DailyRewardPage::getRewardUnit(int32_t type, int32_t id, int32_t number) {
    return reward_view::card(type, id, number);
}
