/*
 * Shows the gold and refugees that are waiting, plain and doubled, and collects them once through
 * one of three buttons. init() builds the panel and subscribes the two refresh methods to changes
 * of gold and people; onExit() drops those subscriptions. The plain button runs receive(), while
 * the video and the diamond both end in doubleReward(). Whichever collects first sets _collected,
 * which turns the others away, then takes the launch reward and starts pageOut().
 */
#include "Pages/OfflineIncomePage.h"

#include "Effects/ShiningS9Sprite.h"
#include "Pages/BoostParts.h"
#include "Pages/PageParts.h"
#include "Pages/SignInChoice.h"
#include "Pages/WaitingNode.h"
#include "State/PlanetManageData.h"
#include "State/UserPropertyData.h"
#include "Text/TextIds.h"
#include "UI/ItemButtonLightScale.h"
#include "UI/NumberFormat.h"
#include "UI/SmartLabel.h"

using page_parts::kLeftMiddle;

namespace {
const e2d::Size kPanel(530, 620);

std::string fullNumber(int64_t value) {
    NumberFormat format;
    format.inputValue(value);
    return format.getFullText();
}

// One of the two doubled rows: the icon, the doubled figure and the "twice" tip.
SmartLabel* doubledRow(e2d::Node* panel, float y, const char* iconFrame) {
    // Returns the figure's label so that the caller can keep it, or null when the box can't be
    // made. The refresh methods check their labels for null, so a missing row doesn't stop the
    // others from updating.
    ShiningS9Sprite* row = page_parts::box(panel, "ui/gird/8.png", e2d::Size(495, 110), 6, e2d::Vec2(265, y),
                                           page_parts::kTopCentre);
    if (!row) return nullptr;
    page_parts::picture(row, iconFrame, e2d::Vec2(20, 55), kLeftMiddle);
    SmartLabel* figure =
        page_parts::text(row, label_style::kPageOfflineGoldNumber, "0", e2d::Vec2(247.5f, 55));
    if (SmartLabel* tip =
            page_parts::label(row, label_style::kPageSatelliteEffect, text_id::kPageOfflineIncomeTip,
                              e2d::Vec2(480, 55), page_parts::kRightMiddle))
        tip->setAlignment(e2d::TextHAlignment::CENTER);
    return figure;
}
}  // namespace

OfflineIncomePage* OfflineIncomePage::create() {
    return e2d::createAutoreleased<OfflineIncomePage>();
}

bool OfflineIncomePage::init() {
    if (!PageBase::init()) return false;
    ShiningS9Sprite* panel =
        boost_parts::frame(this, kPanel, label_style::kPageTitle, text_id::kPageOfflineIncomeTitle,
                           text_id::kPageOfflineIncomeIllustrate);
    if (!panel) return false;

    // The rows are 110 high and placed 120 apart (480 and 360), which leaves a gap of 10 between
    // them.
    _doubleGoldLabel = doubledRow(panel, 480, "ui/icon/coin_0.png");
    _doublePeopleLabel = doubledRow(panel, 360, "button/icon/rescue_0.png");

    _diamondButton = page_parts::button(
        panel, "ui/gird/2.png", boost_parts::kSideButton, label_style::kPageChestTitle,
        text_id::kPageOfflineIncomeDiamondDouble, e2d::Vec2(140, 180), [this] { receiveDoubleByDiamond(); });
    page_parts::placeButtonLabel(_diamondButton, e2d::Vec2(95, 45));
    page_parts::diamondMark(_diamondButton, e2d::Vec2(225, 45), boost_parts::kPrice);
    boost_parts::lockWithoutDiamonds(_diamondButton);

    _videoButton = page_parts::button(
        panel, "ui/gird/2.png", boost_parts::kSideButton, label_style::kOfflineIncomeBtnText,
        text_id::kPageOfflineIncomeFreeDouble, e2d::Vec2(390, 180), [this] { receiveDouble(); });
    page_parts::placeButtonLabel(_videoButton, e2d::Vec2(87, 45));
    page_parts::adsMark(_videoButton, e2d::Vec2(228, 45));

    _receiveButton =
        page_parts::button(panel, "ui/gird/0.png", e2d::Size(495, 90), label_style::kBtnOfflineincomeText,
                           text_id::kPageOfflineIncomeReceive, e2d::Vec2(265, 70), [this] { receive(); });
    page_parts::placeButtonLabel(_receiveButton, e2d::Vec2(20, 45), kLeftMiddle);
    page_parts::buttonPicture(_receiveButton, "button/icon/coin_1.png", e2d::Vec2(155, 45), kLeftMiddle);
    _goldLabel = page_parts::buttonText(_receiveButton, label_style::kBtnOfflineincomeNum, "0",
                                        e2d::Vec2(210, 45), kLeftMiddle);
    page_parts::buttonPicture(_receiveButton, "button/icon/rescue_2.png", e2d::Vec2(350, 45), kLeftMiddle);
    _peopleLabel = page_parts::buttonText(_receiveButton, label_style::kBtnOfflineincomeNum, "0",
                                          e2d::Vec2(410, 45), kLeftMiddle);

    // Both callbacks are keyed by this page, the same key onExit() uses to remove them. The value
    // they receive is ignored, because the refresh methods read the current totals themselves.
    PlanetManageData::getInstance()->insertPeopleCallback(this, [this](int64_t) { refreshPeople(); });
    UserPropertyData::getInstance()->getGoldRefresh()->insertCallback(this,
                                                                      [this](int64_t) { refreshGold(); });
    // Replaces the "0" the labels were created with, without waiting for a first change.
    refreshGold();
    refreshPeople();
    return true;
}

// The callbacks hold a raw pointer to the page, so they have to be removed before it can be
// destroyed.
void OfflineIncomePage::onExit() {
    PlanetManageData::getInstance()->removePeopleCallback(this);
    UserPropertyData::getInstance()->getGoldRefresh()->removeCallback(this);
    PageBase::onExit();
}

void OfflineIncomePage::refreshGold() {
    const int64_t gold = PlanetManageData::getInstance()->getGoldProduction();
    if (_goldLabel) _goldLabel->setString(fullNumber(gold));
    if (_doubleGoldLabel) _doubleGoldLabel->setString(fullNumber(gold * 2));
}

void OfflineIncomePage::refreshPeople() {
    auto* planets = PlanetManageData::getInstance();
    if (_peopleLabel) _peopleLabel->setString(fullNumber(planets->getRefugeeNumber()));
    // The doubled refugees come from their own getter, unlike the gold, which is multiplied here.
    if (_doublePeopleLabel) _doublePeopleLabel->setString(fullNumber(planets->getRefugeeNumberDouble()));
}

void OfflineIncomePage::receive() {
    if (_collected) return;
    _collected = true;
    _collectedGold = PlanetManageData::getInstance()->getLaunchReward(1);
    pageOut();
}

// _collected isn't set yet, so the plain button can still collect until the video's reward is
// called back. whileShown() drops that reward if the page is already closing or gone.
void OfflineIncomePage::receiveDouble() {
    if (_collected) return;
    WaitingNode::showAds(WaitingNode::kSceneReceiveDouble, whileShown([this] { doubleReward(); }));
}

void OfflineIncomePage::receiveDoubleByDiamond() {
    // The order matters: _collected is tested first, so no payment is attempted once the reward is
    // taken.
    if (_collected || !boost_parts::payDiamonds(WaitingNode::kSceneReceiveDouble)) return;
    doubleReward();
}

// Shared end of both doubled ways. It tests _collected again because the video calls back later,
// when another button may have collected already.
void OfflineIncomePage::doubleReward() {
    if (_collected) return;
    _collected = true;
    _collectedGold = PlanetManageData::getInstance()->getLaunchReward(2);
    pageOut();
}

// Runs at the end of the exit animation, just before the page is removed, whichever way it was
// closed.
void OfflineIncomePage::onPageOut() {
    sign_in::openTodaysPage();
}
