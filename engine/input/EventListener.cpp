/*
 * Implements the three listener kinds: creating and cloning them, and the bookkeeping of claimed
 * touches. A clone takes the callbacks and the enabled flag but starts unregistered and, for
 * touches, with nothing claimed. Each entry in _claimedTouches owns one reference to its Touch, so
 * the list may only change through claim, unclaim and unclaimAll, which pair every retain with a
 * release.
 */
#include "engine/input/EventListener.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/input/Touch.h"

namespace e2d {

// --- Touch -------------------------------------------------------------------------------------------

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return createAutoreleased<EventListenerTouchOneByOne>();
}

EventListenerTouchOneByOne::~EventListenerTouchOneByOne() {
    // A listener can die while it still holds touches; their references are given back here.
    unclaimAll();
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone() const {
    auto* copy = EventListenerTouchOneByOne::create();
    copy->copySettingsFrom(*this);
    copy->onTouchBegan = onTouchBegan;
    copy->onTouchMoved = onTouchMoved;
    copy->onTouchEnded = onTouchEnded;
    copy->onTouchCancelled = onTouchCancelled;
    copy->_swallowTouches = _swallowTouches;
    return copy;
}

bool EventListenerTouchOneByOne::hasClaimed(const Touch* touch) const {
    return std::find(_claimedTouches.begin(), _claimedTouches.end(), touch) != _claimedTouches.end();
}

void EventListenerTouchOneByOne::claim(Touch* touch) {
    // A second claim of the same touch must not retain again, because unclaim releases just once.
    if (hasClaimed(touch)) return;
    touch->retain();
    _claimedTouches.push_back(touch);
}

void EventListenerTouchOneByOne::unclaim(const Touch* touch) {
    auto it = std::find(_claimedTouches.begin(), _claimedTouches.end(), touch);
    if (it == _claimedTouches.end()) return;
    Touch* t = *it;
    // The entry goes before the release, which may destroy the touch, so the list never holds a
    // dead pointer.
    _claimedTouches.erase(it);
    t->release();
}

void EventListenerTouchOneByOne::unclaimAll() {
    std::vector<Touch*> touches;
    // Swapping first leaves the member empty before any release runs.
    touches.swap(_claimedTouches);
    for (Touch* t : touches)
        t->release();
}

// --- Keyboard ----------------------------------------------------------------------------------------

EventListenerKeyboard* EventListenerKeyboard::create() {
    return createAutoreleased<EventListenerKeyboard>();
}

EventListenerKeyboard* EventListenerKeyboard::clone() const {
    auto* copy = EventListenerKeyboard::create();
    copy->copySettingsFrom(*this);
    copy->onKeyPressed = onKeyPressed;
    copy->onKeyReleased = onKeyReleased;
    return copy;
}

// --- Custom ------------------------------------------------------------------------------------------

EventListenerCustom* EventListenerCustom::create(const std::string& eventName, Callback callback) {
    return createAutoreleased<EventListenerCustom>(eventName, std::move(callback));
}

bool EventListenerCustom::init(const std::string& eventName, Callback callback) {
    // Custom listeners are told apart by name alone, so an empty one fails init.
    if (eventName.empty()) {
        logError("EventListenerCustom: an event name is needed");
        return false;
    }
    // The name is the listener's identity; it is set once, before registration.
    setListenerID(eventName);
    onEvent = std::move(callback);
    return true;
}

EventListenerCustom* EventListenerCustom::clone() const {
    auto* copy = EventListenerCustom::create(getListenerID(), onEvent);
    // create goes through init, which refuses an empty name, hence the null check.
    if (copy) copy->copySettingsFrom(*this);
    return copy;
}

}  // namespace e2d
