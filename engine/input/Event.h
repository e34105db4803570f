#pragma once
// Events handed to listeners: touches, keys and custom events by name.
//
// Events are short-lived values made by whoever dispatches them (usually on the stack); listeners
// must not keep them. `stopPropagation()` keeps the event from the listeners after the current one.

#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace e2d {

class Node;
class Touch;

class Event : public Ref {
  public:
    enum class Type { TOUCH, KEYBOARD, CUSTOM };

    Type getType() const { return _type; }
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }
    // The node of the listener being called (nullptr for fixed-priority listeners).
    Node* getCurrentTarget() const { return _currentTarget; }

  protected:
    explicit Event(Type type) : _type(type) {}

  private:
    Type _type;
    bool _stopped = false;
    Node* _currentTarget = nullptr;
    friend class EventDispatcher;
};

// The touches of one phase. One-by-one listeners are offered each touch separately.
class EventTouch : public Event {
  public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };

    EventTouch(EventCode code, std::vector<Touch*> touches)
        : Event(Type::TOUCH), _code(code), _touches(std::move(touches)) {}
    EventCode getEventCode() const { return _code; }
    const std::vector<Touch*>& getTouches() const { return _touches; }

  private:
    EventCode _code;
    std::vector<Touch*> _touches;
};

// A named event with an untyped payload, not owned by the event.
class EventCustom : public Event {
  public:
    explicit EventCustom(std::string name) : Event(Type::CUSTOM), _name(std::move(name)) {}
    const std::string& getEventName() const { return _name; }
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }

  private:
    std::string _name;
    void* _userData = nullptr;
};

}  // namespace e2d
