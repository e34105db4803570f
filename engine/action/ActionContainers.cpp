#include "engine/action/ActionContainers.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace e2d {

namespace {

// Every finite-time action's clone and reverse are finite-time actions of the same kind.
inline FiniteTimeAction* cloneFinite(const FiniteTimeAction* a) {
    return static_cast<FiniteTimeAction*>(a->clone());
}
inline FiniteTimeAction* reverseFinite(const FiniteTimeAction* a) {
    return static_cast<FiniteTimeAction*>(a->reverse());
}

// A long stall should not turn into an endless catch-up; past this many rounds in one frame the
// remaining time is folded into the current round.
constexpr int kMaxCatchUpRounds = 1000;

// Progress arrives as a float fraction of the whole, which can put a boundary a rounding error
// late; boundaries within this fraction of the whole count as reached (the same tolerance with which
// an interval action ends).
constexpr float kBoundaryTolerance = 1e-6f;

}  // namespace

// --- Sequence ----------------------------------------------------------------------------------------

Sequence* Sequence::createWithVector(const std::vector<FiniteTimeAction*>& parts) {
    return createAutoreleased<Sequence>(parts);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& parts) {
    _hasParts = true;
    float time = 0.0f;
    for (FiniteTimeAction* action : parts) {
        if (!action) {
            logError("Sequence: a part is missing");
            continue;
        }
        action->retain();
        float d = std::max(0.0f, action->getDuration());
        // Each start is the previous end, computed the same way, so boundaries compare exactly.
        _parts.push_back(Part{action, time, time + d});
        time += d;
    }
    return initWithDuration(time);
}

Sequence::~Sequence() {
    for (Part& p : _parts)
        p.action->release();
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _next = 0;
    notePartsChanged();
    _nextStarted = false;
}

void Sequence::stop() {
    if (_nextStarted && _next < _parts.size()) _parts[_next].action->stop();
    _nextStarted = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    Node* target = _target;
    if (!target) return;
    // t is exactly 1 only when the sequence ends; overshooting easing may pass t > 1 before that, which
    // extrapolates the last part instead of ending it.
    const bool finishing = t == 1.0f;
    const float time = finishing ? _duration : t * _duration;
    const float slack = _duration * kBoundaryTolerance;
    const size_t count = _parts.size();
    // Most frames fall inside the running part: the loop below without its boundary cases.
    if (_nextStarted && !finishing && count > 1) {
        const Part& part = _parts[_next];
        const float length = part.end - part.start;
        if (length > 0.0f && (_next + 1 == count || time < part.end - slack)) {
            float local = (time - part.start) / length;
            if (_next > 0 && local < 0.0f) local = 0.0f;
            part.action->update(local);
            return;
        }
    }
    while (_next < count) {
        Part& part = _parts[_next];
        const bool last = _next + 1 == count;
        // The first part is current from the start (also for t < 0); a started part stays current
        // while easing moves time back before its start.
        bool reached = finishing || _nextStarted || _next == 0 || time >= part.start - slack;
        if (!reached) break;
        if (!_nextStarted) {
            _nextStarted = true;
            part.action->startWithTarget(target);
        }
        const float length = part.end - part.start;
        bool ends = finishing || length <= 0.0f || (!last && time >= part.end - slack);
        if (!ends) {
            float local = count == 1 ? t : (time - part.start) / length;
            if (_next > 0 && local < 0.0f) local = 0.0f;
            part.action->update(local);
            return;
        }
        part.action->update(1.0f);
        // A part may stop this sequence (RemoveSelf, a call that stops the target's actions).
        if (_target != target || !_nextStarted) return;
        part.action->stop();
        _nextStarted = false;
        ++_next;
        notePartsChanged();
    }
}

int Sequence::collectParts(const void** out, int room) const {
    if (_parts.empty()) return 0;
    return collectPart(_parts[std::min(size_t(_next), _parts.size() - 1)].action, out, room);
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> parts;
    parts.reserve(_parts.size());
    for (const Part& p : _parts)
        parts.push_back(cloneFinite(p.action));
    return createWithVector(parts);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> parts;
    parts.reserve(_parts.size());
    for (size_t i = _parts.size(); i-- > 0;)
        parts.push_back(reverseFinite(_parts[i].action));
    return createWithVector(parts);
}

// --- Spawn -------------------------------------------------------------------------------------------

Spawn* Spawn::createWithVector(const std::vector<FiniteTimeAction*>& parts) {
    return createAutoreleased<Spawn>(parts);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& parts) {
    _hasParts = true;
    float longest = 0.0f;
    for (FiniteTimeAction* action : parts) {
        if (!action) {
            logError("Spawn: a part is missing");
            continue;
        }
        action->retain();
        float d = std::max(0.0f, action->getDuration());
        _parts.push_back(Part{action, d, false});
        longest = std::max(longest, d);
    }
    _sameLengths = longest > 0.0f && std::all_of(_parts.begin(), _parts.end(),
                                                 [&](const Part& p) { return p.duration == longest; });
    return initWithDuration(longest);
}

Spawn::~Spawn() {
    for (Part& p : _parts)
        p.action->release();
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _finishedCount = 0;
    notePartsChanged();
    for (Part& p : _parts) {
        p.finished = false;
        p.action->startWithTarget(target);
    }
}

void Spawn::stop() {
    for (Part& p : _parts) {
        if (!p.finished) p.action->stop();
        p.finished = true;
    }
    _finishedCount = 255;
    notePartsChanged();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    Node* target = _target;
    if (!target) return;
    const bool finishing = t == 1.0f;
    if (_sameLengths && _finishedCount == 0 && !finishing) {
        for (const Part& p : _parts) {
            p.action->update(t);
            if (_target != target) return;
        }
        return;
    }
    const float time = finishing ? _duration : t * _duration;
    for (Part& p : _parts) {
        if (p.finished) continue;
        // The longest parts follow t itself (also past 1 under overshooting easing); shorter ones end
        // when their own time is up.
        const bool longest = p.duration == _duration;
        float local = p.duration <= 0.0f ? 1.0f : (longest ? t : time / p.duration);
        bool ends = finishing || p.duration <= 0.0f || (!longest && local >= 1.0f - kBoundaryTolerance);
        if (!ends) {
            p.action->update(local);
            if (_target != target) return;
            continue;
        }
        p.action->update(1.0f);
        if (_target != target || p.finished) return;
        p.finished = true;
        if (_finishedCount < 255) ++_finishedCount;
        notePartsChanged();
        p.action->stop();
    }
}

int Spawn::collectParts(const void** out, int room) const {
    int n = 0;
    for (const Part& p : _parts)
        if (!p.finished) n += collectPart(p.action, out + n, room - n);
    return n;
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> parts;
    parts.reserve(_parts.size());
    for (const Part& p : _parts)
        parts.push_back(cloneFinite(p.action));
    return createWithVector(parts);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> parts;
    parts.reserve(_parts.size());
    for (const Part& p : _parts)
        parts.push_back(reverseFinite(p.action));
    return createWithVector(parts);
}

// --- Repeat ------------------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return createAutoreleased<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    _hasParts = true;
    if (!action) {
        logError("Repeat: no action to repeat");
        return false;
    }
    action->retain();
    _inner = action;
    _times = times;
    return initWithDuration(std::max(0.0f, action->getDuration()) * static_cast<float>(times));
}

Repeat::~Repeat() {
    if (_inner) _inner->release();
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _completed = 0;
    _innerStarted = false;
}

void Repeat::stop() {
    if (_innerStarted) _inner->stop();
    _innerStarted = false;
    ActionInterval::stop();
}

void Repeat::update(float t) {
    Node* target = _target;
    if (!target || _times == 0) return;
    const bool finishing = t == 1.0f;
    // Rounds before `round` are over; the rest of `scaled` is the progress inside it.
    const float scaled = t * static_cast<float>(_times);
    unsigned round = _times;
    if (!finishing) {
        round = scaled <= 0.0f ? 0u : static_cast<unsigned>(std::floor(scaled * (1.0f + kBoundaryTolerance)));
        round = std::min(round, _times - 1);
    }
    while (_completed < round) {
        if (!_innerStarted) {
            _innerStarted = true;
            _inner->startWithTarget(target);
        }
        _inner->update(1.0f);
        if (_target != target || !_innerStarted) return;
        _inner->stop();
        _innerStarted = false;
        ++_completed;
    }
    if (finishing) return;
    if (!_innerStarted) {
        _innerStarted = true;
        _inner->startWithTarget(target);
    }
    // Easing that moves time back into a finished round holds the current round at its start.
    float local = round == _completed ? scaled - static_cast<float>(round) : 0.0f;
    if (round > 0 && local < 0.0f) local = 0.0f;
    _inner->update(local);
}

Repeat* Repeat::clone() const {
    return Repeat::create(cloneFinite(_inner), _times);
}

Repeat* Repeat::reverse() const {
    return Repeat::create(reverseFinite(_inner), _times);
}

// --- RepeatForever -----------------------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return createAutoreleased<RepeatForever>(action);
}

bool RepeatForever::init(ActionInterval* action) {
    _hasParts = true;
    if (!action) {
        logError("RepeatForever: no action to repeat");
        return false;
    }
    action->retain();
    _inner = action;
    return true;
}

RepeatForever::~RepeatForever() {
    if (_inner) _inner->release();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    _inner->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    Node* target = _target;
    if (!target) return;
    _inner->step(dt);
    const float d = _inner->getDuration();
    int rounds = 0;
    while (_target == target && _inner->isDone()) {
        float over = std::max(0.0f, _inner->getElapsed() - d);
        _inner->stop();
        _inner->startWithTarget(target);
        if (d <= 0.0f) return;  // a zero-length round runs once a frame
        // The restart tick shows the round's start; the time left over then counts toward it.
        _inner->step(0.0f);
        if (_target != target || over <= 0.0f) return;
        if (++rounds >= kMaxCatchUpRounds) over = std::fmod(over, d);
        _inner->step(over);
    }
}

RepeatForever* RepeatForever::clone() const {
    return RepeatForever::create(static_cast<ActionInterval*>(_inner->clone()));
}

RepeatForever* RepeatForever::reverse() const {
    return RepeatForever::create(static_cast<ActionInterval*>(_inner->reverse()));
}

// --- Speed -------------------------------------------------------------------------------------------

Speed* Speed::create(Action* action, float speed) {
    return createAutoreleased<Speed>(action, speed);
}

bool Speed::init(Action* action, float speed) {
    _hasParts = true;
    if (!action) {
        logError("Speed: no action to run");
        return false;
    }
    action->retain();
    _inner = action;
    _speed = speed;
    return true;
}

Speed::~Speed() {
    if (_inner) _inner->release();
}

bool Speed::isDone() const {
    return _inner->isDone();
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
}

void Speed::stop() {
    _inner->stop();
    Action::stop();
}

void Speed::step(float dt) {
    if (_target) _inner->step(dt * _speed);
}

Speed* Speed::clone() const {
    return Speed::create(_inner->clone(), _speed);
}

Speed* Speed::reverse() const {
    return Speed::create(_inner->reverse(), _speed);
}

// --- TargetedAction ----------------------------------------------------------------------------------

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    return createAutoreleased<TargetedAction>(target, action);
}

bool TargetedAction::init(Node* target, FiniteTimeAction* action) {
    _hasParts = true;
    if (!target || !action) {
        logError("TargetedAction: a target and an action are needed");
        return false;
    }
    target->retain();
    action->retain();
    _forcedTarget = target;
    _inner = action;
    return initWithDuration(action->getDuration());
}

TargetedAction::~TargetedAction() {
    if (_inner) _inner->release();
    if (_forcedTarget) _forcedTarget->release();
}

void TargetedAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _innerStarted = true;
    _inner->startWithTarget(_forcedTarget);
}

void TargetedAction::stop() {
    if (_innerStarted) _inner->stop();
    _innerStarted = false;
    ActionInterval::stop();
}

void TargetedAction::update(float t) {
    if (_target && _innerStarted) _inner->update(t);
}

TargetedAction* TargetedAction::clone() const {
    return TargetedAction::create(_forcedTarget, cloneFinite(_inner));
}

TargetedAction* TargetedAction::reverse() const {
    return TargetedAction::create(_forcedTarget, reverseFinite(_inner));
}

}  // namespace e2d
