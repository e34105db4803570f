// The order in which touch listeners are asked: fixed priorities around the scene graph, and the
// scene graph in reverse drawing order.
#include <algorithm>
#include <climits>
#include <random>

#include "InputFixture.h"

using namespace e2d;
using namespace e2d::testing;

namespace {

// Logs its name when drawn, so the tree's real drawing order is the oracle.
struct Drawn : Node {
    Names* drawLog = nullptr;
    void draw(Renderer*, const Mat4&, uint32_t) override { drawLog->push_back(getName()); }
};

class TouchPriority : public InputFixture {
  protected:
    Drawn* drawn(Node* parent, const std::string& name, int z) {
        auto* n = createAutoreleased<Drawn>();
        n->drawLog = &drawLog;
        n->setName(name);
        parent->addChild(n, z);
        nodes.push_back(n);
        return n;
    }
    Names drawOrder() {
        drawLog.clear();
        scene->visit(nullptr, Mat4::IDENTITY, 0);
        return drawLog;
    }
    Names drawLog;
    std::vector<Node*> nodes;
};

}  // namespace

TEST_F(TouchPriority, SceneGraphListenersAreAskedInReverseDrawingOrder) {
    // A random tree with local z from -2 to 2, later reorders and late arrivals.
    std::mt19937 rng(7);
    std::vector<Node*> parents{scene};
    for (int i = 0; i < 60; ++i) {
        Node* parent = parents[rng() % parents.size()];
        Drawn* n = drawn(parent, std::to_string(i), static_cast<int>(rng() % 5) - 2);
        parents.push_back(n);
    }
    for (int i = 0; i < 15; ++i) {
        Node* n = nodes[rng() % nodes.size()];
        n->setLocalZOrder(static_cast<int>(rng() % 5) - 2);
    }
    for (Node* n : nodes)
        bind(n, false);
    down(1);
    Names expected = drawOrder();
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(offered(), expected);

    // Moving one node to the top of its siblings changes the order at once.
    log.clear();
    Node* last = nodes[3];
    last->getParent()->reorderChild(last, 100);
    up(1);
    down(2);
    expected = drawOrder();
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(offered(), expected);
}

TEST_F(TouchPriority, GlobalZOrderComesFirst) {
    Node* a = drawn(scene, "a", 0);
    Node* b = drawn(scene, "b", 5);
    Node* c = drawn(a, "c", -1);
    Node* d = drawn(b, "d", 0);
    c->setGlobalZOrder(10);  // drawn last although it is under a
    d->setGlobalZOrder(-1);  // drawn first
    for (Node* n : {a, b, c, d})
        bind(n, false);
    tap();
    EXPECT_EQ(offered(), (Names{"c", "b", "a", "d"}));
}

TEST_F(TouchPriority, FixedPrioritiesAroundTheSceneGraph) {
    Node* top = child(scene, "top", 2);
    Node* bottom = child(scene, "bottom", 1);
    bind(bottom, false);
    dispatcher->addEventListenerWithFixedPriority(recorder("+3", false), 3);
    dispatcher->addEventListenerWithFixedPriority(recorder("-5", false), -5);
    dispatcher->addEventListenerWithFixedPriority(recorder("+1", false), 1);
    dispatcher->addEventListenerWithFixedPriority(recorder("min", false), INT_MIN);
    dispatcher->addEventListenerWithFixedPriority(recorder("-5 again", false), -5);
    bind(top, false);
    auto* moved = recorder("moved", false);
    dispatcher->addEventListenerWithFixedPriority(moved, 7);
    dispatcher->setPriority(moved, -7);
    tap();
    EXPECT_EQ(offered(), (Names{"min", "moved", "-5", "-5 again", "top", "bottom", "+1", "+3"}));
}

TEST_F(TouchPriority, ListenersOnOneNodeKeepTheirOrderAndTheNotificationNodeIsOnTop) {
    Node* n = child(scene, "n");
    bind(n, false);
    dispatcher->addEventListenerWithSceneGraphPriority(recorder("n second", false), n);
    Node* overlay = Node::create();
    overlay->setName("overlay");
    Director::getInstance()->setNotificationNode(overlay);
    bind(overlay, false);
    tap();
    EXPECT_EQ(offered(), (Names{"overlay", "n", "n second"}));
}

TEST_F(TouchPriority, RegistrationMistakesAreRefused) {
    Node* n = child(scene, "n");
    auto* l = bind(n);
    // Twice, priority 0, no node, no began callback.
    dispatcher->addEventListenerWithFixedPriority(l, 4);
    dispatcher->addEventListenerWithFixedPriority(recorder("zero"), 0);
    dispatcher->addEventListenerWithSceneGraphPriority(recorder("nobody"), nullptr);
    auto* empty = EventListenerTouchOneByOne::create();
    dispatcher->addEventListenerWithFixedPriority(empty, 4);
    EXPECT_FALSE(empty->isRegistered());
    EXPECT_EQ(dispatcher->getListenerCount(EventListener::Type::TOUCH_ONE_BY_ONE), 1u);
    // A clone can go on another node.
    Node* m = child(scene, "m", 1);
    auto* copy = l->clone();
    dispatcher->addEventListenerWithSceneGraphPriority(copy, m);
    tap();
    EXPECT_EQ(offered(), (Names{"n", "n"}));
    EXPECT_EQ(copy->getAssociatedNode(), m);
}
