/*
 * Applies a single effect to the target, or makes a single call, whenever `update` runs, whatever
 * progress value it is given. Each action keeps just the setting it was created with, and `clone`
 * passes that setting to `create` again, so a copy carries no target over. Reversal, where defined
 * here, picks the opposite setting and does not restore what the target had before.
 */
#include "engine/action/InstantActions.h"

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace e2d {

CallFunc* CallFunc::create(std::function<void()> fn) {
    return createAutoreleased<CallFunc>(std::move(fn));
}

bool CallFunc::init(std::function<void()> fn) {
    _function = std::move(fn);
    return true;
}

void CallFunc::update(float) {
    // Calling an empty `std::function` would throw, so an action without one does nothing.
    if (!_function) return;
    // The call may stop this action or drop the last outside reference to it.
    retain();
    _function();
    // May destroy this action, so no member may be used after it.
    release();
}

CallFunc* CallFunc::clone() const {
    // Copies the function object: values captured by copy are duplicated, while captured pointers
    // and references still lead to the same objects.
    return CallFunc::create(_function);
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    return createAutoreleased<CallFuncN>(std::move(fn));
}

bool CallFuncN::init(std::function<void(Node*)> fn) {
    _function = std::move(fn);
    return true;
}

void CallFuncN::update(float) {
    if (!_function) return;
    retain();
    // The target is passed on unchecked, so the function gets null if the action has none. The
    // retain above covers the action, not the node.
    _function(_target);
    release();
}

CallFuncN* CallFuncN::clone() const {
    return CallFuncN::create(_function);
}

Show* Show::create() {
    return createAutoreleased<Show>();
}
void Show::update(float) {
    if (_target) _target->setVisible(true);
}
Show* Show::clone() const {
    return Show::create();
}
// Hides the node even if it was already visible before Show ran.
ActionInstant* Show::reverse() const {
    return Hide::create();
}

Hide* Hide::create() {
    return createAutoreleased<Hide>();
}
void Hide::update(float) {
    if (_target) _target->setVisible(false);
}
Hide* Hide::clone() const {
    return Hide::create();
}
ActionInstant* Hide::reverse() const {
    return Show::create();
}

ToggleVisibility* ToggleVisibility::create() {
    return createAutoreleased<ToggleVisibility>();
}
void ToggleVisibility::update(float) {
    // Reads the visibility when it runs, not at creation, so a second run undoes the first.
    if (_target) _target->setVisible(!_target->isVisible());
}
ToggleVisibility* ToggleVisibility::clone() const {
    return ToggleVisibility::create();
}

Place* Place::create(const Vec2& position) {
    return createAutoreleased<Place>(position);
}
bool Place::init(const Vec2& position) {
    _position = position;
    return true;
}
void Place::update(float) {
    if (_target) _target->setPosition(_position);
}
Place* Place::clone() const {
    return Place::create(_position);
}

FlipX* FlipX::create(bool flipped) {
    return createAutoreleased<FlipX>(flipped);
}
bool FlipX::init(bool flipped) {
    _flipped = flipped;
    return true;
}
void FlipX::update(float) {
    // The cast yields null both for a missing target and for a node that is not a Sprite, so
    // either is silently skipped. The flip is set, not toggled: running it twice changes nothing
    // more.
    if (auto* sprite = dynamic_cast<Sprite*>(_target)) sprite->setFlippedX(_flipped);
}
FlipX* FlipX::clone() const {
    return FlipX::create(_flipped);
}
FlipX* FlipX::reverse() const {
    return FlipX::create(!_flipped);
}

FlipY* FlipY::create(bool flipped) {
    return createAutoreleased<FlipY>(flipped);
}
bool FlipY::init(bool flipped) {
    _flipped = flipped;
    return true;
}
void FlipY::update(float) {
    if (auto* sprite = dynamic_cast<Sprite*>(_target)) sprite->setFlippedY(_flipped);
}
FlipY* FlipY::clone() const {
    return FlipY::create(_flipped);
}
FlipY* FlipY::reverse() const {
    return FlipY::create(!_flipped);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return createAutoreleased<RemoveSelf>(cleanup);
}
bool RemoveSelf::init(bool cleanup) {
    _cleanup = cleanup;
    return true;
}
void RemoveSelf::update(float) {
    // The local copy is needed because stopping the action can clear `_target`, and the release
    // below must reach the node that was retained.
    Node* target = _target;
    if (!target) return;
    // Clean-up stops this action and lets the action manager drop the target; keep it alive until the
    // removal has finished.
    target->retain();
    // `_cleanup` is read before the call, and afterwards only the local pointer is used, so the
    // rest does not depend on this action's state.
    target->removeFromParentAndCleanup(_cleanup);
    target->release();
}
RemoveSelf* RemoveSelf::clone() const {
    return RemoveSelf::create(_cleanup);
}

}  // namespace e2d
