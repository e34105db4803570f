/*
 * Sells a temporary output boost and shows how much of it is left. The page has two nodes in the
 * same place, the offer with its two buttons and the timer, and showTimer switches from the first
 * to the second. It runs at once if a boost is already active when the page opens, otherwise after
 * a video or a diamond payment has gone through applyBoost. PlanetManageData owns the remaining
 * time; the page merely polls it as text.
 */
#include "Pages/DoubleOutputPage.h"

#include "Effects/ShiningS9Sprite.h"
#include "Effects/ShiningSprite.h"
#include "Pages/BoostParts.h"
#include "Pages/PageParts.h"
#include "Pages/WaitingNode.h"
#include "State/PlanetManageData.h"
#include "Text/TextIds.h"
#include "UI/ItemButtonLightScale.h"
#include "UI/SmartLabel.h"

namespace {
const char* const kTimerStep = "DoubleOutputPage::updataDoubleTime";
constexpr float kOutOfView = -1000.0f;
// Where the "x2" icon ends and the price and video marks begin on the side buttons.
constexpr float kIconRight = 64.0f;
constexpr float kDiamondMarkLeft = 181.0f;
constexpr float kVideoMarkLeft = 176.0f;

void doubleIcon(ItemButtonLightScale* button) {
    if (ShiningSprite* icon = page_parts::buttonPicture(button, "button/icon/2x.png", e2d::Vec2(10, 45),
                                                        page_parts::kLeftMiddle))
        icon->setScale(0.9f);
}
}  // namespace

DoubleOutputPage* DoubleOutputPage::create() {
    return e2d::createAutoreleased<DoubleOutputPage>();
}

bool DoubleOutputPage::init() {
    if (!PageBase::init()) return false;
    ShiningS9Sprite* panel =
        boost_parts::frame(this, e2d::Size(530, 435), label_style::kPageTitle,
                           text_id::kPageDoubleoutputTitle, text_id::kPageDoubleoutputIllustrate);
    if (!panel) return false;
    boost_parts::banner(panel, "banner/gold.png");

    _buttonsNode = e2d::Node::create();
    panel->addChild(_buttonsNode);
    _diamondButton =
        boost_parts::diamondButton(_buttonsNode, "ui/gird/2.png", label_style::kPageSatelliteEffect,
                                   text_id::kPageDoubleoutputDiamonddoubletime, boost_parts::kDiamondButtonAt,
                                   [this] { addDoubleTimeByDiamond(); });
    page_parts::placeButtonLabel(_diamondButton, e2d::Vec2(132, 45));
    doubleIcon(_diamondButton);
    // Fits the label into the room between the icon and the diamond mark, 181 - 64 = 117 wide; the
    // video button below leaves 112.
    if (_diamondButton) page_parts::fitBetween(_diamondButton->getLabel(), kIconRight, kDiamondMarkLeft);
    _videoButton = boost_parts::videoButton(_buttonsNode, "ui/gird/2.png", label_style::kPageSatelliteEffect,
                                            text_id::kPageDoubleoutputFreedoubletime,
                                            boost_parts::kVideoButtonAt, [this] { addDoubleTime(); });
    page_parts::placeButtonLabel(_videoButton, e2d::Vec2(122, 45));
    doubleIcon(_videoButton);
    if (_videoButton) page_parts::fitBetween(_videoButton->getLabel(), kIconRight, kVideoMarkLeft);

    _timerNode = e2d::Node::create();
    panel->addChild(_timerNode);
    _timeLabel = page_parts::text(_timerNode, label_style::kPageOfflineGoldNumber, "", e2d::Vec2(265, 70));
    page_parts::picture(_timerNode, "button/icon/2x.png", e2d::Vec2(60, 70), page_parts::kLeftMiddle);

    // An empty rest text means that no boost is running. The check stands at the end because
    // showTimer needs both nodes and the label to exist.
    if (!PlanetManageData::getInstance()->getRestMultipleTime().empty())
        showTimer();
    else
        _timerNode->setVisible(false);
    return true;
}

// The boost is applied from the callback handed to the video prompt, whereas the diamond path
// below applies it directly once the payment returns true.
void DoubleOutputPage::addDoubleTime() {
    WaitingNode::showAds(WaitingNode::kSceneDoubleTime, whileShown([this] { applyBoost(); }));
}

void DoubleOutputPage::addDoubleTimeByDiamond() {
    if (boost_parts::payDiamonds(WaitingNode::kSceneDoubleTime)) applyBoost();
}

// The time is renewed before the timer is shown, because showTimer reads it immediately for the
// first text.
void DoubleOutputPage::applyBoost() {
    PlanetManageData::getInstance()->refreshMultipleTime();
    showTimer();
}

// Swaps the offer for the timer; nothing in this class swaps them back. Besides being hidden, the
// buttons are moved 1000 down, away from the area the timer now takes.
void DoubleOutputPage::showTimer() {
    _buttonsNode->setVisible(false);
    _buttonsNode->setPositionY(kOutOfView);
    _timerNode->setVisible(true);
    // Fills the label right away, which would otherwise stay blank until the first step 0.1 s
    // later.
    updataDoubleTime(0.0f);
    schedule([this](float dt) { updataDoubleTime(dt); }, 0.1f, kTimerStep);
}

// Once the rest text is empty the label keeps the last time it showed.
void DoubleOutputPage::updataDoubleTime(float) {
    const std::string rest = PlanetManageData::getInstance()->getRestMultipleTime();
    if (!rest.empty() && _timeLabel) _timeLabel->setString(rest);
}
