/*
 * Keeps touch, key and custom-event listeners in separate lists and calls them in order, for input
 * from the attached view as well as events passed in by callers. View input enters through
 * handleTouch() or handleKey(), which build an event on the stack; dispatchEvent() then picks the
 * pass by event type and forEachActive() walks the list. _dispatching counts the passes under way:
 * while it is above zero, additions and removals leave the lists alone and queue in _toAdd and
 * _toRemove, and finishDispatch() applies them when the outermost pass ends. _nodeListeners
 * indexes the node-bound listeners for the pause, resume and removal hooks.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <functional>

#include "engine/base/Log.h"
#include "engine/input/EventKeyboard.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"

namespace e2d {

namespace {

// The notification node is drawn after the running scene; other trees (not on screen) come first.
int rootRank(const Node* root) {
    Director* director = Director::getInstance();
    if (root == director->getNotificationNode()) return 2;
    if (root == static_cast<const Node*>(director->getRunningScene())) return 1;
    return 0;
}

int depthOf(const Node* n) {
    int d = 0;
    for (; n->getParent(); n = n->getParent())
        ++d;
    return d;
}

// Whether a is drawn before (that is, under) b.
bool drawnBefore(const Node* a, const Node* b) {
    // Two listeners on one node compare as equal both ways, which lets the stable sort in
    // sortGraph() keep their registration order.
    if (a == b) return false;
    // Global z outweighs the tree: a deep child with global z 1 draws over everything at 0,
    // whatever its ancestors' order.
    if (a->getGlobalZOrder() != b->getGlobalZOrder()) return a->getGlobalZOrder() < b->getGlobalZOrder();
    int da = depthOf(a), db = depthOf(b);
    const Node* x = a;
    const Node* y = b;
    const Node* xChild = nullptr;  // the last node passed on the way up from a
    const Node* yChild = nullptr;
    // Lifts the deeper node to the other's level. With da 3 and db 1, x climbs two steps and
    // xChild ends as the depth-2 node on a's path, a direct child of the node x stops at.
    for (; da > db; --da) {
        xChild = x;
        x = x->getParent();
    }
    for (; db > da; --db) {
        yChild = y;
        y = y->getParent();
    }
    if (x == y) {
        // One is an ancestor of the other; a node draws after its children of negative z and before
        // the rest.
        if (xChild) return xChild->getLocalZOrder() < 0;
        // yChild is set here: equal depths with x == y would mean a == b, which returned at the
        // top.
        return yChild->getLocalZOrder() >= 0;
    }
    // Both stand at the same depth, so climbing in step ends either at two siblings or at two
    // roots, whose parents are both null.
    while (x->getParent() != y->getParent()) {
        x = x->getParent();
        y = y->getParent();
    }
    // Separate trees. std::less gives unrelated pointers of equal rank a consistent order, which a
    // plain < does not promise.
    if (!x->getParent()) {
        int rx = rootRank(x), ry = rootRank(y);
        if (rx != ry) return rx < ry;
        return std::less<const Node*>()(x, y);
    }
    if (x->getLocalZOrder() != y->getLocalZOrder()) return x->getLocalZOrder() < y->getLocalZOrder();
    return x->getOrderOfArrival() < y->getOrderOfArrival();
}

// Whether listener p is asked before q: p's node is drawn above q's. Listeners that lost their node
// (removed during this dispatch) go last.
bool askedBefore(const EventListener* p, const EventListener* q) {
    const Node* np = p->getAssociatedNode();
    const Node* nq = q->getAssociatedNode();
    // True only when p alone has a node; with neither bound the two tie and keep their places.
    if (!np || !nq) return np && !nq;
    // The arguments are swapped on purpose: drawing goes bottom to top, asking goes top to bottom.
    return drawnBefore(nq, np);
}

// Tested just before each call, so a listener removed, disabled or paused by an earlier callback
// in the same pass is skipped.
bool isActive(const EventListener* l) {
    return l->isRegistered() && l->isEnabled() && !l->isPaused();
}

}  // namespace

EventDispatcher::~EventDispatcher() {
    // The sinks capture this, so they have to be off the view before anything else is torn down.
    attachToView(nullptr);
    removeAllEventListeners();
    for (auto& [id, touch] : _touches)
        touch->release();
    _touches.clear();
}

// --- Lists -------------------------------------------------------------------------------------------

EventDispatcher::ListenerList* EventDispatcher::listFor(const EventListener* listener, bool create) {
    switch (listener->getType()) {
        case EventListener::Type::TOUCH_ONE_BY_ONE:
            return &_touch;
        case EventListener::Type::KEYBOARD:
            return &_keyboard;
        case EventListener::Type::CUSTOM: {
            auto it = _custom.find(listener->getListenerID());
            if (it != _custom.end()) return &it->second;
            // Lookups that do not insert must not leave an empty list behind for a name without
            // listeners.
            if (!create) return nullptr;
            return &_custom[listener->getListenerID()];
        }
    }
    return nullptr;
}

const EventDispatcher::ListenerList* EventDispatcher::listFor(EventListener::Type type,
                                                              const std::string& eventName) const {
    switch (type) {
        case EventListener::Type::TOUCH_ONE_BY_ONE:
            return &_touch;
        case EventListener::Type::KEYBOARD:
            return &_keyboard;
        case EventListener::Type::CUSTOM: {
            auto it = _custom.find(eventName);
            return it == _custom.end() ? nullptr : &it->second;
        }
    }
    return nullptr;
}

void EventDispatcher::sortFixed(ListenerList& list) {
    std::stable_sort(list.fixed.begin(), list.fixed.end(),
                     [](const EventListener* a, const EventListener* b) {
                         return a->getFixedPriority() < b->getFixedPriority();
                     });
    list.fixedDirty = false;
}

void EventDispatcher::sortGraph(ListenerList& list) {
    // Insertion sort: stable, allocation-free, and the order rarely changes between dispatches.
    auto& v = list.graph;
    // Takes each entry and shifts right those it must be asked before. With A drawn under B, [A,
    // B] becomes [B, A]. Ties do not shift, so registration order survives.
    for (size_t i = 1; i < v.size(); ++i) {
        EventListener* l = v[i];
        size_t j = i;
        for (; j > 0 && askedBefore(l, v[j - 1]); --j)
            v[j] = v[j - 1];
        v[j] = l;
    }
}

void EventDispatcher::insertIntoList(EventListener* listener) {
    ListenerList* list = listFor(listener, true);
    if (listener->_node) {
        // Appended without a search; sortGraph() finds its place at the start of the next pass
        // over this list.
        list->graph.push_back(listener);
    } else {
        // After every listener of the same priority, so that equal priorities keep arrival order.
        auto at = std::upper_bound(
            list->fixed.begin(), list->fixed.end(), listener->_fixedPriority,
            [](int priority, const EventListener* l) { return priority < l->getFixedPriority(); });
        // With priorities -1, 5, 5, 9, a new 5 goes in at index 3, just before the 9.
        list->fixed.insert(at, listener);
    }
}

void EventDispatcher::eraseFromList(EventListener* listener) {
    ListenerList* list = listFor(listener, false);
    if (!list) return;
    // Both vectors are searched because the listener no longer tells which one holds it:
    // forgetNode() has cleared _node, and a listener added again may be bound differently by now.
    for (auto* v : {&list->fixed, &list->graph}) {
        auto it = std::find(v->begin(), v->end(), listener);
        if (it != v->end()) {
            v->erase(it);
            return;
        }
    }
}

void EventDispatcher::forgetNode(EventListener* listener) {
    Node* node = listener->_node;
    if (!node) return;
    auto it = _nodeListeners.find(node);
    if (it != _nodeListeners.end()) {
        auto& v = it->second;
        auto at = std::find(v.begin(), v.end(), listener);
        if (at != v.end()) v.erase(at);
        // Empty entries are dropped, so the index holds only nodes that still have listeners.
        if (v.empty()) _nodeListeners.erase(it);
    }
    listener->_node = nullptr;
}

// --- Registration ------------------------------------------------------------------------------------

bool EventDispatcher::canRegister(EventListener* listener) const {
    if (!listener) {
        logError("EventDispatcher: no listener to add");
        return false;
    }
    // A listener object has room for one node, one priority and one set of flags, so it can hold
    // only one registration at a time.
    if (listener->_registered) {
        logError("EventDispatcher: the listener is already registered; add a clone() instead");
        return false;
    }
    if (!listener->checkAvailable()) {
        logError("EventDispatcher: the listener lacks the callbacks it needs");
        return false;
    }
    return true;
}

void EventDispatcher::registerListener(EventListener* listener) {
    // Each registration owns one reference, given back by removeEventListener() or, for removals
    // made during a dispatch, by finishDispatch().
    listener->retain();
    listener->_registered = true;
    // The counter covers all lists, so a touch listener added from a key callback waits as well.
    if (_dispatching > 0) {
        listener->_pendingAdd = true;
        _toAdd.push_back(listener);
    } else {
        insertIntoList(listener);
    }
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!canRegister(listener)) return;
    if (!node) {
        logError("EventDispatcher: a scene-graph listener needs a node");
        return;
    }
    // The node has to be set before registerListener(), since insertIntoList() chooses the vector
    // by it.
    listener->_node = node;
    listener->_fixedPriority = 0;
    // A listener added to a node that is not running starts paused and stays silent until
    // resumeEventListenersForTarget() reaches it.
    listener->_paused = !node->isRunning() || node->isPaused();
    // Indexed at once, even while the listener is still pending, so that the node's hooks reach it
    // during the current dispatch too.
    _nodeListeners[node].push_back(listener);
    registerListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    if (!canRegister(listener)) return;
    if (fixedPriority == 0) {
        logError("EventDispatcher: fixed priority 0 is kept for listeners bound to nodes");
        return;
    }
    listener->_node = nullptr;
    listener->_fixedPriority = fixedPriority;
    // Clears what an earlier registration on a paused node may have left; no node hook would ever
    // resume a fixed listener.
    listener->_paused = false;
    registerListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             std::function<void(EventCustom*)> callback) {
    EventListenerCustom* listener = EventListenerCustom::create(eventName, std::move(callback));
    if (!listener) return nullptr;
    addEventListenerWithFixedPriority(listener, 1);
    // The add reports failure only through the registered flag. The reference held is the
    // dispatcher's, so a caller that keeps the pointer past removal needs its own retain().
    return listener->isRegistered() ? listener : nullptr;
}

void EventDispatcher::setPriority(EventListener* listener, int fixedPriority) {
    // Listeners bound to nodes take their place from the drawing order, so a priority does not
    // apply to them.
    if (!listener || !listener->_registered || listener->_node) return;
    if (fixedPriority == 0) {
        logError("EventDispatcher: fixed priority 0 is kept for listeners bound to nodes");
        return;
    }
    if (listener->_fixedPriority == fixedPriority) return;
    listener->_fixedPriority = fixedPriority;
    // A pending listener is in no list under this registration; insertIntoList() will read the new
    // priority.
    if (listener->_pendingAdd) return;
    ListenerList* list = listFor(listener, false);
    if (!list) return;
    // Reordering a vector that is being walked could skip or repeat listeners, so the sort is put
    // off.
    if (list->inUse > 0) {
        list->fixedDirty = true;
    } else {
        // The sort is stable on current positions: in [A 1, B 5], raising A to 5 leaves A before
        // B, although it got that priority later.
        sortFixed(*list);
    }
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->_registered) return;
    // Cleared first: this alone keeps a running pass from calling the listener again, and makes a
    // second removal return at once.
    listener->_registered = false;
    forgetNode(listener);
    if (listener->getType() == EventListener::Type::TOUCH_ONE_BY_ONE)
        static_cast<EventListenerTouchOneByOne*>(listener)->unclaimAll();
    // The listener never reached a list under this registration, so cancelling the queued add and
    // releasing its reference is all there is to undo. An older entry may still wait in _toRemove
    // with a reference of its own.
    if (listener->_pendingAdd) {
        listener->_pendingAdd = false;
        auto it = std::find(_toAdd.begin(), _toAdd.end(), listener);
        if (it != _toAdd.end()) _toAdd.erase(it);
        listener->release();
        return;
    }
    if (_dispatching > 0) {
        // Lists are not changed under a running dispatch; the entry goes when it is over.
        _toRemove.push_back(listener);
        // The reference is kept until finishDispatch(), so a listener that removes itself stays
        // alive while its callback is still running.
        return;
    }
    eraseFromList(listener);
    if (listener->getType() == EventListener::Type::CUSTOM) {
        // The last listener of an event name takes the name's list with it. This reads the
        // listener's ID, so it has to come before release(), which may destroy the listener.
        auto it = _custom.find(listener->getListenerID());
        if (it != _custom.end() && it->second.fixed.empty() && it->second.graph.empty()) _custom.erase(it);
    }
    listener->release();
}

namespace {
template <class Pred>
std::vector<EventListener*> collect(const std::vector<EventListener*>& from, Pred pred) {
    std::vector<EventListener*> out;
    for (EventListener* l : from) {
        // Entries already removed but still waiting in _toRemove are left out.
        if (l->isRegistered() && pred(l)) out.push_back(l);
    }
    return out;
}
}  // namespace

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    // The listeners are gathered first because removeEventListener() edits these vectors and may
    // erase entries of _custom.
    std::vector<EventListener*> doomed;
    auto take = [&](const ListenerList& list) {
        for (auto* v : {&list.fixed, &list.graph}) {
            auto found = collect(*v, [](EventListener*) { return true; });
            doomed.insert(doomed.end(), found.begin(), found.end());
        }
    };
    if (type == EventListener::Type::TOUCH_ONE_BY_ONE) take(_touch);
    if (type == EventListener::Type::KEYBOARD) take(_keyboard);
    if (type == EventListener::Type::CUSTOM) {
        for (auto& [name, list] : _custom)
            take(list);
    }
    // A listener removed and added again during this dispatch turns up twice, by its old entry and
    // in _toAdd. The first removal clears its registered flag and the second does nothing; the
    // reference waiting in _toRemove keeps the pointer valid in between.
    auto pending = collect(_toAdd, [type](EventListener* l) { return l->getType() == type; });
    doomed.insert(doomed.end(), pending.begin(), pending.end());
    for (EventListener* l : doomed)
        removeEventListener(l);
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    std::vector<EventListener*> doomed;
    auto it = _custom.find(eventName);
    if (it != _custom.end()) {
        for (auto* v : {&it->second.fixed, &it->second.graph}) {
            auto found = collect(*v, [](EventListener*) { return true; });
            doomed.insert(doomed.end(), found.begin(), found.end());
        }
    }
    // Pending listeners are matched by name here, since an event name may have queued listeners
    // and no list yet.
    auto pending = collect(_toAdd, [&](EventListener* l) {
        return l->getType() == EventListener::Type::CUSTOM && l->getListenerID() == eventName;
    });
    doomed.insert(doomed.end(), pending.begin(), pending.end());
    for (EventListener* l : doomed)
        removeEventListener(l);
}

void EventDispatcher::removeAllEventListeners() {
    removeEventListenersForType(EventListener::Type::TOUCH_ONE_BY_ONE);
    removeEventListenersForType(EventListener::Type::KEYBOARD);
    removeEventListenersForType(EventListener::Type::CUSTOM);
}

template <class Fn>
void EventDispatcher::forTargetTree(Node* target, bool recursive, Fn&& fn) {
    if (!target) return;
    auto it = _nodeListeners.find(target);
    if (it != _nodeListeners.end()) {
        // A copy: removal edits the node's entry.
        std::vector<EventListener*> listeners = it->second;
        for (EventListener* l : listeners)
            fn(l);
    }
    // Runs even when the target itself has no listeners, because its descendants may.
    if (recursive) {
        for (Node* child : target->getChildren())
            forTargetTree(child, true, fn);
    }
}

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
    // Only the flag changes, not the lists, so a pause made from a callback already holds for the
    // rest of the running pass.
    forTargetTree(target, recursive, [](EventListener* l) { l->_paused = true; });
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
    forTargetTree(target, recursive, [](EventListener* l) { l->_paused = false; });
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    forTargetTree(target, recursive, [this](EventListener* l) { removeEventListener(l); });
}

size_t EventDispatcher::getListenerCount(EventListener::Type type, const std::string& eventName) const {
    size_t n = 0;
    if (const ListenerList* list = listFor(type, eventName)) {
        // A listener removed and added again during a dispatch still has its old entry here; it is
        // skipped as pending and counted once, in the loop over _toAdd.
        for (auto* v : {&list->fixed, &list->graph})
            n += static_cast<size_t>(std::count_if(
                v->begin(), v->end(), [](EventListener* l) { return l->isRegistered() && !l->_pendingAdd; }));
    }
    for (EventListener* l : _toAdd) {
        if (l->getType() == type && (type != EventListener::Type::CUSTOM || l->getListenerID() == eventName))
            ++n;
    }
    return n;
}

// --- Dispatch ----------------------------------------------------------------------------------------

template <class Fn>
void EventDispatcher::forEachActive(ListenerList& list, Fn&& fn) {
    ++_dispatching;
    // Only the first pass over a list sorts it; a nested pass over the same list must not move
    // entries under the outer one. fixedDirty can be set at this point when a nested pass marked
    // the list and an outer dispatch on another list is still running.
    if (++list.inUse == 1) {
        if (list.fixedDirty) sortFixed(list);
        sortGraph(list);
    }
    // Neither vector changes while in use: additions and removals wait for finishDispatch().
    const auto& fixed = list.fixed;
    const auto& graph = list.graph;
    // The index carries over from the negative priorities to the positive ones. With fixed -5, -1,
    // 3 and graph X, Y the calls go -5, -1, X, Y, 3.
    size_t i = 0;
    bool stop = false;
    for (; !stop && i < fixed.size() && fixed[i]->getFixedPriority() < 0; ++i) {
        // The pending test skips the old entry of a listener that was removed and added again
        // during this dispatch: it counts as registered, but should first be called by the next
        // one.
        if (isActive(fixed[i]) && !fixed[i]->_pendingAdd) stop = fn(fixed[i]);
    }
    for (size_t k = 0; !stop && k < graph.size(); ++k) {
        if (isActive(graph[k]) && !graph[k]->_pendingAdd) stop = fn(graph[k]);
    }
    for (; !stop && i < fixed.size(); ++i) {
        if (isActive(fixed[i]) && !fixed[i]->_pendingAdd) stop = fn(fixed[i]);
    }
    --list.inUse;
    --_dispatching;
    // Has to be the last step, as finishDispatch() may erase the custom list that the reference
    // stands for.
    if (_dispatching == 0) finishDispatch();
}

void EventDispatcher::finishDispatch() {
    // Removals first: a listener removed and added again during the dispatch has its old entry here.
    std::vector<EventListener*> removed;
    // Swapped into a local so that a removal set off by a release() does not edit the vector being
    // walked.
    removed.swap(_toRemove);
    for (EventListener* l : removed) {
        eraseFromList(l);
        l->release();
    }
    std::vector<EventListener*> added;
    added.swap(_toAdd);
    for (EventListener* l : added) {
        l->_pendingAdd = false;
        insertIntoList(l);
    }
    // Event names whose last listener went during the dispatch lose their lists here, after the
    // additions have had a chance to refill them.
    for (auto it = _custom.begin(); it != _custom.end();) {
        if (it->second.fixed.empty() && it->second.graph.empty() && it->second.inUse == 0) {
            it = _custom.erase(it);
        } else {
            ++it;
        }
    }
    // Catches up on setPriority() calls that found their list in use.
    for (ListenerList* list : {&_touch, &_keyboard}) {
        if (list->fixedDirty) sortFixed(*list);
    }
    for (auto& [name, list] : _custom) {
        if (list.fixedDirty) sortFixed(list);
    }
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (!_enabled || !event) return;
    // A dispatch may drop the last outside reference to the event's sender; keep everything alive.
    retain();
    switch (event->getType()) {
        case Event::Type::TOUCH:
            dispatchTouchEvent(static_cast<EventTouch*>(event));
            break;
        case Event::Type::KEYBOARD:
            dispatchKeyboardEvent(static_cast<EventKeyboard*>(event));
            break;
        case Event::Type::CUSTOM:
            dispatchCustom(static_cast<EventCustom*>(event));
            break;
    }
    event->_currentTarget = nullptr;
    // May destroy the dispatcher, so nothing may follow it.
    release();
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    // The event lives on this stack frame; listeners must not keep the pointer after their
    // callback.
    EventCustom event(eventName);
    event.setUserData(userData);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
    const EventTouch::EventCode code = event->getEventCode();
    for (Touch* touch : event->getTouches()) {
        if (!touch) continue;
        // A callback may feed input back in and end this very touch, which would drop the
        // reference held by _touches.
        touch->retain();
        // Each touch is a pass of its own. In an outermost dispatch, listeners added during one
        // touch are therefore in place for the next touch of the same event.
        forEachActive(_touch, [&](EventListener* l) {
            auto* listener = static_cast<EventListenerTouchOneByOne*>(l);
            event->_currentTarget = listener->getAssociatedNode();
            bool claimed = false;
            if (code == EventTouch::EventCode::BEGAN) {
                // Returning true from onTouchBegan claims the touch, and only claimants hear of
                // its moves and its end. A listener without this callback never gets any.
                claimed = listener->onTouchBegan && listener->onTouchBegan(touch, event);
                // A listener removed by its own onTouchBegan holds nothing.
                if (claimed && listener->isRegistered()) listener->claim(touch);
            } else if (listener->hasClaimed(touch)) {
                claimed = true;
                switch (code) {
                    case EventTouch::EventCode::MOVED:
                        if (listener->onTouchMoved) listener->onTouchMoved(touch, event);
                        break;
                    case EventTouch::EventCode::ENDED:
                        if (listener->onTouchEnded) listener->onTouchEnded(touch, event);
                        listener->unclaim(touch);
                        break;
                    case EventTouch::EventCode::CANCELLED:
                        if (listener->onTouchCancelled) listener->onTouchCancelled(touch, event);
                        listener->unclaim(touch);
                        break;
                    case EventTouch::EventCode::BEGAN:
                        break;
                }
            }
            if (event->isStopped()) return true;
            // A swallowing claimant ends the pass. If it does so at BEGAN, the listeners after it
            // never claim the touch, so its later events pass them by too.
            return claimed && listener->isRegistered() && listener->isSwallowTouches();
        });
        if (code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED)
            dropClaimsOn(touch);
        touch->release();
        if (event->isStopped()) break;
    }
}

void EventDispatcher::dropClaimsOn(const Touch* touch) {
    // Disabled or paused listeners were skipped; an ended touch must not stay claimed by them.
    for (auto* v : {&_touch.fixed, &_touch.graph, &_toAdd}) {
        for (EventListener* l : *v) {
            // _toAdd mixes listeners of all types, so the type is checked before the cast.
            if (l->getType() == EventListener::Type::TOUCH_ONE_BY_ONE)
                static_cast<EventListenerTouchOneByOne*>(l)->unclaim(touch);
        }
    }
}

void EventDispatcher::dispatchKeyboardEvent(EventKeyboard* event) {
    forEachActive(_keyboard, [&](EventListener* l) {
        auto* listener = static_cast<EventListenerKeyboard*>(l);
        event->_currentTarget = listener->getAssociatedNode();
        // There is no claiming for keys: each active listener gets the press or release until one
        // stops the event.
        if (event->isPressed()) {
            if (listener->onKeyPressed) listener->onKeyPressed(event->getKeyCode(), event);
        } else if (listener->onKeyReleased) {
            listener->onKeyReleased(event->getKeyCode(), event);
        }
        return event->isStopped();
    });
}

void EventDispatcher::dispatchCustom(EventCustom* event) {
    auto it = _custom.find(event->getEventName());
    // Without a list nobody listens for this name, and looking it up creates no entry.
    if (it == _custom.end()) return;
    forEachActive(it->second, [&](EventListener* l) {
        auto* listener = static_cast<EventListenerCustom*>(l);
        event->_currentTarget = listener->getAssociatedNode();
        listener->onEvent(event);
        return event->isStopped();
    });
}

// --- Input from the view -----------------------------------------------------------------------------

void EventDispatcher::handleTouch(EventTouch::EventCode code, int id, const Vec2& location) {
    auto it = _touches.find(id);
    if (code == EventTouch::EventCode::BEGAN) {
        if (it != _touches.end()) {
            // The end of the earlier touch was lost; those who hold it hear it cancelled.
            handleTouch(EventTouch::EventCode::CANCELLED, id, it->second->getLocation());
        }
        // No retain() is needed: _touches takes over the reference that comes with new, and it is
        // released after the touch ends or in the destructor. The touch is tracked even while
        // dispatching is disabled.
        Touch* touch = new Touch();
        touch->init(id, location);
        _touches[id] = touch;
        EventTouch event(code, {touch});
        dispatchEvent(&event);
        return;
    }
    // Moves and ends of unknown ids are ignored, such as an end that arrives after the touch was
    // cancelled.
    if (it == _touches.end()) return;
    Touch* touch = it->second;
    touch->moveTo(location);
    bool last = code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED;
    // Erased before the dispatch, so a callback that begins a touch with the same id finds the id
    // free.
    if (last) _touches.erase(it);
    EventTouch event(code, {touch});
    dispatchEvent(&event);
    if (last) {
        // While disabled, dispatchEvent() returns early and drops no claims, so it is done here
        // before the touch is released.
        dropClaimsOn(touch);
        touch->release();
    }
}

void EventDispatcher::handleKey(EventKeyboard::KeyCode code, bool pressed) {
    EventKeyboard event(code, pressed);
    dispatchEvent(&event);
}

void EventDispatcher::attachToView(View* view) {
    if (view == _view) return;
    // The old view loses its sinks before its reference is given up, since it may live on
    // elsewhere and must not call here again.
    if (_view) {
        _view->setTouchSink(nullptr);
        _view->setKeySink(nullptr);
        _view->release();
    }
    _view = view;
    if (!_view) return;
    _view->retain();
    // The sinks hold a plain this and do not retain the dispatcher, which is why the destructor
    // has to detach.
    _view->setTouchSink([this](View::TouchPhase phase, int id, const Vec2& location) {
        EventTouch::EventCode code = EventTouch::EventCode::BEGAN;
        switch (phase) {
            case View::TouchPhase::BEGAN:
                code = EventTouch::EventCode::BEGAN;
                break;
            case View::TouchPhase::MOVED:
                code = EventTouch::EventCode::MOVED;
                break;
            case View::TouchPhase::ENDED:
                code = EventTouch::EventCode::ENDED;
                break;
            case View::TouchPhase::CANCELLED:
                code = EventTouch::EventCode::CANCELLED;
                break;
        }
        handleTouch(code, id, location);
    });
    _view->setKeySink([this](int keyCode, bool pressed) {
        handleKey(static_cast<EventKeyboard::KeyCode>(keyCode), pressed);
    });
}

}  // namespace e2d
