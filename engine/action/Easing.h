#pragma once
// Easing curves: functions from linear progress t to eased progress.
//
// Every curve maps 0 to exactly 0 and 1 to exactly 1, so that an eased action still ends on its exact
// end value. Between those points back and elastic curves leave [0, 1] on purpose (they overshoot).
// Each named "Out" curve is the time mirror of its "In" curve, out(t) = 1 - in(1 - t); the power
// curves keep the usual engine convention instead (out = t^(1/rate)).

namespace e2d::easing {

float linear(float t);

// Power curves: t^rate; out is t^(1/rate); in-out joins an "in" and a mirrored "in" at t = 0.5.
float easeIn(float t, float rate);
float easeOut(float t, float rate);
float easeInOut(float t, float rate);

float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);

float quadraticIn(float t);
float quadraticOut(float t);
float quadraticInOut(float t);

float exponentialIn(float t);
float exponentialOut(float t);
float exponentialInOut(float t);

// Overshoots by the classic 10 % (constant 1.70158).
float backIn(float t);
float backOut(float t);
float backInOut(float t);

// Period in units of t; 0.3 is the usual spring.
float elasticIn(float t, float period = 0.3f);
float elasticOut(float t, float period = 0.3f);
float elasticInOut(float t, float period = 0.3f);

float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);

}  // namespace e2d::easing
