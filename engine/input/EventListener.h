#pragma once
// Listeners: callbacks registered with the EventDispatcher for one kind of event.
//
// A listener is registered once, either bound to a node (asked in drawing order, top first; paused
// while the node is not running or is paused; removed with the node) or with a fixed priority. A
// disabled listener is skipped but keeps its place. Callbacks are plain callables that may be
// replaced at any time, also from inside a dispatch.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/input/EventKeyboard.h"

namespace e2d {

class Event;
class EventCustom;
class Node;
class Touch;

class EventListener : public Ref {
  public:
    enum class Type { TOUCH_ONE_BY_ONE, KEYBOARD, CUSTOM };

    Type getType() const { return _type; }
    // The event name of a custom listener; empty for the others.
    const std::string& getListenerID() const { return _listenerID; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    bool isPaused() const { return _paused; }
    bool isRegistered() const { return _registered; }
    // 0 for listeners bound to a node.
    int getFixedPriority() const { return _fixedPriority; }
    Node* getAssociatedNode() const { return _node; }

    // Whether the callbacks a dispatch needs are set.
    virtual bool checkAvailable() const = 0;
    // An unregistered copy with the same callbacks and settings.
    virtual EventListener* clone() const = 0;

  protected:
    EventListener(Type type, std::string listenerID) : _type(type), _listenerID(std::move(listenerID)) {}
    void copySettingsFrom(const EventListener& other) { _enabled = other._enabled; }
    void setListenerID(std::string id) { _listenerID = std::move(id); }

  private:
    Type _type;
    std::string _listenerID;
    bool _enabled = true;
    bool _paused = false;
    bool _registered = false;
    // Added during a dispatch; joins its list when the dispatch is over.
    bool _pendingAdd = false;
    int _fixedPriority = 0;
    Node* _node = nullptr;
    friend class EventDispatcher;
};

// Touches one at a time: a touch goes on to moved/ended/cancelled only for the listeners whose
// onTouchBegan claimed it (returned true). A swallowing listener that claims a touch keeps it from
// the listeners after it. Each touch of a multi-touch is claimed separately.
class EventListenerTouchOneByOne : public EventListener {
  public:
    static EventListenerTouchOneByOne* create();
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE, "") {}
    bool init() { return true; }
    ~EventListenerTouchOneByOne() override;

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { _swallowTouches = swallow; }
    bool isSwallowTouches() const { return _swallowTouches; }
    // The touches this listener holds, in claiming order.
    const std::vector<Touch*>& getClaimedTouches() const { return _claimedTouches; }

    bool checkAvailable() const override { return static_cast<bool>(onTouchBegan); }
    EventListenerTouchOneByOne* clone() const override;

  private:
    bool hasClaimed(const Touch* touch) const;
    void claim(Touch* touch);
    void unclaim(const Touch* touch);
    void unclaimAll();

    bool _swallowTouches = false;
    std::vector<Touch*> _claimedTouches;
    friend class EventDispatcher;
};

class EventListenerKeyboard : public EventListener {
  public:
    static EventListenerKeyboard* create();
    EventListenerKeyboard() : EventListener(Type::KEYBOARD, "") {}
    bool init() { return true; }

    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

    bool checkAvailable() const override { return onKeyPressed || onKeyReleased; }
    EventListenerKeyboard* clone() const override;
};

// Events of one name.
class EventListenerCustom : public EventListener {
  public:
    using Callback = std::function<void(EventCustom*)>;
    static EventListenerCustom* create(const std::string& eventName, Callback callback);
    EventListenerCustom() : EventListener(Type::CUSTOM, "") {}
    bool init(const std::string& eventName, Callback callback);

    Callback onEvent;

    bool checkAvailable() const override { return static_cast<bool>(onEvent); }
    EventListenerCustom* clone() const override;
};

}  // namespace e2d
