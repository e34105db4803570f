#pragma once
// Actions made of other actions.
//
// Containers drive their parts by time, not by stepping them: a Sequence of parts lasting d1, d2, ...
// lasts exactly d1 + d2 + ..., each part starts when the one before has ended (so "By" parts chain),
// and a part that ends inside a frame hands the rest of that frame to the next. Instant parts and
// zero-length parts act exactly at their place, in order, however many sit in a row, including at the
// very start (in the first frame) and at the very end (in the frame that ends the container). One long
// frame that skips over several parts still runs each of them to its end, in order. Parts are retained
// and must not be shared between containers that run at the same time.

#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/action/Action.h"

namespace e2d {

// Parts one after the other.
class Sequence : public ActionInterval {
  public:
    template <class... Parts>
    static Sequence* create(Parts*... parts) {
        static_assert((std::is_convertible_v<Parts*, FiniteTimeAction*> && ...),
                      "a Sequence holds finite-time actions");
        return createWithVector({parts...});
    }
    static Sequence* createWithVector(const std::vector<FiniteTimeAction*>& parts);
    bool init(const std::vector<FiniteTimeAction*>& parts);
    ~Sequence() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    int collectParts(const void** out, int room) const override;
    Sequence* clone() const override;
    // The reversed parts in reverse order.
    Sequence* reverse() const override;
    size_t getPartCount() const { return _count; }

  private:
    struct Part {
        FiniteTimeAction* action = nullptr;
        float start = 0.0f;
        float end = 0.0f;
    };
    static constexpr size_t kPair = 2;
    // A part's action and the times, in the sequence's own time, where it starts and ends.
    FiniteTimeAction* partAction(size_t i) const { return _count <= kPair ? _pair[i] : _many[i].action; }
    float partStart(size_t i) const { return _count <= kPair ? (i == 0 ? 0.0f : _split) : _many[i].start; }
    float partEnd(size_t i) const { return _count <= kPair ? (i == 0 ? _split : _duration) : _many[i].end; }
    // Whether the part at _next has been started (kept in the action's own byte).
    bool nextStarted() const { return _option != 0; }
    void setNextStarted(bool started) { _option = started ? 1 : 0; }

    // The first part not yet finished, and how many parts there are.
    uint16_t _count = 0;
    uint16_t _next = 0;
    // Sequences of one or two parts, nearly all of them, fit one cache line: the actions sit here,
    // with the time where the first ends and the second begins. Longer ones keep an array.
    float _split = 0.0f;
    union {
        FiniteTimeAction* _pair[kPair] = {};
        Part* _many;
    };
};

// Parts side by side, all starting together; lasts as long as the longest.
class Spawn : public ActionInterval {
  public:
    template <class... Parts>
    static Spawn* create(Parts*... parts) {
        static_assert((std::is_convertible_v<Parts*, FiniteTimeAction*> && ...),
                      "a Spawn holds finite-time actions");
        return createWithVector({parts...});
    }
    static Spawn* createWithVector(const std::vector<FiniteTimeAction*>& parts);
    bool init(const std::vector<FiniteTimeAction*>& parts);
    ~Spawn() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    int collectParts(const void** out, int room) const override;
    Spawn* clone() const override;
    Spawn* reverse() const override;

  private:
    static constexpr size_t kFew = 4;
    FiniteTimeAction* const* parts() const { return _count <= kFew ? _few : _many; }
    // Every part lasts as long as the spawn (and longer than nothing): until the end, while none has
    // finished, they all just follow t (kept in the action's own byte).
    bool sameLengths() const { return _option != 0; }

    // A part runs from the spawn's start until it has finished, when it is stopped; a stopped action
    // has no target, so that is what tells the finished parts.
    uint16_t _count = 0;
    uint8_t _finishedCount = 0;  // parts finished, saturating at 255
    // Up to four parts sit in the object, next to what a step reads; more go to an array.
    union {
        FiniteTimeAction* _few[kFew] = {};
        FiniteTimeAction** _many;
    };
};

static_assert(sizeof(Sequence) <= kCacheLine, "a sequence of one or two parts fits one cache line");
static_assert(sizeof(Spawn) <= kCacheLine + kCacheLine / 4,
              "a spawn of up to four parts takes a line and a quarter");

// One action `times` times in a row (restarted each time, so "By" actions add up).
class Repeat : public ActionInterval {
  public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    int collectParts(const void** out, int room) const override { return collectPart(_inner, out, room); }
    Repeat* clone() const override;
    Repeat* reverse() const override;
    FiniteTimeAction* getInnerAction() const { return _inner; }

  private:
    FiniteTimeAction* _inner = nullptr;
    unsigned _times = 0;
    unsigned _completed = 0;
    bool _innerStarted = false;
};

// One action over and over until stopped. The time a round overshoots its end carries into the next
// round, so the rounds keep their exact period; a very long frame catches up on the rounds it covers.
class RepeatForever : public Action {
  public:
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);
    ~RepeatForever() override;

    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    int collectParts(const void** out, int room) const override { return collectPart(_inner, out, room); }
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    ActionInterval* getInnerAction() const { return _inner; }

  private:
    ActionInterval* _inner = nullptr;
};

// Runs an action faster or slower: its time advances `speed` times the frame time. The speed may be
// changed while it runs.
class Speed : public Action {
  public:
    static Speed* create(Action* action, float speed);
    bool init(Action* action, float speed);
    ~Speed() override;

    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    int collectParts(const void** out, int room) const override { return collectPart(_inner, out, room); }
    Speed* clone() const override;
    Speed* reverse() const override;
    float getSpeed() const { return _speed; }
    void setSpeed(float speed) { _speed = speed; }
    Action* getInnerAction() const { return _inner; }

  private:
    Action* _inner = nullptr;
    float _speed = 1.0f;
};

// Runs an action on another node than the one it is run on (retained while this action lives), so
// that one sequence can drive several nodes.
class TargetedAction : public ActionInterval {
  public:
    static TargetedAction* create(Node* target, FiniteTimeAction* action);
    bool init(Node* target, FiniteTimeAction* action);
    ~TargetedAction() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    int collectParts(const void** out, int room) const override { return collectPart(_inner, out, room); }
    TargetedAction* clone() const override;
    TargetedAction* reverse() const override;
    Node* getForcedTarget() const { return _forcedTarget; }

  private:
    Node* _forcedTarget = nullptr;
    FiniteTimeAction* _inner = nullptr;
    bool _innerStarted = false;
};

}  // namespace e2d
