// Running actions on nodes: tags, stopping, pausing, removal of the target, and the frame an action
// starts in wherever it is started from.
#include <vector>

#include "ActionFixture.h"

using namespace e2d;
using namespace e2d::testing;

namespace {

class RunningActions : public ActionFixture {};

// Counts its own destruction.
struct Watched : Node {
    static int destroyed;
    ~Watched() override { ++destroyed; }
};
int Watched::destroyed = 0;

}  // namespace

TEST_F(RunningActions, StopByTagStopsOnlyThoseActions) {
    Action* a = node->runAction(MoveBy::create(1, Vec2(60, 0)));
    a->setTag(7);
    Action* b = node->runAction(RotateBy::create(1, 60));
    b->setTag(8);
    Action* c = node->runAction(FadeTo::create(1, 0));
    c->setTag(7);
    EXPECT_EQ(node->getActionByTag(8), b);
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(7), 2u);
    frames(31);
    node->stopActionByTag(7);  // the first with the tag
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(7), 1u);
    EXPECT_EQ(node->getActionByTag(7), c);
    frames(10);
    EXPECT_NEAR(node->getPositionX(), 30, 0.01f);  // held where it was stopped
    node->stopAllActionsByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    frames(20);
    EXPECT_EQ(node->getRotation(), 60);
    EXPECT_LT(node->getOpacity(), 255);
    EXPECT_GT(node->getOpacity(), 0);
}

TEST_F(RunningActions, PausedNodeHoldsItsActionsTime) {
    node->runAction(Sequence::create(MoveBy::create(1, Vec2(60, 0)), mark("end")));
    frames(31);
    node->pause();
    frames(100);
    EXPECT_NEAR(node->getPositionX(), 30, 0.01f);
    node->resume();
    frames(29);
    EXPECT_TRUE(log.empty());
    frames(1);
    EXPECT_EQ(log, (Log{{161, "end"}}));
}

TEST_F(RunningActions, ActionsOnANodeOutsideTheSceneWaitForIt) {
    Node* loose = Node::create();
    loose->retain();
    loose->runAction(Sequence::create(DelayTime::create(0.1f), mark("ran")));
    frames(30);
    EXPECT_TRUE(log.empty());
    scene->addChild(loose);
    loose->release();
    frames(7);
    EXPECT_EQ(log, (Log{{37, "ran"}}));
}

TEST_F(RunningActions, StartFrameRuleHoldsWhereverAnActionIsStarted) {
    // Three targets with actions, stepped in the order A, B, C. B's call starts a one-second move on
    // A (stepped before B) and on C (stepped after B); a scheduled callback, run after the actions of
    // its frame, starts a third. All three started in frame 2, so all end in frame 63.
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    for (Node* n : {a, b, c, d})
        scene->addChild(n);
    a->runAction(DelayTime::create(5));
    b->runAction(Sequence::create(DelayTime::create(kFrame), CallFunc::create([&] {
                                      a->runAction(MoveBy::create(1, Vec2(60, 0)));
                                      c->runAction(MoveBy::create(1, Vec2(60, 0)));
                                  })));
    c->runAction(DelayTime::create(5));
    // Scheduled now, the callback runs in frame 2 (the scheduling frame does not count).
    d->scheduleOnce([&](float) { d->runAction(MoveBy::create(1, Vec2(60, 0))); }, 0, "later");
    frames(2);
    ASSERT_EQ(a->getNumberOfRunningActions(), 2u);
    frames(60);
    EXPECT_LT(a->getPositionX(), 60);
    EXPECT_LT(c->getPositionX(), 60);
    EXPECT_LT(d->getPositionX(), 60);
    frames(1);
    EXPECT_EQ(a->getPositionX(), 60);
    EXPECT_EQ(c->getPositionX(), 60);
    EXPECT_EQ(d->getPositionX(), 60);
}

TEST_F(RunningActions, RemoveSelfCleansUpAndStopsTheRest) {
    Watched::destroyed = 0;
    auto* w = createAutoreleased<Watched>();
    scene->addChild(w);
    w->runAction(RotateBy::create(5, 90));
    w->runAction(Sequence::create(DelayTime::create(0.25f), RemoveSelf::create(), mark("never")));
    frames(15);
    EXPECT_EQ(w->getParent(), scene);
    frames(1);
    EXPECT_EQ(Watched::destroyed, 1);
    frames(10);
    EXPECT_TRUE(log.empty());
}

TEST_F(RunningActions, RemoveSelfWithoutCleanupResumesWhenAddedBack) {
    node->retain();
    node->runAction(Sequence::create(RemoveSelf::create(false), DelayTime::create(0.1f), mark("back")));
    frames(20);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_TRUE(log.empty());
    scene->addChild(node);
    node->release();
    // The sequence started in frame 1, so its time simply goes on from frame 21.
    frames(7);
    EXPECT_EQ(log, (Log{{26, "back"}}));
}

TEST_F(RunningActions, ACallThatStopsItsOwnSequenceEndsIt) {
    node->runAction(Sequence::create(mark("a"), CallFunc::create([&] { node->stopAllActions(); }), mark("b"),
                                     MoveBy::create(1, Vec2(9, 9))));
    frames(5);
    EXPECT_EQ(log, (Log{{1, "a"}}));
    EXPECT_EQ(node->getPosition(), Vec2::ZERO);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(RunningActions, ACallMayRemoveAndDestroyItsTarget) {
    Watched::destroyed = 0;
    auto* w = createAutoreleased<Watched>();
    scene->addChild(w);
    w->runAction(Sequence::create(CallFunc::create([w] { w->removeFromParent(); }), mark("after")));
    frames(3);
    EXPECT_EQ(Watched::destroyed, 1);
    EXPECT_TRUE(log.empty());
}

TEST_F(RunningActions, TargetsAreLetGoWhenTheirLastActionStops) {
    Watched::destroyed = 0;
    auto* w = createAutoreleased<Watched>();
    w->retain();
    Action* spin = w->runAction(RotateBy::create(1, 90));
    w->runAction(MoveBy::create(1, Vec2(1, 1)));
    w->runAction(FadeOut::create(1));
    Action* fade = w->runAction(FadeIn::create(1));
    frames(1);  // only this test and the action manager hold w now
    w->stopAction(spin);
    // Stopped by hand, an action has forgotten its target but is still found and let go.
    fade->stop();
    w->stopAction(fade);
    EXPECT_EQ(w->getNumberOfRunningActions(), 2u);
    w->stopAllActionsByTag(Action::INVALID_TAG);
    EXPECT_EQ(w->getNumberOfRunningActions(), 0u);
    w->release();
    EXPECT_EQ(Watched::destroyed, 1);
}

TEST_F(RunningActions, ManyTargetsComeAndGo) {
    // Targets joining and leaving in every frame keep the right actions on the right nodes.
    std::vector<Node*> nodes;
    for (int i = 0; i < 300; ++i) {
        Node* n = Node::create();
        scene->addChild(n);
        n->runAction(MoveBy::create(0.1f * static_cast<float>(i % 10 + 1), Vec2(static_cast<float>(i), 0)));
        if (i % 3 == 0) n->runAction(RepeatForever::create(RotateBy::create(0.5f, 10)));
        nodes.push_back(n);
    }
    for (int f = 0; f < 30; ++f) {
        frames(1);
        for (int i = f; i < 300; i += 30)
            nodes[static_cast<size_t>(i)]->runAction(ScaleTo::create(0.05f, 2));
    }
    frames(60);
    for (int i = 0; i < 300; ++i) {
        Node* n = nodes[static_cast<size_t>(i)];
        EXPECT_EQ(n->getPositionX(), static_cast<float>(i)) << i;
        EXPECT_EQ(n->getScale(), 2.0f) << i;
        EXPECT_EQ(n->getNumberOfRunningActions(), i % 3 == 0 ? 1u : 0u) << i;
    }
}
