#pragma once
// Actions change a node over time. The ActionManager steps every running action once a frame.
//
// An interval action maps elapsed time to t in [0, 1] and calls update(t); it ends exactly at t = 1
// once its duration has passed, so end values are exact. The frame in which an action is started
// does not count toward its time. Instant actions run update(1) on their first step.

#include "engine/base/Compiler.h"
#include "engine/base/Ref.h"

namespace e2d {

class Node;

// Starts fetching an object's first two cache lines. Pooled objects start on 16-byte boundaries, so
// those hold its first 80 bytes, which is all of nearly every action and what a step reads of the rest.
inline void prefetchObject(const void* object) {
    E2D_PREFETCH(object);
    E2D_PREFETCH(static_cast<const char*>(object) + kCacheLine);
}

class Action;
// collectParts of one part: the part itself, then its own parts.
inline int collectPart(const Action* part, const void** out, int room);

class Action : public Ref {
  public:
    static constexpr int INVALID_TAG = -1;

    // A fresh copy that has not been started.
    virtual Action* clone() const = 0;
    // The action going the other way, where that makes sense; a clone otherwise.
    virtual Action* reverse() const { return clone(); }

    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target);
    // Called when the action ends or is removed; the target is forgotten.
    virtual void stop();
    virtual void step(float dt) {}
    // t in [0, 1].
    virtual void update(float t) {}
    // Writes the addresses of the parts (and their parts) that this action's next step will touch into
    // out[0 .. room), nearest first, and returns how many. The action manager keeps the list of each
    // target's first action and fetches those objects while it steps the target before, so that a
    // big scene's walk does not wait on its trees one pointer at a time. A hint: a list that has gone
    // stale costs a few useless fetches. Actions without parts need not implement it.
    virtual int collectParts(const void** out, int room) const { return 0; }
    bool hasParts() const { return _hasParts; }
    // Counts, on this thread, every change of what some action's collectParts would list (a sequence
    // moving to its next part, a part of a spawn finishing, a container restarting): a list taken
    // while the count stood still is still right.
    static unsigned partChanges() { return s_partChanges; }

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

  protected:
    Action() = default;
    static void notePartsChanged() { ++s_partChanges; }
    // Constant-initialised and in the initial-exec model: read and bumped in every step of a big scene,
    // it is a plain thread-pointer-relative access, without a call to an initialiser or to
    // __tls_get_addr. (The engine is linked into executables, where that model always holds.)
    E2D_TLS_INITIAL_EXEC static constinit inline thread_local unsigned s_partChanges = 0;

    // The members are packed so that a leaf action with 24 bytes of its own fills one cache line:
    // a big scene's frame steps thousands of them and is bound by how many lines it reads.
    // Set by actions made of other actions (sits in the space after the reference count).
    bool _hasParts = false;
    // The step state of interval and instant actions, kept here to share that space.
    bool _firstTick = true;
    bool _done = false;
    // One byte of an action's own setting that would otherwise cost it a line (RotateBy: 3D).
    uint8_t _option = 0;
    Node* _target = nullptr;
    int _tag = INVALID_TAG;
};

// An action with a duration in seconds.
class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }

  protected:
    float _duration = 0.0f;
};

class ActionInterval : public FiniteTimeAction {
  public:
    bool initWithDuration(float duration);
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    float getElapsed() const { return static_cast<float>(_elapsed); }
    // Advances as if `elapsed` seconds had passed since the start (used by containers).
    void setElapsed(float elapsed) { _elapsed = elapsed; }

  protected:
    // A float sum of frame steps drifts by more than the end tolerance after about 12 s at 60 frames
    // a second, which would end long actions a frame late; the sum is kept in double.
    double _elapsed = 0.0;
};

class ActionInstant : public FiniteTimeAction {
  public:
    bool isDone() const override { return _done; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
};

// What the layout comments above promise; a change that breaks them fails here.
static_assert(sizeof(Action) <= sizeof(Ref) + 16,
              "the step flags share the space after the reference count, beside target and tag");
static_assert(sizeof(ActionInterval) + 24 <= kCacheLine,
              "a leaf interval action with 24 bytes of its own fits one cache line");
static_assert(sizeof(ActionInstant) <= kCacheLine, "an instant action fits one cache line");

inline int collectPart(const Action* part, const void** out, int room) {
    if (!part || room <= 0) return 0;
    out[0] = part;
    return part->hasParts() ? 1 + part->collectParts(out + 1, room - 1) : 1;
}

}  // namespace e2d
