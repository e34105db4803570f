/*
 * Builds and drives the panel shown over a planet: a draggable ruler with a mark per planet,
 * displays for people, gold and diamonds, and buttons that open pages or launch the rocket. init
 * creates it hidden, registers callbacks and touch listeners and schedules the slide-in; onExit
 * takes the registrations back. A drag moves _strip, whose vertical position decides both the lit
 * mark and the planet chosen on release; PlanetViewLayer is then asked to change planet, or the
 * strip snaps to a mark. _rulerMoving and _touch keep a drag and an automatic travel from running
 * together. Scheduled steps poll the boosts, the lit mark and the guide.
 */
#include "Planet/RocketScrollerView.h"

#include <algorithm>
#include <cmath>

#include "Data/PlanetInfo.h"
#include "Effects/EffectShake.h"
#include "Effects/RenderViewNode.h"
#include "Effects/RenderViewSprite.h"
#include "Effects/ShiningSprite.h"
#include "Pages/AutoRescuePage.h"
#include "Pages/CoinPage.h"
#include "Pages/DailyRewardPage.h"
#include "Pages/DoubleOutputPage.h"
#include "Pages/OfflineIncomePage.h"
#include "Pages/OptionPage.h"
#include "Pages/SatelliteManagePage.h"
#include "Pages/ShopPage.h"
#include "Pages/SignInChoice.h"
#include "Planet/PlanetUi.h"
#include "Planet/PlanetViewLayer.h"
#include "Platform/SdkLeaderBoard.h"
#include "Platform/SdkStatistics.h"
#include "State/PlanetManageData.h"
#include "State/SatelliteData.h"
#include "State/UserPropertyData.h"
#include "UI/ItemButtonLight.h"
#include "UI/ItemButtonLightScale.h"
#include "UI/NumberFormat.h"
#include "UI/SmartLabel.h"
#include "engine/action/Actions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"

using namespace PlanetUi;

// Set in the constructor, so it already points to the panel while init is still running.
RocketScrollerView* RocketScrollerView::instance = nullptr;

namespace {
// Keys of the scheduled steps. A step is stopped by the same key it was scheduled under, so each
// needs its own text.
const char* const kShowUpDelay = "RocketScrollerView::showUpDelay";
const char* const kCheckStep = "RocketScrollerView::checkScroller";
const char* const kBoostStep = "RocketScrollerView::boostStep";
const char* const kGuideStep = "RocketScrollerView::upDataGuide";
constexpr int kStripMoveTag = 7001;
// Offsets that put the three edge groups outside their resting place before the first slide.
// slideEdges gets the same values, so the start position in init and the sliding agree.
constexpr float kBottomHidden = -192.0f;
constexpr float kRightHidden = 172.0f;
constexpr float kTopHidden = 192.0f;
// Opacities of the planet marks: kMarkRest holds from building until the first checkScroller,
// which then gives each mark kMarkLit or kMarkDim.
constexpr uint8_t kMarkRest = 222;
constexpr uint8_t kMarkLit = 255;
constexpr uint8_t kMarkDim = 191;
constexpr int64_t kMaxRescueShown = 999;
// Asked before every listener bound to a node, so that nothing takes a touch while the panel moves.
constexpr int kBlockerPriority = -1;

e2d::Size visibleSize() {
    return e2d::Director::getInstance()->getVisibleSize();
}

int planetCount() {
    return int(PlanetPool::getInstance()->size());
}

// Falls back to 0, the mark labelled HOME, when there is no current planet, it has no info or its
// index is negative.
int currentIndex() {
    PlanetData* planet = PlanetManageData::getInstance()->getCurrentPlanet();
    return planet && planet->getInfo() ? std::max(0, planet->getInfo()->index) : 0;
}

// The number and unit of a display: the unit right-aligned at `right`, the number 4 to its left.
void showValue(SmartLabel* unit, SmartLabel* number, int64_t value, float right) {
    if (!unit || !number) return;
    NumberFormat format;
    format.inputValue(value);
    unit->setString(format.getUnitText());
    number->setString(format.getNumberText());
    // The number ends where the unit begins, so it has to be placed after the unit's text is set
    // and its width known. With right = 130 and a unit 20 wide, the number's right edge is at 130
    // - 4 - 20 = 106.
    number->setPositionX(right - 4.0f - unit->getContentSize().width);
}

void showPage(PageBase* page) {
    PageBase::show(page);
}
}  // namespace

RocketScrollerView* RocketScrollerView::create() {
    return e2d::createAutoreleased<RocketScrollerView>();
}

RocketScrollerView::RocketScrollerView() {
    instance = this;
}

RocketScrollerView::~RocketScrollerView() {
    // Covers a panel destroyed in the middle of a drag; after forgetTouch the pointer is null and
    // nothing is released twice.
    if (_touch) _touch->release();
    if (_blocker) _blocker->release();
    if (_scrollListener) _scrollListener->release();
    // A newer panel may have been constructed before this one goes; its pointer must then stay.
    if (instance == this) instance = nullptr;
}

// Order matters here: the displays are built before the callbacks that write to them, and the
// ruler before scrollerSetIndex places it. The panel ends up invisible, with the slide-in
// scheduled and the welcome page decided.
bool RocketScrollerView::init() {
    if (!e2d::Node::init()) return false;
    const e2d::Size size = visibleSize();
    auto group = [this](const e2d::Vec2& at) {
        e2d::Node* node = e2d::Node::create();
        node->setPosition(at);
        node->setCascadeOpacityEnabled(true);
        node->setOpacity(0);
        addChild(node, -1);
        return node;
    };
    _bottom = group({0.0f, kBottomHidden});
    // The origin of this group is the right screen edge once shown, which is why its children have
    // negative x. The top group likewise has its origin at the top edge and negative y.
    _right = group({size.width + kRightHidden, 0.0f});
    _top = group({0.0f, size.height + kTopHidden});
    buildRuler();
    schedule([this](float dt) { checkScroller(dt); }, kCheckStep);

    buildTop();
    buildBottom();
    buildRight();

    auto* user = UserPropertyData::getInstance();
    auto* planets = PlanetManageData::getInstance();
    _goldView = [this](int64_t gold) { showValue(_goldUnit, _goldNumber, gold, 130.0f); };
    // The callbacks are keyed by this and capture it, so onExit must remove them under the same
    // key before the panel is gone.
    user->getGoldRefresh()->insertCallback(this, _goldView);
    user->getDiamondRefresh()->insertCallback(
        this, [this](int64_t diamonds) { showValue(_diamondUnit, _diamondNumber, diamonds, 130.0f); });
    planets->insertPeopleCallback(
        this, [this](int64_t people) { showValue(_peopleUnit, _peopleNumber, people, 160.0f); });
    // Asked for once the callbacks are registered, since the labels were built with empty text.
    user->refreashGoldView();
    user->refreshDiamondView();
    planets->refreashPeopleView();

    _planetRefresh = [this] { refreshPlanet(); };
    _planetRefresh();
    // Called directly once so that the boost displays are filled at once rather than after the
    // first 0.1 s interval.
    boostStep(0.0f);
    schedule([this](float dt) { boostStep(dt); }, 0.1f, kBoostStep);

    scrollerSetIndex(currentIndex());
    setVisible(false);
    scheduleOnce([this](float dt) { showUpDelay(dt); }, 0.0f, kShowUpDelay);
    _blocker = e2d::EventListenerTouchOneByOne::create();
    // This reference is given back in the destructor. onExit only takes the listener out of the
    // dispatcher, so the pointer stays valid until then.
    _blocker->retain();
    _blocker->setSwallowTouches(true);
    _blocker->onTouchBegan = [](e2d::Touch*, e2d::Event*) { return true; };
    getEventDispatcher()->addEventListenerWithFixedPriority(_blocker, kBlockerPriority);
    // The blocker accepts and swallows every touch it is offered, so it has to be off except while
    // the panel moves. checkScroller also reads this state to tell whether the panel stands still.
    _blocker->setEnabled(false);
    _scrollListener = e2d::EventListenerTouchOneByOne::create();
    _scrollListener->retain();
    _scrollListener->setSwallowTouches(true);
    _scrollListener->onTouchBegan = [this](e2d::Touch* t, e2d::Event*) { return onScrollBegan(t); };
    _scrollListener->onTouchMoved = [this](e2d::Touch* t, e2d::Event*) { onScrollMoved(t); };
    _scrollListener->onTouchEnded = [this](e2d::Touch* t, e2d::Event*) { onScrollEnded(t); };
    // A cancelled touch ends like a lifted one. Otherwise _touch would stay set and onScrollBegan
    // would refuse every later drag.
    _scrollListener->onTouchCancelled = [this](e2d::Touch* t, e2d::Event*) { onScrollEnded(t); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_scrollListener, _holder);

    // The guide step is needed only while the player is being taught to change planet; upDataGuide
    // unschedules itself when that is done.
    if (user->getGuide() == kGuideChangePlanet)
        schedule([this](float dt) { upDataGuide(dt); }, 0.1f, kGuideStep);

    openWelcomePage();
    return true;
}

// Undoes the registrations made in init. They are not made again on entering a scene, so a panel
// that has left is to be replaced by a new one, not added back.
void RocketScrollerView::onExit() {
    auto* user = UserPropertyData::getInstance();
    user->getGoldRefresh()->removeCallback(this);
    user->getDiamondRefresh()->removeCallback(this);
    PlanetManageData::getInstance()->removePeopleCallback(this);
    // The blocker was added with a fixed priority and not bound to a node, so it is removed here
    // by hand.
    if (_blocker) getEventDispatcher()->removeEventListener(_blocker);
    if (_scrollListener) getEventDispatcher()->removeEventListener(_scrollListener);
    forgetTouch();
    e2d::Node::onExit();
}

// ---- Building

void RocketScrollerView::buildRuler() {
    // The marks are children of _ruler, which renders them to a texture; _rulerSprite shows that
    // texture, so the shake effect and the opacity act on the ruler as one picture.
    const e2d::Size size = visibleSize();
    _ruler = RenderViewNode::create(int(kRulerWidth), int(size.height), e2d::PixelFormat::RGBA8888);
    if (!_ruler) return;
    addChild(_ruler, -2);
    _rulerSprite = RenderViewSprite::create(_ruler);
    if (_rulerSprite) {
        _rulerSprite->setAnchorPoint({0.0f, 0.0f});
        _rulerSprite->setPosition(e2d::Director::getInstance()->getVisibleOrigin());
        _rulerSprite->setOpacity(0);
        _rulerSprite->setEffect(EffectBoomShake::create());
        addChild(_rulerSprite, 0);
    }
    // _holder sits at half the screen height and _strip moves inside it. Mark i is at i *
    // kMarkStep on the strip, so a strip at -i * kMarkStep brings mark i to the centre.
    _holder = e2d::Node::create();
    _holder->setPosition(0.0f, size.height / 2.0f);
    _ruler->addChild(_holder);
    _strip = e2d::Node::create();
    _holder->addChild(_strip);

    auto mark = [this](int position, bool planet) {
        // Every fifth mark is a bar, the others are points. This also works below zero, as -5 % 5
        // is 0 in C++.
        const bool fifth = position % 5 == 0;
        const char* frame = planet ? (fifth ? "ui/planet/bar_1.png" : "ui/planet/point_1.png")
                                   : (fifth ? "ui/planet/bar_0.png" : "ui/planet/point_0.png");
        ShiningSprite* sprite = picture(frame, {0.0f, kMarkStep * float(position)}, _strip);
        if (sprite) sprite->setAnchorPoint(kLeft);
        return sprite;
    };
    const int planets = planetCount();
    for (int i = 0; i < planets; ++i) {
        ShiningSprite* sprite = mark(i, true);
        if (!sprite) continue;
        sprite->setOpacity(kMarkRest);
        if (i % 5 == 0)
            stringLabel("rocket_land_number", i == 0 ? "HOME" : std::to_string(i), kLeft, {44.0f, 9.0f},
                        sprite);
        // Only planet marks are collected, in planet order, because checkScroller compares the
        // position in _marks with the ruler index.
        _marks.push_back(sprite);
    }
    // Marks without a planet continue the scale past both ends. With 10 planets, k = 1 gives
    // positions -1 and 10. They are not in _marks, so their opacity is left alone.
    for (int k = 1; k <= kDimMarks; ++k) {
        mark(-k, false);
        mark(planets - 1 + k, false);
    }
}

// Makes a square button with its icon in the middle and adds the icon as a shining child. Pass a
// null icon when the caller builds changing pictures itself, as for launch and rescue. Returns
// null if the button cannot be made.
ItemButtonLightScale* RocketScrollerView::smallButton(e2d::Node* group, const char* frame, float side,
                                                      const e2d::Vec2& at, const char* icon,
                                                      std::function<void()> released) {
    ItemButtonLightScale* button = ItemButtonLightScale::create(frame, e2d::Size(side, side), "btn_text", "");
    if (!button) return nullptr;
    button->setPosition(at);
    button->setReleasedCallback(std::move(released));
    group->addChild(button);
    if (icon) {
        // The PlanetUi:: prefix is required: the variable declared here is also called picture and
        // hides the function.
        if (ShiningSprite* picture = PlanetUi::picture(icon, {side / 2.0f, side / 2.0f}, button))
            button->addShiningChild(picture);
    }
    return button;
}

void RocketScrollerView::buildTop() {
    const e2d::Size size = visibleSize();
    if (ShiningSprite* people = picture("ui/planet/people_back.png", {102.0f, -48.0f}, _top)) {
        _peopleUnit = stringLabel("rocket_launch_format", "", kRight, {160.0f, 21.5f}, people);
        _peopleNumber = stringLabel("rocket_launch_number", "", kRight, {156.0f, 21.5f}, people);
    }
    // Makes a pressable currency display. The label pointers are passed by reference so that the
    // members are filled here, for the refresh callbacks to use later.
    auto display = [this](const char* frame, float x, SmartLabel*& unit, SmartLabel*& number,
                          std::function<void()> released) {
        ItemButtonLight* button = ItemButtonLight::create(frame);
        if (!button) return button;
        button->setPosition(x, -48.0f);
        button->setReleasedCallback(std::move(released));
        _top->addChild(button);
        unit = stringLabel("rocket_launch_format", "", kRight, {130.0f, 21.5f}, button);
        // 126 is where showValue puts the number for an empty unit: 130 - 4 - 0.
        number = stringLabel("rocket_launch_number", "", kRight, {126.0f, 21.5f}, button);
        if (unit) button->addShiningChild(unit);
        if (number) button->addShiningChild(number);
        return button;
    };
    _goldButton =
        display("ui/gameplay/gold_back.png", 302.0f, _goldUnit, _goldNumber, [this] { functionCoinShop(); });
    _diamondButton = display("ui/gameplay/diamond_back.png", 502.0f, _diamondUnit, _diamondNumber,
                             [this] { functionShop(); });
    const float x = size.width - 60.0f;
    _optionButton = smallButton(_top, "ui/gird/0.png", 50.0f, {x, -48.0f}, "button/icon/option.png",
                                [this] { functionOption(); });
    _boardButton = smallButton(_top, "ui/gird/0.png", 50.0f, {x, -120.0f}, "button/icon/leader_people.png",
                               [this] { functionPeopleBoard(); });
    _signInButton = smallButton(_top, "ui/gird/0.png", 50.0f, {x, -192.0f}, "button/icon/dailyReward.png",
                                [this] { functionSignIn(); });
}

void RocketScrollerView::buildBottom() {
    const e2d::Size size = visibleSize();
    _launchButton = smallButton(_bottom, "ui/gird/5.png", 136.0f, {size.width / 2.0f, 90.0f}, nullptr,
                                [this] { functionLaunch(); });
    if (_launchButton) {
        // Kept in a member because refreshPlanet swaps its frame.
        _launchIcon = picture("button/icon/rocket.png", {68.0f, 68.0f}, _launchButton);
        if (_launchIcon) _launchButton->addShiningChild(_launchIcon);
    }
    _satelliteButton = smallButton(_bottom, "ui/gird/5.png", 90.0f, {67.0f, 67.0f},
                                   "button/icon/satellite.png", [this] { functionSatellite(); });
    if (_satelliteButton) {
        _satelliteDot = picture("ui/red_point.png", {82.0f, 82.0f}, _satelliteButton, 1);
        // The press itself clears the news flag and hides the dot; opening the page is left to the
        // release. haveNew is static, so a later refreshPlanet does not bring the dot back unless
        // it is set again.
        _satelliteButton->setPressedCallback([this] {
            SatelliteData::haveNew = false;
            if (_satelliteDot) _satelliteDot->setVisible(false);
        });
    }
}

void RocketScrollerView::buildRight() {
    _doubleButton = smallButton(_right, "ui/gird/2.png", 90.0f, {-67.0f, 67.0f}, "button/icon/2x.png",
                                [this] { functionDoubleGold(); });
    _doubleTime = stringLabel("rocket_gold_2x_time", "", kBottom, {-67.0f, 112.0f}, _right);
    _rescueButton =
        smallButton(_right, "ui/gird/2.png", 90.0f, {-67.0f, 208.0f}, nullptr, [this] { functionRescue(); });
    if (_rescueButton) {
        // Both pictures share one place; boostStep shows one of them at a time, and the count only
        // with the busy one.
        _rescueIdle = picture("button/icon/rescue_0.png", {45.0f, 45.0f}, _rescueButton);
        _rescueBusy = picture("button/icon/rescue_1.png", {45.0f, 45.0f}, _rescueButton);
        _rescueCount = stringLabel("rocket_land_format", "", kLeft, {42.0f, 24.0f}, _rescueButton, 1);
        // The element type is spelled out because the list mixes sprite and label pointers, from
        // which no common type would be deduced.
        for (ShiningObject* part :
             std::initializer_list<ShiningObject*>{_rescueIdle, _rescueBusy, _rescueCount})
            if (part) _rescueButton->addShiningChild(part);
    }
    _rescueTime = stringLabel("rocket_gold_2x_time", "", kBottom, {-67.0f, 253.0f}, _right);
}

// ---- Showing

void RocketScrollerView::showUpDelay(float) {
    unschedule(kShowUpDelay);
    showUp();
}

void RocketScrollerView::showUp() {
    slide(true);
}

void RocketScrollerView::hideDown() {
    slide(false);
}

void RocketScrollerView::slide(bool show) {
    // The values are matched to the fields by position, so their order has to follow the
    // declaration in PlanetUi.
    PlanetUi::slideEdges({this, _blocker, _bottom, _right, _top, _rulerSprite, kBottomHidden, kRightHidden,
                          kTopHidden, kSlideSeconds},
                         show);
}

// Polls the remaining times and the rescue state. The rescue button counts as busy from one
// rescued person on, and the number is cut at kMaxRescueShown: 1500 people show as 999.
void RocketScrollerView::boostStep(float) {
    auto* planets = PlanetManageData::getInstance();
    if (_doubleTime) _doubleTime->setString(planets->getRestMultipleTime());
    if (_rescueTime) _rescueTime->setString(planets->getRestAutoRescueTime());
    const int64_t rescued = planets->getRestAutoRescuePeople();
    const bool busy = rescued >= 1;
    if (_rescueIdle) _rescueIdle->setVisible(!busy);
    if (_rescueBusy) _rescueBusy->setVisible(busy);
    if (_rescueCount) {
        _rescueCount->setVisible(busy);
        if (busy) _rescueCount->setString(std::to_string(std::min(rescued, kMaxRescueShown)));
    }
}

// Satellites are open on the home planet and on colonised ones; elsewhere the button is locked and
// the dot hidden, even with news waiting. Without a current planet it is locked too.
void RocketScrollerView::refreshPlanet() {
    PlanetData* planet = PlanetManageData::getInstance()->getCurrentPlanet();
    const bool satellites = planet && (planet->isColonized() || planet->getType() == PlanetInfo::Home);
    if (_satelliteButton) {
        if (satellites)
            _satelliteButton->unlockButton();
        else
            _satelliteButton->lockButton();
    }
    if (_satelliteDot) _satelliteDot->setVisible(satellites && SatelliteData::haveNew);
    if (_launchIcon)
        _launchIcon->setSpriteFrame(planet && planet->isLaunchable() ? "button/icon/rocket.png"
                                                                     : "button/icon/launchable.png");
}

// ---- The ruler

int RocketScrollerView::rulerIndex() const {
    // Rounds the strip position to the nearest mark: half a step is added before the fraction is
    // cut. At -2.4 steps this gives trunc(2.9) = 2, at -2.6 steps trunc(3.1) = 3. The strip is
    // kept at or below 0, so the value is positive and cutting equals rounding down.
    return _strip ? int(std::trunc((kMarkStep / 2.0f - _strip->getPositionY()) / kMarkStep)) : 0;
}

// Lights the mark nearest the centre from the strip's present position, so the light follows drags
// and travels without either having to report. _blocker is tested because this step is scheduled
// before init creates it.
void RocketScrollerView::checkScroller(float) {
    const int lit = rulerIndex();
    for (size_t i = 0; i < _marks.size(); ++i)
        _marks[i]->setOpacity(int(i) == lit ? kMarkLit : kMarkDim);
    // A return from the background raises the first-launch flag again while the panel may already be
    // up: the welcome page follows once the panel stands still with no page over it.
    if (isVisible() && _blocker && !_blocker->isEnabled() && PageBase::livePages() == 0 &&
        PlanetManageData::getInstance()->isFirstLaunch())
        openWelcomePage();
}

void RocketScrollerView::forgetTouch() {
    if (_touch) _touch->release();
    _touch = nullptr;
}

// Moves the strip to a mark in kSlideSeconds, whatever the distance. The index is limited to the
// highest planet ID, with the inner max keeping the clamp range valid if that ID is negative. A
// drag in progress is dropped, and new ones are refused until the travel ends.
void RocketScrollerView::scrollerToIndex(int index) {
    if (!_strip) return;
    index = std::clamp(index, 0, std::max(0, PlanetManageData::getInstance()->getMaxPlanetID()));
    _rulerMoving = true;
    forgetTouch();
    // Stopping the old travel also drops its closing call, so _rulerMoving stays true until the
    // new travel is done.
    _strip->stopActionByTag(kStripMoveTag);
    auto* move = e2d::Sequence::create(
        e2d::EaseSineInOut::create(e2d::MoveTo::create(kSlideSeconds, {0.0f, -kMarkStep * float(index)})),
        e2d::CallFunc::create([this] { _rulerMoving = false; }));
    move->setTag(kStripMoveTag);
    _strip->runAction(move);
}

// Places the strip at once, without a travel. It serves the first placement in init and the change
// of planet in functionLaunch.
void RocketScrollerView::scrollerSetIndex(int index) {
    if (!_strip) return;
    forgetTouch();
    _strip->stopAllActions();
    _strip->setPosition(0.0f, -kMarkStep * float(std::max(0, index)));
    // A travel this stops would never hand the ruler back its touches.
    _rulerMoving = false;
}

bool RocketScrollerView::onScrollBegan(e2d::Touch* touch) {
    // Returning false leaves the touch to others. One finger at a time can drag the ruler, and not
    // during a travel, so the stopAllActions below cannot cut off the call that resets
    // _rulerMoving.
    if (_rulerMoving || _touch || !_strip) return false;
    const float x = touch->getLocation().x - e2d::Director::getInstance()->getVisibleOrigin().x;
    if (x > kRulerTouchWidth) return false;
    _touch = touch;
    // Later events are matched by comparing pointers; holding a reference keeps the address from
    // being reused by another touch.
    _touch->retain();
    _touchStartY = touch->getLocation().y;
    _strip->stopAllActions();
    return true;
}

void RocketScrollerView::onScrollMoved(e2d::Touch* touch) {
    if (touch != _touch) return;
    // The strip may go from 0, with planet 0 in the centre, down to the mark of the highest planet
    // ID. Movement is added from one event to the next, so after overshooting an end the strip
    // follows again as soon as the finger turns back.
    const float lowest = -kMarkStep * float(PlanetManageData::getInstance()->getMaxPlanetID());
    const float y = _strip->getPositionY() + touch->getLocation().y - touch->getPreviousLocation().y;
    _strip->setPositionY(std::clamp(y, lowest, 0.0f));
}

void RocketScrollerView::onScrollEnded(e2d::Touch* touch) {
    if (touch != _touch) return;
    const float travelled = std::fabs(touch->getLocation().y - _touchStartY);
    // The touch must be let go before either outcome, or the next drag would be refused; the
    // distance is therefore taken first.
    forgetTouch();
    const int index = std::clamp(rulerIndex(), 0, std::max(0, planetCount() - 1));
    // A short touch, or a drag back to the planet shown, only snaps to the nearest mark.
    if (travelled < kMarkStep / 2.0f || index == currentIndex() || !PlanetViewLayer::instance) {
        scrollerToIndex(rulerIndex());
        return;
    }
    PlanetViewLayer::instance->updateScroller(size_t(index));
}

// ---- Buttons

void RocketScrollerView::functionCoinShop() {
    showPage(CoinPage::create());
}

void RocketScrollerView::functionShop() {
    showPage(ShopPage::create());
}

void RocketScrollerView::functionOption() {
    showPage(OptionPage::create());
}

void RocketScrollerView::functionSignIn() {
    showPage(DailyRewardPage::create());
}

void RocketScrollerView::functionSatellite() {
    showPage(SatelliteManagePage::create());
}

void RocketScrollerView::functionDoubleGold() {
    showPage(DoubleOutputPage::create());
}

void RocketScrollerView::functionRescue() {
    showPage(AutoRescuePage::create());
}

// From a launchable planet the panel slides away and the layer starts the rocket. Otherwise
// landToLaunch may change the current planet, and the view and the ruler follow only if it did.
void RocketScrollerView::functionLaunch() {
    auto* planets = PlanetManageData::getInstance();
    PlanetData* planet = planets->getCurrentPlanet();
    if (planet && planet->isLaunchable()) {
        hideDown();
        if (PlanetViewLayer::instance) PlanetViewLayer::instance->goLaunchRocket();
        return;
    }
    planets->landToLaunch();
    PlanetData* below = planets->getCurrentPlanet();
    if (!below || below == planet || !below->getInfo()) return;
    const int index = std::max(0, below->getInfo()->index);
    if (PlanetViewLayer::instance) PlanetViewLayer::instance->updateScroller(size_t(index));
    scrollerSetIndex(index);
}

void RocketScrollerView::functionPeopleBoard() {
    SdkLeaderBoard::getInstance()->openBoards(PlanetManageData::getPeopleBoardId());
    SdkStatistics::getInstance()->logEvent(kLeaderPressEvent, SdkStatistics::emptyMap, 0);
    // Counts the press and saves the player state.
    UserPropertyData::getInstance()->addDailyCount(UserPropertyData::kLeaderPressP);
}

// Waits for the guide to reach kGuideChanged, then moves it to kGuideLaunch, saves, and points at
// the launch button. Unscheduling and the _guidePointer test keep the pointer from being added
// twice.
void RocketScrollerView::upDataGuide(float) {
    auto* user = UserPropertyData::getInstance();
    if (user->getGuide() != kGuideChanged) return;
    unschedule(kGuideStep);
    user->setGuide(kGuideLaunch);
    user->saveData();
    if (_launchButton && !_guidePointer) {
        _guidePointer = guidePointer({-20.0f, 68.0f});
        if (_guidePointer) _launchButton->addChild(_guidePointer, 2);
    }
}

// ---- The welcome page

e2d::Node* RocketScrollerView::openWelcomePage() {
    // Shows at most one page per raised first-launch flag: offline income when either the refugees
    // or the gold reach their threshold, otherwise today's sign-in page. Returns null if the flag
    // is down or no page opened.
    auto* planets = PlanetManageData::getInstance();
    if (!planets->isFirstLaunch()) return nullptr;
    // A start or a return from the background may fall on a new day.
    UserPropertyData::getInstance()->rollOverDay();
    PageBase* page = nullptr;
    if (planets->getRefugeeNumber() >= kWelcomeRefugees || planets->getGoldProduction() >= kWelcomeGold) {
        page = OfflineIncomePage::create();
        if (!PageBase::show(page)) page = nullptr;
    } else {
        page = sign_in::openTodaysPage();
    }
    // Done even when no page could be shown; otherwise checkScroller would try again on each of
    // its steps.
    planets->closeFirstLaunch();
    return page;
}
