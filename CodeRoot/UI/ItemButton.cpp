/*
 * Runs the life cycle of a press: a touch takes hold of the button, moves may cancel it, and its
 * end becomes a click or a cancel. The static _lastSelected names the holding button across all
 * instances, while _currentTouch ties the hold to one finger, so that other touches are ignored.
 * The look is left to virtual effect methods, which the handlers call before the pressed, released
 * or canceled callback of a touch.
 */
#include "UI/ItemButton.h"

#include "Platform/AudioEffect.h"
#include "UI/SmartLabel.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

namespace {
const char* const kPressSound = "btn_touch_1";
// How far a finger may slide from where it went down before the press is cancelled.
constexpr float kSlideLimit = 36.0f;

void call(const ItemButton::Callback& callback) {
    // A copy: the callback may replace itself (or free the button) while it runs.
    ItemButton::Callback run = callback;
    if (run) run();
}
}  // namespace

ItemButton* ItemButton::_lastSelected = nullptr;

ItemButton::ItemButton() : _pressSound(AudioEffect::getEffectByName(kPressSound)) {}

ItemButton::~ItemButton() {
    // The display node is already gone here (it is the later base); its destruction has taken the
    // listener out of the dispatcher.
    if (_lastSelected == this) _lastSelected = nullptr;
}

// The concrete classes call this after their display base's own init, passing themselves as the
// node. The listener's lambdas hold a bare pointer to the button.
bool ItemButton::init(e2d::Node* displayNode) {
    _controlBlockers.clear();
    _touchBlockers.clear();
    _displayNode = displayNode;
    listenToTouches(
        displayNode, [this](e2d::Touch* touch) { return touchBegan(touch); },
        [this](e2d::Touch* touch) { touchMoved(touch); }, [this](e2d::Touch* touch) { touchEnded(touch); });
    return true;
}

// A press still in progress is forgotten without its canceled callback.
void ItemButton::onExit(e2d::Node* displayNode) {
    _pressSound.reset();
    stopListeningToTouches(displayNode ? displayNode : _displayNode);
    _currentTouch.reset();
    if (_lastSelected == this) _lastSelected = nullptr;
}

void ItemButton::setPressedCallback(Callback callback) {
    _pressedCallback = callback ? std::move(callback) : [] {};
}

void ItemButton::setReleasedCallback(Callback callback) {
    _releasedCallback = callback ? std::move(callback) : [] {};
}

void ItemButton::setCanceledCallback(Callback callback) {
    _canceledCallback = callback ? std::move(callback) : [] {};
}

// Must run before the caller resets _currentTouch, since that touch is what shows a press is there
// to cancel. The static is cleared first, so isHeld is already false inside the callback.
void ItemButton::dropHold(bool notify) {
    if (_lastSelected != this) return;
    _lastSelected = nullptr;
    if (notify && _currentTouch) call(_canceledCallback);
}

void ItemButton::lockButton() {
    if (_locked) return;
    // The display node is this same object; retaining it keeps the button alive for effectLocked
    // even if the canceled callback removes it from the scene.
    e2d::RefPtr<e2d::Node> keep(_displayNode);
    _locked = true;
    dropHold(true);
    _currentTouch.reset();
    effectLocked();
}

void ItemButton::unlockButton() {
    if (!_locked) return;
    e2d::RefPtr<e2d::Node> keep(_displayNode);
    _currentTouch.reset();
    _locked = false;
    // Both effects are needed: a display may undo its locked look in one and its pressed look in
    // the other, as the light button does with grey and light.
    effectUnlocked();
    effectReleased();
}

void ItemButton::forceRelease() {
    e2d::RefPtr<e2d::Node> keep(_displayNode);
    // On a button that is not held this does nothing, and only the released look is applied.
    dropHold(true);
    _currentTouch.reset();
    effectReleased();
}

void ItemButton::setPressAudioEffect(const std::string& name) {
    _pressSound = AudioEffect::getEffectByName(name);
}

void ItemButton::setText(const std::string& textId) {
    if (_label) _label->setText(textId);
}

void ItemButton::setString(const std::string& text) {
    if (_label) _label->setString(text);
}

void ItemButton::attachLabel(SmartLabel* label) {
    _label = label;
    if (!label || !_displayNode) return;
    // The centre is worked out once, here: on a 200 by 80 node the label is placed at (100, 40),
    // and a later change of size does not move it.
    const e2d::Size& size = _displayNode->getContentSize();
    label->setPosition(size.width * 0.5f, size.height * 0.5f);
    _displayNode->addChild(label);
}

void ItemButton::addControlBlocker(ControlBlocker blocker, const std::string& key) {
    _controlBlockers.emplace(key, std::move(blocker));
}

void ItemButton::addTouchBlocker(TouchBlocker blocker, const std::string& key) {
    _touchBlockers.emplace(key, std::move(blocker));
}

void ItemButton::removeControlBlocker(const std::string& key) {
    _controlBlockers.erase(key);
}

void ItemButton::removeTouchBlocker(const std::string& key) {
    _touchBlockers.erase(key);
}

// Empty predicates are skipped. A predicate must not remove its own entry while it is being asked,
// because the loop still stands on that entry.
bool ItemButton::checkBlocker(e2d::Touch* touch) {
    for (const auto& [key, blocker] : _controlBlockers)
        if (blocker && blocker(this)) return true;
    for (const auto& [key, blocker] : _touchBlockers)
        if (blocker && blocker(touch)) return true;
    return false;
}

bool ItemButton::touchBegan(e2d::Touch* touch) {
    e2d::RefPtr<e2d::Node> keep(_displayNode);
    if (checkBlocker(touch) || !checkTouchInArea(touch)) return false;
    // Claims the touch without storing it, so touchMoved and touchEnded find no match and ignore
    // the rest of this touch.
    if (_locked) return true;
    _currentTouch = touch;
    // The other button's canceled callback runs here, before this one becomes the held button and
    // calls its pressed callback.
    if (_lastSelected && _lastSelected != this) _lastSelected->forceRelease();
    _lastSelected = this;
    effecCancelSelected();
    effectPressed();
    if (_pressSound) _pressSound->playEffect();
    call(_pressedCallback);
    return true;
}

void ItemButton::touchMoved(e2d::Touch* touch) {
    // Once a press has ended _currentTouch is null, so further moves and the lift of the same
    // finger do nothing and a press cannot end twice.
    if (_locked || !touch || touch != _currentTouch.get()) return;
    e2d::RefPtr<e2d::Node> keep(_displayNode);
    // The straight distance from the starting point counts, not the path travelled: 20 across and
    // 30 up is about 36.06 and cancels, while exactly 36 does not.
    const bool slid = touch->getStartLocation().distance(touch->getLocation()) > kSlideLimit;
    if (checkBlocker(touch) || !checkTouchInArea(touch) || slid) finishPress(false);
}

void ItemButton::touchEnded(e2d::Touch* touch) {
    if (_locked || !touch || touch != _currentTouch.get()) return;
    e2d::RefPtr<e2d::Node> keep(_displayNode);
    finishPress(!checkBlocker(touch) && checkTouchInArea(touch));
}

void ItemButton::finishPress(bool click) {
    _currentTouch.reset();
    if (_lastSelected == this) _lastSelected = nullptr;
    // touchBegan took the selected look off, so a button that is still selected gets it back here,
    // after a click and a cancel alike.
    if (isSelected())
        effectSelected();
    else
        effectReleased();
    call(click ? _releasedCallback : _canceledCallback);
}
