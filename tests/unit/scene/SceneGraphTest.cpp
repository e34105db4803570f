/*
 * Builds small node trees and checks draw order, enter and exit order, cascaded opacity and
 * colour, space conversion, scheduled work and parallax against hand-worked results. Probe nodes
 * write their name or an enter/exit line into a vector owned by the fixture, so one comparison
 * checks both which hooks ran and in what order. Tests that need a live scene start one on the
 * Director singleton, which TearDown destroys so that no scene carries over to the next test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParallaxNode.h"
#include "engine/scene/Scene.h"

using namespace e2d;

namespace {
// Records the order in which nodes draw.
struct Probe : Node {
    // Static because nodes come from a factory and have no link to the fixture. SetUp must point
    // it at a live vector before a Probe draws, enters or exits, as the hooks dereference it
    // unchecked.
    static std::vector<std::string>* log;
    static Probe* make(const std::string& name) {
        auto* p = createAutoreleased<Probe>();
        p->setName(name);
        return p;
    }
    void draw(Renderer*, const Mat4&, uint32_t) override { log->push_back(getName()); }
    void onEnter() override {
        // The base call enters the children, so logging after it puts a child's line ahead of its
        // parent's.
        Node::onEnter();
        log->push_back("enter " + getName());
    }
    void onExit() override {
        // Logged before the base call, which passes the exit on to the children, so a parent's
        // line comes first here, the reverse of entering.
        log->push_back("exit " + getName());
        Node::onExit();
    }
};
std::vector<std::string>* Probe::log = nullptr;

class SceneGraph : public ::testing::Test {
  protected:
    void SetUp() override { Probe::log = &events; }
    // The events vector is a fixture member and outlives this call, so a node that logs while the
    // Director is torn down still has somewhere to write.
    void TearDown() override { Director::destroyInstance(); }
    std::vector<std::string> events;
};
}  // namespace

TEST_F(SceneGraph, ChildrenDrawByLocalZThenArrival) {
    AutoreleasePool pool;
    Node* root = Probe::make("root");
    root->retain();
    root->addChild(Probe::make("a"), 1);
    root->addChild(Probe::make("b"), -1);
    root->addChild(Probe::make("c"), 1);
    root->addChild(Probe::make("d"), 0);
    Node* e = Probe::make("e");
    root->addChild(e, 1);
    // A null renderer will do because Probe::draw ignores it. Children with a negative z draw
    // before their parent and the rest after it: b (-1), root, d (0), then a, c and e, which share
    // z 1 and keep the order they were added in.
    root->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"b", "root", "d", "a", "c", "e"}));

    // Re-ordering to an equal z moves the node after its equals.
    events.clear();
    root->getChildByName("a")->setLocalZOrder(1);  // unchanged: stays
    // Unlike the setter above, reorderChild counts as a new arrival even when z is the same, so a
    // goes behind c and e.
    root->reorderChild(root->getChildByName("a"), 1);
    root->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"b", "root", "d", "c", "e", "a"}));
    root->release();
}

TEST_F(SceneGraph, EnterAndExitFollowTheRunningScene) {
    AutoreleasePool pool;
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Node* parent = Probe::make("p");
    // The child is attached while its parent is still outside the scene, so neither has entered
    // yet; both enter when the parent joins the running scene. No main loop turn is needed for
    // that.
    parent->addChild(Probe::make("child"));
    scene->addChild(parent);
    EXPECT_TRUE(parent->getChildByName("child")->isRunning());
    EXPECT_EQ(events, (std::vector<std::string>{"enter child", "enter p"}));
    events.clear();
    // An own reference keeps the parent usable after the scene has let go of it, whatever the pool
    // does.
    parent->retain();
    parent->removeFromParentAndCleanup(false);
    EXPECT_FALSE(parent->isRunning());
    EXPECT_EQ(events, (std::vector<std::string>{"exit p", "exit child"}));
    parent->release();
}

TEST_F(SceneGraph, CascadeOpacityAndColour) {
    AutoreleasePool pool;
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    // The flag sits on the node that hands its value down: the parent's flag affects child, and
    // child's flag affects grandchild.
    parent->setCascadeOpacityEnabled(true);
    child->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    child->setOpacity(128);
    // Displayed opacity is the node's own times the parent's displayed one over 255: 128 * 128 /
    // 255 is 64. The grandchild's own 255 leaves that 64 unchanged, and its stored opacity is not
    // touched.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
    EXPECT_EQ(grandchild->getOpacity(), 255);
    // Switching the cascade off has to refresh the children at once, so the grandchild goes back
    // to its own 255.
    child->setCascadeOpacityEnabled(false);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);

    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B(255, 128, 0));
    child->setColor(Color3B(128, 255, 255));
    // Colour multiplies per channel: red 128 * 255 / 255 = 128, green 255 * 128 / 255 = 128, blue
    // 255 * 0 / 255 = 0.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 128, 0));
    // A child added later takes the cascade at once.
    Node* late = Node::create();
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedColor(), Color3B(255, 128, 0));
}

TEST_F(SceneGraph, TransformsConvertBetweenSpaces) {
    AutoreleasePool pool;
    Node* parent = Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2.0f);
    Node* child = Node::create();
    child->setContentSize(Size(40, 20));
    child->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    child->setPosition(10, 10);
    child->setRotation(90);  // clockwise
    parent->addChild(child);
    // The child's top-right corner (40, 20): relative to the anchor (20, 10); a clockwise quarter turn
    // maps (+x, +y) to (+y, -x).
    Vec2 world = child->convertToWorldSpace(Vec2(40, 20));
    // The turned corner is (10, -20) from the anchor, and the anchor sits at (10, 10) in the
    // parent, giving (20, -10). The parent's scale of 2 and its position then give (140, 180).
    EXPECT_NEAR(world.x, 100 + 2 * (10 + 10), 1e-3);
    EXPECT_NEAR(world.y, 200 + 2 * (10 - 20), 1e-3);
    Vec2 back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 40, 1e-3);
    EXPECT_NEAR(back.y, 20, 1e-3);
    // The box is in the parent's space, so the parent's scale does not enter: a 40 x 20 node
    // turned a quarter is 20 wide and 40 high, centred on its position because the anchor is its
    // middle.
    Rect box = child->getBoundingBox();
    EXPECT_NEAR(box.size.width, 20, 1e-3);
    EXPECT_NEAR(box.size.height, 40, 1e-3);
    EXPECT_NEAR(box.getMidX(), 10, 1e-3);

    // Position now places the node's lower-left corner instead of its anchor, so the origin lands
    // at x = 120. With the anchor still counted it would be 100 + 2 * (10 - 20) = 80.
    child->setIgnoreAnchorPointForPosition(true);
    child->setRotation(0);
    EXPECT_NEAR(child->convertToWorldSpace(Vec2::ZERO).x, 100 + 2 * 10, 1e-3);
}

TEST_F(SceneGraph, RemovalWithCleanupStopsScheduledWork) {
    AutoreleasePool pool;
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Node* node = Node::create();
    scene->addChild(node);
    int calls = 0;
    node->schedule([&](float) { ++calls; }, "tick");
    // The first loop after scheduling only starts the timer; the second makes the first call.
    Director::getInstance()->mainLoop(1 / 60.0f);
    Director::getInstance()->mainLoop(1 / 60.0f);
    EXPECT_EQ(calls, 1);
    node->retain();
    // Without cleanup the schedule is kept but paused, so adding the node back resumes it, and the
    // very next loop calls it with no new starting frame.
    node->removeFromParentAndCleanup(false);
    Director::getInstance()->mainLoop(1 / 60.0f);
    EXPECT_EQ(calls, 1);  // paused while off the scene
    scene->addChild(node);
    Director::getInstance()->mainLoop(1 / 60.0f);
    EXPECT_EQ(calls, 2);
    // With cleanup the schedule is dropped, so entering the scene again has nothing to resume.
    node->removeFromParentAndCleanup(true);
    scene->addChild(node);
    Director::getInstance()->mainLoop(1 / 60.0f);
    EXPECT_EQ(calls, 2);  // cleaned up for good
    EXPECT_FALSE(node->isScheduled("tick"));
    node->release();
}

// A node that, as it enters or leaves, removes a node that is not its own child: a sibling (or a
// sibling's child) later in the same parent's list, which the parent's walk has not reached yet.
struct Remover : Probe {
    // Not retained, so it dangles once the removal has freed the node. The flag below limits its
    // use to one of the two hooks, and each hook runs once per pass of the test.
    Node* victim = nullptr;
    bool onLeave = true;
    void onEnter() override {
        Probe::onEnter();
        if (!onLeave && victim) victim->removeFromParent();
    }
    void onExit() override {
        // Removing the victim before the base call makes its exit line come ahead of the remover's
        // own.
        if (onLeave && victim) victim->removeFromParent();
        Probe::onExit();
    }
};

TEST_F(SceneGraph, ANodeMayRemoveALaterSiblingWhileTheParentEntersOrLeaves) {
    // The sibling removed is the only holder of its node: the parent's walk must neither touch the
    // freed node (the address sanitizer sees that) nor call it after it left.
    for (bool onLeave : {true, false}) {
        SCOPED_TRACE(onLeave ? "leaving" : "entering");
        events.clear();
        AutoreleasePool pool;
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        Node* parent = Probe::make("p");
        // The test keeps the parent itself, because clearing the pool below drops the pool's
        // references and the parent is not in the scene yet.
        parent->retain();
        auto* remover = createAutoreleased<Remover>();
        remover->setName("remover");
        remover->onLeave = onLeave;
        parent->addChild(remover);
        Node* victim = Probe::make("victim");
        parent->addChild(victim);
        remover->victim = victim;
        pool.clear();  // from here the parent alone holds the victim
        if (onLeave) {
            scene->addChild(parent);
            events.clear();
            parent->removeFromParent();
            // The victim still gets its one exit, through its own removal, and the parent's walk
            // must not call it again.
            EXPECT_EQ(events, (std::vector<std::string>{"exit p", "exit victim", "exit remover"}));
        } else {
            scene->addChild(parent);
            // The victim is gone before its turn comes, so it has no enter line.
            EXPECT_EQ(events, (std::vector<std::string>{"enter remover", "enter p"}));
            parent->removeFromParent();
        }
        EXPECT_EQ(parent->getChildrenCount(), 1u);
        parent->release();
        // Each pass needs a fresh Director, since the next one starts its own scene with
        // runWithScene.
        Director::destroyInstance();
    }
}

TEST_F(SceneGraph, ParallaxLayersMoveAtTheirRates) {
    AutoreleasePool pool;
    ParallaxNode* parallax = ParallaxNode::create();
    Node* far = Node::create();
    Node* near = Node::create();
    parallax->addChild(far, 0, Vec2(0.5f, 0.0f), Vec2(10, 20));
    parallax->addChild(near, 1, Vec2(2.0f, 1.0f), Vec2::ZERO);
    parallax->setPosition(100, 50);
    parallax->visit(nullptr, Mat4::IDENTITY, 0);
    // On screen a child sits at offset + node position x ratio.
    Vec2 farWorld = far->convertToWorldSpace(Vec2::ZERO);
    Vec2 nearWorld = near->convertToWorldSpace(Vec2::ZERO);
    // For far, x is 10 + 100 * 0.5 = 60 and y is 20 + 50 * 0 = 20: a ratio of zero pins that axis
    // to the offset.
    EXPECT_NEAR(farWorld.x, 10 + 50, 1e-3);
    EXPECT_NEAR(farWorld.y, 20 + 0, 1e-3);
    EXPECT_NEAR(nearWorld.x, 200, 1e-3);
    EXPECT_NEAR(nearWorld.y, 50, 1e-3);
    EXPECT_EQ(parallax->childPosition(near), Vec2(200, 50));
    parallax->removeChild(far);
    parallax->setPosition(0, 0);
    parallax->visit(nullptr, Mat4::IDENTITY, 0);
    // Removing far must leave near with its own ratio and offset; at position 0 it is back at its
    // zero offset.
    EXPECT_NEAR(near->convertToWorldSpace(Vec2::ZERO).x, 0, 1e-3);
}

// A Director run without a GL context (tests, tools) says so once, not once a frame.
TEST(DirectorWithoutContext, SaysSoOnceNotEveryFrame) {
    // An instance left by an earlier test might have reported already, which would make the count
    // 0.
    Director::destroyInstance();
    int lines = 0;
    auto previous = Log::setSink([&lines](LogLevel level, const std::string& line) {
        if (level == LogLevel::Error && line.find("no current GL context") != std::string::npos) ++lines;
    });
    Director* director = Director::getInstance();
    director->runWithScene(Scene::create());
    for (int i = 0; i < 30; ++i)
        director->mainLoop(1.0f / 60.0f);
    // The sink holds a reference to the local counter, so it has to be put back before this
    // function returns.
    Log::setSink(previous);
    Director::destroyInstance();
    EXPECT_EQ(lines, 1);
}
