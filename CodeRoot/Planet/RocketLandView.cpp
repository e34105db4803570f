/*
 * Shows the outcome of a landing over the planet and carries it out: gold for a first find, people
 * delivered, colonisation progress and star rewards. viewLanding() picks the first scene from the
 * planet's type and state. Each scene clears the shared content node, pops in its own picture and
 * starts the next from the end of its action sequence, and the chains finish in
 * viewBottomInterface() with the planet and rocket buttons. The people are added to the planet
 * before their counters run, so the animations replay a change that has already happened.
 */
#include "Planet/RocketLandView.h"

#include <algorithm>

#include "Effects/ShiningSprite.h"
#include "Flight/FlyingData.h"
#include "Planet/PlanetPageLinks.h"
#include "Planet/PlanetUi.h"
#include "Planet/PlanetViewLayer.h"
#include "Platform/SdkStatistics.h"
#include "State/PlanetManageData.h"
#include "State/UserPropertyData.h"
#include "UI/ItemButtonLightScale.h"
#include "UI/ItemProgressBar.h"
#include "UI/NumberFormat.h"
#include "UI/SmartLabel.h"
#include "engine/action/Actions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"

using namespace PlanetUi;

RocketLandView* RocketLandView::instance = nullptr;

namespace {
const char* const kShowUpDelay = "RocketLandView::showUpDelay";
const e2d::Color3B kEarnedYellow{255, 255, 0};

void logEvent(const char* name, const char* key, const std::string& value) {
    SdkStatistics::getInstance()->logEvent(name, {{key, value}}, 0);
}

// The running number views take 32-bit values, so larger counts are pinned to the limits and do
// not wrap round.
int32_t clampInt(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

PlanetData* landingPlanet() {
    return PlanetManageData::getInstance()->getCurrentPlanet();
}

// The landing planet with its own row and the row it looks like (its own when it has no skin).
struct Landing {
    PlanetData* planet = nullptr;
    PlanetInfo* own = nullptr;
    PlanetInfo* skin = nullptr;
    explicit operator bool() const { return own != nullptr; }
};

Landing landing() {
    Landing out;
    out.planet = landingPlanet();
    out.own = out.planet ? out.planet->getInfo() : nullptr;
    if (out.own) out.skin = out.planet->getSkinInfo() ? out.planet->getSkinInfo() : out.own;
    return out;
}

// An outcome box: the picture standing on the content's origin, fading with what it holds.
ShiningSprite* outcomeBox(const char* frame, e2d::Node* content) {
    ShiningSprite* box = picture(frame, e2d::Vec2::ZERO, content);
    box->setAnchorPoint(kBottom);
    box->setCascadeOpacityEnabled(true);
    return box;
}

int64_t launchedPeople() {
    return FlyingData::getInstance()->getPeopleOnFlight();
}

// Scale 0, then the pop-in, then whatever follows.
template <class... Then>
void popIn(e2d::Node* node, Then*... then) {
    // The scale is set before the action runs, so the node does not appear at full size first.
    node->setScale(0.0f);
    node->runAction(e2d::Sequence::create(popInAction(), then...));
}
}  // namespace

RocketLandView* RocketLandView::create() {
    return e2d::createAutoreleased<RocketLandView>();
}

RocketLandView::RocketLandView() {
    instance = this;
}

// The static pointer is cleared only if it still names this view. A newer view may have taken it
// over before the old one is destroyed.
RocketLandView::~RocketLandView() {
    if (_blocker) _blocker->release();
    if (instance == this) instance = nullptr;
}

// Builds four empty groups, transparent and mostly outside the screen, for slide() to bring in.
// The outcome scenes go into _content later and the buttons into _bottom.
bool RocketLandView::init() {
    if (!e2d::Node::init()) return false;
    const e2d::Size size = e2d::Director::getInstance()->getVisibleSize();
    auto group = [this](const e2d::Vec2& at) {
        e2d::Node* node = e2d::Node::create();
        node->setPosition(at);
        node->setCascadeOpacityEnabled(true);
        node->setOpacity(0);
        addChild(node, -1);
        return node;
    };
    // The distances 172 and 96 are the same as those passed to slideEdges() and have to change
    // together with them.
    _bottom = group({0.0f, -172.0f});
    _right = group({size.width + 172.0f, 0.0f});
    _top = group({0.0f, size.height + 96.0f});
    _content = group({size.width / 2.0f, size.height / 2.0f + 320.0f});

    if (ShiningSprite* gold = picture("ui/gameplay/gold_back.png", {size.width - 102.0f, -48.0f}, _top)) {
        _goldUnit = stringLabel("rocket_launch_format", "", kRight, {130.0f, 21.5f}, gold);
        _goldNumber = stringLabel("rocket_launch_number", "", kRight, {126.0f, 21.5f}, gold);
        if (_goldUnit) gold->addShiningChild(_goldUnit);
        if (_goldNumber) gold->addShiningChild(_goldNumber);
    }
    auto* user = UserPropertyData::getInstance();
    // The callback is keyed by this view and calls into it, so onExit() has to take it out. The
    // direct call after it fills the labels before the first change of gold.
    user->getGoldRefresh()->insertCallback(this, [this](int64_t gold) { refreshGold(gold); });
    refreshGold(user->getGold());

    setVisible(false);
    // The view stays hidden until the scheduler runs, so the slide does not start while init() is
    // still at work.
    scheduleOnce([this](float dt) { showUpDelay(dt); }, 0.0f, kShowUpDelay);
    _blocker = e2d::EventListenerTouchOneByOne::create();
    // The view keeps its own reference, so the pointer stays valid after the listener has left the
    // dispatcher. The destructor gives it back.
    _blocker->retain();
    _blocker->setSwallowTouches(true);
    // Accepting each touch, with swallowing on, keeps it from the listeners underneath. slide() is
    // handed the blocker along with the groups.
    _blocker->onTouchBegan = [](e2d::Touch*, e2d::Event*) { return true; };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_blocker, this);
    return true;
}

// Undoes what init() registered. Registration is in init() and not on entering, so a view taken
// out of the scene and put back would have neither.
void RocketLandView::onExit() {
    UserPropertyData::getInstance()->getGoldRefresh()->removeCallback(this);
    if (_blocker) getEventDispatcher()->removeEventListener(_blocker);
    e2d::Node::onExit();
}

void RocketLandView::refreshGold(int64_t gold) {
    if (!_goldUnit || !_goldNumber) return;
    NumberFormat format;
    format.inputValue(gold);
    _goldUnit->setString(format.getUnitText());
    _goldNumber->setString(format.getNumberText());
    // Both labels are anchored on the right. A unit 24 wide fills x 106 to 130, and the number
    // then ends at 102, which leaves a gap of 4.
    _goldNumber->setPositionX(126.0f - _goldUnit->getContentSize().width);
}

void RocketLandView::showUpDelay(float) {
    unschedule(kShowUpDelay);
    showUp();
}

void RocketLandView::showUp() {
    slide(true);
}

void RocketLandView::hideDown() {
    slide(false);
}

void RocketLandView::slide(bool show) {
    PlanetUi::slideEdges(
        {this, _blocker, _bottom, _right, _top, _content, -172.0f, 172.0f, 96.0f, kSlideSeconds}, show);
}

// Adds the people of this flight to an uncolonised planet, once per view. The figures from before
// are recorded first, because the progress box counts up from them after the planet has already
// changed. Later calls do nothing, so scenes can call this without adding people twice.
void RocketLandView::deliverPeople(PlanetData* planet) {
    if (_before.recorded) return;
    _before.recorded = true;
    _before.have = planet->colonize.have;
    _before.progress = planet->colonize.getProgress();
    planet->doColonize(launchedPeople());
    PlanetManageData::getInstance()->saveData();
}

// Decides what the landing means. A planet that is not Colonisable goes straight to the buttons, a
// colonised one gains people, a partly colonised one shows its progress, and an unvisited one pays
// its first gold and is announced as new.
void RocketLandView::viewLanding() {
    PlanetData* planet = landingPlanet();
    PlanetInfo* own = planet ? planet->getInfo() : nullptr;
    if (!own || own->type != PlanetInfo::Colonisable) {
        viewBottomInterface();
        return;
    }
    if (planet->isColonized()) {
        // The count is read before doColonize() changes it, so that the next scene can show the
        // gain.
        const int64_t before = planet->people;
        planet->doColonize(launchedPeople());
        viewLandingAddPeople(before);
        return;
    }
    if (planet->colonize.have > 0) {
        viewLandingColonize();
        return;
    }
    // A first find: the gold and the people that found the planet are written in one go.
    logEvent("PlanetALLFind", "Find", "number");
    logEvent("PlanetFind", "Find", own->label);
    playSound("planet_find");
    auto* user = UserPropertyData::getInstance();
    user->addGold(own->firstGold);
    user->saveData();
    // Delivering here makes the later call in viewLandingColonize() do nothing, while the figures
    // recorded now, with nothing colonised yet, remain for the progress box.
    deliverPeople(planet);
    user->refreashGoldView();

    _content->removeAllChildren();
    e2d::Node* gain = goldGain(own->firstGold);
    gain->setPositionY(100.0f);
    _content->addChild(gain);
    popIn(gain, e2d::DelayTime::create(0.8f), e2d::FadeOut::create(0.4f),
          e2d::CallFunc::create([this] { viewLandingNew(); }));
}

void RocketLandView::viewLandingNew() {
    _content->removeAllChildren();
    PlanetData* planet = landingPlanet();
    PlanetInfo* skin = planet ? planet->getSkinInfo() : nullptr;
    e2d::Node* pair = e2d::Node::create();
    pair->setCascadeOpacityEnabled(true);
    _content->addChild(pair);
    SmartLabel* title = textLabel("rocket_land_new_t", "ui/land/new_title", kTop, e2d::Vec2::ZERO, pair);
    SmartLabel* name = textLabel("rocket_land_new_n", skin ? skin->getTextName() : std::string(), kBottom,
                                 e2d::Vec2::ZERO, pair);
    const float titleHeight = title ? title->getContentSize().height : 0.0f;
    const float nameHeight = name ? name->getContentSize().height : 0.0f;
    // Stacks the two labels without a gap, centred on y 72. With heights 40 and 30 the half is 35,
    // so the title fills y 67 to 107 and the name 37 to 67.
    const float half = (titleHeight + nameHeight) / 2.0f;
    if (title) title->setPositionY(72.0f + half);
    if (name) name->setPositionY(72.0f - half);
    popIn(pair, e2d::DelayTime::create(2.0f), e2d::FadeOut::create(0.4f),
          e2d::CallFunc::create([this] { viewLandingColonize(); }));
}

// Shows the bar running from the recorded figures to the present ones. If the planet is still
// unfinished, the buttons come at once; if this landing completed it, the celebration follows.
void RocketLandView::viewLandingColonize() {
    _content->removeAllChildren();
    const Landing here = landing();
    if (!here) {
        viewBottomInterface();
        return;
    }
    PlanetData* planet = here.planet;
    // A first find has delivered already, with its gold; any other landing delivers now.
    deliverPeople(planet);
    const Before before = _before;
    const int64_t need = planet->colonize.need;

    ShiningSprite* box = outcomeBox("ui/planet/box_0.png", _content);
    planetBadge(here.own->label, {22.5f, 122.0f}, box);
    textLabel("rocket_launch_name_bottom", here.skin->getTextName(), kCentre, {125.0f, 122.0f}, box);
    textLabel("rocket_land_c_p", "ui/land/colonize_p", kCentre, {125.0f, 90.0f}, box);
    ItemProgressBar* bar = ItemProgressBar::create("ui/planet/obj_2.png");
    if (bar) {
        bar->setPosition(125.0f, 58.0f);
        // Bar and count start from the old figures; the action that follows the pop-in runs them
        // to the new ones.
        bar->setProgress(before.progress);
        box->addChild(bar);
    }
    SmartLabel* count =
        stringLabel("rocket_land_c_pp", countText(before.have, need), kCentre, {125.0f, 58.0f}, box);

    const float progress = planet->colonize.getProgress();
    const int64_t have = planet->colonize.have;
    // The time grows with the distance: from 0.2 to 0.7 it takes 0.4 seconds. A full run from 0 to
    // 1 takes 0.8, which the 0.82 second wait before the fade outlasts.
    const float seconds = std::max(0.0f, progress - before.progress) * 0.8f;
    auto* run = e2d::CallFunc::create([bar, count, progress, have, need, before, seconds] {
        if (bar) bar->runProgressTo(seconds, progress);
        if (count)
            count->runNumberView(clampInt(before.have), clampInt(have), seconds, "/" + std::to_string(need));
    });

    if (!planet->isColonized()) {
        popIn(box, run);
        viewBottomInterface();
        return;
    }
    auto* manage = PlanetManageData::getInstance();
    logEvent("PlanetALLCompleted", "Completed", "number");
    logEvent("PlanetCompleted", "Completed", here.own->label);
    const int32_t colonised = manage->getColonizePlanets();
    logEvent("PlanetCompletedNumber", "Number", std::to_string(colonised));
    playSound("planet_complet");
    // The rating page opens only at the third, sixth and tenth colonised planet, and not once
    // isRateReward() is true.
    if ((colonised == 3 || colonised == 6 || colonised == 10) &&
        !UserPropertyData::getInstance()->isRateReward())
        PlanetPageLinks::openRatePage();
    popIn(box, run, e2d::DelayTime::create(0.82f), e2d::FadeOut::create(0.4f),
          e2d::CallFunc::create([this] { celebrateColonisation(); }));
}

// Starts the flag and fireworks on the planet layer and announces the colonisation. Without a
// label there is nothing to run the sequence on, so the next scene is called directly. It counts
// from 0, as this planet has only now been colonised.
void RocketLandView::celebrateColonisation() {
    _content->removeAllChildren();
    if (PlanetViewLayer::instance) PlanetViewLayer::instance->viewColonizeSuccess();
    SmartLabel* text =
        textLabel("rocket_land_new_t", "ui/land/colonize_c", kBottom, e2d::Vec2::ZERO, _content);
    if (!text) {
        viewLandingAddPeople(0);
        return;
    }
    popIn(text, e2d::DelayTime::create(2.0f), e2d::FadeOut::create(0.4f),
          e2d::CallFunc::create([this] { viewLandingAddPeople(0); }));
}

// Shows the planet's people going from the earlier count to the present one. The planet holds the
// new number already, so only the display waits.
void RocketLandView::viewLandingAddPeople(int64_t before) {
    _content->removeAllChildren();
    const Landing here = landing();
    if (!here) {
        viewBottomInterface();
        return;
    }
    ShiningSprite* box = outcomeBox("ui/planet/box_2.png", _content);
    planetBadge(here.own->label, {29.5f, 88.0f}, box);
    textLabel("rocket_launch_name_bottom", here.skin->getTextName(), kLeft, {64.0f, 88.0f}, box);
    SmartLabel* number = stringLabel("rocket_land_number", "", kLeft, {64.0f, 56.0f}, box);
    SmartLabel* unit = stringLabel("rocket_land_format", "", kLeft, {64.0f, 56.0f}, box);
    SmartLabel* gain = stringLabel("rocket_land_add", "", kRight, {244.0f, 56.0f}, box);
    auto show = [number, unit](int64_t people) {
        if (!number || !unit) return;
        NumberFormat format;
        format.inputValue(people);
        number->setString(format.getNumberText());
        unit->setString(format.getUnitText());
        // The number starts at x 64, so 68 leaves a gap of 4: a number 50 wide puts the unit at
        // 118.
        unit->setPositionX(number->getContentSize().width + 68.0f);
    };
    show(before);
    if (gain) gain->setOpacity(0);
    const int64_t now = here.planet->people;
    popIn(box, e2d::DelayTime::create(0.32f), e2d::CallFunc::create([show, gain, now, before] {
              show(now);
              if (!gain) return;
              // The gain is the difference of the two counts: from 1200 to 1500 it reads +300. It
              // stays transparent until this moment.
              gain->setString("+" + std::to_string(now - before));
              gain->runAction(e2d::FadeIn::create(0.2f));
          }));
    PlanetManageData::getInstance()->saveData();
    viewStarLayer(box, 0);
}

// Shows progress towards the next star, and calls itself again after each star earned, so one
// landing can earn several. The step counts the plates shown in this landing, while the star
// itself comes from _reward_index. The buttons follow when the threshold is not reached or no star
// is left.
void RocketLandView::viewStarLayer(e2d::Node* box, int step) {
    PlanetData* planet = landingPlanet();
    PlanetInfo* own = planet ? planet->getInfo() : nullptr;
    // The index selects from three thresholds and rewards, so anything outside 0 to 2 ends the
    // sequence here.
    if (!own || planet->_reward_index >= 3 || planet->_reward_index < 0) {
        viewBottomInterface();
        return;
    }
    const size_t star = size_t(planet->_reward_index);
    const int64_t threshold = own->starNumber[star];
    // The count stops at the threshold: 320 people against 500 fill the bar to 0.64, and 800 fill
    // it to 1.
    const int64_t reached = std::min<int64_t>(planet->_people_colonize, threshold);

    // Centred above the box: the plate is wider than the box it stands on.
    ShiningSprite* plate =
        picture("ui/planet/star/star_reward_bg_0.png", {box->getContentSize().width / 2.0f, 155.0f}, box);
    plate->setCascadeOpacityEnabled(true);
    ShiningSprite* starIcon = picture("ui/planet/star/star_min_icon_1.png", {30.0f, 27.0f}, plate);
    if (starIcon) starIcon->setVisible(false);
    ItemProgressBar* bar = ItemProgressBar::create("ui/planet/star/star_reward_pro_1.png",
                                                   "ui/planet/star/star_reward_pro_0.png");
    if (bar) {
        bar->setPosition(140.0f, 12.0f);
        bar->setProgress(0.0f);
        plate->addChild(bar);
    }
    SmartLabel* counter = stringLabel("rocket_land_number", "0", kRight, {135.0f, 33.0f}, plate);
    SmartLabel* slash =
        stringLabel("rocket_land_number", "/" + std::to_string(threshold), kLeft, {135.0f, 33.0f}, plate);
    SmartLabel* reward =
        stringLabel("planet_reward_1_text", own->starReward[star].getStr(), kCentre, {330.0f, 27.0f}, plate);
    if (counter) counter->setScale(0.7f);
    if (slash) slash->setScale(0.7f);
    fitWidth(reward, 280.0f);
    // The first plate appears together with its box; later ones come onto a box already in view,
    // so they fade in.
    if (step > 0) {
        plate->setOpacity(0);
        plate->runAction(e2d::FadeIn::create(0.5f));
    }
    // Counter and bar both run for one second. The plate of an earned star waits two before it
    // turns, so they have finished by then.
    if (counter) counter->runNumberView(0, clampInt(reached), 1.0f);
    if (bar) bar->runProgressTo(1.0f, threshold > 0 ? float(reached) / float(threshold) : 1.0f);

    if (reached < threshold) {
        viewBottomInterface();
        return;
    }
    // The reward is taken as soon as the threshold is known to be reached, not when the plate
    // turns. The plate's texts were read before this call, so they still describe the star just
    // earned.
    planet->getStarPeopleReward();
    static const char* const kStarEvents[] = {"OneStarPlanet", "TwoStarPlanet", "ThreeStarPlanet"};
    logEvent(kStarEvents[std::clamp(step, 0, 2)], "planet", own->label);
    auto earnedLook = [plate, starIcon, bar, counter, slash, reward] {
        for (SmartLabel* label : {counter, slash, reward})
            if (label) label->setColor(kEarnedYellow);
        if (bar) bar->setVisible(false);
        if (e2d::SpriteFrame* frame = e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(
                "ui/planet/star/star_reward_bg_1.png"))
            plate->setSpriteFrame(frame);
        if (starIcon) starIcon->setVisible(true);
        playSound("chest_open");
    };
    // The plate is squeezed to zero height, changes its look while it cannot be seen, and opens
    // again, like a card being turned. After three seconds it rises and fades, and the next star
    // follows once it is removed.
    plate->runAction(e2d::Sequence::create(
        e2d::DelayTime::create(2.0f), e2d::ScaleTo::create(0.1f, 1.0f, 0.0f),
        e2d::CallFunc::create(earnedLook), e2d::ScaleTo::create(0.1f, 1.0f, 1.0f),
        e2d::DelayTime::create(3.0f),
        e2d::Spawn::create(e2d::MoveBy::create(0.2f, e2d::Vec2(0.0f, 100.0f)), e2d::FadeOut::create(0.2f)),
        e2d::DelayTime::create(0.2f), e2d::CallFunc::create([this, plate, box, step] {
            plate->removeFromParent();
            viewStarLayer(box, step + 1);
        })));
}

// Returns null when the button cannot be created, so callers test the result before placing it.
ItemButtonLightScale* RocketLandView::makeRoundButton(const char* icon, std::function<void()> released) {
    ItemButtonLightScale* button =
        ItemButtonLightScale::create("ui/gird/5.png", e2d::Size(136.0f, 136.0f), "btn_text", "");
    if (!button) return nullptr;
    // The new variable hides the function of the same name inside its own initialiser, so the call
    // has to be qualified.
    if (ShiningSprite* picture = PlanetUi::picture(icon, {68.0f, 68.0f}, button, 1))
        button->addShiningChild(picture);
    button->setReleasedCallback(std::move(released));
    return button;
}

// Ends each chain of scenes with the buttons for the planet list and the launch. The old buttons
// are destroyed with the group's children, so the members are cleared at once.
void RocketLandView::viewBottomInterface() {
    _bottom->removeAllChildren();
    _planetButton = _rocketButton = nullptr;
    const e2d::Size size = e2d::Director::getInstance()->getVisibleSize();
    e2d::Node* buttons = e2d::Node::create();
    buttons->setPosition(size.width / 2.0f, 192.0f);
    _bottom->addChild(buttons);
    _planetButton = makeRoundButton("button/icon/planet.png", [this] { functionScroller(); });
    _rocketButton = makeRoundButton("button/icon/rocket.png", [this] { functionLaunch(); });
    if (_planetButton) {
        _planetButton->setPosition(-128.0f, 0.0f);
        buttons->addChild(_planetButton);
    }
    if (_rocketButton) {
        _rocketButton->setPosition(128.0f, 0.0f);
        buttons->addChild(_rocketButton);
    }
    popIn(buttons);

    auto* user = UserPropertyData::getInstance();
    // In the tutorial this runs once: the guide is moved on and saved before the buttons are
    // changed. The rocket button is then locked and hidden and the planet button centred under a
    // pointer, which leaves one way forward.
    if (user->getGuide() != kGuideLanded) return;
    user->setGuide(kGuideChangePlanet);
    user->saveData();
    if (_rocketButton) {
        _rocketButton->lockButton();
        _rocketButton->setVisible(false);
    }
    if (_planetButton) {
        _planetButton->setPosition(0.0f, 0.0f);
        if (e2d::Node* pointer = guidePointer({-20.0f, 68.0f})) _planetButton->addChild(pointer, 10);
    }
}

// The view slides out first, then the planet layer takes over. goLaunchRocket() is reached in the
// same way from the other button.
void RocketLandView::functionScroller() {
    hideDown();
    if (PlanetViewLayer::instance) PlanetViewLayer::instance->switchScrollerMode();
}

void RocketLandView::functionLaunch() {
    hideDown();
    if (PlanetViewLayer::instance) PlanetViewLayer::instance->goLaunchRocket();
}
