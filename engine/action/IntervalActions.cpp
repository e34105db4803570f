/*
 * Writes a node's position, scale, rotation, opacity or colour for a given progress t, or passes a
 * number to a callback. init stores the configured end value or delta, startWithTarget captures
 * the node's current value, and update combines the two, so a started target has to be in place
 * before updates mean anything. Most updates compute from that captured start rather than from the
 * last frame's result, so rounding doesn't build up; MoveBy and JumpBy also shift their start by
 * movement that came from elsewhere. clone and reverse build a new action from the configured
 * values, which then captures its own start.
 */
#include "engine/action/IntervalActions.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace e2d {

namespace {

// a + (b - a) t, but exactly b at t = 1: the float sum would miss b by a rounding error.
inline float tween(float a, float b, float t) {
    return t == 1.0f ? b : a + (b - a) * t;
}

inline Vec2 tween(const Vec2& a, const Vec2& b, float t) {
    return t == 1.0f ? b : Vec2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
}

// Nearest byte; halves round up. (Called for every tinted node every frame: libm's lround costs more
// than the whole tween.)
// Rounded and clamped to [0, 255]; NaN gives 0. Written as min and max so that it compiles without
// branches (a tint steps three of these for every tinted node in every frame).
inline uint8_t toByte(float v) {
    // The argument order matters: std::max returns its first argument when the comparison is
    // false, as it is for NaN, so 0 has to come first. Adding 0.5 after the clamp lets the cast
    // round: 127.5 becomes 128, and 255.5 still truncates to 255.
    return static_cast<uint8_t>(std::min(std::max(0.0f, v), 255.0f) + 0.5f);
}

inline uint8_t tweenByte(uint8_t a, uint8_t b, float t) {
    // The difference may be negative: 200 to 100 at t = 0.5 gives 150. With overshoot, 0 to 255 at
    // t = 1.1 comes to 280.5, which toByte holds at 255.
    return t == 1.0f ? b : toByte(a + (static_cast<float>(b) - a) * t);
}

// The signed difference from `from` to `to` in (-180, 180].
float shortestTurn(float from, float to) {
    // fmod keeps the sign of the difference, so one correction by 360 is enough. From 350 to 10
    // the difference is -340, which becomes 20; from 180 to 0 it is -180, which becomes 180.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

}  // namespace

// --- DelayTime -----------------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) {
    return createAutoreleased<DelayTime>(duration);
}

DelayTime* DelayTime::clone() const {
    return DelayTime::create(_duration);
}

// --- MoveBy / MoveTo -------------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return createAutoreleased<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta) {
    _delta = delta;
    return initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both start out equal, so the first update sees no outside movement.
    _start = _previous = target->getPosition();
}

void MoveBy::update(float t) {
    if (!_target) return;
    // Whatever else moved the target since the last frame moves the path with it.
    Vec2 current = _target->getPosition();
    // With two moves side by side, A by (100, 0) and B by (0, 50), from the origin at t = 0.5: A
    // writes (50, 0), B shifts its start there and writes (50, 25). On its next update A finds (0,
    // 25) more than it wrote and carries that along.
    _start += current - _previous;
    Vec2 p = t == 1.0f ? _start + _delta : _start + _delta * t;
    _target->setPosition(p);
    // Remembers what this action wrote, so that its own step isn't counted as outside movement
    // next time.
    _previous = p;
}

MoveBy* MoveBy::clone() const {
    return MoveBy::create(_duration, _delta);
}

// Starts from wherever the target is then, so it leads back to the original place only if nothing
// else has moved the target in between.
MoveBy* MoveBy::reverse() const {
    return MoveBy::create(_duration, -_delta);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createAutoreleased<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    _end = position;
    return initWithDuration(duration);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}

void MoveTo::update(float t) {
    // Writes an absolute position, so movement by others since the last update is overwritten,
    // unlike in MoveBy.
    if (_target) _target->setPosition(tween(_start, _end, t));
}

MoveTo* MoveTo::clone() const {
    return MoveTo::create(_duration, _end);
}

// --- ScaleTo / ScaleBy -----------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) {
    return createAutoreleased<ScaleTo>(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    _endX = scaleX;
    _endY = scaleY;
    return initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (_target) _target->setScale(tween(_startX, _endX, t), tween(_startY, _endY, t));
}

ScaleTo* ScaleTo::clone() const {
    return ScaleTo::create(_duration, _endX, _endY);
}

ScaleBy* ScaleBy::create(float duration, float factor) {
    return createAutoreleased<ScaleBy>(duration, factor, factor);
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return createAutoreleased<ScaleBy>(duration, factorX, factorY);
}

bool ScaleBy::init(float duration, float factorX, float factorY) {
    _factorX = factorX;
    _factorY = factorY;
    // The end values set here are provisional; startWithTarget replaces them once the start scale
    // is known.
    return ScaleTo::init(duration, factorX, factorY);
}

void ScaleBy::startWithTarget(Node* target) {
    // The base call has to come first because it reads the start scale used below. A start of 2
    // with factor 1.5 gives an end of 3, and the inherited update then runs as for any ScaleTo.
    ScaleTo::startWithTarget(target);
    _endX = _startX * _factorX;
    _endY = _startY * _factorY;
}

ScaleBy* ScaleBy::clone() const {
    // Passes the factors, not the end values, which depend on the node this action was started on.
    return ScaleBy::create(_duration, _factorX, _factorY);
}

ScaleBy* ScaleBy::reverse() const {
    // Reciprocal factors undo the change: a factor of 2 is reversed by 0.5.
    return ScaleBy::create(_duration, 1.0f / _factorX, 1.0f / _factorY);
}

// --- RotateBy / RotateTo ---------------------------------------------------------------------------

RotateBy* RotateBy::create(float duration, float degrees) {
    // The 2D angle travels in z; the flag decides which setter update uses.
    return createAutoreleased<RotateBy>(duration, Vec3(0, 0, degrees), false);
}

RotateBy* RotateBy::create(float duration, const Vec3& degrees) {
    return createAutoreleased<RotateBy>(duration, degrees, true);
}

bool RotateBy::init(float duration, const Vec3& degrees, bool threeD) {
    _delta = degrees;
    // Kept in an inherited field that is3D() reads back.
    _option = threeD ? 1 : 0;
    return initWithDuration(duration);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation3D();
}

void RotateBy::update(float t) {
    if (!_target) return;
    // The delta is not wrapped, so 720 degrees makes two full turns, where RotateTo would make
    // none.
    auto at = [t](float start, float delta) { return t == 1.0f ? start + delta : start + delta * t; };
    if (is3D()) {
        _target->setRotation3D(Vec3(at(_start.x, _delta.x), at(_start.y, _delta.y), at(_start.z, _delta.z)));
    } else {
        _target->setRotation(at(_start.z, _delta.z));
    }
}

RotateBy* RotateBy::clone() const {
    // Goes past the create overloads so that the stored vector and the 2D/3D flag are passed on
    // together.
    return createAutoreleased<RotateBy>(_duration, _delta, is3D());
}

RotateBy* RotateBy::reverse() const {
    return createAutoreleased<RotateBy>(_duration, Vec3(-_delta.x, -_delta.y, -_delta.z), is3D());
}

RotateTo* RotateTo::create(float duration, float degrees) {
    return createAutoreleased<RotateTo>(duration, Vec3(0, 0, degrees), unsigned(AXIS_Z));
}

RotateTo* RotateTo::create(float duration, const Vec3& degrees) {
    return createAutoreleased<RotateTo>(duration, degrees, unsigned(AXIS_X | AXIS_Y | AXIS_Z));
}

RotateTo* RotateTo::createAboutX(float duration, float degrees) {
    return createAutoreleased<RotateTo>(duration, Vec3(degrees, 0, 0), unsigned(AXIS_X));
}

bool RotateTo::init(float duration, const Vec3& degrees, unsigned axes) {
    _end = degrees;
    _axes = axes;
    return initWithDuration(duration);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation3D();
    // All three differences are computed; the axis mask decides in update which are used.
    _diff =
        Vec3(shortestTurn(_start.x, _end.x), shortestTurn(_start.y, _end.y), shortestTurn(_start.z, _end.z));
}

void RotateTo::update(float t) {
    if (!_target) return;
    // The last step returns the end angle itself because start + diff can be a whole turn away.
    // From 350 to 10 the diff is 20, so the angle climbs towards 370 and then finishes as 10, the
    // same direction.
    auto at = [t](float start, float diff, float end) { return t == 1.0f ? end : start + diff * t; };
    // Begins from the current rotation so that axes outside the mask keep what others have set.
    Vec3 r = _target->getRotation3D();
    if (_axes & AXIS_X) r.x = at(_start.x, _diff.x, _end.x);
    if (_axes & AXIS_Y) r.y = at(_start.y, _diff.y, _end.y);
    if (_axes & AXIS_Z) r.z = at(_start.z, _diff.z, _end.z);
    if (_axes == AXIS_Z) {
        _target->setRotation(r.z);
    } else {
        _target->setRotation3D(r);
    }
}

RotateTo* RotateTo::clone() const {
    return createAutoreleased<RotateTo>(_duration, _end, _axes);
}

// --- Fades -------------------------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createAutoreleased<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity) {
    _to = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (_target) _target->setOpacity(tweenByte(_from, _to, t));
}

FadeTo* FadeTo::clone() const {
    return FadeTo::create(_duration, _to);
}

FadeIn* FadeIn::create(float duration) {
    return createAutoreleased<FadeIn>(duration);
}
FadeIn* FadeIn::clone() const {
    return FadeIn::create(_duration);
}
FadeTo* FadeIn::reverse() const {
    // Fades to zero from the opacity found at its start; it does not restore the opacity from
    // before the fade-in.
    return FadeOut::create(_duration);
}

FadeOut* FadeOut::create(float duration) {
    return createAutoreleased<FadeOut>(duration);
}
FadeOut* FadeOut::clone() const {
    return FadeOut::create(_duration);
}
FadeTo* FadeOut::reverse() const {
    return FadeIn::create(_duration);
}

// --- Tints -------------------------------------------------------------------------------------------

TintTo* TintTo::create(float duration, const Color3B& color) {
    return createAutoreleased<TintTo>(duration, color);
}

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return createAutoreleased<TintTo>(duration, Color3B(r, g, b));
}

bool TintTo::init(float duration, const Color3B& color) {
    _to = color;
    return initWithDuration(duration);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
}

void TintTo::update(float t) {
    if (!_target) return;
    _target->setColor(
        Color3B(tweenByte(_from.r, _to.r, t), tweenByte(_from.g, _to.g, t), tweenByte(_from.b, _to.b, t)));
}

TintTo* TintTo::clone() const {
    return TintTo::create(_duration, _to);
}

TintBy* TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
    return createAutoreleased<TintBy>(duration, dr, dg, db);
}

bool TintBy::init(float duration, int16_t dr, int16_t dg, int16_t db) {
    _dr = dr;
    _dg = dg;
    _db = db;
    return initWithDuration(duration);
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
}

void TintBy::update(float t) {
    if (!_target) return;
    // Computed from the captured colour and clamped only for output. From 200 with a delta of 100,
    // t = 0.5 gives 250 and t = 1 gives 255.
    auto at = [t](uint8_t from, int16_t delta) { return toByte(from + delta * t); };
    _target->setColor(Color3B(at(_from.r, _dr), at(_from.g, _dg), at(_from.b, _db)));
}

TintBy* TintBy::clone() const {
    return TintBy::create(_duration, _dr, _dg, _db);
}

// Negates the deltas, not the clamped result: after 200 + 100 has stopped at 255, the reverse ends
// at 155.
TintBy* TintBy::reverse() const {
    return TintBy::create(_duration, static_cast<int16_t>(-_dr), static_cast<int16_t>(-_dg),
                          static_cast<int16_t>(-_db));
}

// --- Jumps -------------------------------------------------------------------------------------------

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return createAutoreleased<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, const Vec2& delta, float height, int jumps) {
    _delta = delta;
    _height = height;
    // At least one hop, so zero or negative counts act as 1.
    _jumps = jumps > 0 ? jumps : 1;
    return initWithDuration(duration);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = _previous = target->getPosition();
}

Vec2 JumpBy::offsetAt(float t) const {
    if (t == 1.0f) return _delta;
    // Position within the current hop, from 0 to 1. With 2 jumps, t = 0.25 gives 0.5, the top of
    // the first arc, and t = 0.5 gives 0, back on the straight line.
    float frac = std::fmod(t * static_cast<float>(_jumps), 1.0f);
    // Progress below 0 makes fmod negative, which would turn the arc downwards. For one jump at t
    // = -0.1 this gives 0.9 and a hop of 0.36 times the height.
    if (frac < 0.0f) frac += 1.0f;
    // frac * (1 - frac) peaks at a quarter, so the factor 4 makes the top exactly _height.
    float hop = _height * 4.0f * frac * (1.0f - frac);
    return {_delta.x * t, _delta.y * t + hop};
}

void JumpBy::update(float t) {
    if (!_target) return;
    Vec2 current = _target->getPosition();
    // Follows outside movement in the same way as MoveBy::update.
    _start += current - _previous;
    Vec2 p = _start + offsetAt(t);
    _target->setPosition(p);
    _previous = p;
}

JumpBy* JumpBy::clone() const {
    return JumpBy::create(_duration, _delta, _height, _jumps);
}

JumpBy* JumpBy::reverse() const {
    // Only the travel is negated; the arcs keep their height and direction.
    return JumpBy::create(_duration, -_delta, _height, _jumps);
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return createAutoreleased<JumpTo>(duration, position, height, jumps);
}

bool JumpTo::init(float duration, const Vec2& position, float height, int jumps) {
    _end = position;
    // The delta is unknown until the start position is, so zero stands in until startWithTarget.
    return JumpBy::init(duration, Vec2::ZERO, height, jumps);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Needs the _start captured by the base call; offsetAt then works as for JumpBy.
    _delta = _end - _start;
}

void JumpTo::update(float t) {
    if (!_target) return;
    // Measures from the fixed start and ignores outside movement. The end is written directly
    // because start + (end - start) can miss it by rounding.
    _target->setPosition(t == 1.0f ? _end : _start + offsetAt(t));
}

JumpTo* JumpTo::clone() const {
    return JumpTo::create(_duration, _end, _height, _jumps);
}

// --- ActionFloat -------------------------------------------------------------------------------------

ActionFloat* ActionFloat::create(float duration, float from, float to, Callback callback) {
    return createAutoreleased<ActionFloat>(duration, from, to, std::move(callback));
}

bool ActionFloat::init(float duration, float from, float to, Callback callback) {
    _from = from;
    _to = to;
    _callback = std::move(callback);
    return initWithDuration(duration);
}

void ActionFloat::update(float t) {
    // Calling an empty std::function would throw.
    if (!_callback) return;
    // The callback may drop the last outside reference to this action; the extra one keeps the
    // action and the running function alive until it returns.
    retain();
    _callback(tween(_from, _to, t));
    // May destroy this action, so no member may be touched after it.
    release();
}

ActionFloat* ActionFloat::clone() const {
    return ActionFloat::create(_duration, _from, _to, _callback);
}

ActionFloat* ActionFloat::reverse() const {
    // Swaps the ends and copies the callback, so objects it captured by pointer or reference are
    // shared with the original.
    return ActionFloat::create(_duration, _to, _from, _callback);
}

}  // namespace e2d
