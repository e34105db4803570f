// Listeners bound to nodes pause, resume and die with them.
#include "InputFixture.h"

using namespace e2d;
using namespace e2d::testing;

namespace {

// Checks that a listener bound to a node follows that node's state: it is quiet while the node is
// paused or outside the scene, and loses its registration when the node is cleaned up or
// destroyed. Tests change the tree, send touches through the fixture and compare the log with what
// should have been heard. Watched counts destructor calls, to prove when a node really dies.
class NodeListeners : public InputFixture {};

struct Watched : Node {
    // Shared by all instances, so a test has to set it to 0 before it counts.
    static int destroyed;
    ~Watched() override { ++destroyed; }
};
int Watched::destroyed = 0;

}  // namespace

TEST_F(NodeListeners, FollowTheirNodesInAndOutOfTheScene) {
    Node* n = Node::create();
    n->setName("n");
    // Keeps the node alive while it is outside the scene and no parent holds it.
    n->retain();
    auto* l = bind(n);
    // Binding registers the listener even though the node is not in the scene; it waits in the
    // paused state.
    EXPECT_TRUE(l->isPaused());
    tap();  // not in the scene yet
    scene->addChild(n);
    tap();
    n->pause();
    tap();
    n->resume();
    tap();
    // Without clean-up the listener is merely paused, so adding the node again is enough to wake
    // it.
    n->removeFromParentAndCleanup(false);
    tap();
    EXPECT_TRUE(l->isRegistered());
    scene->addChild(n);
    tap();
    // Three of the six taps are heard: after the first add, after resume and after the second add.
    EXPECT_EQ(log, (Names{"n began", "n ended", "n began", "n ended", "n began", "n ended"}));
    n->removeFromParent();  // with clean-up
    EXPECT_FALSE(l->isRegistered());
    EXPECT_EQ(dispatcher->getListenerCount(EventListener::Type::TOUCH_ONE_BY_ONE), 0u);
    n->release();
}

TEST_F(NodeListeners, APausedNodeEnteringTheSceneStaysPaused) {
    Node* n = Node::create();
    n->setName("n");
    // The node's own pause outlasts entering the scene; an explicit resume has to lift it.
    n->pause();
    bind(n);
    scene->addChild(n);
    tap();
    EXPECT_TRUE(log.empty());
    n->resume();
    tap();
    EXPECT_EQ(log, (Names{"n began", "n ended"}));
}

TEST_F(NodeListeners, RecursivePauseAndRemovalReachDescendants) {
    Node* parent = child(scene, "parent", 0);
    Node* kid = child(parent, "kid", 0);
    Node* grandkid = child(kid, "grandkid", 0);
    bind(parent, false);
    bind(kid, false);
    bind(grandkid, false);
    dispatcher->pauseEventListenersForTarget(parent, false);
    tap();
    // Children are asked before their parent because they are drawn over it. A pause that is not
    // recursive leaves both of them listening.
    EXPECT_EQ(offered(), (Names{"grandkid", "kid"}));
    log.clear();
    dispatcher->pauseEventListenersForTarget(parent, true);
    tap();
    EXPECT_TRUE(log.empty());
    // The parent was paused twice, yet one resume wakes it: pauses are not counted.
    dispatcher->resumeEventListenersForTarget(parent, true);
    // Takes the grandkid's listener along, so the parent's is the last one left.
    dispatcher->removeEventListenersForTarget(kid, true);
    tap();
    EXPECT_EQ(offered(), (Names{"parent"}));
}

TEST_F(NodeListeners, ADestroyedNodeTakesItsListenersWithIt) {
    Watched::destroyed = 0;
    auto* w = createAutoreleased<Watched>();
    w->setName("w");
    scene->addChild(w);
    auto* l = bind(w);
    // Lets the test examine the listener after its node is gone.
    l->retain();
    // Destroyed during its own touch: the rest of the dispatch goes on safely.
    Node* under = child(scene, "under", -1);
    bind(under, true);
    l->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("w began");
        w->removeFromParent();
        return true;
    };
    // Running a frame drains the autorelease pool. Otherwise the pool would still hold w, and the
    // removal inside the callback would not destroy it.
    Director::getInstance()->mainLoop(1.0f / 60.0f);  // only the scene holds w now
    down(1);
    EXPECT_EQ(Watched::destroyed, 1);
    EXPECT_FALSE(l->isRegistered());
    // The link to the node is cleared, so it does not dangle.
    EXPECT_EQ(l->getAssociatedNode(), nullptr);
    up(1);
    EXPECT_EQ(log, (Names{"w began", "under began", "under ended"}));
    l->release();
}

TEST_F(NodeListeners, ANodeRemovedMidTouchHearsNoMore) {
    Node* n = child(scene, "n");
    bind(n);
    down(1);
    n->removeFromParent();
    move(1);
    up(1);
    // Removal drops the claim silently: there is no cancel either.
    EXPECT_EQ(log, (Names{"n began"}));
}
