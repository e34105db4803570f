/*
 * Runs actions built from other actions by translating a container's time into progress for its
 * parts. For the interval containers, the inherited step() turns elapsed time into t, and
 * update(t) maps t onto the parts, starting, updating and stopping them on the way; RepeatForever
 * and Speed pass step() on to their inner action instead. Parts are retained in init() and
 * released in the destructor. startWithTarget() has to come first, because without a target an
 * update or step does nothing. A part's own update may stop its container, so the loops compare
 * _target with the target they began with before they go on.
 */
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

// How long a part of a container lasts, in the container's time.
inline float partLength(const FiniteTimeAction* part) {
    // setDuration() accepts negative values; such a part counts as zero long, so it cannot move
    // the boundaries behind it backwards.
    return std::max(0.0f, part->getDuration());
}

}  // namespace

// --- Sequence ----------------------------------------------------------------------------------------

Sequence* Sequence::createWithVector(const std::vector<FiniteTimeAction*>& parts) {
    return createAutoreleased<Sequence>(parts);
}

// Lays the parts out on one time line: lengths 1, 2 and 0.5 give the spans 0 to 1, 1 to 3 and 3 to
// 3.5, and a duration of 3.5. Null parts are logged and skipped, so the part count can be smaller
// than the vector's size.
bool Sequence::init(const std::vector<FiniteTimeAction*>& parts) {
    _hasParts = true;
    std::vector<Part> kept;
    kept.reserve(parts.size());
    float time = 0.0f;
    for (FiniteTimeAction* action : parts) {
        if (!action) {
            logError("Sequence: a part is missing");
            continue;
        }
        // _count and _next are 16 bits wide, and _next has to be able to reach _count once the
        // last part is over.
        if (kept.size() == UINT16_MAX) {
            logError("Sequence: more than 65535 parts; the rest are left out");
            break;
        }
        action->retain();
        float d = partLength(action);
        // Each start is the previous end, computed the same way, so boundaries compare exactly.
        kept.push_back(Part{action, time, time + d});
        time += d;
    }
    _count = static_cast<uint16_t>(kept.size());
    // One or two parts need no stored spans: the first runs from 0 to _split and the second from
    // _split to _duration. For a single part _split is simply its end.
    if (_count <= kPair) {
        for (size_t i = 0; i < kept.size(); ++i)
            _pair[i] = kept[i].action;
        _split = kept.empty() ? 0.0f : kept[0].end;
    } else {
        // _many shares its storage with _pair, so _count alone tells which of them is valid. It
        // must be set before either is read and must not change afterwards.
        _many = new Part[_count];
        std::copy(kept.begin(), kept.end(), _many);
    }
    return initWithDuration(time);
}

Sequence::~Sequence() {
    // The parts go first, since partAction() still reads the array that is deleted after them.
    for (size_t i = 0; i < _count; ++i)
        partAction(i)->release();
    if (_count > kPair) delete[] _many;
}

// Only rewinds. The first part is started by the first update(), and each later one when its turn
// comes, so a part starts from the state its predecessors left on the node.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _next = 0;
    notePartsChanged();
    setNextStarted(false);
}

void Sequence::stop() {
    // At most one part is running: those before _next were stopped as they ended, and those after
    // it have not been started.
    if (nextStarted() && _next < _count) partAction(_next)->stop();
    setNextStarted(false);
    ActionInterval::stop();
}

// Finishes the parts that time has passed, then updates the one it falls in. With parts of 1 and 2
// seconds, t = 0.5 is time 1.5: the first part gets update(1) and stop(), and the second is
// started and gets (1.5 - 1) / 2 = 0.25.
void Sequence::update(float t) {
    Node* target = _target;
    if (!target) return;
    // t is exactly 1 only when the sequence ends; overshooting easing may pass t > 1 before that, which
    // extrapolates the last part instead of ending it.
    const bool finishing = t == 1.0f;
    const float time = finishing ? _duration : t * _duration;
    // The tolerance scales with the whole sequence, not the part: a 10 second sequence accepts a
    // boundary 0.00001 seconds early.
    const float slack = _duration * kBoundaryTolerance;
    const size_t count = _count;
    // Most frames fall inside the running part: the loop below without its boundary cases.
    if (nextStarted() && !finishing && count > 1) {
        const float start = partStart(_next), end = partEnd(_next);
        const float length = end - start;
        // Zero-length parts are left to the loop, which ends them without dividing. The last part
        // has no upper limit here, because only t == 1 ends it.
        if (length > 0.0f && (_next + 1u == count || time < end - slack)) {
            float local = (time - start) / length;
            // Easing that swings back before a later part's start holds that part at 0. The first
            // part may receive negative progress, as it would when run alone.
            if (_next > 0 && local < 0.0f) local = 0.0f;
            partAction(_next)->update(local);
            return;
        }
    }
    while (_next < count) {
        FiniteTimeAction* part = partAction(_next);
        const float start = partStart(_next), end = partEnd(_next);
        const bool last = _next + 1u == count;
        // The first part is current from the start (also for t < 0); a started part stays current
        // while easing moves time back before its start.
        bool reached = finishing || nextStarted() || _next == 0 || time >= start - slack;
        if (!reached) break;
        if (!nextStarted()) {
            setNextStarted(true);
            part->startWithTarget(target);
        }
        const float length = end - start;
        // A zero-length part ends at once, which also keeps the division below away from zero. A
        // positive-length last part ends only on the finishing update, so overshoot cannot end it
        // early.
        bool ends = finishing || length <= 0.0f || (!last && time >= end - slack);
        if (!ends) {
            // A single part gets t itself, which avoids the rounding of multiplying by the
            // duration and dividing again.
            float local = count == 1 ? t : (time - start) / length;
            if (_next > 0 && local < 0.0f) local = 0.0f;
            part->update(local);
            return;
        }
        part->update(1.0f);
        // A part may stop this sequence (RemoveSelf, a call that stops the target's actions).
        if (_target != target || !nextStarted()) return;
        // Reaching this point means the part did not stop the sequence. The started flag is
        // checked along with the target because a stop followed by a restart on the same node
        // leaves the target equal but the flag cleared.
        part->stop();
        setNextStarted(false);
        ++_next;
        // collectParts() lists the part at _next, so a list taken earlier is now out of date.
        notePartsChanged();
    }
}

int Sequence::collectParts(const void** out, int room) const {
    // With no parts, _count - 1u would wrap around. After the end _next equals _count, and the
    // minimum below falls back to the last part.
    if (_count == 0) return 0;
    return collectPart(partAction(std::min<size_t>(_next, _count - 1u)), out, room);
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> parts;
    parts.reserve(_count);
    for (size_t i = 0; i < _count; ++i)
        parts.push_back(cloneFinite(partAction(i)));
    return createWithVector(parts);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> parts;
    parts.reserve(_count);
    // The test comes before the decrement, so the unsigned index runs from _count - 1 down to 0
    // and an empty sequence skips the loop.
    for (size_t i = _count; i-- > 0;)
        parts.push_back(reverseFinite(partAction(i)));
    return createWithVector(parts);
}

// --- Spawn -------------------------------------------------------------------------------------------

Spawn* Spawn::createWithVector(const std::vector<FiniteTimeAction*>& parts) {
    return createAutoreleased<Spawn>(parts);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& parts) {
    _hasParts = true;
    std::vector<FiniteTimeAction*> kept;
    kept.reserve(parts.size());
    float longest = 0.0f;
    for (FiniteTimeAction* action : parts) {
        if (!action) {
            logError("Spawn: a part is missing");
            continue;
        }
        if (kept.size() == UINT16_MAX) {
            logError("Spawn: more than 65535 parts; the rest are left out");
            break;
        }
        action->retain();
        kept.push_back(action);
        longest = std::max(longest, partLength(action));
    }
    _count = static_cast<uint16_t>(kept.size());
    FiniteTimeAction** out = _few;
    // As in Sequence, _count decides which member of the union is valid; parts() makes the same
    // choice.
    if (_count > kFew) out = _many = new FiniteTimeAction*[_count];
    std::copy(kept.begin(), kept.end(), out);
    // Exact equality is wanted, since equal parts are handed the same t without a look at their
    // durations. The test for a positive length also rules out an empty spawn, for which all_of
    // would be true.
    const bool same = longest > 0.0f && std::all_of(kept.begin(), kept.end(), [&](const FiniteTimeAction* a) {
                          return partLength(a) == longest;
                      });
    _option = same ? 1 : 0;
    return initWithDuration(longest);
}

Spawn::~Spawn() {
    for (size_t i = 0; i < _count; ++i)
        parts()[i]->release();
    if (_count > kFew) delete[] _many;
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _finishedCount = 0;
    notePartsChanged();
    for (size_t i = 0; i < _count; ++i)
        parts()[i]->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < _count; ++i) {
        FiniteTimeAction* part = parts()[i];
        // Finished parts were already stopped and have lost their target; this keeps them from
        // being stopped twice.
        if (part->getTarget()) part->stop();
    }
    // Any value but 0 keeps update() off its equal-length path until startWithTarget() resets the
    // count.
    _finishedCount = 255;
    notePartsChanged();
    ActionInterval::stop();
}

// Gives each unfinished part its own progress. With parts of 1 and 4 seconds, t = 0.5 is time 2:
// the short part is past its end, so it gets update(1) and stop(), while the long one gets 0.5.
void Spawn::update(float t) {
    Node* target = _target;
    if (!target) return;
    const bool finishing = t == 1.0f;
    FiniteTimeAction* const* all = parts();
    if (sameLengths() && _finishedCount == 0 && !finishing) {
        for (size_t i = 0; i < _count; ++i) {
            all[i]->update(t);
            // If the part stopped the spawn, the other parts were stopped with it and must not be
            // updated any more.
            if (_target != target) return;
        }
        return;
    }
    const float time = finishing ? _duration : t * _duration;
    for (size_t i = 0; i < _count; ++i) {
        FiniteTimeAction* part = all[i];
        if (!part->getTarget()) continue;  // finished
        // The longest parts follow t itself (also past 1 under overshooting easing); shorter ones end
        // when their own time is up.
        const float duration = partLength(part);
        // The spawn's duration was taken from these same lengths, so the longest part compares
        // exactly equal.
        const bool longest = duration == _duration;
        float local = duration <= 0.0f ? 1.0f : (longest ? t : time / duration);
        bool ends = finishing || duration <= 0.0f || (!longest && local >= 1.0f - kBoundaryTolerance);
        if (!ends) {
            part->update(local);
            if (_target != target) return;
            continue;
        }
        part->update(1.0f);
        if (_target != target) return;
        // Saturating matters: wrapping to 0 after 256 finished parts would look like none had
        // finished and reopen the equal-length path.
        if (_finishedCount < 255) ++_finishedCount;
        notePartsChanged();
        // Stopping clears the part's target, which is the mark that makes later updates skip it.
        part->stop();
    }
}

int Spawn::collectParts(const void** out, int room) const {
    int n = 0;
    for (size_t i = 0; i < _count; ++i)
        if (parts()[i]->getTarget()) n += collectPart(parts()[i], out + n, room - n);
    return n;
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(_count);
    for (size_t i = 0; i < _count; ++i)
        copies.push_back(cloneFinite(parts()[i]));
    return createWithVector(copies);
}

// The reversed parts still all start together. A 1 second part beside a 4 second one runs in the
// first second of the reversed spawn, not in the last.
Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(_count);
    for (size_t i = 0; i < _count; ++i)
        copies.push_back(reverseFinite(parts()[i]));
    return createWithVector(copies);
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
    // Three rounds of 2 seconds last 6. Zero rounds give a zero duration, and update() then never
    // starts the inner action.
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

// Splits t into whole rounds and progress inside the current one. With 3 rounds, t = 0.5 scales to
// 1.5: round 0 is completed if it has not been yet, and the inner action is restarted and gets
// 0.5.
void Repeat::update(float t) {
    Node* target = _target;
    if (!target || _times == 0) return;
    const bool finishing = t == 1.0f;
    // Rounds before `round` are over; the rest of `scaled` is the progress inside it.
    const float scaled = t * static_cast<float>(_times);
    unsigned round = _times;
    if (!finishing) {
        // The tolerance lets a value such as 1.9999995 count as round 2. Progress at or below zero
        // is handled apart, because converting a negative float to unsigned is undefined.
        round = scaled <= 0.0f ? 0u : static_cast<unsigned>(std::floor(scaled * (1.0f + kBoundaryTolerance)));
        // Overshoot stays in the last round: with 3 rounds, t = 1.1 scales to 3.3, the round is
        // held at 2 and the inner action gets 1.3.
        round = std::min(round, _times - 1);
    }
    // Each round passed over in a long frame still gets its own start, its end value and its stop,
    // so relative changes add up in full.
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
    // By now the last round is complete; going on would start one too many.
    if (finishing) return;
    if (!_innerStarted) {
        _innerStarted = true;
        _inner->startWithTarget(target);
    }
    // Easing that moves time back into a finished round holds the current round at its start.
    float local = round == _completed ? scaled - static_cast<float>(round) : 0.0f;
    // A round entered early through the tolerance gives a tiny negative remainder, which becomes
    // 0. Round 0 keeps negative progress.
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
    // The inner action is started right away, because step() drives it directly and has no start
    // of its own for the first round.
    _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    _inner->stop();
    Action::stop();
}

// Steps the inner action and, each time it ends, restarts it with the time left over. With 1
// second rounds, a step from 0.9 by 0.25 reaches 1.15; the next round then begins and is advanced
// to 0.15 in the same frame.
void RepeatForever::step(float dt) {
    Node* target = _target;
    if (!target) return;
    _inner->step(dt);
    const float d = _inner->getDuration();
    int rounds = 0;
    while (_target == target && _inner->isDone()) {
        // This must be read before the restart below, which sets the elapsed time back to 0.
        float over = std::max(0.0f, _inner->getElapsed() - d);
        _inner->stop();
        _inner->startWithTarget(target);
        if (d <= 0.0f) return;  // a zero-length round runs once a frame
        // The restart tick shows the round's start; the time left over then counts toward it.
        _inner->step(0.0f);
        if (_target != target || over <= 0.0f) return;
        // Rounds dropped here are never run. With 1 second rounds and 500.25 seconds still left at
        // the limit, only 0.25 is carried on.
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
    // The speed is read at every step, so setSpeed() takes effect from the next one. At 2, a frame
    // of 0.016 seconds advances the inner action by 0.032.
    if (_target) _inner->step(dt * _speed);
}

Speed* Speed::clone() const {
    return Speed::create(_inner->clone(), _speed);
}

Speed* Speed::reverse() const {
    // The speed keeps its value and sign; the change of direction comes from the inner action
    // alone.
    return Speed::create(_inner->reverse(), _speed);
}

// --- TargetedAction ----------------------------------------------------------------------------------

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    return createAutoreleased<TargetedAction>(target, action);
}

bool TargetedAction::init(Node* target, FiniteTimeAction* action) {
    _hasParts = true;
    // Both are checked before either is retained, so a failed init holds no references and the
    // destructor finds two null pointers.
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
    // The node this action runs on serves only to mark it as running; the inner action works on
    // the forced target.
    _inner->startWithTarget(_forcedTarget);
}

void TargetedAction::stop() {
    if (_innerStarted) _inner->stop();
    _innerStarted = false;
    ActionInterval::stop();
}

void TargetedAction::update(float t) {
    // Both durations were equal at init, so t passes through unscaled.
    if (_target && _innerStarted) _inner->update(t);
}

TargetedAction* TargetedAction::clone() const {
    // The copy drives the same forced target, whichever node it is later run on.
    return TargetedAction::create(_forcedTarget, cloneFinite(_inner));
}

TargetedAction* TargetedAction::reverse() const {
    return TargetedAction::create(_forcedTarget, reverseFinite(_inner));
}

}  // namespace e2d
