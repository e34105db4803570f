#pragma once
// Easing wrappers: run an inner action on an eased clock (see Easing.h for the curves). The wrapper
// lasts as long as the inner action and ends exactly where it would. Wrappers nest: easing applied
// twice is EaseSineInOut::create(EaseSineInOut::create(action)). `reverse()` reverses the inner
// action and mirrors the curve (In <-> Out), so the reversed motion retraces the original.

#include "engine/action/Action.h"

namespace e2d {

class ActionEase : public ActionInterval {
  public:
    bool init(ActionInterval* action);
    ~ActionEase() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    int collectParts(const void** out, int room) const override { return collectPart(_inner, out, room); }
    ActionInterval* getInnerAction() const { return _inner; }
    // The curve itself.
    virtual float ease(float t) const = 0;

  protected:
    ActionInterval* _inner = nullptr;
};

// A wrapper with a rate (power curves) or a period (elastic curves).
class ActionEaseParam : public ActionEase {
  public:
    bool init(ActionInterval* action, float param);
    float getParam() const { return _param; }

  protected:
    float _param = 0.0f;
};

// Each macro spells out one wrapper class; its arguments are names, not expressions.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define E2D_DECLARE_EASE(Name)                       \
    class Name : public ActionEase {                 \
      public:                                        \
        static Name* create(ActionInterval* action); \
        float ease(float t) const override;          \
        Name* clone() const override;                \
        ActionEase* reverse() const override;        \
    };

#define E2D_DECLARE_EASE_PARAM(Name, Param, Default)                      \
    class Name : public ActionEaseParam {                                 \
      public:                                                             \
        static Name* create(ActionInterval* action, float Param Default); \
        float ease(float t) const override;                               \
        float get##Param() const { return _param; }                       \
        Name* clone() const override;                                     \
        ActionEase* reverse() const override;                             \
    };

// NOLINTEND(bugprone-macro-parentheses)

// Power curves with a rate: t^rate, t^(1/rate) and the two joined.
E2D_DECLARE_EASE_PARAM(EaseIn, Rate, )
E2D_DECLARE_EASE_PARAM(EaseOut, Rate, )
E2D_DECLARE_EASE_PARAM(EaseInOut, Rate, )

E2D_DECLARE_EASE(EaseSineIn)
E2D_DECLARE_EASE(EaseSineOut)
E2D_DECLARE_EASE(EaseSineInOut)

E2D_DECLARE_EASE(EaseQuadraticActionIn)
E2D_DECLARE_EASE(EaseQuadraticActionOut)
E2D_DECLARE_EASE(EaseQuadraticActionInOut)

E2D_DECLARE_EASE(EaseExponentialIn)
E2D_DECLARE_EASE(EaseExponentialOut)
E2D_DECLARE_EASE(EaseExponentialInOut)

E2D_DECLARE_EASE(EaseBackIn)
E2D_DECLARE_EASE(EaseBackOut)
E2D_DECLARE_EASE(EaseBackInOut)

// Springs with a period (0.3 unless given).
E2D_DECLARE_EASE_PARAM(EaseElasticIn, Period, = 0.3f)
E2D_DECLARE_EASE_PARAM(EaseElasticOut, Period, = 0.3f)
E2D_DECLARE_EASE_PARAM(EaseElasticInOut, Period, = 0.3f)

E2D_DECLARE_EASE(EaseBounceIn)
E2D_DECLARE_EASE(EaseBounceOut)
E2D_DECLARE_EASE(EaseBounceInOut)

#undef E2D_DECLARE_EASE
#undef E2D_DECLARE_EASE_PARAM

}  // namespace e2d
