// The tip overlays of SystemManager: a dimmed layer that blocks the game and a panel that tips in
// about its horizontal axis, tells its text and tips out again.
#include "Effects/ShiningS9Sprite.h"
#include "Effects/ShiningSprite.h"
#include "Platform/SystemManager.h"
#include "Text/TextIds.h"
#include "UI/SmartLabel.h"
#include "engine/action/Actions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

namespace {
constexpr int kTipZOrder = 999;
constexpr float kTurnSeconds = 0.4f;
// Counted from the start of the turn-in, so the panel faces the player for 2.4 - 0.4 = 2.0 s.
constexpr float kShowSeconds = 2.4f;
constexpr uint8_t kDimAlpha = 192;
}  // namespace

void SystemManager::pushInternetTip() {
    if (isInternetOn()) {
        _pushTip("ui/global/net_weak.png", text_id::kAdsFailWeak);
    } else {
        _pushTip("ui/global/net_die.png", text_id::kAdsFailOff);
    }
}

void SystemManager::pushVideoCancelTip() {
    _pushTip("ui/gameplay/free_shield.png", text_id::kAdsFailCancel);
}

// Builds the whole overlay under the running scene and leaves its end to the actions below.
// Nothing is remembered in SystemManager, so a second tip during the first one gets an overlay of
// its own.
void SystemManager::_pushTip(const char* iconFrame, const char* textId) {
    auto* director = e2d::Director::getInstance();
    e2d::Scene* scene = director->getRunningScene();
    if (!scene) return;

    // Starts fully transparent; the fade in the sequence below brings the dimming.
    auto* layer = e2d::LayerColor::create(e2d::Color4B(0, 0, 0, 0));
    scene->addChild(layer, kTipZOrder);
    auto* listener = e2d::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch, and only a claimed touch is swallowed before it reaches the
    // listeners behind the layer.
    listener->onTouchBegan = [](e2d::Touch*, e2d::Event*) { return true; };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);

    auto* panel =
        ShiningS9Sprite::create("ui/global/icon_net.png", e2d::Size(666, 128), e2d::Rect(18, 18, 18, 18));
    e2d::Size visible = director->getVisibleSize();
    panel->setPosition(director->getVisibleOrigin() + e2d::Vec2(visible.width / 2, visible.height / 2));
    panel->setVisible(false);
    // Edge-on to the viewer at 90 degrees. The turn-in runs from 90 to 0 and the turn-out from 0
    // to -90, so the panel keeps turning the same way.
    panel->setRotation3D(e2d::Vec3(90, 0, 0));
    layer->addChild(panel);

    auto* icon = ShiningSprite::create(iconFrame);
    icon->setPosition(e2d::Vec2(64, 64));
    panel->addChild(icon);
    // Without a label the tip still plays, with its icon alone.
    if (auto* label = SmartLabel::create(label_style::kUiBtnResult_4, textId)) {
        label->setAnchorPoint(e2d::Vec2(0, 0.5f));
        label->setPosition(e2d::Vec2(128, 64));
        panel->addChild(label);
    }

    // The layer holds the panel, so the panel's own actions end no later than the layer's removal.
    auto tipIn = e2d::CallFunc::create([panel] {
        panel->setVisible(true);
        panel->runAction(e2d::EaseSineOut::create(e2d::RotateTo::createAboutX(kTurnSeconds, 0)));
    });
    // Removing the listener here gives touches back to the game while the overlay is still fading.
    // The panel's earlier actions are stopped so that no other turn works against this one.
    auto tipOut = e2d::CallFunc::create([listener, panel] {
        e2d::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
        panel->stopAllActions();
        panel->runAction(
            e2d::Sequence::create(e2d::EaseSineIn::create(e2d::RotateTo::createAboutX(kTurnSeconds, -90)),
                                  e2d::RemoveSelf::create()));
    });
    // Timeline: dimmed at 0.4 s, panel upright at 0.8 s, turn-out from 0.4 + 2.4 = 2.8 s, layer
    // removed at 3.2 s.
    layer->runAction(e2d::Sequence::create(e2d::FadeTo::create(kTurnSeconds, kDimAlpha), tipIn,
                                           e2d::DelayTime::create(kShowSeconds), tipOut,
                                           e2d::FadeTo::create(kTurnSeconds, 0), e2d::RemoveSelf::create()));
}
