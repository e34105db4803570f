#pragma once
// The interface every touch control shares: a locked state, the swallowing switch of its touch
// listener and the hooks of pad focus.
//
// Pad focus is kept in one class-wide pointer that nothing in the game sets, so isSelected() is
// false unless a caller makes a control current. The pad hooks do nothing here.

#include <functional>

#include "engine/base/Ref.h"

namespace e2d {
class EventListenerTouchOneByOne;
class Node;
class Touch;
}  // namespace e2d

class ItemControl {
  public:
    virtual void setSwallowTouches(bool swallow);
    virtual void effectSelected() {}
    virtual void effecCancelSelected() {}
    virtual void doPadSelect() {}
    virtual void doPadCancelSelect() {}
    virtual void doPadInput(int input) {}

    bool isLocked() const { return _locked; }
    bool isSelected() const { return _current_selected == this; }
    e2d::EventListenerTouchOneByOne* getTouchListener() const { return _touchListener.get(); }

    // The control with pad focus, or nullptr.
    static ItemControl* getCurrentSelected() { return _current_selected; }
    static void setCurrentSelected(ItemControl* control) { _current_selected = control; }

  protected:
    ItemControl() = default;
    virtual ~ItemControl();
    ItemControl(const ItemControl&) = delete;
    ItemControl& operator=(const ItemControl&) = delete;

    // Replaces the control's touch listener by a new swallowing one in the scene graph at `owner`,
    // calling began, moved and ended (ended also for a cancelled touch).
    void listenToTouches(e2d::Node* owner, std::function<bool(e2d::Touch*)> began,
                         std::function<void(e2d::Touch*)> moved, std::function<void(e2d::Touch*)> ended);
    // Takes the listener out of the dispatcher of `owner` (when it has one) and drops it.
    void stopListeningToTouches(e2d::Node* owner);

    e2d::RefPtr<e2d::EventListenerTouchOneByOne> _touchListener;
    bool _locked = false;

    static ItemControl* _current_selected;
};
