/*
 * Builds ready-placed nodes for the planet screens and runs the slide of a panel's edge groups.
 * Text takes one path: textLabel and stringLabel differ only in whether the string is an id to
 * look up, and both end in label, which reads the style and settles the z. Labels and pictures
 * then share place as their last step. A failed creation travels on as null through place,
 * fitWidth and goldGain. No state is kept between calls.
 */
#include "Planet/PlanetUi.h"

#include <functional>

#include "Effects/ShiningSprite.h"
#include "Platform/AudioEffect.h"
#include "Text/TextController.h"
#include "UI/NumberFormat.h"
#include "UI/SmartLabel.h"
#include "engine/action/Actions.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Director.h"

namespace PlanetUi {

namespace {
// One z per font: its file and size.
int fontZ(const LabelConfig& config) {
    // The file's hash picks one of 16 bands 200 apart and the size is added within it: band 3 at
    // size 40 gives 100 + 600 + 40 = 740. Sizes below 200 keep the bands apart and the result
    // under kOverLabelsZ. Two files that fall into one band merely draw less tidily batched.
    const auto file = int(std::hash<std::string>()(config.ttfConfig.fontFilePath) % 16);
    return 100 + file * 200 + int(config.ttfConfig.fontSize);
}

// With no parent the node comes back unattached and z goes unused.
template <class T>
T* place(T* node, const e2d::Vec2& anchor, const e2d::Vec2& position, e2d::Node* parent, int z) {
    if (!node) return nullptr;
    node->setAnchorPoint(anchor);
    node->setPosition(position);
    if (parent) parent->addChild(node, z);
    return node;
}
}  // namespace

namespace {
SmartLabel* label(const std::string& style, const std::string& text, bool isId, const e2d::Vec2& anchor,
                  const e2d::Vec2& position, e2d::Node* parent, int z) {
    TextController* texts = TextController::getInstance();
    const LabelConfig config = texts->getLabelConfig(style);
    // Copied: the controller's answer lives only until its next call.
    const std::string shown = isId ? texts->getTextByTag(text) : text;
    // kLabelZ is a marker, not a depth: it is swapped for the font's z here, while another value
    // is used as given.
    return place(SmartLabel::create(config, shown), anchor, position, parent,
                 z == kLabelZ ? fontZ(config) : z);
}
}  // namespace

SmartLabel* textLabel(const std::string& style, const std::string& textId, const e2d::Vec2& anchor,
                      const e2d::Vec2& position, e2d::Node* parent, int z) {
    return label(style, textId, true, anchor, position, parent, z);
}

SmartLabel* stringLabel(const std::string& style, const std::string& text, const e2d::Vec2& anchor,
                        const e2d::Vec2& position, e2d::Node* parent, int z) {
    return label(style, text, false, anchor, position, parent, z);
}

SmartLabel* planetBadge(const std::string& label, const e2d::Vec2& position, e2d::Node* box) {
    // The badge of the boxes is a circle about 40 units across.
    constexpr float kBadgeWidth = 34.0f;
    SmartLabel* badge = stringLabel("rocket_land_p_idx", label, kCentre, position, box);
    fitWidth(badge, kBadgeWidth);
    return badge;
}

ShiningSprite* picture(const std::string& frameName, const e2d::Vec2& position, e2d::Node* parent, int z) {
    return place(ShiningSprite::create(frameName), kCentre, position, parent, z);
}

void fitWidth(e2d::Node* node, float maxWidth) {
    if (!node) return;
    const float width = node->getContentSize().width;
    // A node 68 wide with a limit of 34 gets scale 0.5. One that already fits keeps the scale it
    // has, so a shortened text does not grow back by calling this again.
    if (width > maxWidth && width > 0.0f) node->setScale(maxWidth / width);
}

std::string countText(int64_t have, int64_t need) {
    return std::to_string(have) + "/" + std::to_string(need);
}

// The start scale is the caller's to set, since ScaleTo begins from the current one. The two steps
// must add up to kPopInSeconds.
e2d::FiniteTimeAction* popInAction() {
    return e2d::Sequence::create(e2d::EaseSineOut::create(e2d::ScaleTo::create(0.2f, 1.2f)),
                                 e2d::EaseSineIn::create(e2d::ScaleTo::create(0.2f, 1.0f)));
}

e2d::Node* goldGain(int64_t gold) {
    e2d::Node* node = e2d::Node::create();
    // Lets a fade of this node reach the coin and the amount.
    node->setCascadeOpacityEnabled(true);
    NumberFormat format;
    format.inputValue(gold);
    ShiningSprite* coin = picture("ui/icon/coin_0.png", e2d::Vec2::ZERO, node);
    SmartLabel* amount = stringLabel("rocket_land_gold", format.getFullText(), kLeft, e2d::Vec2::ZERO, node);
    const float coinWidth = coin ? coin->getContentSize().width : 0.0f;
    const float amountWidth = amount ? amount->getContentSize().width : 0.0f;
    constexpr float kGap = 6.0f;
    // A coin 40 wide and an amount 100 wide make 146 with the gap, so left is -73: the coin's
    // centre goes to -53 and the amount runs from -27 to 73.
    const float left = -(coinWidth + kGap + amountWidth) / 2.0f;
    if (coin) coin->setPositionX(left + coinWidth / 2.0f);
    if (amount) amount->setPositionX(left + coinWidth + kGap);
    return node;
}

e2d::Node* guidePointer(const e2d::Vec2& position) {
    ShiningSprite* pointer = ShiningSprite::create("guide/point/0.png");
    if (!pointer) return nullptr;
    pointer->setAnchorPoint(kRight);
    pointer->setPosition(position);
    // The three moves add up to zero, so the pointer does not drift however long it repeats.
    pointer->runAction(e2d::RepeatForever::create(e2d::Sequence::create(
        e2d::MoveBy::create(0.25f, e2d::Vec2(5.0f, 0.0f)), e2d::MoveBy::create(0.5f, e2d::Vec2(-10.0f, 0.0f)),
        e2d::MoveBy::create(0.25f, e2d::Vec2(5.0f, 0.0f)))));
    return pointer;
}

void playSound(const std::string& name) {
    if (AudioEffect* sound = AudioEffect::getEffectByName(name)) sound->playEffect();
}

// Panel, blocker and the three edge groups are required; only alsoFading may be null.
void slideEdges(const EdgeSlide& slide, bool show) {
    const e2d::Size size = e2d::Director::getInstance()->getVisibleSize();
    e2d::Node* panel = slide.panel;
    e2d::EventListenerTouchOneByOne* blocker = slide.blocker;
    blocker->setEnabled(true);
    if (show) panel->setVisible(true);
    const uint8_t opacity = show ? 255 : 0;
    for (e2d::Node* node : {slide.bottom, slide.right, slide.top, slide.alsoFading}) {
        if (!node) continue;
        // Ends a slide still under way, along with the callback at its end, so that a panel shown
        // again is not hidden by the earlier slide out.
        node->stopAllActions();
        node->runAction(e2d::FadeTo::create(slide.seconds, opacity));
    }
    auto move = [&slide](const e2d::Vec2& to) {
        return e2d::EaseSineOut::create(e2d::MoveTo::create(slide.seconds, to));
    };
    slide.bottom->runAction(move({0.0f, show ? 0.0f : slide.bottomHidden}));
    slide.right->runAction(move({size.width + (show ? 0.0f : slide.rightHidden), 0.0f}));
    // All three moves last equally long, so the callback after the top one serves for the whole
    // panel. It captures by value because it runs after slideEdges has returned.
    slide.top->runAction(e2d::Sequence::create(move({0.0f, size.height + (show ? 0.0f : slide.topHidden)}),
                                               e2d::CallFunc::create([panel, blocker, show] {
                                                   blocker->setEnabled(false);
                                                   if (!show) panel->setVisible(false);
                                               })));
}

}  // namespace PlanetUi
