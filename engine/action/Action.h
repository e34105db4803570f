#pragma once
// Actions change a node over time. The ActionManager steps every running action once a frame.
//
// An interval action maps elapsed time to t in [0, 1] and calls update(t); it ends exactly at t = 1
// once its duration has passed, so end values are exact. The frame in which an action is started
// does not count toward its time. Instant actions run update(1) on their first step.

#include "engine/base/Ref.h"

namespace e2d {

class Node;

// Where an action's next step will read and write: the objects of its running parts, for the action
// manager to fetch ahead of time (see ActionManager::update).
struct ActionMemory {
    static constexpr int kCapacity = 7;
    const void* objects[kCapacity] = {};
    int count = 0;
    void add(const void* object) {
        if (count < kCapacity) objects[count++] = object;
    }
};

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
    // Adds itself and the parts its next step will touch (containers: their running parts, and
    // theirs). Only a hint for fetching memory early; actions without parts need not override it.
    virtual void collectMemory(ActionMemory& out) const { out.add(this); }

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    void setOriginalTarget(Node* target) { _originalTarget = target; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    unsigned getFlags() const { return _flags; }
    void setFlags(unsigned flags) { _flags = flags; }

  protected:
    Action() = default;

    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = INVALID_TAG;
    unsigned _flags = 0;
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
    bool _firstTick = true;
    bool _done = false;
};

class ActionInstant : public FiniteTimeAction {
  public:
    bool isDone() const override { return _done; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

  protected:
    bool _done = false;
};

}  // namespace e2d
