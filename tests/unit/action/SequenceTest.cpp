// Containers: the frame every part of a sequence, repeat, spawn or speed wrapper acts in.
#include <algorithm>
#include <string>
#include <vector>

#include "ActionFixture.h"
#include "engine/scene/Sprite.h"

using namespace e2d;
using namespace e2d::testing;

namespace {
class Sequences : public ActionFixture {};
}  // namespace

// Log entries pair a frame with a label. Half a second is 30 frames, so with a start in frame 1
// the middle calls land in frame 31 and the last ones in frame 61, the same frame in which the
// move reaches its end.
TEST_F(Sequences, InstantsAtTheStartTheMiddleAndTheEnd) {
    node->runAction(Sequence::create(mark("a"), mark("b"), DelayTime::create(0.5f), mark("c"), mark("d"),
                                     MoveBy::create(0.5f, Vec2(60, 0)), mark("e"), mark("f")));
    frames(60);
    EXPECT_EQ(log, (Log{{1, "a"}, {1, "b"}, {31, "c"}, {31, "d"}}));
    EXPECT_LT(node->getPositionX(), 60);
    frames(1);
    EXPECT_EQ(log, (Log{{1, "a"}, {1, "b"}, {31, "c"}, {31, "d"}, {61, "e"}, {61, "f"}}));
    EXPECT_EQ(node->getPositionX(), 60);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Sequences, ZeroLengthPartsActInTheirPlace) {
    std::vector<Vec2> seen;
    // Records x and scale together, so the two samples show which zero-length parts had already
    // acted when the call ran.
    auto* look = CallFunc::create([&] { seen.push_back(Vec2(node->getPositionX(), node->getScale())); });
    // Parts of no length cannot get their progress by dividing by their duration, yet each must be
    // finished before the next begins. The first look sees the move but not the scaling, (5, 1),
    // and its clone sees both, (5, 2), all in frame 1.
    node->runAction(Sequence::create(mark("a"), MoveTo::create(0, Vec2(5, 5)), DelayTime::create(0), look,
                                     ScaleTo::create(0, 2), look->clone(), DelayTime::create(0.25f),
                                     mark("d")));
    frames(20);
    EXPECT_EQ(log, (Log{{1, "a"}, {16, "d"}}));
    EXPECT_EQ(seen, (std::vector<Vec2>{{5, 1}, {5, 2}}));
}

TEST_F(Sequences, OnlyInstantsRunInTheFirstFrame) {
    node->runAction(Sequence::create(mark("a"), mark("b"), mark("c")));
    // An empty sequence has to end in its first frame too, instead of staying in the list with
    // nothing to run.
    node->runAction(Sequence::create());
    frames(1);
    EXPECT_EQ(log, (Log{{1, "a"}, {1, "b"}, {1, "c"}}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Sequences, NestedSequencesAndRepeatsKeepTheirTiming) {
    // Three rounds of 15 frames start in frames 1, 16 and 31 and finish in 46, where n1 fires at
    // once. Its 30-frame delay leads to 76, shared by n2 and e: nesting adds no frame at the
    // joins.
    node->runAction(Sequence::create(
        mark("s"), Repeat::create(Sequence::create(mark("r"), DelayTime::create(0.25f)), 3),
        Sequence::create(Sequence::create(mark("n1"), DelayTime::create(0.5f)), mark("n2")), mark("e")));
    frames(80);
    EXPECT_EQ(log, (Log{{1, "s"}, {1, "r"}, {16, "r"}, {31, "r"}, {46, "n1"}, {76, "n2"}, {76, "e"}}));
}

TEST_F(Sequences, RepeatRunsExactlyNTimesAndAddsUp) {
    // A round must take its start from where the last one ended, so four moves of 1.5 give 6. The
    // run goes on 9 frames past the end at 61 to catch a fifth round.
    node->runAction(Repeat::create(Sequence::create(MoveBy::create(0.25f, Vec2(1.5f, 0)), mark("r")), 4));
    frames(70);
    EXPECT_EQ(log, (Log{{16, "r"}, {31, "r"}, {46, "r"}, {61, "r"}}));
    EXPECT_EQ(node->getPositionX(), 6.0f);
}

TEST_F(Sequences, OneLongFrameRunsEveryPartInOrder) {
    node->runAction(Sequence::create(
        MoveBy::create(0.5f, Vec2(10, 0)), mark("a"), MoveBy::create(0.5f, Vec2(0, 10)), mark("b"),
        Repeat::create(Sequence::create(mark("r"), MoveBy::create(0.1f, Vec2(1, 0))), 3), mark("end")));
    frames(1);
    // The second argument is the length of the frame in seconds. Ten seconds cover all 1.3 s of
    // the sequence, so time left over by a finished part must pass to the next, and no part may be
    // skipped: the moves add up to (10 + 3, 10).
    frames(1, 10.0f);
    EXPECT_EQ(log, (Log{{2, "a"}, {2, "b"}, {2, "r"}, {2, "r"}, {2, "r"}, {2, "end"}}));
    EXPECT_EQ(node->getPosition(), Vec2(13, 10));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Sequences, RepeatForeverKeepsItsPeriodAndCatchesUp) {
    node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.5f), mark("t"))));
    // 600 frames of time hold 20 rounds of 30, landing in frames 31, 61 and so on up to 601. A
    // rounding error carried from round to round would shift the later ones.
    frames(1 + 600);
    ASSERT_EQ(log.size(), 20u);
    for (size_t i = 0; i < log.size(); ++i)
        EXPECT_EQ(log[i].first, 31 + 30 * static_cast<int>(i));
    // A two-second stall covers four rounds.
    log.clear();
    frames(1, 2.0f);
    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(Sequences, RepeatForeverOfAMoveKeepsGoing) {
    node->runAction(RepeatForever::create(MoveBy::create(0.25f, Vec2(2, 0))));
    // Sixty frames are four rounds of 15, each adding 2. Nothing separates the rounds, so a
    // restart that reused the first start position would fall back to 0.
    frames(1 + 60);
    EXPECT_FLOAT_EQ(node->getPositionX(), 8);
    frames(15);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
}

TEST_F(Sequences, SpawnLastsAsLongAsItsLongestPart) {
    node->runAction(
        Sequence::create(Spawn::create(MoveBy::create(1, Vec2(60, 0)), FadeOut::create(0.5f), mark("x"),
                                       Sequence::create(DelayTime::create(0.25f), mark("y"))),
                         mark("after")));
    // At frame 31 the fade has just ended while the move is half-way. The fade must stay at its
    // end value for the second half rather than run again.
    frames(31);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_NEAR(node->getPositionX(), 30, 0.01f);
    frames(30);
    // The spawn's instant fires in its start frame and its nested sequence keeps its own time, but
    // the part after the spawn waits for the one-second move.
    EXPECT_EQ(log, (Log{{1, "x"}, {16, "y"}, {61, "after"}}));
    EXPECT_EQ(node->getPositionX(), 60);
}

TEST_F(Sequences, SpeedScalesTimeAndCanChangeWhileRunning) {
    node->runAction(Speed::create(Sequence::create(MoveBy::create(1, Vec2(60, 0)), mark("fast")), 2));
    Node* other = Node::create();
    scene->addChild(other);
    auto* speed = Speed::create(Sequence::create(MoveBy::create(1, Vec2(60, 0)), mark("slowed")), 1);
    other->runAction(speed);
    // At double speed the one-second sequence needs 30 frames, so it ends in frame 31 together
    // with its call.
    frames(31);
    EXPECT_EQ(node->getPositionX(), 60);
    EXPECT_NEAR(other->getPositionX(), 30, 0.01f);
    // A new speed may affect only the time still to come. Rescaling what has already passed would
    // make the node jump from 30. The half second left takes 60 frames at this speed, hence the
    // call in frame 91.
    speed->setSpeed(0.5f);  // the remaining half now takes a second
    frames(60);
    EXPECT_EQ(log, (Log{{31, "fast"}, {91, "slowed"}}));
    EXPECT_EQ(other->getPositionX(), 60);
}

TEST_F(Sequences, TargetedActionDrivesAnotherNode) {
    Node* other = Node::create();
    scene->addChild(other);
    // The sequence runs on one node while these parts act on the other, so the first must not
    // move. The hide follows the move in the frame the move ends in.
    node->runAction(Sequence::create(TargetedAction::create(other, MoveTo::create(0.5f, Vec2(7, 7))),
                                     TargetedAction::create(other, Hide::create()), mark("done")));
    frames(31);
    EXPECT_EQ(other->getPosition(), Vec2(7, 7));
    EXPECT_FALSE(other->isVisible());
    EXPECT_EQ(node->getPosition(), Vec2::ZERO);
    EXPECT_EQ(log, (Log{{31, "done"}}));
}

TEST_F(Sequences, ReverseAndCloneOfContainers) {
    node->setPosition(1, 1);
    auto* path = Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), Place::create(Vec2(50, 50)),
                                  MoveBy::create(0.5f, Vec2(0, 5)));
    EXPECT_EQ(path->getDuration(), 1.0f);
    // Both copies are made before the original runs and are held for later use. Each must read its
    // starting position when it is run, not when it is made.
    RefPtr<Sequence> copy = path->clone();
    RefPtr<Sequence> back = path->reverse();
    node->runAction(path);
    frames(61);
    EXPECT_EQ(node->getPosition(), Vec2(50, 55));
    // Reversed: down 5, then placed (Place has no reverse), then left 10.
    node->runAction(back.get());
    frames(61);
    // From (50, 55) the reverse goes down to (50, 50), where the placing changes nothing, and then
    // left to (40, 50). Only the moves are inverted.
    EXPECT_EQ(node->getPosition(), Vec2(40, 50));
    node->runAction(copy.get());
    frames(61);
    // The copy begins at (40, 50), moves 10 right, is placed at (50, 50) and climbs 5, ending
    // where the original did.
    EXPECT_EQ(node->getPosition(), Vec2(50, 55));
}

TEST_F(Sequences, VisibilityAndFlipsInOrder) {
    Sprite* sprite = Sprite::create();
    scene->addChild(sprite);
    std::vector<std::string> seen;
    auto* look = CallFunc::create([&] {
        seen.push_back(std::string(sprite->isVisible() ? "shown" : "hidden") +
                       (sprite->isFlippedX() ? " x" : "") + (sprite->isFlippedY() ? " y" : ""));
    });
    auto* flips = Sequence::create(Hide::create(), look, FlipX::create(true), Show::create(), look->clone(),
                                   FlipY::create(true), ToggleVisibility::create(), look->clone());
    // The reversed half opens with the last look, so "hidden x y" appears twice in a row. It then
    // toggles to shown and drops the y flip, giving "shown x", then hides and drops the x flip,
    // giving "hidden". The final look comes after the first hide is undone, giving "shown".
    sprite->runAction(Sequence::create(flips, flips->reverse(), look->clone()));
    node->runAction(FlipX::create(true));  // not a sprite: nothing to mirror
    frames(1);
    // Reversed: each part undone, in the opposite order.
    EXPECT_EQ(seen, (std::vector<std::string>{"hidden", "shown x", "hidden x y", "hidden x y", "shown x",
                                              "hidden", "shown"}));
}

// The parts a running tree lists for the manager to fetch ahead: the current part of a sequence with
// its own parts, every unfinished part of a spawn, inside repeats and easing, cut off at the room given.
TEST_F(Sequences, RunningTreesListThePartsTheirNextStepTouches) {
    auto* a = MoveBy::create(0.5f, Vec2(10, 0));
    auto* b = RotateBy::create(1.0f, 90);
    auto* spawn = Spawn::create(a, b);
    auto* c = ScaleTo::create(1.0f, 2);
    auto* eased = EaseSineInOut::create(c);
    auto* seq = Sequence::create(spawn, eased);
    auto* root = RepeatForever::create(seq);
    node->runAction(root);
    auto listed = [&](int room) {
        // One slot more than the room given is filled with null, and that slot must stay null
        // after the call.
        std::vector<const void*> out(size_t(room) + 1, nullptr);
        const int n = root->collectParts(out.data(), room);
        EXPECT_EQ(out[size_t(room)], nullptr) << "wrote past the room given";
        return std::vector<const void*>(out.begin(), out.begin() + n);
    };
    using V = std::vector<const void*>;
    // Both parts of the spawn are running. A container is listed before its own parts, and the
    // root leaves itself out of its list.
    frames(2);
    EXPECT_EQ(listed(7), (V{seq, spawn, a, b}));
    // With too little room the list is cut from the back, so the outer containers come through
    // first.
    EXPECT_EQ(listed(2), (V{seq, spawn}));
    EXPECT_EQ(listed(0), V{});
    // Frame 42 is 41 frames of time: past the 30 of the move, short of the 60 of the turn.
    frames(40);  // the move has ended, the turn goes on
    EXPECT_EQ(listed(7), (V{seq, spawn, b}));
    // Frame 72 is 71 frames of time. The spawn ended after 60, so it and its parts must have left
    // the list.
    frames(30);  // into the second part
    EXPECT_EQ(listed(7), (V{seq, eased, c}));
    EXPECT_FALSE(c->hasParts());
    EXPECT_TRUE(eased->hasParts());
}

TEST_F(Sequences, ContainersOfEveryLengthRunEachPartOnceAndStopCleanly) {
    // Short containers keep their parts inside the object and long ones in an array: both must
    // time, clone, reverse and stop alike.
    for (int n = 1; n <= 7; ++n) {
        SCOPED_TRACE(n);
        log.clear();
        std::vector<FiniteTimeAction*> inRow, sideBySide;
        for (int i = 0; i < n; ++i) {
            const std::string label = std::to_string(i);
            inRow.push_back(Sequence::create(DelayTime::create(0.25f), mark("q" + label)));
            // Part i lasts i + 1 quarter seconds, so the side-by-side parts end at the same times
            // as those run in a row, and both containers last 0.25 * n.
            sideBySide.push_back(
                Sequence::create(DelayTime::create(0.25f * static_cast<float>(i + 1)), mark("p" + label)));
        }
        auto* row = Sequence::createWithVector(inRow);
        auto* side = Spawn::createWithVector(sideBySide);
        // The originals are used again after their clones have finished, so references keep them
        // alive across those frames.
        RefPtr<Sequence> keepRow(row);
        RefPtr<Spawn> keepSide(side);
        EXPECT_EQ(row->getPartCount(), static_cast<size_t>(n));
        EXPECT_FLOAT_EQ(side->getDuration(), 0.25f * static_cast<float>(n));
        // The frame counter runs on from one length to the next, so expected frames are counted
        // from here. The action starts in frame start + 1, and part i ends 15 * (i + 1) frames
        // after that.
        const int start = frame;
        node->runAction(row->clone());
        node->runAction(side->clone());
        frames(15 * n);
        Log expected;
        for (int i = 0; i < n; ++i) {
            expected.emplace_back(start + 15 * (i + 1) + 1, "q" + std::to_string(i));
            expected.emplace_back(start + 15 * (i + 1) + 1, "p" + std::to_string(i));
        }
        // The two containers log in the same frames, so both lists are sorted before comparing and
        // the order between them is left open.
        std::sort(expected.begin(), expected.end());
        Log got = log;
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got.size() + 2, expected.size());  // the last two land in the next frame
        frames(1);
        got = log;
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        // Stopped halfway, nothing more runs and every part is let go (the fixture counts objects).
        log.clear();
        node->runAction(row->reverse());
        node->runAction(side);
        // Integer division: n = 3 gives 45 / 2 + 1 = 23 frames, one of them the start, which
        // leaves both containers unfinished.
        frames(15 * n / 2 + 1);
        const size_t halfway = log.size();
        node->stopAllActions();
        // Enough frames for both to have finished had they not been stopped, so a part that went
        // on would add to the log.
        frames(15 * n);
        EXPECT_EQ(log.size(), halfway);
    }
}
