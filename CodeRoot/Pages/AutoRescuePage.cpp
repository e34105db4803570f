/*
 * Switches one panel between an offer button, while no rescue time is left, and a countdown with a
 * smaller top-up button, while some is. Both states are built inside _area, which is emptied at a
 * switch, so the frame and banner stay put. The buttons lead through addAutoRescueTime to the
 * video prompt and then applyBoost, which refreshes the stored time and builds the countdown. From
 * there updateTime polls PlanetManageData and falls back to the offer once the remaining time is
 * an empty string.
 */
#include "Pages/AutoRescuePage.h"

#include "Effects/ShiningS9Sprite.h"
#include "Pages/BoostParts.h"
#include "Pages/PageParts.h"
#include "Pages/WaitingNode.h"
#include "Platform/SystemManager.h"
#include "State/PlanetManageData.h"
#include "Text/TextIds.h"
#include "UI/ItemButtonLightScale.h"
#include "UI/SmartLabel.h"

using page_parts::kLeftMiddle;

namespace {
// Names the repeating step so that setBtnNotime can stop the one setBtntime starts; both must use
// the same key.
const char* const kTimerStep = "AutoRescuePage::updateTime";
}  // namespace

AutoRescuePage* AutoRescuePage::create() {
    return e2d::createAutoreleased<AutoRescuePage>();
}

bool AutoRescuePage::isChineseTraditional() {
    return SystemManager::getInstance()->getLanguage() == "cht";
}

bool AutoRescuePage::init() {
    if (!PageBase::init()) return false;
    ShiningS9Sprite* panel = boost_parts::frame(this, e2d::Size(530, 435), label_style::kPageTitle,
                                                text_id::kPageRescueTitle, text_id::kPageRescueIllustrate);
    if (!panel) return false;
    boost_parts::banner(panel, "banner/auto_rescue.png");
    _area = e2d::Node::create();
    panel->addChild(_area);
    // An empty string means no boost is running, the same test updateTime uses to leave the
    // countdown.
    if (!PlanetManageData::getInstance()->getRestAutoRescueTime().empty())
        setBtntime();
    else
        setBtnNotime();
    return true;
}

void AutoRescuePage::setBtnNotime() {
    unschedule(kTimerStep);
    _showingTimer = false;
    _area->removeAllChildren();
    // The widgets went with the children above, so their pointers are cleared and later null
    // checks skip them.
    _timeLabel = _peopleLabel = nullptr;
    _moreButton = nullptr;
    _offerButton = page_parts::button(_area, "ui/gird/2.png", e2d::Size(495, 90),
                                      label_style::kPageGoldBigTxt, text_id::kPageAutorescueAutotime,
                                      e2d::Vec2(265, 70), [this] { addAutoRescueTime(); });
    page_parts::buttonPicture(_offerButton, "button/icon/rescue_0.png", e2d::Vec2(20, 45), kLeftMiddle);
    page_parts::adsMark(_offerButton, e2d::Vec2(475, 45));
    if (_offerButton && _offerButton->getLabel() && isChineseTraditional())
        _offerButton->getLabel()->setScale(0.8f);
}

namespace {
// The left edge of the top-up button: it is 160 wide and its right-middle anchor sits at x 510, so
// 510 - 160 = 350.
constexpr float kMoreButtonLeft = 510.0f - 160.0f;
}  // namespace

void AutoRescuePage::setBtntime() {
    _showingTimer = true;
    _area->removeAllChildren();
    _offerButton = nullptr;
    page_parts::text(_area, label_style::kPageRescueTimeMax, "MAX", e2d::Vec2(30, 90), kLeftMiddle);
    _timeLabel = page_parts::text(_area, label_style::kPageRescueTime, "", e2d::Vec2(30, 60), kLeftMiddle);
    page_parts::picture(_area, "ui/icon/rescue_1.png", e2d::Vec2(205, 85));
    _peopleLabel = page_parts::text(_area, label_style::kPageOfflineincomePeopleNumber, "",
                                    e2d::Vec2(250, 75), kLeftMiddle);
    // The caption stays clear of the small video button at its right (x 350 on).
    page_parts::fitBetween(page_parts::label(_area, label_style::kPageRescueRoleText,
                                             text_id::kPageAutorescueSavenumber, e2d::Vec2(265, 35)),
                           20.0f, kMoreButtonLeft);

    _moreButton = page_parts::button(_area, "ui/gird/2.png", e2d::Size(160, 90),
                                     label_style::kPageRescueTime2, text_id::kPageAutorescueAutotime2,
                                     e2d::Vec2(510, 70), [this] { addAutoRescueTime(); });
    if (_moreButton) _moreButton->setAnchorPoint(page_parts::kRightMiddle);
    page_parts::placeButtonLabel(_moreButton, isChineseTraditional() ? e2d::Vec2(27, 75) : e2d::Vec2(12, 80),
                                 page_parts::kTopLeft);
    page_parts::buttonText(_moreButton, label_style::kPageRescueTime3, "4H", e2d::Vec2(25, 30), kLeftMiddle);
    page_parts::adsMark(_moreButton, e2d::Vec2(150, 45));

    // Fills the two empty labels at once instead of leaving them blank until the first step 0.1 s
    // later.
    updateTime(0.0f);
    schedule([this](float dt) { updateTime(dt); }, 0.1f, kTimerStep);
}

void AutoRescuePage::updateTime(float) {
    // A step that still arrives once the offer is showing leaves it alone.
    if (!_showingTimer) return;
    auto* planets = PlanetManageData::getInstance();
    const std::string rest = planets->getRestAutoRescueTime();
    if (rest.empty()) {
        setBtnNotime();
        return;
    }
    if (_timeLabel) _timeLabel->setString(rest);
    if (_peopleLabel) _peopleLabel->setString(std::to_string(planets->getRestAutoRescuePeople()));
}

void AutoRescuePage::addAutoRescueTime() {
    WaitingNode::showAds(WaitingNode::kSceneAutoRescueTime, whileShown([this] { applyBoost(); }));
}

void AutoRescuePage::applyBoost() {
    PlanetManageData::getInstance()->refreshAutoRescueTime();
    // Built anew even if the countdown is already showing, as after the top-up button. The time is
    // refreshed first, or updateTime could find none and return to the offer.
    setBtntime();
}
