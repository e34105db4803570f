#pragma once
// Delivers touches, keys and custom events to listeners, in priority order:
//   1. fixed priorities below 0, most negative first;
//   2. listeners bound to nodes, the node drawn on top first: reverse drawing order of the tree
//      (global z, then local z and arrival among siblings, a parent above its children of negative z
//      and below the others), the notification node's tree above the running scene's;
//   3. fixed priorities above 0, lowest first.
// Equal places keep registration order. Node visibility does not matter; a node's listeners are
// paused while it is not running or is paused, and removed when it is cleaned up or destroyed.
//
// Listeners may be added and removed from inside callbacks, also during nested dispatches: one removed
// is not called again, one added is first called by the next dispatch. The dispatcher retains its
// listeners and the touches in progress; listeners do not retain their nodes.

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/input/Event.h"
#include "engine/input/EventListener.h"
#include "engine/math/Vec2.h"

namespace e2d {

class Node;
class Touch;
class View;

class EventDispatcher : public Ref {
  public:
    EventDispatcher() = default;
    ~EventDispatcher() override;

    // Registration. Each fails with a log line, registering nothing, for a missing listener or node,
    // a listener already registered or one without the callbacks it needs; priority 0 belongs to
    // nodes and is refused for fixed listeners.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    // A custom listener with fixed priority 1; returns it (nullptr for an empty name).
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                std::function<void(EventCustom*)> callback);
    void setPriority(EventListener* listener, int fixedPriority);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForType(EventListener::Type type);
    void removeCustomEventListeners(const std::string& eventName);
    void removeAllEventListeners();

    // The hooks nodes call through their life; `recursive` includes all descendants.
    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);
    void removeEventListenersForTarget(Node* target, bool recursive = false);

    // While disabled, dispatching does nothing.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

    // Input as the view reports it, in design units: keeps one Touch per touch id from began to
    // ended or cancelled (a second began for a live id cancels the first), then dispatches.
    void handleTouch(EventTouch::EventCode code, int id, const Vec2& location);
    void handleKey(EventKeyboard::KeyCode code, bool pressed);
    // Installs this dispatcher as the view's touch and key sink (nullptr detaches). The view is
    // retained while attached.
    void attachToView(View* view);

    // Registered listeners of a kind (custom: of that event name), pending ones included.
    size_t getListenerCount(EventListener::Type type, const std::string& eventName = "") const;

  private:
    struct ListenerList {
        std::vector<EventListener*> fixed;  // by priority, stable
        std::vector<EventListener*> graph;  // in dispatch order once sorted
        int inUse = 0;
        bool fixedDirty = false;
    };

    ListenerList* listFor(const EventListener* listener, bool create);
    const ListenerList* listFor(EventListener::Type type, const std::string& eventName) const;
    bool canRegister(EventListener* listener) const;
    void registerListener(EventListener* listener);
    void insertIntoList(EventListener* listener);
    void eraseFromList(EventListener* listener);
    void forgetNode(EventListener* listener);
    void sortFixed(ListenerList& list);
    void sortGraph(ListenerList& list);
    // Calls fn on the active listeners of a list in order until it returns true.
    template <class Fn>
    void forEachActive(ListenerList& list, Fn&& fn);
    void finishDispatch();
    void dispatchTouchEvent(EventTouch* event);
    void dispatchKeyboardEvent(EventKeyboard* event);
    void dispatchCustom(EventCustom* event);
    void dropClaimsOn(const Touch* touch);
    template <class Fn>
    void forTargetTree(Node* target, bool recursive, Fn&& fn);

    ListenerList _touch;
    ListenerList _keyboard;
    std::unordered_map<std::string, ListenerList> _custom;
    std::unordered_map<const Node*, std::vector<EventListener*>> _nodeListeners;
    // Added or removed during a dispatch; applied when the outermost dispatch ends.
    std::vector<EventListener*> _toAdd;
    std::vector<EventListener*> _toRemove;
    int _dispatching = 0;
    bool _enabled = true;
    std::map<int, Touch*> _touches;
    View* _view = nullptr;
};

}  // namespace e2d
