/*
 * Runs timed playback on tracks, where a track owns one current entry, which in turn owns the
 * entry queued after it and the one it is still mixing out of. Time and pose are kept apart:
 * update moves the clocks and promotes due entries, and apply later poses the skeleton from those
 * clocks, so a frame calls update first. Track changes push records onto a shared event queue,
 * which the public calls then drain to the listeners. Removed entries are parked until that drain
 * finishes, because the records point at them.
 */
#include "engine/skeleton/AnimationState.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/skeleton/Skeleton.h"

namespace e2d {

// Both names are resolved before anything is stored, so an unknown one leaves the table as it was.
bool AnimationStateData::setMix(const std::string& fromName, const std::string& toName, float duration) {
    const Animation* from = _data->findAnimation(fromName);
    const Animation* to = _data->findAnimation(toName);
    if (!from || !to) return false;
    setMix(from, to, duration);
    return true;
}

void AnimationStateData::setMix(const Animation* from, const Animation* to, float duration) {
    _mixes[{from, to}] = duration;
}

// The pair is ordered: a duration set from walk to run says nothing about run to walk, which gets
// defaultMix until it is set itself.
float AnimationStateData::getMix(const Animation* from, const Animation* to) const {
    auto it = _mixes.find({from, to});
    return it == _mixes.end() ? defaultMix : it->second;
}

// The zero-duration exit keeps fmod from returning NaN. With a duration of 2, a track time of 5
// gives 1 when looping and 2 otherwise; a looping time of exactly 4 gives 0.
float TrackEntry::getAnimationTime() const {
    float duration = _animation->getDuration();
    if (duration <= 0.0f) return 0.0f;
    if (_loop) return std::fmod(_trackTime, duration);
    return std::min(_trackTime, duration);
}

bool TrackEntry::isComplete() const {
    return !_loop && _trackTime >= _animation->getDuration();
}

AnimationState::AnimationState(AnimationStateData* data) : _data(data) {}

AnimationState::~AnimationState() {
    // Nobody can act on events of a state that is going away; entries are simply freed.
    _listener = nullptr;
}

TrackEntry* AnimationState::getCurrent(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= _tracks.size()) return nullptr;
    return _tracks[static_cast<size_t>(track)].get();
}

std::unique_ptr<TrackEntry> AnimationState::newEntry(int track, const Animation* animation, bool loop,
                                                     const TrackEntry* last) {
    auto entry = std::make_unique<TrackEntry>();
    entry->_animation = animation;
    entry->_trackIndex = track;
    entry->_loop = loop;
    // Looked up once, at creation, so a later setMix on the data does not alter existing entries.
    // Without a predecessor there is nothing to mix from.
    entry->_mixDuration = last ? _data->getMix(last->_animation, animation) : 0.0f;
    return entry;
}

TrackEntry* AnimationState::setAnimation(int track, const std::string& animationName, bool loop) {
    const Animation* animation = _data->getSkeletonData()->findAnimation(animationName);
    if (!animation) {
        logError("AnimationState: no animation '%s'", animationName.c_str());
        return nullptr;
    }
    return setAnimation(track, animation, loop);
}

TrackEntry* AnimationState::addAnimation(int track, const std::string& animationName, bool loop,
                                         float delay) {
    const Animation* animation = _data->getSkeletonData()->findAnimation(animationName);
    if (!animation) {
        logError("AnimationState: no animation '%s'", animationName.c_str());
        return nullptr;
    }
    return addAnimation(track, animation, loop, delay);
}

TrackEntry* AnimationState::setAnimation(int track, const Animation* animation, bool loop) {
    if (!animation || track < 0 || track >= kMaxTracks) return nullptr;
    // Growing to a higher track leaves null slots below it, which update and apply skip.
    if (static_cast<size_t>(track) >= _tracks.size()) _tracks.resize(static_cast<size_t>(track) + 1);
    std::unique_ptr<TrackEntry>& slot = _tracks[static_cast<size_t>(track)];
    auto entry = newEntry(track, animation, loop, slot.get());
    if (slot) {
        disposeChain(std::move(slot->_next), false);
        // Say A is on screen and B, then C, are set before the next apply: B still has a negative
        // _lastApplied, so C takes over A with the A-to-C duration and B is ended and disposed.
        if (slot->_lastApplied < 0.0f && slot->_mixingFrom) {
            // Never shown: the new entry mixes from what was on screen instead.
            entry->_mixingFrom = std::move(slot->_mixingFrom);
            entry->_mixDuration = _data->getMix(entry->_mixingFrom->_animation, animation);
            queue(AnimationEventType::Interrupt, slot.get());
            disposeChain(std::move(slot), true);
        } else {
            queue(AnimationEventType::Interrupt, slot.get());
            // The old entry keeps its own _mixingFrom, so replacing an entry in mid-mix builds a
            // chain.
            entry->_mixingFrom = std::move(slot);
        }
    }
    TrackEntry* result = entry.get();
    setCurrent(track, std::move(entry));
    drain();
    return result;
}

TrackEntry* AnimationState::addAnimation(int track, const Animation* animation, bool loop, float delay) {
    if (!animation || track < 0 || track >= kMaxTracks) return nullptr;
    if (static_cast<size_t>(track) >= _tracks.size()) _tracks.resize(static_cast<size_t>(track) + 1);
    TrackEntry* last = _tracks[static_cast<size_t>(track)].get();
    while (last && last->_next)
        last = last->_next.get();
    auto entry = newEntry(track, animation, loop, last);
    TrackEntry* result = entry.get();
    // On an empty track the entry becomes current at once and its Start is queued now; update
    // counts the delay down before its time moves, and apply skips it until then.
    if (!last) {
        entry->_delay = std::max(0.0f, delay);
        setCurrent(track, std::move(entry));
        drain();
        return result;
    }
    if (delay <= 0.0f) {
        float duration = last->_animation->getDuration();
        float complete = duration;
        // A looping entry completes at the end of the loop in progress: with duration 2 and track
        // time 5, that is 2 * (1 + 2) = 6. A mix duration of 0.5 and a delay of 0 then give a
        // start at 5.5.
        if (last->_loop && duration > 0.0f)
            complete = duration * (1.0f + std::floor(last->_trackTime / duration));
        delay += complete - entry->_mixDuration;
        if (delay < 0.0f) delay = 0.0f;
    }
    entry->_delay = delay;
    last->_next = std::move(entry);
    return result;
}

// Overwrites the slot, so the caller must already have moved the previous entry out; freeing it
// here would leave queued records pointing at a dead entry.
void AnimationState::setCurrent(int track, std::unique_ptr<TrackEntry> entry) {
    TrackEntry* raw = entry.get();
    _tracks[static_cast<size_t>(track)] = std::move(entry);
    queue(AnimationEventType::Start, raw);
}

// Works on the entries only and leaves the skeleton in its last pose. The slot is emptied before
// the drain, so listeners already see the track as clear.
void AnimationState::clearTrack(int track) {
    if (track < 0 || static_cast<size_t>(track) >= _tracks.size()) return;
    std::unique_ptr<TrackEntry> entry = std::move(_tracks[static_cast<size_t>(track)]);
    if (!entry) return;
    disposeChain(std::move(entry->_next), false);
    disposeChain(std::move(entry), true);
    drain();
}

void AnimationState::clearTracks() {
    for (size_t i = 0; i < _tracks.size(); ++i)
        clearTrack(static_cast<int>(i));
    _tracks.clear();
}

// Queued followers never started, so they get Dispose without End, while entries being mixed out
// did start and get both. Ownership moves to _disposed, which keeps the raw pointers in the queue
// valid.
void AnimationState::disposeChain(std::unique_ptr<TrackEntry> entry, bool end) {
    if (!entry) return;
    disposeChain(std::move(entry->_next), false);
    disposeChain(std::move(entry->_mixingFrom), true);
    if (end) queue(AnimationEventType::End, entry.get());
    queue(AnimationEventType::Dispose, entry.get());
    _disposed.push_back(std::move(entry));
}

// Recurses down the chain so that older mixes keep running inside newer ones. Outgoing entries
// only gain time here; Complete is queued for current entries alone.
void AnimationState::advanceMixing(TrackEntry& entry, float dt) {
    TrackEntry* from = entry._mixingFrom.get();
    if (!from) return;
    from->_trackTime += dt * from->timeScale;
    entry._mixTime += dt;
    advanceMixing(*from, dt);
}

void AnimationState::update(float dt) {
    dt *= timeScale;
    for (size_t i = 0; i < _tracks.size(); ++i) {
        TrackEntry* current = _tracks[i].get();
        if (!current) continue;
        float step = dt * current->timeScale;
        if (current->_delay > 0.0f) {
            current->_delay -= step;
            if (current->_delay > 0.0f) continue;
            // The part of the step left after the delay is played: a delay of 0.1 and a step of
            // 0.25 leave 0.15.
            step = -current->_delay;
            current->_delay = 0.0f;
        }
        // Queued entries may follow each other within one long step.
        while (true) {
            float before = current->_trackTime;
            current->_trackTime += step;
            advanceMixing(*current, step);
            float duration = current->_animation->getDuration();
            // Once per loop crossed, like the keyed events (a huge step replays at most a hundred).
            int completions = 0;
            if (duration <= 0.0f) {
                completions = current->_completed ? 0 : 1;
            } else if (current->_loop) {
                // Counts loop boundaries crossed: with duration 2, going from 1.5 to 6.5 gives 3 -
                // 0 = 3 completions.
                double loops = std::floor(current->_trackTime / duration) - std::floor(before / duration);
                completions = static_cast<int>(std::min(loops, 100.0));
            } else {
                completions = before < duration && current->_trackTime >= duration ? 1 : 0;
            }
            for (int k = 0; k < completions; ++k)
                queue(AnimationEventType::Complete, current);
            if (completions > 0) current->_completed = true;
            TrackEntry* next = current->_next.get();
            if (!next || current->_trackTime < next->_delay) break;
            // The overshoot is handed to the next entry, and the old one is set back because
            // advanceMixing adds that time again on the next pass. With a delay of 1 and a track
            // time of 1.25, the new entry starts with a step of 0.25.
            step = current->_trackTime - next->_delay;
            current->_trackTime = next->_delay;
            // Detached first, since the next entry is about to own the current one; otherwise the
            // two would own each other.
            std::unique_ptr<TrackEntry> nextOwned = std::move(current->_next);
            nextOwned->_delay = 0.0f;
            queue(AnimationEventType::Interrupt, current);
            nextOwned->_mixingFrom = std::move(_tracks[i]);
            setCurrent(static_cast<int>(i), std::move(nextOwned));
            current = _tracks[i].get();
        }
    }
    drain();
}

bool AnimationState::apply(Skeleton& skeleton) {
    bool applied = false;
    for (size_t i = 0; i < _tracks.size(); ++i) {
        TrackEntry* entry = _tracks[i].get();
        if (!entry || entry->_delay > 0.0f) continue;
        applyEntry(skeleton, *entry, i == 0 ? MixBlend::Setup : MixBlend::Layer, true);
        applied = true;
    }
    drain();
    return applied;
}

// Poses the oldest outgoing entry first by recursion, then lays each newer one over it, weighted
// by its mix fraction. With a mix time of 0.1 and a duration of 0.4, the new entry is applied at a
// quarter of its alpha. Outgoing entries fire no keyed events.
void AnimationState::applyEntry(Skeleton& skeleton, TrackEntry& entry, MixBlend blend, bool fireEvents) {
    float mix = 1.0f;
    if (TrackEntry* from = entry._mixingFrom.get()) {
        mix = entry._mixDuration > 0.0f ? entry._mixTime / entry._mixDuration : 1.0f;
        if (mix >= 1.0f) {
            finishMixing(skeleton, entry, blend);
            mix = 1.0f;
        } else {
            applyEntry(skeleton, *from, blend, false);
            if (blend == MixBlend::Setup) resetExclusive(skeleton, *from, entry, mix);
        }
    }
    // The buffer is shared with the recursive call above, so it is cleared only after that has
    // returned.
    _events.clear();
    entry._animation->apply(skeleton, entry._lastApplied, entry._trackTime, entry._loop,
                            fireEvents ? &_events : nullptr, entry.alpha * mix, blend);
    entry._lastApplied = entry._trackTime;
    for (const SkeletonEvent& e : _events)
        queue(AnimationEventType::Event, &entry, &e);
}

void AnimationState::finishMixing(Skeleton& skeleton, TrackEntry& entry, MixBlend blend) {
    // The outgoing entries are not applied again after this, so properties only they keyed get
    // their full reset now.
    if (blend == MixBlend::Setup) resetExclusive(skeleton, *entry._mixingFrom, entry, 1.0f);
    disposeChain(std::move(entry._mixingFrom), true);
}

void AnimationState::resetExclusive(Skeleton& skeleton, const TrackEntry& from, const TrackEntry& to,
                                    float alpha) {
    // Walks the whole outgoing chain, since an older entry may key properties that neither its
    // successor nor the new entry does.
    for (const TrackEntry* f = &from; f; f = f->_mixingFrom.get()) {
        for (const auto& timeline : f->_animation->getTimelines()) {
            uint32_t id = timeline->getPropertyId();
            if (!to._animation->hasTimeline(id)) skeleton.resetPropertyToSetup(id, alpha);
        }
    }
}

void AnimationState::queue(AnimationEventType type, TrackEntry* entry, const SkeletonEvent* event) {
    // The event is copied because the _events buffer is reused by the next entry applied.
    _queue.push_back({type, entry, event ? *event : SkeletonEvent{}, event != nullptr});
}

void AnimationState::drain() {
    // A call made from inside a listener returns here and leaves its records to the loop already
    // running.
    if (_draining) return;
    _draining = true;
    // Listeners may queue more; those are delivered in the same pass.
    for (size_t i = 0; i < _queue.size(); ++i) {
        // Copied, because a listener may grow _queue and move its elements.
        Queued q = _queue[i];
        const SkeletonEvent* event = q.hasEvent ? &q.event : nullptr;
        if (q.entry->_listener) q.entry->_listener(q.type, q.entry, event);
        if (_listener) _listener(q.type, q.entry, event);
    }
    _queue.clear();
    // Entries are freed only after the loop, when no record refers to them any longer.
    _disposed.clear();
    _draining = false;
}

}  // namespace e2d
