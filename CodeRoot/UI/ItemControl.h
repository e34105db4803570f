#pragma once
// The interface every touch control shares: a locked state, the swallowing switch of its touch
// listener and the hooks of pad focus.
//
// Pad focus is kept in one class-wide pointer that nothing in the game sets, so isSelected() is
// false unless a caller makes a control current. The pad hooks do nothing here.

namespace e2d {
class EventListenerTouchOneByOne;
}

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
    e2d::EventListenerTouchOneByOne* getTouchListener() const { return _touchListener; }

    // The control with pad focus, or nullptr.
    static ItemControl* getCurrentSelected() { return _current_selected; }
    static void setCurrentSelected(ItemControl* control) { _current_selected = control; }

  protected:
    ItemControl() = default;
    virtual ~ItemControl();
    ItemControl(const ItemControl&) = delete;
    ItemControl& operator=(const ItemControl&) = delete;

    // Owned (one reference) once the control is initialised.
    e2d::EventListenerTouchOneByOne* _touchListener = nullptr;
    bool _locked = false;

    static ItemControl* _current_selected;
};
