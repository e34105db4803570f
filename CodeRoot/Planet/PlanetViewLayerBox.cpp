// The information box over the planet, its star page and the gold gain popup.
#include <algorithm>

#include "Animate/SpineAnimation.h"
#include "Effects/ShiningSprite.h"
#include "Planet/PlanetUi.h"
#include "Planet/PlanetViewLayer.h"
#include "State/PlanetManageData.h"
#include "UI/ItemButtonFrame.h"
#include "UI/ItemProgressBar.h"
#include "UI/NumberFormat.h"
#include "UI/SmartLabel.h"
#include "engine/action/Actions.h"

using namespace PlanetUi;

namespace {
const char* const kDoubleMarkStep = "PlanetViewLayer::refreshDoubleMark";
const e2d::Color4B kDoubleGreen{96, 255, 96, 255};

// The unit stands right after its number, which starts at x 50.
constexpr float kNumberX = 50.0f;
// The width is read from the number's current text, so this has to run after each setString(). A
// number 60 wide puts the unit at x 110.
void placeUnit(SmartLabel* number, SmartLabel* unit) {
    if (number && unit) unit->setPositionX(number->getContentSize().width + kNumberX);
}
}  // namespace

// The box is looked up by tag, not kept in a member, so the gold popup, which uses the same tag,
// is also returned while it is up.
e2d::Node* PlanetViewLayer::getInfoBox() const {
    return _inner ? _inner->getChildByTag(kInfoBoxTag) : nullptr;
}

// Rebuilds the box from nothing for the current planet. Without a current planet, or with one that
// has no info row, the old box goes and no new one comes.
void PlanetViewLayer::resetPlanetState() {
    auto* manage = PlanetManageData::getInstance();
    // The people callback and the timer work on labels inside the box, and the two members point
    // into it, so all four are let go before the box is removed.
    manage->removePeopleCallback(this);
    unschedule(kDoubleMarkStep);
    _starPage = nullptr;
    _doubleMark = nullptr;
    _inner->removeChildByTag(kInfoBoxTag);
    PlanetData* planet = manage->getCurrentPlanet();
    if (!planet || !planet->getInfo()) return;
    e2d::Node* box = e2d::Node::create();
    box->setPosition(0.0f, 320.0f);
    box->setScale(0.0f);
    // The box joins _inner before it is filled, because createStarPage() finds it there by tag.
    _inner->addChild(box, 999, kInfoBoxTag);
    box->runAction(popInAction());
    addPlanetBoxContents(box, planet);
}

// Chooses between three layouts: a plain box for the home planet, a progress box for a Colonisable
// planet not yet colonised, and live figures with stars for a colonised one. Another type leaves
// the box empty. Only the last layout registers a callback and a timer.
void PlanetViewLayer::addPlanetBoxContents(e2d::Node* box, PlanetData* planet) {
    PlanetInfo* own = planet->getInfo();
    // Only the name comes from the skin row; type, label and star figures are taken from the
    // planet's own row.
    PlanetInfo* skin = planet->getSkinInfo() ? planet->getSkinInfo() : own;
    const std::string name = skin->getTextName();
    if (own->type == PlanetInfo::Home) {
        ShiningSprite* back = picture("ui/planet/box_2.png", e2d::Vec2::ZERO, box);
        back->setAnchorPoint(kBottom);
        planetBadge(own->label, {29.5f, 88.0f}, back);
        textLabel("rocket_launch_name_bottom", name, kLeft, {64.0f, 88.0f}, back);
        stringLabel("rocket_land_number", "#", kLeft, {64.0f, 56.0f}, back);
        return;
    }
    if (own->type != PlanetInfo::Colonisable) return;

    if (!planet->isColonized()) {
        ShiningSprite* back = picture("ui/planet/box_0.png", e2d::Vec2::ZERO, box);
        back->setAnchorPoint(kBottom);
        planetBadge(own->label, {22.5f, 122.0f}, back);
        const bool unknown = planet->colonize.have <= 0;
        // Nobody has been there: no name, no count, a black shape.
        if (unknown)
            stringLabel("rocket_launch_name_bottom", "", kCentre, {125.0f, 122.0f}, back);
        else
            textLabel("rocket_launch_name_bottom", name, kCentre, {125.0f, 122.0f}, back);
        textLabel("rocket_land_c_p", "ui/land/colonize_p", kCentre, {125.0f, 90.0f}, back);
        if (ItemProgressBar* bar = ItemProgressBar::create("ui/planet/obj_2.png")) {
            bar->setPosition(125.0f, 58.0f);
            bar->setProgress(planet->colonize.getProgress());
            back->addChild(bar);
        }
        stringLabel("rocket_land_c_pp",
                    unknown ? std::string("-/-") : countText(planet->colonize.have, planet->colonize.need),
                    kCentre, {125.0f, 58.0f}, back);
        // The tint goes on the animation that exists at this moment, so a new planet has to be
        // built before the box is reset, as updateScroller() does.
        if (unknown && _planetAnimation) _planetAnimation->setColor(e2d::Color3B::BLACK);
        return;
    }

    ShiningSprite* back = picture("ui/planet/box_1.png", e2d::Vec2::ZERO, box);
    back->setAnchorPoint(kBottom);
    planetBadge(own->label, {22.5f, 102.0f}, back);
    textLabel("rocket_launch_name_bottom", name, kLeft, {50.0f, 102.0f}, back);
    SmartLabel* people = stringLabel("rocket_land_number", "", kLeft, {50.0f, 70.0f}, back);
    SmartLabel* peopleUnit = stringLabel("rocket_land_format", "", kLeft, {50.0f, 70.0f}, back);
    SmartLabel* production = stringLabel("rocket_land_number", "", kLeft, {50.0f, 38.0f}, back);
    SmartLabel* productionUnit = stringLabel("rocket_land_format", "", kLeft, {50.0f, 38.0f}, back);
    SmartLabel* doubled = stringLabel("rocket_land_format", "*2", kLeft, {50.0f, 38.0f}, back);
    if (doubled) doubled->setTextColor(kDoubleGreen);
    _doubleMark = doubled;

    // An earned star is laid over the unearned one at z 1. With _reward_index 2 the places at x 50
    // and 100 are covered and the one at 150 is not.
    for (int i = 0; i < 3; ++i) {
        const e2d::Vec2 at(50.0f + 50.0f * float(i), 148.0f);
        picture("ui/planet/star/star_icon_0.png", at, back);
        if (i < planet->_reward_index) picture("ui/planet/star/star_icon_1.png", at, back, 1);
    }
    if (ItemButtonFrame* starButton =
            ItemButtonFrame::create("ui/planet/star/btn_bg_0.png", "ui/planet/star/btn_bg_1.png", "")) {
        starButton->setPosition(210.0f, 145.0f);
        back->addChild(starButton, 2);
        // The page is created after this button, and createStarPage() can return without one, so
        // the pointer is tested at each release.
        starButton->setReleasedCallback([this] {
            if (_starPage) _starPage->setVisible(!_starPage->isVisible());
        });
    }
    createStarPage();

    // The argument is ignored; both figures are read from the planet at each call. The labels are
    // held as raw pointers.
    auto refresh = [planet, people, peopleUnit, production, productionUnit, doubled](int64_t) {
        NumberFormat format;
        format.inputValue(planet->people);
        people->setString(format.getNumberText());
        peopleUnit->setString(format.getUnitText());
        placeUnit(people, peopleUnit);
        format.inputValue(planet->getTrueHourProduction());
        production->setString(format.getNumberText());
        productionUnit->setString(format.getUnitText() + "/H");
        placeUnit(production, productionUnit);
        if (doubled)
            doubled->setPositionX(productionUnit->getPositionX() + productionUnit->getContentSize().width +
                                  8.0f);
    };
    // The refresh uses these four labels without testing them, so it is registered only when they
    // all exist. The direct call fills them at once.
    if (people && peopleUnit && production && productionUnit) {
        PlanetManageData::getInstance()->insertPeopleCallback(this, refresh);
        refresh(0);
    }
    refreshDoubleMark(0.0f);
    schedule([this](float dt) { refreshDoubleMark(dt); }, 1.0f, kDoubleMarkStep);
}

// The mark shows while getRestMultipleTime() returns something non-empty. That is polled once a
// second, after one direct call that sets the mark as soon as the box is built.
void PlanetViewLayer::refreshDoubleMark(float) {
    if (_doubleMark) _doubleMark->setVisible(!PlanetManageData::getInstance()->getRestMultipleTime().empty());
}

// Takes the first child of the box as the plate to stand on, so the box picture must be added
// before anything else.
void PlanetViewLayer::createStarPage() {
    e2d::Node* box = getInfoBox();
    e2d::Node* back = box && !box->getChildren().empty() ? box->getChildren().front() : nullptr;
    PlanetData* planet = PlanetManageData::getInstance()->getCurrentPlanet();
    if (!back || !planet || !planet->getInfo()) return;
    PlanetInfo* own = planet->getInfo();
    ShiningSprite* page = picture("ui/planet/star/layer_bg.png", {125.0f, 53.0f}, back, kOverLabelsZ);
    page->setVisible(false);
    _starPage = page;
    textLabel("rocket_launch_name_bottom", "ui/page/planet/condition", kCentre, {100.0f, 118.0f}, page);
    textLabel("rocket_launch_name_bottom", "ui/page/planet/reward", kCentre, {317.0f, 118.0f}, page);
    for (int i = 0; i < 3; ++i) {
        const bool earned = i < planet->_reward_index;
        // The three rows stand at y 85, 51 and 17.
        const float y = 85.0f - 34.0f * float(i);
        const std::string look = earned ? "_1.png" : "_0.png";
        picture("ui/planet/star/star_min_icon" + look, {20.0f, y}, page);
        picture("ui/planet/star/people_icon" + look, {55.0f, y}, page);
        // The count shown is capped at the threshold: 800 people against a threshold of 500 appear
        // as 500 of 500.
        const int64_t threshold = own->starNumber[size_t(i)];
        stringLabel(earned ? "planet_people_number" : "rocket_land_number",
                    countText(std::min(planet->_people_colonize, threshold), threshold), kCentre, {112.0f, y},
                    page);
        SmartLabel* reward = stringLabel(earned ? "planet_reward_0_text" : "planet_reward_1_text",
                                         own->starReward[size_t(i)].getStr(), kCentre, {317.0f, y}, page);
        fitWidth(reward, 280.0f);
    }
}

// The popup takes the place of the box under the same tag. The timer is stopped by the text of its
// key, which has to stay equal to kDoubleMarkStep.
void PlanetViewLayer::showGainPopup(int64_t gold) {
    _inner->removeChildByTag(kInfoBoxTag);
    unschedule("PlanetViewLayer::refreshDoubleMark");
    _starPage = nullptr;
    _doubleMark = nullptr;
    e2d::Node* popup = goldGain(gold);
    popup->setPosition(0.0f, 420.0f);
    popup->setScale(0.0f);
    _inner->addChild(popup, 999, kInfoBoxTag);
    // The closing call removes the popup itself through the shared tag and builds the box again.
    popup->runAction(e2d::Sequence::create(popInAction(), e2d::DelayTime::create(0.8f),
                                           e2d::FadeOut::create(0.4f),
                                           e2d::CallFunc::create([this] { resetPlanetState(); })));
}
