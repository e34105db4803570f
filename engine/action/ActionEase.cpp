/*
 * Runs an inner interval action on a reshaped clock. The inner action's own step is not called
 * here: the wrapper takes the same duration, and each update passes its progress through `ease`
 * and hands the result to the inner action's `update`. The wrapper holds one reference to the
 * inner action, from `init` to the destructor, and forwards start and stop to it. The two macros
 * generate the concrete wrappers, which differ only in their curve and in the class they reverse
 * into.
 */
#include "engine/action/ActionEase.h"

#include "engine/action/Easing.h"
#include "engine/base/Log.h"

namespace e2d {

bool ActionEase::init(ActionInterval* action) {
    // Marks the wrapper as having objects below it, which the action manager checks before it
    // calls `collectParts`.
    _hasParts = true;
    // After this failure `_inner` stays null, which is why the destructor tests it.
    if (!action) {
        logError("ActionEase: no action to ease");
        return false;
    }
    action->retain();
    _inner = action;
    return initWithDuration(action->getDuration());
}

ActionEase::~ActionEase() {
    if (_inner) _inner->release();
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

// Takes down in the opposite order to `startWithTarget`: the inner action stops while the wrapper
// still has its own target.
void ActionEase::stop() {
    _inner->stop();
    ActionInterval::stop();
}

// With EaseQuadraticActionIn at t = 0.5 the inner action receives 0.25. Back and elastic curves
// pass values below 0 or above 1, so the inner action must accept progress outside that range.
void ActionEase::update(float t) {
    if (_target) _inner->update(ease(t));
}

bool ActionEaseParam::init(ActionInterval* action, float param) {
    _param = param;
    return ActionEase::init(action);
}

namespace {
// The cast is unchecked: it relies on an interval action cloning into another interval action.
// `reverseInner` relies on the same for reversal.
inline ActionInterval* cloneInner(const ActionInterval* a) {
    return static_cast<ActionInterval*>(a->clone());
}
inline ActionInterval* reverseInner(const ActionInterval* a) {
    return static_cast<ActionInterval*>(a->reverse());
}
}  // namespace

// NOLINTBEGIN(bugprone-macro-parentheses)
#define E2D_DEFINE_EASE(Name, Reverse, Curve)         \
    Name* Name::create(ActionInterval* action) {      \
        return createAutoreleased<Name>(action);      \
    }                                                 \
    float Name::ease(float t) const {                 \
        return easing::Curve(t);                      \
    }                                                 \
    Name* Name::clone() const {                       \
        return Name::create(cloneInner(_inner));      \
    }                                                 \
    ActionEase* Name::reverse() const {               \
        return Reverse::create(reverseInner(_inner)); \
    }

// Carries `_param` over unchanged: EaseIn with rate 3 reverses into EaseOut with rate 3, whose
// curve is t^(1/3). The in-out classes name themselves as their reverse because their curve is its
// own mirror.
#define E2D_DEFINE_EASE_PARAM(Name, Reverse, Curve)           \
    Name* Name::create(ActionInterval* action, float param) { \
        return createAutoreleased<Name>(action, param);       \
    }                                                         \
    float Name::ease(float t) const {                         \
        return easing::Curve(t, _param);                      \
    }                                                         \
    Name* Name::clone() const {                               \
        return Name::create(cloneInner(_inner), _param);      \
    }                                                         \
    ActionEase* Name::reverse() const {                       \
        return Reverse::create(reverseInner(_inner), _param); \
    }

// NOLINTEND(bugprone-macro-parentheses)

E2D_DEFINE_EASE_PARAM(EaseIn, EaseOut, easeIn)
E2D_DEFINE_EASE_PARAM(EaseOut, EaseIn, easeOut)
E2D_DEFINE_EASE_PARAM(EaseInOut, EaseInOut, easeInOut)

E2D_DEFINE_EASE(EaseSineIn, EaseSineOut, sineIn)
E2D_DEFINE_EASE(EaseSineOut, EaseSineIn, sineOut)
E2D_DEFINE_EASE(EaseSineInOut, EaseSineInOut, sineInOut)

E2D_DEFINE_EASE(EaseQuadraticActionIn, EaseQuadraticActionOut, quadraticIn)
E2D_DEFINE_EASE(EaseQuadraticActionOut, EaseQuadraticActionIn, quadraticOut)
E2D_DEFINE_EASE(EaseQuadraticActionInOut, EaseQuadraticActionInOut, quadraticInOut)

E2D_DEFINE_EASE(EaseExponentialIn, EaseExponentialOut, exponentialIn)
E2D_DEFINE_EASE(EaseExponentialOut, EaseExponentialIn, exponentialOut)
E2D_DEFINE_EASE(EaseExponentialInOut, EaseExponentialInOut, exponentialInOut)

E2D_DEFINE_EASE(EaseBackIn, EaseBackOut, backIn)
E2D_DEFINE_EASE(EaseBackOut, EaseBackIn, backOut)
E2D_DEFINE_EASE(EaseBackInOut, EaseBackInOut, backInOut)

E2D_DEFINE_EASE_PARAM(EaseElasticIn, EaseElasticOut, elasticIn)
E2D_DEFINE_EASE_PARAM(EaseElasticOut, EaseElasticIn, elasticOut)
E2D_DEFINE_EASE_PARAM(EaseElasticInOut, EaseElasticInOut, elasticInOut)

E2D_DEFINE_EASE(EaseBounceIn, EaseBounceOut, bounceIn)
E2D_DEFINE_EASE(EaseBounceOut, EaseBounceIn, bounceOut)
E2D_DEFINE_EASE(EaseBounceInOut, EaseBounceInOut, bounceInOut)

}  // namespace e2d
