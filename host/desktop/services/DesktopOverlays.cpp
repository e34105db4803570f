/*
 * Builds a toast panel and a score board as nodes of the running scene and finds them again by
 * their node names. Both builders start with sceneFor, which takes away the old overlay of the
 * same name, so a scene holds at most one of each. No pointer is kept between calls: the scene
 * tree holds the nodes, the toast ends itself with its action sequence, and the board goes after a
 * tap.
 */
#include "desktop/services/DesktopOverlays.h"

#include <algorithm>
#include <ctime>

#include "Flight/FlyingData.h"
#include "State/PlanetManageData.h"
#include "Text/LabelConfig.h"
#include "Text/TextController.h"
#include "Text/TextIds.h"
#include "UI/SmartLabel.h"
#include "engine/action/Actions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

namespace {
// The two names differ, so replacing a toast leaves an open board alone and the other way round.
constexpr const char* kToastName = "desktop-toast";
constexpr const char* kBoardName = "desktop-board";

// The game's two boards by what they rank; any other board by its identifier.
std::string boardTitle(const std::string& boardId) {
    if (boardId == PlanetManageData::getPeopleBoardId()) return "People on your planets";
    if (boardId == FlyingData::getFlightBoardId()) return "Highest flights";
    return boardId;
}

// The style of the game's own tip texts, at the size asked for.
SmartLabel* makeLabel(const std::string& text, float size, const e2d::Color4B& color) {
    // A local copy of the style, so the new size and colour do not leak into other users of it.
    LabelConfig config = TextController::getInstance()->getLabelConfig(label_style::kUiBtnResult_4);
    config.ttfConfig.fontSize = size;
    config.textColor = color;
    return SmartLabel::create(config, text);
}

// Local time as text, such as "2024-05-01 18:30". A zero or negative time gives an empty string,
// so a score without a date still gets its row, with the date column blank.
std::string dateOf(int64_t seconds) {
    if (seconds <= 0) return "";
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return "";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}
// The running scene with the overlay of that name taken off it, or nullptr without one.
e2d::Scene* sceneFor(const char* overlayName) {
    e2d::Scene* scene = e2d::Director::getInstance()->getRunningScene();
    if (scene) {
        // Detached before the new overlay is added, so that a later lookup by name cannot find the
        // old one.
        if (e2d::Node* old = scene->getChildByName(overlayName)) old->removeFromParent();
    }
    return scene;
}
}  // namespace

bool DesktopOverlays::showToast(const std::string& text) {
    e2d::Scene* scene = sceneFor(kToastName);
    if (!scene) return false;
    auto* director = e2d::Director::getInstance();

    const e2d::Size visible = director->getVisibleSize();
    const e2d::Vec2 origin = director->getVisibleOrigin();
    SmartLabel* label = makeLabel(text, 30, e2d::Color4B(255, 255, 255, 255));
    if (!label) return false;
    // The wrap width has to be set before the size is read, because the panel is sized from the
    // wrapped text. A text measuring 300 x 40 gets a panel of 372 x 84.
    label->setMaxLineWidth(visible.width * 0.8f);
    label->setAlignment(e2d::TextHAlignment::CENTER);
    const e2d::Size textSize = label->getContentSize();
    const float padX = 36, padY = 22;
    auto* panel = e2d::LayerColor::create(e2d::Color4B(24, 26, 34, 220), textSize.width + 2 * padX,
                                          textSize.height + 2 * padY);
    panel->setName(kToastName);
    panel->setPosition(e2d::Vec2(origin.x + (visible.width - panel->getContentSize().width) / 2,
                                 origin.y + visible.height * 0.12f));
    label->setPosition(e2d::Vec2(panel->getContentSize().width / 2, panel->getContentSize().height / 2));
    panel->addChild(label);
    // Lets the label fade together with its panel; otherwise the text would stand at full strength
    // while the background fades. The fade goes up to 220, the alpha the panel was created with.
    panel->setCascadeOpacityEnabled(true);
    panel->setOpacity(0);
    scene->addChild(panel, kZOrder);
    // On screen for 0.2 + 2.5 + 0.3 = 3 seconds in all, then the panel removes itself.
    panel->runAction(e2d::Sequence::create(e2d::FadeTo::create(0.2f, 220),
                                           e2d::DelayTime::create(kToastSeconds),
                                           e2d::FadeTo::create(0.3f, 0), e2d::RemoveSelf::create()));
    return true;
}

bool DesktopOverlays::showBoard(const std::string& boardId, const std::vector<Score>& scores) {
    e2d::Scene* scene = sceneFor(kBoardName);
    if (!scene) return false;
    auto* director = e2d::Director::getInstance();

    const e2d::Size visible = director->getVisibleSize();
    const e2d::Vec2 origin = director->getVisibleOrigin();
    auto* shade = e2d::LayerColor::create(e2d::Color4B(0, 0, 0, 170));
    shade->setName(kBoardName);
    // One step below the toast, so a toast shown meanwhile stays readable over the board.
    // Everything else of the board hangs under the shade and goes with it.
    scene->addChild(shade, kZOrder - 1);

    // At least 20 units stay free on each side: a visible width of 480 gives 440.
    const float width = std::min(620.0f, visible.width - 40);
    const float rowHeight = 58;
    // An empty list still reserves one row, for the "No score yet" line.
    const size_t rows = std::max<size_t>(scores.size(), 1);
    // The fixed 190 covers the heading above the rows and the closing line below them. With three
    // scores the height is 364 and the rows sit at 204, 146 and 88; the last row comes out at 88
    // for any number of scores, clear of the closing line at 36.
    const float height = 190 + rowHeight * static_cast<float>(rows);
    auto* panel = e2d::LayerColor::create(e2d::Color4B(30, 34, 52, 245), width, height);
    panel->setPosition(
        e2d::Vec2(origin.x + (visible.width - width) / 2, origin.y + (visible.height - height) / 2));
    shade->addChild(panel);

    // Anchor 0 starts the text at x, 0.5 centres it there and 1 ends it there. A label that could
    // not be made is left out and the rest of the board still shows.
    auto place = [panel](SmartLabel* label, float x, float y, float anchorX) {
        if (!label) return;
        label->setAnchorPoint(e2d::Vec2(anchorX, 0.5f));
        label->setPosition(e2d::Vec2(x, y));
        panel->addChild(label);
    };
    float y = height - 50;
    place(makeLabel("Leaderboard", 40, e2d::Color4B(255, 214, 92, 255)), width / 2, y, 0.5f);
    y -= 50;
    place(makeLabel(boardTitle(boardId), 22, e2d::Color4B(170, 178, 200, 255)), width / 2, y, 0.5f);
    y -= 60;
    if (scores.empty()) place(makeLabel("No score yet", 30, e2d::Color4B::WHITE), width / 2, y, 0.5f);
    for (size_t i = 0; i < scores.size(); ++i) {
        e2d::Color4B color = i == 0 ? e2d::Color4B(255, 214, 92, 255) : e2d::Color4B::WHITE;
        place(makeLabel(std::to_string(i + 1) + ".", 30, color), 40, y, 0.0f);
        place(makeLabel(std::to_string(scores[i].score), 30, color), 110, y, 0.0f);
        place(makeLabel(dateOf(scores[i].when), 22, e2d::Color4B(170, 178, 200, 255)), width - 40, y, 1.0f);
        y -= rowHeight;
    }
    place(makeLabel("Tap to close", 22, e2d::Color4B(170, 178, 200, 255)), width / 2, 36, 0.5f);

    // Swallows every touch while it shows; the first tap that ends closes it.
    auto* listener = e2d::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch; without it the end of the touch would not be reported here.
    listener->onTouchBegan = [](e2d::Touch*, e2d::Event*) { return true; };
    listener->onTouchEnded = [shade](e2d::Touch*, e2d::Event*) {
        // Removal goes through an action, so the shade is not taken down inside the callback of a
        // listener tied to it.
        shade->runAction(e2d::RemoveSelf::create());
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, shade);
    return true;
}

// Looks in the running scene alone, so a board left behind in a replaced scene does not count.
bool DesktopOverlays::isBoardShowing() {
    e2d::Scene* scene = e2d::Director::getInstance()->getRunningScene();
    return scene && scene->getChildByName(kBoardName);
}
