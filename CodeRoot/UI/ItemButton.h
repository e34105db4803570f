#pragma once
// The touch button every screen taps: it owns the touch handling, the locked state, the press sound
// and the pressed, released (the click) and canceled callbacks; the display class it is combined
// with decides how pressed, released, locked and unlocked look.
//
// Promises: at most one button in the program is held at a time (pressing another releases the
// first, which gets its canceled callback); a locked button swallows touches on itself but shows no
// press, plays no sound and calls nothing; a finger that slides more than 36 points, leaves the hit
// area or meets a blocker cancels the press; a touch the engine cancels inside the area still clicks.
// Callbacks may remove or replace the button or themselves: the button stays alive until its own
// handler is done. Once its display node leaves the scene the button never reacts to touches again.
// Main thread only.

#include <functional>
#include <map>
#include <string>

#include "UI/ItemControl.h"
#include "engine/base/Ref.h"

namespace e2d {
class Node;
class Touch;
}  // namespace e2d

class AudioEffect;
class SmartLabel;

class ItemButton : public ItemControl {
  public:
    using Callback = std::function<void()>;
    using ControlBlocker = std::function<bool(ItemButton*)>;
    using TouchBlocker = std::function<bool(e2d::Touch*)>;

    // The display's hit test, in its node space; false here.
    virtual bool checkTouchInArea(e2d::Touch* touch) { return false; }
    virtual void effectLocked() {}
    virtual void effectUnlocked() {}
    virtual void effectReleased() {}
    virtual void effectPressed() {}
    // Clears the blockers and registers a swallowing touch listener for the display node. Always true.
    virtual bool init(e2d::Node* displayNode);
    // Exit clean-up run by the concrete classes before their display's own exit handling: the press
    // sound goes, the listener is removed for good, and the button stops being the held one.
    virtual void onExit(e2d::Node* displayNode);
    virtual void addToGuide(const std::string& text) {}

    void setPressedCallback(Callback callback);
    void setReleasedCallback(Callback callback);
    void setCanceledCallback(Callback callback);

    void lockButton();
    void unlockButton();
    // Lets go of a press in progress (canceled callback) and shows the released look.
    void forceRelease();

    // Whether the listener swallows the touches it claims; no effect before init.
    void setTouchBlock(bool block) { setSwallowTouches(block); }

    // The effect of that name from the audio registry, retained; an empty name means no sound.
    void setPressAudioEffect(const std::string& name);
    AudioEffect* getPressAudioEffect() const { return _pressSound.get(); }

    // Both do nothing without a label: the localised text of an id, or a string as it stands.
    void setText(const std::string& textId);
    void setString(const std::string& text);
    SmartLabel* getLabel() const { return _label; }

    // The first predicate under a key stays; removing an absent key does nothing.
    void addControlBlocker(ControlBlocker blocker, const std::string& key);
    void addTouchBlocker(TouchBlocker blocker, const std::string& key);
    void removeControlBlocker(const std::string& key);
    void removeTouchBlocker(const std::string& key);
    // True when a control blocker (in key order) or else a touch blocker says so.
    bool checkBlocker(e2d::Touch* touch);

    bool isHeld() const { return _lastSelected == this && _currentTouch; }
    e2d::Node* getDisplayNode() const { return _displayNode; }
    // The button held down now, or nullptr.
    static ItemButton* getLastSelected() { return _lastSelected; }

  protected:
    ItemButton();
    ~ItemButton() override;

    // Places the label at the centre of the display node and adds it as a child.
    void attachLabel(SmartLabel* label);

    SmartLabel* _label = nullptr;  // a child of the display node

  private:
    bool touchBegan(e2d::Touch* touch);
    void touchMoved(e2d::Touch* touch);
    void touchEnded(e2d::Touch* touch);
    // Ends a press: forgets the touch, shows the selected or released look, then calls back.
    void finishPress(bool click);
    void dropHold(bool notify);

    std::map<std::string, ControlBlocker> _controlBlockers;
    std::map<std::string, TouchBlocker> _touchBlockers;
    Callback _pressedCallback = [] {};
    Callback _releasedCallback = [] {};
    Callback _canceledCallback = [] {};
    e2d::RefPtr<e2d::Touch> _currentTouch;
    e2d::RefPtr<AudioEffect> _pressSound;
    e2d::Node* _displayNode = nullptr;  // this very object, seen as a node
    bool _exited = false;

    static ItemButton* _lastSelected;
};
