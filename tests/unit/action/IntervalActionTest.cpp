// Each property action: its value at the start, half-way and the exact end, and the frame it ends in.
#include <cmath>
#include <functional>
#include <vector>

#include "ActionFixture.h"

using namespace e2d;
using namespace e2d::testing;

namespace {

// One row of the table. The setup may be empty, which leaves the node at its defaults. The start,
// mid and end lists must be as long as what read returns, because the checks index them by the
// size of that result.
struct Case {
    const char* name;
    std::function<void(Node*)> setup;
    std::function<FiniteTimeAction*()> make;  // lasting 1 s
    std::function<std::vector<float>(Node*)> read;
    std::vector<float> start, mid, end;
};

std::vector<float> position(Node* n) {
    return {n->getPositionX(), n->getPositionY()};
}
std::vector<float> scale(Node* n) {
    return {n->getScaleX(), n->getScaleY()};
}
std::vector<float> rotation3D(Node* n) {
    Vec3 r = n->getRotation3D();
    return {r.x, r.y, r.z};
}
std::vector<float> color(Node* n) {
    Color3B c = n->getColor();
    return {float(c.r), float(c.g), float(c.b)};
}

// The end values are float sums that a naive a + (b - a) * t would miss by a rounding error.
const float kOddX = 0.3f, kOddY = 0.2f;

// Rotation targets are reached by the shorter turn but end as the angle given. From 350 to 10 the
// turn is +20, passing 360 half-way and finishing at 10 rather than 370. From -725, which is -5
// after two full turns, the turn to 0 is +5, so half-way is -722.5 and the end is 0, not -720.
std::vector<Case> cases() {
    // Byte channels round, so FadeIn's 127.5 is listed as 128. TintBy from (200, 220, 10) reaches
    // (150, 245, 0) half-way and would end at (100, 270, -10), which clamps to (100, 255, 0).
    // JumpTo with three hops is 1.5 hops along at the middle, at the top of the second, so 20 is
    // added to the line between the end points.
    return {
        {"MoveTo",
         [](Node* n) { n->setPosition(10, 10); },
         [] { return MoveTo::create(1, Vec2(0.7f, -50)); },
         position,
         {10, 10},
         {5.35f, -20},
         {0.7f, -50}},
        {"MoveBy",
         [](Node* n) { n->setPosition(kOddX, kOddY); },
         [] { return MoveBy::create(1, Vec2(0.1f, 0.7f)); },
         position,
         {kOddX, kOddY},
         {kOddX + 0.05f, kOddY + 0.35f},
         {kOddX + 0.1f, kOddY + 0.7f}},
        {"ScaleTo x/y", nullptr, [] { return ScaleTo::create(1, 2, 3); }, scale, {1, 1}, {1.5f, 2}, {2, 3}},
        {"ScaleBy",
         [](Node* n) { n->setScale(3); },
         [] { return ScaleBy::create(1, 0.5f); },
         scale,
         {3, 3},
         {2.25f, 2.25f},
         {1.5f, 1.5f}},
        {"RotateBy",
         [](Node* n) { n->setRotation(30); },
         [] { return RotateBy::create(1, 90); },
         [](Node* n) { return std::vector<float>{n->getRotation()}; },
         {30},
         {75},
         {120}},
        // The short way round, landing exactly on the given angle.
        {"RotateTo across 0",
         [](Node* n) { n->setRotation(350); },
         [] { return RotateTo::create(1, 10); },
         [](Node* n) { return std::vector<float>{n->getRotation()}; },
         {350},
         {360},
         {10}},
        {"RotateTo backwards",
         [](Node* n) { n->setRotation(10); },
         [] { return RotateTo::create(1, 350); },
         [](Node* n) { return std::vector<float>{n->getRotation()}; },
         {10},
         {0},
         {350}},
        {"RotateTo from many turns",
         [](Node* n) { n->setRotation(-725); },
         [] { return RotateTo::create(1, 0); },
         [](Node* n) { return std::vector<float>{n->getRotation()}; },
         {-725},
         {-722.5f},
         {0}},
        // About the horizontal axis only: the 2D rotation is left alone.
        {"RotateTo about x",
         [](Node* n) { n->setRotation3D(Vec3(0, 0, 45)); },
         [] { return RotateTo::createAboutX(1, -90); },
         rotation3D,
         {0, 0, 45},
         {-45, 0, 45},
         {-90, 0, 45}},
        {"RotateBy 3D",
         nullptr,
         [] { return RotateBy::create(1, Vec3(90, 0, -30)); },
         rotation3D,
         {0, 0, 0},
         {45, 0, -15},
         {90, 0, -30}},
        {"FadeTo",
         nullptr,
         [] { return FadeTo::create(1, 55); },
         [](Node* n) { return std::vector<float>{float(n->getOpacity())}; },
         {255},
         {155},
         {55}},
        {"FadeIn",
         [](Node* n) { n->setOpacity(0); },
         [] { return FadeIn::create(1); },
         [](Node* n) { return std::vector<float>{float(n->getOpacity())}; },
         {0},
         {128},
         {255}},
        {"FadeOut",
         nullptr,
         [] { return FadeOut::create(1); },
         [](Node* n) { return std::vector<float>{float(n->getOpacity())}; },
         {255},
         {128},
         {0}},
        {"TintTo",
         nullptr,
         [] { return TintTo::create(1, 0, 100, 255); },
         color,
         {255, 255, 255},
         {128, 178, 255},
         {0, 100, 255}},
        // Channels clamp instead of wrapping.
        {"TintBy",
         [](Node* n) { n->setColor(Color3B(200, 220, 10)); },
         [] { return TintBy::create(1, -100, 50, -20); },
         color,
         {200, 220, 10},
         {150, 245, 0},
         {100, 255, 0}},
        // Half-way through two jumps the node is back on the ground line.
        {"JumpBy",
         nullptr,
         [] { return JumpBy::create(1, Vec2(100, 0), 50, 2); },
         position,
         {0, 0},
         {50, 0},
         {100, 0}},
        {"JumpTo",
         [](Node* n) { n->setPosition(0.7f, 0.9f); },
         [] { return JumpTo::create(1, Vec2(7.3f, 1.1f), 20, 3); },
         position,
         {0.7f, 0.9f},
         {4.0f, 1.0f + 20},
         {7.3f, 1.1f}},
    };
}

class IntervalActions : public ActionFixture {};

}  // namespace

TEST_F(IntervalActions, StartMidAndExactEndAfterSixtyFrames) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // A fresh node for each case keeps one row's position, scale or colour from leaking into
        // the next row's starting values.
        Node* n = Node::create();
        scene->addChild(n);
        if (c.setup) c.setup(n);
        n->runAction(c.make());
        // The frame in which an action starts does not count toward its time.
        frames(1);
        std::vector<float> v = c.read(n);
        for (size_t i = 0; i < v.size(); ++i)
            EXPECT_NEAR(v[i], c.start[i], 1e-4f) << "start " << i;
        // Now 30 of the 60 frames of time have passed. The wide tolerance below leaves room for
        // channels rounded to whole bytes.
        frames(30);
        v = c.read(n);
        for (size_t i = 0; i < v.size(); ++i)
            EXPECT_NEAR(v[i], c.mid[i], 1.0f) << "mid " << i;
        // Up to here the action has used 59 frames, so it must still be listed. The next frame
        // completes it and must also take it off the node.
        frames(29);
        EXPECT_EQ(n->getNumberOfRunningActions(), 1u) << "ended early";
        frames(1);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        v = c.read(n);
        // The end is compared exactly, with no tolerance: an action has to set or reach its final
        // value rather than whatever the last interpolation step leaves.
        for (size_t i = 0; i < v.size(); ++i)
            EXPECT_EQ(v[i], c.end[i]) << "end " << i;
        n->removeFromParent();
    }
}

TEST_F(IntervalActions, JumpArcPeaksMidHop) {
    node->runAction(JumpBy::create(1, Vec2(100, 0), 50, 2));
    // Two hops in one second make t = 0.25 the middle of the first hop, where the arc reaches its
    // full height of 50 while x has covered a quarter of 100.
    frames(1 + 15);  // t = 0.25: the top of the first hop
    EXPECT_NEAR(node->getPositionX(), 25, 0.01f);
    EXPECT_NEAR(node->getPositionY(), 50, 0.01f);
}

TEST_F(IntervalActions, ActionFloatReportsEveryFrameAndEndsExactly) {
    std::vector<float> values;
    node->runAction(ActionFloat::create(0.5f, 0.1f, 0.7f, [&](float v) { values.push_back(v); }));
    // More frames than the action needs, so a callback that kept firing after the end would show
    // in the count.
    frames(40);
    ASSERT_EQ(values.size(), 31u);  // the start frame plus 30 frames of time
    EXPECT_EQ(values.front(), 0.1f);
    // Index 0 is the start frame, so index 15 is 15 of 30 frames in: 0.1 + 0.6 * 0.5 = 0.4.
    EXPECT_NEAR(values[15], 0.4f, 1e-3f);
    EXPECT_EQ(values.back(), 0.7f);
}

TEST_F(IntervalActions, LongActionsEndOnTheirFrame) {
    // 12.1 s is 726 frames; summing 1/60 in float drifts past the end tolerance by then.
    for (float seconds : {12.1f, 30.0f, 95.5f}) {
        SCOPED_TRACE(seconds);
        Node* n = Node::create();
        scene->addChild(n);
        n->runAction(MoveBy::create(seconds, Vec2(seconds, 0)));
        // Rounding rather than truncating matters, because a product just under a whole number
        // would lose a frame. 95.5 s gives 5730.
        int expected = static_cast<int>(std::lround(seconds * 60));
        // One of these frames is the start, so the action is exactly one frame short. Ending here
        // would be too early, and surviving the next frame too late.
        frames(expected);
        EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
        frames(1);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(n->getPositionX(), seconds);
        n->removeFromParent();
    }
}

TEST_F(IntervalActions, MoveByAddsToOtherMovement) {
    // Two moves side by side add up, and so does moving the node by hand meanwhile.
    node->runAction(MoveBy::create(1, Vec2(100, 0)));
    node->runAction(MoveBy::create(0.5f, Vec2(0, 40)));
    // The short move has just ended with y at 40 and the long one is half-way at x = 50.
    frames(31);
    // The long move still has 30 frames to run. If it wrote its own start plus progress it would
    // put y back and lose both the 40 and the 1000, so it has to add its change to wherever the
    // node is now.
    node->setPosition(node->getPosition() + Vec2(0, 1000));
    frames(30);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
    EXPECT_FLOAT_EQ(node->getPositionY(), 1040);
}

TEST_F(IntervalActions, ReverseGoesBack) {
    node->setPosition(5, 5);
    node->setScale(2);
    node->setOpacity(0);
    // The move and the jump both drive the position at once, so the spawn relies on their changes
    // adding up: x is 5 + 30 + 10 = 45 and y is 5 - 10 = -5 at the turn.
    auto* there =
        Spawn::create(MoveBy::create(1, Vec2(30, -10)), ScaleBy::create(1, 4), RotateBy::create(1, 45),
                      FadeIn::create(1), JumpBy::create(1, Vec2(10, 0), 5, 1));
    node->runAction(Sequence::create(there, there->reverse()));
    // Frame 61 ends the way there, and the way back begins in it with no time used. That is why
    // the peak values can be read here and why 60 more frames suffice.
    frames(1 + 60);
    EXPECT_TRUE(node->getPosition().fuzzyEquals(Vec2(45, -5), 1e-4f));
    EXPECT_EQ(node->getScale(), 8);
    EXPECT_EQ(node->getOpacity(), 255);
    frames(60);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // Positions are compared loosely because they are sums of many small steps from two actions.
    EXPECT_TRUE(node->getPosition().fuzzyEquals(Vec2(5, 5), 1e-4f));
    EXPECT_EQ(node->getScale(), 2);
    EXPECT_EQ(node->getRotation(), 0);
    EXPECT_EQ(node->getOpacity(), 0);
}

TEST_F(IntervalActions, CloneRunsIndependently) {
    auto* move = MoveBy::create(1, Vec2(60, 0));
    Node* other = Node::create();
    scene->addChild(other);
    node->runAction(move);
    frames(31);
    // The clone is taken while the original is half-way. It must carry the settings but not the
    // elapsed time, so 31 frames later it is at 30 while the original has finished.
    other->runAction(move->clone());
    frames(31);
    EXPECT_EQ(node->getPositionX(), 60);
    EXPECT_NEAR(other->getPositionX(), 30, 0.01f);
    frames(30);
    EXPECT_EQ(other->getPositionX(), 60);
}
