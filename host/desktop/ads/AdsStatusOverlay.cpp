/*
 * Puts a text panel with the ad library's state over the running scene and takes it away again on
 * F9. The key listener calls toggle, which looks the panel up by name in the scene, so no pointer
 * to it is kept between presses. The panel refreshes itself through a schedule on its own root
 * node.
 */
#include "desktop/ads/AdsStatusOverlay.h"

#include <climits>
#include <string>

#include "Ads/AdsGroupController.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventKeyboard.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"

namespace orvane {

using namespace e2d;

namespace {
const char* const kOverlayName = "AdsStatusOverlay";
// Below the ad's own page, above the game and its prompts.
constexpr int kOverlayZ = INT_MAX - 1;

Node* makeOverlay() {
    auto* director = Director::getInstance();
    const Size vs = director->getVisibleSize();
    const Vec2 origin = director->getVisibleOrigin();
    Node* overlay = Node::create();
    overlay->setName(kOverlayName);
    LayerColor* panel = LayerColor::create(Color4B(0, 0, 0, 190), vs.width, vs.height * 0.45f);
    // The panel fills the top 45% of the view: at a height of 1000 it spans 550 to 1000.
    panel->setPosition(origin + Vec2(0, vs.height * 0.55f));
    overlay->addChild(panel);
    Label* text = Label::createWithTTF("", "fonts/DejaVuSans.ttf", 18, Size(vs.width - 24, 0));
    // Anchored at its top left corner, so added lines grow downward from the panel's top edge.
    text->setAnchorPoint(Vec2(0, 1));
    text->setPosition(Vec2(12, vs.height * 0.45f - 10));
    text->setTextColor(Color4B(230, 235, 255, 255));
    panel->addChild(text);
    // The raw pointer holds because the label is a descendant of the node that carries the
    // schedule.
    auto refresh = [text](float) {
        std::string all = "Ads (F9 hides)\n";
        for (const std::string& line : AdsGroupController::getInstance()->describeState())
            all += line + "\n";
        text->setString(all);
    };
    refresh(0);
    overlay->schedule(refresh, 0.5f, "AdsStatusOverlay::refresh");
    return overlay;
}

void toggle() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return;
    // After a scene change the new scene has no such child, so the next press opens a fresh panel.
    if (Node* shown = scene->getChildByName(kOverlayName)) {
        shown->removeFromParent();
        return;
    }
    scene->addChild(makeOverlay(), kOverlayZ);
}
}  // namespace

void installAdsStatusOverlay() {
    // The test video stops key events at its own listener, so F9 works over a video because this
    // one is asked earlier.
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [](EventKeyboard::KeyCode key, Event*) {
        if (key == EventKeyboard::KeyCode::KEY_F9) toggle();
    };
    // Asked first, and passing every other key on.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(keys, -10);
}

}  // namespace orvane
