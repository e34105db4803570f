#include "engine/action/Action.h"

#include <algorithm>

namespace e2d {

void Action::startWithTarget(Node* target) {
    _target = target;
}

void Action::stop() {
    _target = nullptr;
}

bool ActionInterval::initWithDuration(float duration) {
    // A zero duration would divide by zero; it behaves as one frame's worth of nothing.
    _duration = duration > 0.0f ? duration : 0.0f;
    _elapsed = 0.0f;
    _firstTick = true;
    _done = false;
    return true;
}

bool ActionInterval::isDone() const {
    return _done;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _elapsed = 0.0f;
    _firstTick = true;
    _done = false;
}

void ActionInterval::step(float dt) {
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0.0;
        if (_duration > 0.0f) {
            update(0.0f);
            return;
        }
    } else {
        _elapsed += dt;
    }
    // Sums of frame steps fall short of the duration by a rounding error; that counts as done.
    float t = 1.0f;
    if (_duration > 0.0f && _elapsed < _duration * (1.0 - 1e-6))
        t = _elapsed > 0.0 ? static_cast<float>(_elapsed) / _duration : 0.0f;
    update(t);
    _done = t >= 1.0f;
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float dt) {
    update(1.0f);
    _done = true;
}

}  // namespace e2d
