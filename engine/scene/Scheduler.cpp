#include "engine/scene/Scheduler.h"

#include <algorithm>

namespace e2d {

namespace {
bool updateBefore(int pa, uint64_t oa, int pb, uint64_t ob) {
    return pa < pb || (pa == pb && oa < ob);
}
}  // namespace

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::TargetTimers* Scheduler::findTimers(const void* target) {
    auto it = _timerIndex.find(target);
    if (it == _timerIndex.end()) return nullptr;
    TargetTimers& t = _timers[it->second];
    return t.dead ? nullptr : &t;
}

const Scheduler::TargetTimers* Scheduler::findTimers(const void* target) const {
    auto it = _timerIndex.find(target);
    if (it == _timerIndex.end()) return nullptr;
    const TargetTimers& t = _timers[it->second];
    return t.dead ? nullptr : &t;
}

void Scheduler::scheduleUpdate(const void* target, int priority, bool paused, std::function<void(float)> fn) {
    unscheduleUpdate(target);
    UpdateEntry entry;
    entry.target = target;
    entry.priority = priority;
    entry.order = _updateOrder++;
    entry.fn = std::move(fn);
    if (paused) _pausedTargets.insert(target);
    if (_updating) {
        // Inserting would shift the entries being walked; append now and sort after the frame.
        _updates.push_back(std::move(entry));
        _updateIndex[target] = _updates.size() - 1;
        _needsCompact = true;
        return;
    }
    auto pos = std::upper_bound(_updates.begin(), _updates.end(), entry,
                                [](const UpdateEntry& a, const UpdateEntry& b) {
                                    return updateBefore(a.priority, a.order, b.priority, b.order);
                                });
    _updates.insert(pos, std::move(entry));
    // Existing keys are reassigned in place: only the new target's entry allocates.
    for (size_t i = 0; i < _updates.size(); ++i) {
        if (!_updates[i].dead) _updateIndex[_updates[i].target] = i;
    }
}

void Scheduler::unscheduleUpdate(const void* target) {
    auto it = _updateIndex.find(target);
    if (it == _updateIndex.end()) return;
    _updates[it->second].dead = true;
    _updateIndex.erase(it);
    _needsCompact = true;
    if (!_updating) compact();
}

void Scheduler::schedule(std::function<void(float)> callback, const void* target, float interval,
                         unsigned repeat, float delay, bool paused, const std::string& key) {
    if (paused) _pausedTargets.insert(target);
    TargetTimers* timers = findTimers(target);
    if (!timers) {
        _timers.push_back(TargetTimers{target, {}, false});
        _timerIndex[target] = _timers.size() - 1;
        timers = &_timers.back();
    }
    Timer timer;
    timer.id = ++_timerId;
    timer.key = key;
    timer.callback = std::move(callback);
    timer.interval = interval;
    timer.delay = delay;
    timer.repeat = repeat;
    timer.useDelay = delay > 0.0f;
    timer.runForever = repeat == REPEAT_FOREVER;
    for (Timer& t : timers->timers) {
        if (!t.dead && t.key == key) {
            t = std::move(timer);
            return;
        }
    }
    timers->timers.push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    TargetTimers* timers = findTimers(target);
    if (!timers) return;
    for (Timer& t : timers->timers) {
        if (!t.dead && t.key == key) {
            t.dead = true;
            _needsCompact = true;
        }
    }
    if (!_updating) compact();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    const TargetTimers* timers = findTimers(target);
    if (!timers) return false;
    return std::any_of(timers->timers.begin(), timers->timers.end(),
                       [&](const Timer& t) { return !t.dead && t.key == key; });
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    if (TargetTimers* timers = findTimers(target)) {
        for (Timer& t : timers->timers)
            t.dead = true;
        timers->dead = true;
        _timerIndex.erase(target);
        _needsCompact = true;
    }
    unscheduleUpdate(target);
    _pausedTargets.erase(target);
    if (!_updating) compact();
}

void Scheduler::unscheduleAll() {
    for (auto& t : _timers) {
        t.dead = true;
        for (Timer& timer : t.timers)
            timer.dead = true;
    }
    for (auto& u : _updates)
        u.dead = true;
    _timerIndex.clear();
    _updateIndex.clear();
    _needsCompact = true;
    if (!_updating) compact();
}

void Scheduler::pauseTarget(const void* target) {
    // A target with nothing scheduled has nothing to pause: what it schedules later says itself
    // whether it starts paused. Nodes leaving the scene with nothing scheduled then cost nothing here.
    if (!findTimers(target) && _updateIndex.find(target) == _updateIndex.end()) return;
    _pausedTargets.insert(target);
}

void Scheduler::resumeTarget(const void* target) {
    _pausedTargets.erase(target);
}

bool Scheduler::isTargetPaused(const void* target) const {
    return _pausedTargets.count(target) != 0;
}

void Scheduler::performFunctionInMainThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(_mainThreadMutex);
    _mainThreadFunctions.push_back(std::move(fn));
}

void Scheduler::runTimer(size_t ti, size_t k, float dt) {
    const uint64_t id = _timers[ti].timers[k].id;
    // The storage may move during a callback; look the timer up again after each call.
    auto slot = [&]() -> Timer* {
        if (ti >= _timers.size() || _timers[ti].dead || k >= _timers[ti].timers.size()) return nullptr;
        Timer* t = &_timers[ti].timers[k];
        return (t->dead || t->id != id) ? nullptr : t;
    };
    auto fire = [&](float value) -> bool {
        auto callback = slot()->callback;
        callback(value);
        return slot() != nullptr && !isTargetPaused(_timers[ti].target);
    };
    auto finished = [&](Timer* t) {
        if (!t->runForever && t->timesExecuted > t->repeat) {
            t->dead = true;
            _needsCompact = true;
            return true;
        }
        return false;
    };

    Timer* t = slot();
    if (!t->started) {
        t->started = true;
        t->elapsed = 0.0f;
        t->timesExecuted = 0;
        return;
    }
    t->elapsed += dt;
    if (t->useDelay) {
        if (t->elapsed + std::max(1e-5f, t->delay * 1e-4f) < t->delay) return;
        float delay = t->delay;
        t->elapsed -= t->delay;
        t->timesExecuted++;
        t->useDelay = false;
        if (!fire(delay)) return;
        if (finished(slot())) return;
        t = slot();
    }
    float interval = t->interval > 0.0f ? t->interval : t->elapsed;
    // Frame steps summed in float fall a rounding error short of whole intervals; allow for it so that
    // sixty 1/60 s frames make one second.
    const float epsilon = std::max(1e-5f, interval * 1e-4f);
    while (t->elapsed + epsilon >= interval) {
        t->elapsed -= interval;
        t->timesExecuted++;
        if (!fire(interval)) return;
        t = slot();
        if (finished(t)) return;
        if (t->elapsed <= epsilon) break;
    }
}

void Scheduler::update(float dt) {
    {
        std::lock_guard<std::mutex> lock(_mainThreadMutex);
        _mainThreadRunning.swap(_mainThreadFunctions);
    }
    for (auto& fn : _mainThreadRunning)
        fn();
    _mainThreadRunning.clear();

    if (_timeScale != 1.0f) dt *= _timeScale;
    _updating = true;

    // Only what existed when the frame began runs in it.
    const size_t updateCount = _updates.size();
    for (size_t i = 0; i < updateCount; ++i) {
        if (_updates[i].dead || isTargetPaused(_updates[i].target)) continue;
        auto fn = _updates[i].fn;
        fn(dt);
    }

    const size_t targetCount = _timers.size();
    for (size_t ti = 0; ti < targetCount; ++ti) {
        const size_t timerCount = _timers[ti].timers.size();
        for (size_t k = 0; k < timerCount; ++k) {
            if (_timers[ti].dead || isTargetPaused(_timers[ti].target)) break;
            if (_timers[ti].timers[k].dead) continue;
            runTimer(ti, k, dt);
        }
    }

    _updating = false;
    if (_needsCompact) compact();
}

// Compacting allocates nothing: entries move down in place, the index maps keep their nodes (the
// keys of dropped targets are erased, the others reassigned), and the order of updates is total, so
// an unstable sort gives the stable result without a buffer.
void Scheduler::compact() {
    // Nothing died and nothing arrived during a frame: nothing to do (a node that goes away with
    // nothing scheduled lands here on every removal).
    if (!_needsCompact) return;
    _needsCompact = false;
    _updates.erase(
        std::remove_if(_updates.begin(), _updates.end(), [](const UpdateEntry& u) { return u.dead; }),
        _updates.end());
    std::sort(_updates.begin(), _updates.end(), [](const UpdateEntry& a, const UpdateEntry& b) {
        return updateBefore(a.priority, a.order, b.priority, b.order);
    });
    for (size_t i = 0; i < _updates.size(); ++i)
        _updateIndex[_updates[i].target] = i;

    size_t kept = 0;
    for (size_t i = 0; i < _timers.size(); ++i) {
        TargetTimers& t = _timers[i];
        t.timers.erase(
            std::remove_if(t.timers.begin(), t.timers.end(), [](const Timer& x) { return x.dead; }),
            t.timers.end());
        if (t.dead) continue;  // its key went when it died
        if (t.timers.empty()) {
            _timerIndex.erase(t.target);
            continue;
        }
        if (kept != i) _timers[kept] = std::move(t);
        ++kept;
    }
    _timers.resize(kept);
    for (size_t i = 0; i < _timers.size(); ++i)
        _timerIndex[_timers[i].target] = i;
}

}  // namespace e2d
