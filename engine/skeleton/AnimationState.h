#pragma once
// Plays animations on numbered tracks and mixes between them.
//
// Each track has one current entry and a queue. `setAnimation` replaces the current entry at once
// (mixing out of the old one over the mix duration) and drops the queue; `addAnimation` queues an
// entry that starts `delay` seconds after the start of the entry before it, or, for a delay of 0 or
// less, when that entry completes (the end of its loop in progress for a looping one) plus the delay,
// minus the mix duration. Higher tracks are layered over lower ones; track 0 returns properties that
// no animation keys any more to the setup pose, so a property set from code stays as set unless an
// animation keys it.
//
// Listeners hear Start, Interrupt, End, Complete (once per loop and once at the end of a non-looping
// entry), Dispose and every keyed Event, exactly once each. They are called after the state has
// finished changing, so a listener may set or add animations; a TrackEntry pointer is valid until its
// Dispose has been delivered.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/skeleton/Animation.h"

namespace e2d {

class Skeleton;

// Mix durations between pairs of animations of one skeleton.
class AnimationStateData : public Ref {
  public:
    explicit AnimationStateData(SkeletonData* data) : _data(data) {}
    SkeletonData* getSkeletonData() const { return _data.get(); }

    float defaultMix = 0.0f;
    // False when either animation is unknown.
    bool setMix(const std::string& fromName, const std::string& toName, float duration);
    void setMix(const Animation* from, const Animation* to, float duration);
    float getMix(const Animation* from, const Animation* to) const;

  private:
    RefPtr<SkeletonData> _data;
    std::map<std::pair<const Animation*, const Animation*>, float> _mixes;
};

enum class AnimationEventType { Start, Interrupt, End, Complete, Dispose, Event };

class TrackEntry;
using AnimationListener = std::function<void(AnimationEventType, TrackEntry*, const SkeletonEvent*)>;

class TrackEntry {
  public:
    const Animation* getAnimation() const { return _animation; }
    int getTrackIndex() const { return _trackIndex; }
    bool getLoop() const { return _loop; }
    void setLoop(bool loop) { _loop = loop; }
    // Seconds still to wait before this entry starts (for queued entries: measured on the entry
    // before it).
    float getDelay() const { return _delay; }
    float getTrackTime() const { return _trackTime; }
    void setTrackTime(float time) { _trackTime = time; }
    // The time inside the animation: wrapped when looping, held at the end otherwise.
    float getAnimationTime() const;
    float getMixDuration() const { return _mixDuration; }
    void setMixDuration(float duration) { _mixDuration = duration; }
    float getMixTime() const { return _mixTime; }
    TrackEntry* getNext() const { return _next.get(); }
    TrackEntry* getMixingFrom() const { return _mixingFrom.get(); }
    // True once a non-looping entry has played to its end.
    bool isComplete() const;

    float timeScale = 1.0f;
    float alpha = 1.0f;
    void setListener(AnimationListener listener) { _listener = std::move(listener); }

  private:
    friend class AnimationState;
    const Animation* _animation = nullptr;
    int _trackIndex = 0;
    bool _loop = false;
    float _delay = 0.0f;
    float _trackTime = 0.0f;
    float _lastApplied = -1.0f;
    float _mixDuration = 0.0f;
    float _mixTime = 0.0f;
    bool _completed = false;
    std::unique_ptr<TrackEntry> _next;
    std::unique_ptr<TrackEntry> _mixingFrom;
    AnimationListener _listener;
};

class AnimationState {
  public:
    static constexpr int kMaxTracks = 256;

    explicit AnimationState(AnimationStateData* data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    AnimationStateData* getData() const { return _data.get(); }

    // Advances every track by dt seconds (times timeScale) and starts queued entries that are due.
    void update(float dt);
    // Poses the skeleton from every track; false when no track had anything to apply.
    bool apply(Skeleton& skeleton);

    // Null (and nothing changes) for an unknown animation or a track outside 0..kMaxTracks-1.
    TrackEntry* setAnimation(int track, const std::string& animationName, bool loop);
    TrackEntry* setAnimation(int track, const Animation* animation, bool loop);
    TrackEntry* addAnimation(int track, const std::string& animationName, bool loop, float delay);
    TrackEntry* addAnimation(int track, const Animation* animation, bool loop, float delay);
    void clearTrack(int track);
    void clearTracks();
    TrackEntry* getCurrent(int track) const;
    int getTrackCount() const { return static_cast<int>(_tracks.size()); }

    float timeScale = 1.0f;
    void setListener(AnimationListener listener) { _listener = std::move(listener); }

  private:
    struct Queued {
        AnimationEventType type;
        TrackEntry* entry;
        SkeletonEvent event;
        bool hasEvent;
    };

    std::unique_ptr<TrackEntry> newEntry(int track, const Animation* animation, bool loop,
                                         const TrackEntry* last);
    void setCurrent(int track, std::unique_ptr<TrackEntry> entry);
    void applyEntry(Skeleton& skeleton, TrackEntry& entry, MixBlend blend, bool fireEvents);
    void finishMixing(Skeleton& skeleton, TrackEntry& entry, MixBlend blend);
    void resetExclusive(Skeleton& skeleton, const TrackEntry& from, const TrackEntry& to, float alpha);
    void advanceMixing(TrackEntry& entry, float dt);
    void disposeChain(std::unique_ptr<TrackEntry> entry, bool end);
    void queue(AnimationEventType type, TrackEntry* entry, const SkeletonEvent* event = nullptr);
    void drain();

    RefPtr<AnimationStateData> _data;
    std::vector<std::unique_ptr<TrackEntry>> _tracks;
    std::vector<Queued> _queue;
    // Entries removed from the tracks, kept until their Dispose has been delivered.
    std::vector<std::unique_ptr<TrackEntry>> _disposed;
    std::vector<SkeletonEvent> _events;
    bool _draining = false;
    AnimationListener _listener;
};

}  // namespace e2d
