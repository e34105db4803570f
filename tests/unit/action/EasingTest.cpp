// Easing curves at known points, and eased actions.
#include <cmath>
#include <functional>
#include <vector>

#include "ActionFixture.h"

using namespace e2d;
using namespace e2d::testing;

namespace {

// The name is streamed into failure messages, since one loop checks the whole table. Storing a
// std::function lets plain functions sit beside lambdas that fix a second argument, such as the
// 0.3 period of the elastic curves.
struct Curve {
    const char* name;
    std::function<float(float)> f;
};

std::vector<Curve> allCurves() {
    return {
        {"easeIn 2.5", [](float t) { return easing::easeIn(t, 2.5f); }},
        {"easeOut 2.5", [](float t) { return easing::easeOut(t, 2.5f); }},
        {"easeInOut 2.5", [](float t) { return easing::easeInOut(t, 2.5f); }},
        {"sineIn", easing::sineIn},
        {"sineOut", easing::sineOut},
        {"sineInOut", easing::sineInOut},
        {"quadraticIn", easing::quadraticIn},
        {"quadraticOut", easing::quadraticOut},
        {"quadraticInOut", easing::quadraticInOut},
        {"exponentialIn", easing::exponentialIn},
        {"exponentialOut", easing::exponentialOut},
        {"exponentialInOut", easing::exponentialInOut},
        {"backIn", easing::backIn},
        {"backOut", easing::backOut},
        {"backInOut", easing::backInOut},
        {"elasticIn", [](float t) { return easing::elasticIn(t, 0.3f); }},
        {"elasticOut", [](float t) { return easing::elasticOut(t, 0.3f); }},
        {"elasticInOut", [](float t) { return easing::elasticInOut(t, 0.45f); }},
        {"bounceIn", easing::bounceIn},
        {"bounceOut", easing::bounceOut},
        {"bounceInOut", easing::bounceInOut},
    };
}

class EasedActions : public ActionFixture {};

}  // namespace

TEST(Easing, EveryCurveEndsExactly) {
    // The comparison is exact on purpose, because an eased action must start and land on its
    // values without a remainder. A bare 2^(10(t - 1)), which fits the 1/32 expected at 0.5
    // further down, would give 1/1024 at 0 and fail here.
    for (const Curve& c : allCurves()) {
        EXPECT_EQ(c.f(0.0f), 0.0f) << c.name;
        EXPECT_EQ(c.f(1.0f), 1.0f) << c.name;
    }
}

TEST(Easing, ValuesAtKnownPoints) {
    struct Point {
        const char* name;
        float value, expected;
    };
    // The expected values are worked out by hand. With rate 2, easeIn is t^2, so 0.5 gives 0.25,
    // while easeOut is t^(1/2), so 0.25 gives 0.5. The mirror of easeIn at 0.25 would be 1 -
    // 0.75^2 = 0.4375, which is why that pair is absent from the mirror test. The in-out forms
    // squeeze the curve into each half: at 0.25, 0.5 * 0.5^2 = 0.125.
    const Point points[] = {
        {"easeIn(0.5, 2)", easing::easeIn(0.5f, 2), 0.25f},
        {"easeOut(0.25, 2)", easing::easeOut(0.25f, 2), 0.5f},
        {"easeInOut(0.25, 2)", easing::easeInOut(0.25f, 2), 0.125f},
        {"easeInOut(0.75, 2)", easing::easeInOut(0.75f, 2), 0.875f},
        {"sineIn(0.5)", easing::sineIn(0.5f), 1.0f - std::sqrt(0.5f)},
        {"sineOut(0.5)", easing::sineOut(0.5f), std::sqrt(0.5f)},
        {"sineOut(1/3)", easing::sineOut(1.0f / 3.0f), 0.5f},
        {"sineInOut(0.25)", easing::sineInOut(0.25f), 0.5f - 0.5f * std::sqrt(0.5f)},
        {"sineInOut(0.5)", easing::sineInOut(0.5f), 0.5f},
        {"quadraticIn(0.5)", easing::quadraticIn(0.5f), 0.25f},
        {"quadraticOut(0.5)", easing::quadraticOut(0.5f), 0.75f},
        {"quadraticInOut(0.25)", easing::quadraticInOut(0.25f), 0.125f},
        {"exponentialIn(0.5)", easing::exponentialIn(0.5f), 1.0f / 32.0f},
        {"exponentialOut(0.5)", easing::exponentialOut(0.5f), 1.0f - 1.0f / 32.0f},
        {"exponentialInOut(0.25)", easing::exponentialInOut(0.25f), 1.0f / 64.0f},
        // The back curves dip below 0 (about 10 % of the way) before heading for 1.
        {"backIn(0.5)", easing::backIn(0.5f), -0.0876975f},
        {"backOut(0.5)", easing::backOut(0.5f), 1.0876975f},
        {"backInOut(0.5)", easing::backInOut(0.5f), 0.5f},
        // Half-way a 0.3 spring is 2^-5 past the end, on the crest of its wave.
        {"elasticOut(0.5)", easing::elasticOut(0.5f, 0.3f), 1.015625f},
        {"elasticIn(0.5)", easing::elasticIn(0.5f, 0.3f), -0.015625f},
        {"bounceOut(0.5)", easing::bounceOut(0.5f), 0.765625f},
        {"bounceOut(1/2.75)", easing::bounceOut(1.0f / 2.75f), 1.0f},
        {"bounceIn(0.5)", easing::bounceIn(0.5f), 0.234375f},
    };
    for (const Point& p : points)
        EXPECT_NEAR(p.value, p.expected, 2e-5f) << p.name;
}

TEST(Easing, OutCurvesMirrorInCurves) {
    struct Pair {
        const char* name;
        std::function<float(float)> in, out;
    };
    const Pair pairs[] = {
        {"sine", easing::sineIn, easing::sineOut},
        {"quadratic", easing::quadraticIn, easing::quadraticOut},
        {"exponential", easing::exponentialIn, easing::exponentialOut},
        {"back", easing::backIn, easing::backOut},
        {"elastic", [](float t) { return easing::elasticIn(t, 0.4f); },
         [](float t) { return easing::elasticOut(t, 0.4f); }},
        {"bounce", easing::bounceIn, easing::bounceOut},
    };
    for (const Pair& p : pairs) {
        // Ten samples from 0.05 to 0.95. The step is far larger than the rounding of the sum, so
        // the count cannot change, and the two ends are left to the exact test above.
        for (float t = 0.05f; t < 1.0f; t += 0.1f)
            EXPECT_NEAR(p.out(t), 1.0f - p.in(1.0f - t), 1e-5f) << p.name << " at " << t;
    }
}

TEST_F(EasedActions, SineOutMovesFastFirstAndEndsExactly) {
    node->runAction(EaseSineOut::create(MoveTo::create(1, Vec2(0.7f, 100))));
    // The first frame starts the action without using time, so 21 frames are 20/60 of the second.
    // Sine-out of 1/3 is sin(30 degrees) = 0.5, hence y = 50 of 100.
    frames(1 + 20);  // t = 1/3
    EXPECT_NEAR(node->getPositionY(), 50, 0.05f);
    frames(40);
    EXPECT_EQ(node->getPosition(), Vec2(0.7f, 100));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(EasedActions, ElasticOvershootsThenSettlesOnTheEnd) {
    // A page scaling in: 0.7 -> 1 in 0.4 s, elastic out with period 0.3.
    node->setScale(0.7f);
    node->runAction(EaseElasticOut::create(ScaleTo::create(0.4f, 1.0f), 0.3f));
    float highest = 0;
    // 0.4 s is 24 frames of time, and one more is needed for the start. After this loop the action
    // has used 23 of them and must still be running; the next frame ends it.
    for (int i = 0; i < 24; ++i) {
        frames(1);
        highest = std::max(highest, node->getScale());
    }
    // Scale is 0.7 + 0.3 * curve, so passing 1.05 needs a curve value above about 1.17. An easing
    // that clamped its result to 1 would fail here.
    EXPECT_GT(highest, 1.05f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(node->getScale(), 1.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(EasedActions, BackInDipsBeforeTheStart) {
    node->runAction(EaseBackIn::create(ScaleTo::create(0.3f, 0.0f)));
    float highest = 0;
    // 19 frames are the start frame plus the 18 that make up 0.3 s. Going from 1 to 0, a dip below
    // 0 in the curve shows as growth: half-way, -0.0877 gives a scale of about 1.088.
    for (int i = 0; i < 19; ++i) {
        frames(1);
        highest = std::max(highest, node->getScale());
    }
    EXPECT_GT(highest, 1.05f);
    EXPECT_EQ(node->getScale(), 0.0f);
}

TEST_F(EasedActions, EasingAppliedTwiceOverASpin) {
    // The wheel: 3510 degrees in 10 s under sine-in-out applied twice.
    node->runAction(EaseSineInOut::create(EaseSineInOut::create(RotateBy::create(10, 3510))));
    // 150 of the 600 frames put t at 0.25. The first curve turns that into about 0.146 and the
    // second into about 0.052, so the wheel has turned some 182 of its 3510 degrees.
    frames(1 + 150);
    EXPECT_NEAR(node->getRotation(), 3510 * easing::sineInOut(easing::sineInOut(0.25f)), 0.5f);
    // This brings the count to 600 frames, one of them the start, so the spin is one frame short
    // of its 10 s.
    frames(449);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(node->getRotation(), 3510);
}

TEST_F(EasedActions, EasedSequenceFiresItsCallsInOrder) {
    // The ticks of the wheel: 40 calls, one every 0.25 s of eased time.
    int ticks = 0;
    std::vector<int> tickFrames;
    auto* tick = CallFunc::create([&] {
        ++ticks;
        tickFrames.push_back(frame);
    });
    // Forty rounds of 0.25 s make 10 s, or 600 frames. The tick comes first in its round, so the
    // first fires at eased time 0 and the last at 9.75 s, before the slow finish.
    node->runAction(EaseSineInOut::create(
        EaseSineInOut::create(Repeat::create(Sequence::create(tick, DelayTime::create(0.25f)), 40))));
    frames(1 + 600);
    EXPECT_EQ(ticks, 40);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // Slow at both ends, fast in the middle.
    ASSERT_EQ(tickFrames.size(), 40u);
    // Ticks are evenly spaced in eased time, so the gap in frames grows where the curve is flat.
    // Ticks 19 and 20 fall at 4.75 s and 5 s, next to the steepest point.
    EXPECT_GT(tickFrames[1] - tickFrames[0], tickFrames[20] - tickFrames[19]);
    EXPECT_GT(tickFrames[39] - tickFrames[38], tickFrames[20] - tickFrames[19]);
}

TEST_F(EasedActions, ReverseMirrorsTheCurve) {
    // Going there with sine-in and back with the reverse retraces the same path backwards.
    auto* there = EaseSineIn::create(MoveBy::create(1, Vec2(100, 0)));
    // The reverse is made now but run 61 frames later, so a RefPtr holds it in between. To retrace
    // the path it must swap the curve as well as the move: going back by 1 - sineIn(1 - t) is
    // sine-out.
    RefPtr<ActionEase> back = there->reverse();
    std::vector<float> out, ret;
    node->runAction(there);
    frames(1);
    for (int i = 0; i < 60; ++i) {
        frames(1);
        out.push_back(node->getPositionX());
    }
    node->runAction(back.get());
    frames(1);
    for (int i = 0; i < 60; ++i) {
        frames(1);
        ret.push_back(node->getPositionX());
    }
    // out[k] is the position k + 1 frames into the way there and ret[i] is i + 1 frames into the
    // way back, so they meet at k = 58 - i. For example ret[0], 59 frames from home, matches
    // out[58]. The last return sample would need index -1, so it is compared with the start
    // position instead.
    for (int i = 0; i < 59; ++i)
        EXPECT_NEAR(ret[i], out[58 - i], 0.01f) << i;
    EXPECT_EQ(ret.back(), 0);
}
