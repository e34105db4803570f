#pragma once
// Actions that change one property of the target over a duration.
//
// "To" actions read the start value when they start and land exactly on the given end value; "By"
// actions land exactly on start + delta (start × factor for scales). MoveBy and JumpBy add to whatever
// else moves the target in the same frame, so two of them can run side by side. Progress outside
// [0, 1] (overshooting easing) extrapolates; colours and opacities are then clamped to 0..255.
// Rotations are in degrees, clockwise; RotateTo takes the shorter way round.

#include <cstdint>
#include <functional>

#include "engine/action/Action.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec2.h"

namespace e2d {

// Waits.
class DelayTime : public ActionInterval {
  public:
    static DelayTime* create(float duration);
    bool init(float duration) { return initWithDuration(duration); }
    void update(float t) override {}
    DelayTime* clone() const override;
};

class MoveBy : public ActionInterval {
  public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;
    MoveBy* reverse() const override;

  protected:
    Vec2 _delta;
    Vec2 _start;
    Vec2 _previous;
};

class MoveTo : public ActionInterval {
  public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* clone() const override;

  private:
    Vec2 _end;
    Vec2 _start;
};

class ScaleTo : public ActionInterval {
  public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;

  protected:
    float _endX = 1.0f, _endY = 1.0f;
    float _startX = 1.0f, _startY = 1.0f;
};

// Multiplies the start scale by the factors.
class ScaleBy : public ScaleTo {
  public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    bool init(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;

  private:
    float _factorX = 1.0f, _factorY = 1.0f;
};

// Rotation by an angle: the 2D rotation, or all three axes of Node::setRotation3D.
class RotateBy : public ActionInterval {
  public:
    static RotateBy* create(float duration, float degrees);
    static RotateBy* create(float duration, const Vec3& degrees);
    bool init(float duration, const Vec3& degrees, bool threeD);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;

  private:
    bool is3D() const { return _option != 0; }
    Vec3 _delta;
    Vec3 _start;
};

// Rotation to an angle the short way (a difference of exactly 180 goes clockwise), ending exactly on
// the given angle. The 2D form turns the ordinary rotation; `createAboutX` turns only the rotation
// about the horizontal axis (a page tipping over); the Vec3 form turns all three axes.
class RotateTo : public ActionInterval {
  public:
    static RotateTo* create(float duration, float degrees);
    static RotateTo* create(float duration, const Vec3& degrees);
    static RotateTo* createAboutX(float duration, float degrees);
    enum Axes : unsigned { AXIS_X = 1, AXIS_Y = 2, AXIS_Z = 4 };
    bool init(float duration, const Vec3& degrees, unsigned axes);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;

  private:
    Vec3 _end;
    Vec3 _start;
    Vec3 _diff;
    unsigned _axes = AXIS_Z;
};

class FadeTo : public ActionInterval {
  public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;

  protected:
    uint8_t _to = 255;
    uint8_t _from = 255;
};

// To full opacity.
class FadeIn : public FadeTo {
  public:
    static FadeIn* create(float duration);
    bool init(float duration) { return FadeTo::init(duration, 255); }
    FadeIn* clone() const override;
    FadeTo* reverse() const override;
};

// To zero opacity.
class FadeOut : public FadeTo {
  public:
    static FadeOut* create(float duration);
    bool init(float duration) { return FadeTo::init(duration, 0); }
    FadeOut* clone() const override;
    FadeTo* reverse() const override;
};

class TintTo : public ActionInterval {
  public:
    static TintTo* create(float duration, const Color3B& color);
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    bool init(float duration, const Color3B& color);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override;

  private:
    Color3B _to;
    Color3B _from;
};

// Adds signed amounts to each colour channel (clamped to 0..255).
class TintBy : public ActionInterval {
  public:
    static TintBy* create(float duration, int16_t dr, int16_t dg, int16_t db);
    bool init(float duration, int16_t dr, int16_t dg, int16_t db);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintBy* clone() const override;
    TintBy* reverse() const override;

  private:
    int16_t _dr = 0, _dg = 0, _db = 0;
    Color3B _from;
};

// Hops along the way: `jumps` parabolic arcs of the given height on top of a straight move.
class JumpBy : public ActionInterval {
  public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    bool init(float duration, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpBy* clone() const override;
    JumpBy* reverse() const override;

  protected:
    // The offset from the start after progress t.
    Vec2 offsetAt(float t) const;

    Vec2 _delta;
    float _height = 0.0f;
    int _jumps = 1;
    Vec2 _start;
    Vec2 _previous;
};

// Hops to a position, landing exactly on it.
class JumpTo : public JumpBy {
  public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    bool init(float duration, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpTo* clone() const override;
    JumpTo* reverse() const override { return clone(); }

  private:
    Vec2 _end;
};

// Calls back every frame with a value going from `from` to `to` (exactly `to` at the end); progress
// bars and counters use it.
class ActionFloat : public ActionInterval {
  public:
    using Callback = std::function<void(float value)>;
    static ActionFloat* create(float duration, float from, float to, Callback callback);
    bool init(float duration, float from, float to, Callback callback);
    void update(float t) override;
    ActionFloat* clone() const override;
    ActionFloat* reverse() const override;

  private:
    float _from = 0.0f;
    float _to = 0.0f;
    Callback _callback;
};

}  // namespace e2d
