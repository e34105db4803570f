/*
 * Runs the life of a modal page: init() stacks backdrop, content and top blocker, a delayed call
 * starts pageIn(), and pageOut() plays the exit and removes the page. The top blocker is on from
 * init() until the entry ends and again from the start of the exit, so buttons work only in
 * between. _entered and _pagingOut record this progress and are never reset, so a page is good for
 * one showing.
 */
#include "Pages/PageBase.h"

#include "Frame/GameUtils.h"
#include "Pages/PageParts.h"
#include "UI/ItemButton.h"
#include "engine/action/Actions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventKeyboard.h"
#include "engine/input/EventListener.h"
#include "engine/platform/KeyCodes.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

int PageBase::_live_pages = 0;

namespace {
constexpr float kEntryScale = 0.7f;
constexpr float kElasticPeriod = 0.3f;
}  // namespace

PageBase* PageBase::create() {
    return e2d::createAutoreleased<PageBase>();
}

bool PageBase::show(PageBase* page, int zOrder) {
    e2d::Scene* scene = e2d::Director::getInstance()->getRunningScene();
    if (!page || !scene) return false;
    page->setPosition(page_parts::visibleCentre());
    scene->addChild(page, zOrder);
    return true;
}

PageBase::PageBase() {
    ++_live_pages;
}

PageBase::~PageBase() {
    --_live_pages;
}

bool PageBase::init() {
    if (!e2d::Node::init()) return false;
    const e2d::Size visible = page_parts::visibleSize();
    // Relative to the page at the visible centre, the doubled layers start at the left edge and a
    // tenth of the height below the bottom. They reach past the right and top edges, so the whole
    // visible area is covered.
    const e2d::Vec2 corner(-0.5f * visible.width, -0.6f * visible.height);

    _backdrop = e2d::LayerColor::create(e2d::Color4B(0, 0, 0, 0), visible.width * 2, visible.height * 2);
    _backdrop->setPosition(corner);
    addChild(_backdrop, 0);
    _backdropListener = page_parts::swallowAllTouches(_backdrop);

    _contentNode = e2d::Node::create();
    _contentNode->setVisible(false);
    addChild(_contentNode, 1);

    _topBlocker =
        e2d::LayerColor::create(e2d::Color4B(255, 255, 255, 0), visible.width * 2, visible.height * 2);
    _topBlocker->setPosition(corner);
    addChild(_topBlocker, 2);
    _topListener = page_parts::swallowAllTouches(_topBlocker);
    setTopBlockerEnabled(true);

    // Pages over pages: the topmost takes the key first, and no page lets it through to the screen
    // beneath, whether it closes or not.
    _keyListener = e2d::EventListenerKeyboard::create();
    _keyListener->onKeyPressed = [this](e2d::EventKeyboard::KeyCode code, e2d::Event* event) {
        if (static_cast<int>(code) != e2d::keycode::BACK) return;
        closeByBackKey();
        event->stopPropagation();
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_keyListener, this);

    GameUtils::delayCall(this, kEntryDelay, [this] { pageIn(); });
    return true;
}

// Looks for a close button that is unlocked and visible along with all its parents up to the page.
// It then calls pageOut() directly, so the button's own callback doesn't run.
bool PageBase::closeByBackKey() {
    if (!_entered || _pagingOut || isTopBlockerEnabled()) return false;
    ItemButton* close = nullptr;
    _contentNode->enumerateTree([&](e2d::Node* node) {
        // The walk isn't stopped at a match, so later nodes are skipped once a usable button is
        // found; an unusable one doesn't end the search.
        if (close || node->getName() != page_parts::kCloseName) return;
        for (e2d::Node* up = node; up && up != this; up = up->getParent())
            if (!up->isVisible()) return;
        auto* button = dynamic_cast<ItemButton*>(node);
        if (button && !button->isLocked()) close = button;
    });
    if (!close) return false;
    pageOut();
    return true;
}

void PageBase::setTopBlockerEnabled(bool enabled) {
    if (_topListener) _topListener->setEnabled(enabled);
}

bool PageBase::isTopBlockerEnabled() const {
    return _topListener && _topListener->isEnabled();
}

void PageBase::pageIn() {
    if (_pagingOut) return;
    _backdrop->runAction(e2d::FadeTo::create(kEntrySeconds, kBackdropOpacity));

    // Done here rather than in init(), because subclasses fill the content after the base init()
    // and a fade must reach those children too.
    GameUtils::setCascadeOpacityEnabledRecursively(_contentNode, true);
    _contentNode->setVisible(true);
    _contentNode->setOpacity(0);
    _contentNode->setScale(kEntryScale);
    _contentNode->runAction(e2d::FadeTo::create(kEntrySeconds, 255));
    _contentNode->runAction(e2d::Sequence::create(
        e2d::EaseElasticOut::create(e2d::ScaleTo::create(kEntrySeconds, 1.0f), kElasticPeriod),
        e2d::CallFunc::create([this] {
            // Runs only if the entry plays to its end; pageOut() stops the content's actions, so
            // an interrupted entry can't unblock a closing page.
            _entered = true;
            setTopBlockerEnabled(false);
        })));
}

void PageBase::pageOut() {
    if (_pagingOut) return;
    _pagingOut = true;
    setTopBlockerEnabled(true);
    // An exit before the entry has run must not be followed by the entry.
    stopAllActions();
    _backdrop->stopAllActions();
    _backdrop->runAction(e2d::FadeTo::create(kExitSeconds, 0));

    _contentNode->stopAllActions();
    // Repeated for nodes added since the entry, which would otherwise stay opaque during the fade.
    GameUtils::setCascadeOpacityEnabledRecursively(_contentNode, true);
    _contentNode->runAction(e2d::FadeTo::create(kExitSeconds, 0));
    _contentNode->runAction(e2d::Sequence::create(
        e2d::EaseBackIn::create(e2d::ScaleTo::create(kExitSeconds, 0.0f)), e2d::CallFunc::create([this] {
            // The page may go with its parent during onPageOut.
            e2d::RefPtr<PageBase> keep(this);
            onPageOut();
            removeFromParent();
        })));
}

// The returned function owns a reference to the page, so storing it in the page itself would keep
// the page alive for good.
std::function<void()> PageBase::whileShown(std::function<void()> fn) {
    return [keep = e2d::RefPtr<PageBase>(this), fn = std::move(fn)] {
        if (keep->isRunning() && !keep->isPagingOut() && fn) fn();
    };
}
