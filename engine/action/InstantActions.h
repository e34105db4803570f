#pragma once
// Actions that happen at once: calls, visibility, placement and removal of the target.
//
// Run on their own they act in the first frame they are stepped; inside a Sequence or Spawn they act
// at the moment their place in the container is reached, in order with their neighbours.

#include <functional>

#include "engine/action/Action.h"
#include "engine/math/Vec2.h"

namespace e2d {

// Calls a function.
class CallFunc : public ActionInstant {
  public:
    static CallFunc* create(std::function<void()> fn);
    bool init(std::function<void()> fn);
    void update(float t) override;
    CallFunc* clone() const override;

  private:
    std::function<void()> _function;
};

// Calls a function with the action's target.
class CallFuncN : public ActionInstant {
  public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    bool init(std::function<void(Node*)> fn);
    void update(float t) override;
    CallFuncN* clone() const override;

  private:
    std::function<void(Node*)> _function;
};

class Show : public ActionInstant {
  public:
    static Show* create();
    bool init() { return true; }
    void update(float t) override;
    Show* clone() const override;
    ActionInstant* reverse() const override;
};

class Hide : public ActionInstant {
  public:
    static Hide* create();
    bool init() { return true; }
    void update(float t) override;
    Hide* clone() const override;
    ActionInstant* reverse() const override;
};

class ToggleVisibility : public ActionInstant {
  public:
    static ToggleVisibility* create();
    bool init() { return true; }
    void update(float t) override;
    ToggleVisibility* clone() const override;
};

// Sets the target's position.
class Place : public ActionInstant {
  public:
    static Place* create(const Vec2& position);
    bool init(const Vec2& position);
    void update(float t) override;
    Place* clone() const override;

  private:
    Vec2 _position;
};

// Mirrors a sprite horizontally (or vertically) or turns the mirroring off; other nodes are left as
// they are.
class FlipX : public ActionInstant {
  public:
    static FlipX* create(bool flipped);
    bool init(bool flipped);
    void update(float t) override;
    FlipX* clone() const override;
    FlipX* reverse() const override;

  private:
    bool _flipped = true;
};

class FlipY : public ActionInstant {
  public:
    static FlipY* create(bool flipped);
    bool init(bool flipped);
    void update(float t) override;
    FlipY* clone() const override;
    FlipY* reverse() const override;

  private:
    bool _flipped = true;
};

// Removes the target from its parent, by default with clean-up (its actions, callbacks and listeners
// stop, this one included).
class RemoveSelf : public ActionInstant {
  public:
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup);
    void update(float t) override;
    RemoveSelf* clone() const override;

  private:
    bool _cleanup = true;
};

}  // namespace e2d
