/*
 * Fills a page with two ways to the same result, one paid in diamonds and one with a video. init()
 * builds the panel, the buttons and a content node on each, then setData() reads the count of
 * people and writes it on both. Either button ends in rescue(), which _done lets through once. The
 * count it stores is the one setData() kept in _people, so the page gives back the number it
 * showed.
 */
#include "Pages/RescuePage.h"

#include <algorithm>

#include "Effects/ShiningS9Sprite.h"
#include "Pages/BoostParts.h"
#include "Pages/PageLinks.h"
#include "Pages/PageParts.h"
#include "Pages/WaitingNode.h"
#include "State/PlanetManageData.h"
#include "Text/TextIds.h"
#include "UI/ItemButtonLightScale.h"
#include "UI/SmartLabel.h"

using page_parts::kLeftMiddle;

namespace {
// The usual scale of the button contents and the upper limit when fillContent() shrinks them.
constexpr float kContentScale = 0.9f;
// Where the price and video marks begin on the buttons.
constexpr float kDiamondMarkLeft = 181.0f;
constexpr float kVideoMarkLeft = 176.0f;

// The content's origin is the middle of the button, so the x values given to fillContent() count
// from there and may be negative. Without a button the result is null, which fillContent()
// accepts.
e2d::Node* buttonContent(ItemButtonLightScale* button) {
    if (!button) return nullptr;
    e2d::Node* content = e2d::Node::create();
    content->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
    content->setScale(kContentScale);
    button->addChild(content);
    return content;
}

// The caption line at x with the number right after it, and the second line under it.
void fillContent(ItemButtonLightScale* button, e2d::Node* content, float x, float markLeft,
                 const char* firstId, int64_t people) {
    if (!content) return;
    content->removeAllChildren();
    SmartLabel* first =
        page_parts::label(content, label_style::kRescueBtnText_1, firstId, e2d::Vec2(x, 15), kLeftMiddle);
    // The number starts 6 after the caption: with x = -110 and a caption 100 wide it begins at -4.
    // A missing caption counts as width 0.
    const float width = first ? first->getContentSize().width : 0.0f;
    SmartLabel* number = page_parts::text(content, label_style::kRescueBtnNumber_1, std::to_string(people),
                                          e2d::Vec2(width + x + 6, 15), kLeftMiddle);
    SmartLabel* second = page_parts::label(content, label_style::kRescueBtnText_1, text_id::kPageRescueText2,
                                           e2d::Vec2(x, -15), kLeftMiddle);
    for (SmartLabel* part : {first, number, second})
        if (part) button->addShiningChild(part);
    // Long texts or a big number close up so that the lines stay clear of the button's mark.
    const float lines = std::max(width + 6 + (number ? number->getContentSize().width : 0.0f),
                                 second ? second->getContentSize().width : 0.0f);
    const float room = markLeft - 4.0f - button->getContentSize().width / 2;
    const float extent = x + lines;
    // A row that ends left of the middle cannot reach the mark, and no room at all would give a
    // zero or negative scale; both keep the usual scale.
    content->setScale(extent > 0 && room > 0 ? std::min(kContentScale, room / extent) : kContentScale);
}
}  // namespace

RescuePage* RescuePage::create() {
    return e2d::createAutoreleased<RescuePage>();
}

bool RescuePage::init() {
    if (!PageBase::init()) return false;
    ShiningS9Sprite* panel = boost_parts::frame(this, e2d::Size(530, 435), label_style::kBtnText,
                                                text_id::kPageRescueTitle, text_id::kPageRescueIllustrate);
    if (!panel) return false;
    boost_parts::banner(panel, "banner/rescue.png");
    _diamondButton =
        boost_parts::diamondButton(panel, "ui/gird/0.png", label_style::kBtnText, "",
                                   boost_parts::kDiamondButtonAt, [this] { rescueAstronautsByDiamond(); });
    page_parts::buttonPicture(_diamondButton, "ui/icon/people_1.png", e2d::Vec2(20, 45), kLeftMiddle);
    _videoButton = boost_parts::videoButton(panel, "ui/gird/0.png", label_style::kBtnText, "",
                                            boost_parts::kVideoButtonAt, [this] { rescueAstronauts(); });
    _diamondContent = buttonContent(_diamondButton);
    _videoContent = buttonContent(_videoButton);
    setData();
    return true;
}

void RescuePage::setData() {
    _people = page_links::getFlightPeople();
    // A record of 1200 becomes 999 here, before the buttons are filled and before rescue() can use
    // it.
    if (_people > kMaxPeople) {
        _people = kMaxPeople;
        page_links::setFlightPeople(_people);
    }
    fillContent(_videoButton, _videoContent, -110, kVideoMarkLeft, text_id::kPageRescueFreeRescue, _people);
    fillContent(_diamondButton, _diamondContent, -45, kDiamondMarkLeft, text_id::kPageRescueText1, _people);
}

void RescuePage::rescueAstronauts() {
    if (_done) return;
    // The answer to the video comes later, when diamonds may already have been paid, so rescue()
    // tests _done again.
    WaitingNode::showAds(WaitingNode::kSceneRescueAstronauts, whileShown([this] { rescue(); }));
}

void RescuePage::rescueAstronautsByDiamond() {
    // _done is tested before payDiamonds(), so a finished rescue is not charged a second time.
    if (_done || !boost_parts::payDiamonds(WaitingNode::kSceneRescueAstronauts)) return;
    rescue();
}

void RescuePage::rescue() {
    if (_done) return;
    _done = true;
    auto* planets = PlanetManageData::getInstance();
    // The count replaces what peopleRocket held; it is not added to it.
    if (PlanetData* planet = planets->getCurrentPlanet()) planet->peopleRocket = _people;
    // The diamond is already saved; the people it bought must be too.
    planets->saveData();
    page_links::flightBackToLaunch();
    pageOut();
}
