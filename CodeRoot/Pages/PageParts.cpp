/*
 * Builds the widgets that pages are made of and holds small layout, overlay and effect helpers.
 * Most builders create a node and hand it to place(), which anchors, positions and attaches it,
 * and passes a failed creation on as null. Parts that belong on a button go through addToButton()
 * instead, so that they join the button's shining children as well as its node tree. The fit and
 * row helpers work on nodes that already have their text and scale.
 */
#include "Pages/PageParts.h"

#include <algorithm>

#include "Effects/ShiningS9Sprite.h"
#include "Effects/ShiningSprite.h"
#include "Platform/AudioEffect.h"
#include "Platform/SdkStatistics.h"
#include "UI/ItemButtonLight.h"
#include "UI/ItemButtonLightScale.h"
#include "UI/SmartLabel.h"
#include "engine/action/Actions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

namespace page_parts {

namespace {
constexpr float kLightTurnSeconds = 10.0f;
constexpr float kPopSeconds = 0.5f;
constexpr float kElasticPeriod = 0.3f;

template <class T>
T* place(e2d::Node* parent, T* node, const e2d::Vec2& position, const e2d::Vec2& anchor) {
    if (!node) return nullptr;
    node->setAnchorPoint(anchor);
    node->setPosition(position);
    if (parent) parent->addChild(node);
    return node;
}
}  // namespace

e2d::Size visibleSize() {
    return e2d::Director::getInstance()->getVisibleSize();
}

e2d::Vec2 visibleCentre() {
    auto* director = e2d::Director::getInstance();
    const e2d::Size size = director->getVisibleSize();
    // The origin counts because the visible area needn't start at zero: origin (0, 100) with size
    // 640 x 960 gives (320, 580).
    return director->getVisibleOrigin() + e2d::Vec2(size.width / 2, size.height / 2);
}

SmartLabel* label(e2d::Node* parent, const std::string& style, const std::string& textId,
                  const e2d::Vec2& position, const e2d::Vec2& anchor) {
    return place(parent, SmartLabel::create(style, textId), position, anchor);
}

// Shows the given string as it is, where label() takes a text id.
SmartLabel* text(e2d::Node* parent, const std::string& style, const std::string& shown,
                 const e2d::Vec2& position, const e2d::Vec2& anchor) {
    SmartLabel* made = SmartLabel::create(style, "");
    if (made) made->setString(shown);
    return place(parent, made, position, anchor);
}

ShiningSprite* picture(e2d::Node* parent, const std::string& frameName, const e2d::Vec2& position,
                       const e2d::Vec2& anchor) {
    return place(parent, ShiningSprite::create(frameName), position, anchor);
}

ShiningS9Sprite* panel(e2d::Node* parent, const e2d::Size& size) {
    return box(parent, kPanelFrame, size, 20.0f, e2d::Vec2::ZERO);
}

ShiningS9Sprite* box(e2d::Node* parent, const std::string& frameName, const e2d::Size& size, float capInset,
                     const e2d::Vec2& position, const e2d::Vec2& anchor) {
    // One number fills all four fields of the rectangle, so 20 gives Rect(20, 20, 20, 20). With
    // zero or less, no rectangle is passed.
    ShiningS9Sprite* made =
        capInset > 0
            ? ShiningS9Sprite::create(frameName, size, e2d::Rect(capInset, capInset, capInset, capInset))
            : ShiningS9Sprite::create(frameName, size);
    return place(parent, made, position, anchor);
}

ItemButtonLight* closeButton(e2d::Node* parent, const e2d::Vec2& position, std::function<void()> onClick) {
    ItemButtonLight* close = place(parent, ItemButtonLight::create(kCloseFrame), position, kCentre);
    if (close) {
        // PageBase::closeByBackKey() finds the button by this name; without it the back key can't
        // close the page.
        close->setName(kCloseName);
        close->setReleasedCallback(std::move(onClick));
    }
    return close;
}

ItemButtonLightScale* button(e2d::Node* parent, const std::string& frameName, const e2d::Size& size,
                             const std::string& style, const std::string& textId, const e2d::Vec2& position,
                             std::function<void()> onClick) {
    ItemButtonLightScale* made =
        place(parent, ItemButtonLightScale::create(frameName, size, style, textId), position, kCentre);
    if (made && onClick) made->setReleasedCallback(std::move(onClick));
    return made;
}

// The node and the shining object are usually the same thing passed under two types. Pass null for
// shining when the node should be a plain child.
void addToButton(ItemButtonLightScale* button, e2d::Node* node, ShiningObject* shining) {
    if (!button || !node) return;
    button->addChild(node);
    if (shining) button->addShiningChild(shining);
}

void addToButton(ItemButtonLight* button, e2d::Node* node, ShiningObject* shining) {
    if (!button || !node) return;
    button->addChild(node);
    if (shining) button->addShiningChild(shining);
}

ShiningSprite* buttonPicture(ItemButtonLightScale* button, const std::string& frameName,
                             const e2d::Vec2& position, const e2d::Vec2& anchor) {
    ShiningSprite* made = place<ShiningSprite>(nullptr, ShiningSprite::create(frameName), position, anchor);
    addToButton(button, made, made);
    return made;
}

SmartLabel* buttonText(ItemButtonLightScale* button, const std::string& style, const std::string& shown,
                       const e2d::Vec2& position, const e2d::Vec2& anchor) {
    SmartLabel* made = text(nullptr, style, shown, position, anchor);
    addToButton(button, made, made);
    return made;
}

ShiningSprite* diamondMark(ItemButtonLightScale* button, const e2d::Vec2& position, int price) {
    ShiningSprite* icon = buttonPicture(button, kDiamondIcon, position, kRightMiddle);
    if (icon) {
        // The cost hangs on the icon, not the button, so it moves with the icon and shines through
        // it. A price of 1 reads "-1".
        SmartLabel* cost = text(icon, "diamond_ads_number", "-" + std::to_string(price), e2d::Vec2(35, 5));
        if (cost) icon->addShiningChild(cost);
    }
    return icon;
}

ShiningSprite* adsMark(ItemButtonLightScale* button, const e2d::Vec2& position) {
    return buttonPicture(button, kAdsIcon, position, kRightMiddle);
}

void placeButtonLabel(ItemButton* button, const e2d::Vec2& position, const e2d::Vec2& anchor) {
    if (!button || !button->getLabel()) return;
    button->getLabel()->setAnchorPoint(anchor);
    button->getLabel()->setPosition(position);
}

// Only ever shrinks. A width of 200 at scale 1 with a limit of 150 gets scale 0.75, while the same
// node at scale 0.5 measures 100 and is left alone. The new scale replaces the old one on both
// axes.
void fitWidth(e2d::Node* node, float maxWidth) {
    if (!node) return;
    const float width = node->getContentSize().width;
    if (width > 0 && maxWidth > 0 && width * node->getScaleX() > maxWidth) node->setScale(maxWidth / width);
}

// Expects a label anchored at its middle, so the nearer edge sets the limit. With x 100, left 20
// and right 200 that is 2 * 80 - 4 = 156, which keeps 2 free on each side. If x lies on or beyond
// an edge, the limit is negative and fitWidth() does nothing.
void fitBetween(e2d::Node* label, float left, float right) {
    if (!label) return;
    const float x = label->getPositionX();
    fitWidth(label, 2.0f * std::min(x - left, right - x) - 4.0f);
}

// Measures the row first, then places it from the left. Widths 100 and 50 with gap 10 around x 265
// total 160, so the nodes start at 185 and 295 and the row ends at 345. Null entries take neither
// width nor gap. Scales must be final before the call, and each node's anchor is changed.
void centreRow(const std::vector<e2d::Node*>& nodes, float gap, const e2d::Vec2& centre) {
    float total = 0.0f;
    int count = 0;
    for (e2d::Node* node : nodes) {
        if (!node) continue;
        total += node->getContentSize().width * node->getScaleX();
        ++count;
    }
    if (count > 1) total += gap * float(count - 1);
    float x = centre.x - total / 2.0f;
    for (e2d::Node* node : nodes) {
        if (!node) continue;
        node->setAnchorPoint(kLeftMiddle);
        node->setPosition(x, centre.y);
        x += node->getContentSize().width * node->getScaleX() + gap;
    }
}

e2d::EventListenerTouchOneByOne* swallowAllTouches(e2d::Node* owner) {
    auto* listener = e2d::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch wherever it lands, as the owner's bounds aren't tested;
    // together with swallowing, this keeps it from listeners beneath the owner.
    listener->onTouchBegan = [](e2d::Touch*, e2d::Event*) { return true; };
    e2d::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                               owner);
    return listener;
}

// Without a running scene it returns null and leaves layerOut unwritten. Opacity cascades, so
// fading the holder fades everything put on it.
e2d::Node* overlay(uint8_t opacity, e2d::LayerColor** layerOut) {
    e2d::Scene* scene = e2d::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    const e2d::Size visible = visibleSize();
    e2d::Node* holder = e2d::Node::create();
    holder->setPosition(visibleCentre());
    holder->setCascadeOpacityEnabled(true);
    auto* layer =
        e2d::LayerColor::create(e2d::Color4B(0, 0, 0, opacity), visible.width * 2, visible.height * 2);
    layer->setPosition(-0.5f * visible.width, -0.6f * visible.height);
    // Below zero, so that children added at the default order are drawn over the dimming layer.
    holder->addChild(layer, -1);
    scene->addChild(holder, kTipZOrder);
    if (layerOut) *layerOut = layer;
    return holder;
}

ShiningSprite* turningLight(e2d::Node* holder) {
    ShiningSprite* light = picture(holder, kLightFrame, e2d::Vec2::ZERO);
    // A full turn in 10 seconds, or 36 degrees a second, for as long as the node lives or until
    // its actions are stopped.
    if (light) light->runAction(e2d::RepeatForever::create(e2d::RotateBy::create(kLightTurnSeconds, 360.0f)));
    return light;
}

// Ends at scale 1 whatever the node had before, so a scale set by fitWidth() on the same node is
// lost.
void popIn(e2d::Node* node) {
    if (!node) return;
    node->setScale(0.0f);
    node->runAction(e2d::EaseElasticOut::create(e2d::ScaleTo::create(kPopSeconds, 1.0f), kElasticPeriod));
}

void playSound(const std::string& name) {
    // A name that yields no effect is passed over silently.
    if (AudioEffect* effect = AudioEffect::getEffectByName(name)) effect->playEffect();
}

void logEvent(const std::string& name, const std::map<std::string, std::string>& parameters) {
    SdkStatistics::getInstance()->logEvent(name, parameters, 0);
}

}  // namespace page_parts
