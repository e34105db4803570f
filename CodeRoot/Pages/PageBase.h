#pragma once
// The modal frame every popup page shares: a backdrop that dims the screen and swallows every touch
// that reaches it, a content node that holds the page's panel, and a top blocker above the content
// that swallows every touch while the page animates in or out.
//
// A page is created, placed at the centre of the visible area by its creator (show() does both for the
// running scene) and comes in 0.1 s later; pageOut() takes it out and removes it, calling onPageOut()
// exactly once just before. Subclasses call PageBase::init() first and build their panel in the
// content node. The back key (escape on the desktop) is the page's: it closes the page when its close
// button is shown and unlocked, and reaches nothing under the page. Main thread only.

#include <functional>

#include "engine/scene/Node.h"

namespace e2d {
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class LayerColor;
}  // namespace e2d

class PageBase : public e2d::Node {
  public:
    static constexpr float kEntryDelay = 0.1f;
    static constexpr float kEntrySeconds = 0.4f;
    static constexpr float kExitSeconds = 0.3f;
    static constexpr uint8_t kBackdropOpacity = 128;

    // A plain page with nothing on it (the coin shop's confirmation fills it from outside).
    static PageBase* create();
    // Centres the page on the visible area and adds it to the running scene; false (and the page is
    // dropped) when there is no page or no running scene.
    static bool show(PageBase* page, int zOrder = 0);

    PageBase();
    ~PageBase() override;

    bool init() override;
    virtual void pageIn();
    // Does nothing once the page is already on its way out.
    virtual void pageOut();
    virtual void onPageOut() {}

    e2d::Node* getContentNode() const { return _contentNode; }
    e2d::LayerColor* getBackdrop() const { return _backdrop; }
    e2d::LayerColor* getTopBlocker() const { return _topBlocker; }
    // While enabled, nothing on the page takes touches.
    void setTopBlockerEnabled(bool enabled);
    bool isTopBlockerEnabled() const;
    bool isPagingOut() const { return _pagingOut; }
    // The entry animation has ended and the page's buttons take touches.
    bool hasEntered() const { return _entered; }
    // A callable that keeps the page alive and runs fn only while the page is still shown (in the
    // running scene and not on its way out): what a video's reward calls back.
    std::function<void()> whileShown(std::function<void()> fn);

    // The number of pages alive now, for tests and the built-in player.
    static int livePages() { return _live_pages; }
    // What the back key does: pageOut() when the page has come in and its close button (named
    // page_parts::kCloseName) is shown and unlocked; true when it closed the page.
    bool closeByBackKey();

  private:
    e2d::LayerColor* _backdrop = nullptr;
    e2d::Node* _contentNode = nullptr;
    e2d::LayerColor* _topBlocker = nullptr;
    e2d::EventListenerTouchOneByOne* _backdropListener = nullptr;  // owned by the dispatcher
    e2d::EventListenerTouchOneByOne* _topListener = nullptr;       // owned by the dispatcher
    e2d::EventListenerKeyboard* _keyListener = nullptr;            // owned by the dispatcher
    bool _pagingOut = false;
    bool _entered = false;

    static int _live_pages;
};
