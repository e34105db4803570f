// GameUtils events and input blockers over the engine's dispatcher.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Frame/GameUtils.h"
#include "engine/input/Event.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace e2d;

namespace {

// Checks how GameUtils delivers events to listeners bound to nodes, and how its global blockers
// keep touches and keys from the other listeners of the dispatcher. Nodes from child() sit in a
// scene that is already running, so what is bound to them can hear events at once. An event goes
// out through a static dispatch call and its callbacks have run when that call returns, which is
// why the counters and logs are read on the next line without stepping a frame.
class GameUtilsEventTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        utils = GameUtils::getInstance();
        utils->setGlobalTouchAndKeyEnabled(true);
    }
    void TearDown() override {
        // GameUtils outlives the test, so a block left on would swallow the input of the next one.
        // It is lifted while the director still exists.
        utils->setGlobalTouchAndKeyEnabled(true);
        Director::destroyInstance();
    }
    Node* child() {
        Node* n = Node::create();
        scene->addChild(n);
        return n;
    }
    EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }
    Scene* scene = nullptr;
    GameUtils* utils = nullptr;
};

}  // namespace

TEST_F(GameUtilsEventTest, GlobalAndEnumEventsReachTheListenersOfRunningNodes) {
    std::vector<std::string> log;
    int payload = 5;
    Node* a = child();
    Node* parked = child();
    GameUtils::bindGlobalListener(a, [&](int32_t id, const std::string& name, void* data) {
        log.push_back("global " + std::to_string(id) + " " + name + " " +
                      std::to_string(*static_cast<int*>(data)));
    });
    GameUtils::bindEnumListener(a, [&](int32_t id, int32_t value, const std::string& name, void*) {
        log.push_back("enum " + std::to_string(id) + " " + std::to_string(value) + " " + name);
    });
    GameUtils::bindGlobalListener(parked,
                                  [&](int32_t, const std::string&, void*) { log.push_back("parked"); });
    // The parent may hold the only reference, so the node is retained before it leaves. Removal
    // without clean-up keeps its listener, which stays silent while the node is out of the scene.
    parked->retain();
    parked->removeFromParentAndCleanup(false);

    GameUtils::dispatchGlobalEvent(3, "gold", &payload);
    GameUtils::dispatchEnumEvent(4, 9, "boost");
    EXPECT_EQ(log, (std::vector<std::string>{"global 3 gold 5", "enum 4 9 boost"}));

    // Back in the scene its listener wakes; removed with clean-up, a node's listeners go.
    scene->addChild(parked);
    // The scene holds the node again, so the reference taken above can go.
    parked->release();
    a->removeFromParent();
    log.clear();
    // This event passes no payload, while the callback of a reads an int through its data pointer.
    // It must be gone by now, not merely silent.
    GameUtils::dispatchGlobalEvent(1, "x");
    EXPECT_EQ(log, std::vector<std::string>{"parked"});
    EXPECT_EQ(GameUtils::bindGlobalListener(nullptr, [](int32_t, const std::string&, void*) {}), nullptr);
}

TEST_F(GameUtilsEventTest, CustomEventsCarryTheirData) {
    Node* n = child();
    void* seen = nullptr;
    int calls = 0;
    EventListenerCustom* l = GameUtils::bindCustomListener(n, "ads_closed", [&](EventCustom* e) {
        seen = e->getUserData();
        ++calls;
    });
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getAssociatedNode(), n);
    int token = 0;
    GameUtils::dispatchCustomEvent("ads_closed", &token);
    GameUtils::dispatchCustomEvent("other", &token);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, &token);
}

TEST_F(GameUtilsEventTest, UseOnceListenersFireOnceEachAndClearTheUserData) {
    Node* n = child();
    int first = 0, second = 0, nested = 0;
    // The first dispatch sets first to 1 and sends the event again from inside. Whichever of the
    // two dispatches reaches the second listener, it may count once only.
    EventListenerCustom* a = GameUtils::bindCustomListenerForUseOnce(n, "landed", [&](EventCustom*) {
        ++first;
        // The same event again from inside: this listener has already had its turn.
        GameUtils::dispatchCustomEvent("landed");
    });
    EXPECT_EQ(n->getUserData(), a);
    // A second one on the same node replaces the user-data pointer; both must still run once.
    EventListenerCustom* b =
        GameUtils::bindCustomListenerForUseOnce(n, "landed", [&](EventCustom*) { ++second; });
    EXPECT_EQ(n->getUserData(), b);
    GameUtils::bindCustomListenerForUseOnce(n, "other", [&](EventCustom*) { ++nested; });

    GameUtils::dispatchCustomEvent("landed");
    GameUtils::dispatchCustomEvent("landed");
    GameUtils::dispatchCustomEvent("landed");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    // A count of zero shows that spent listeners are taken off the dispatcher, not just skipped.
    EXPECT_EQ(dispatcher()->getListenerCount(EventListener::Type::CUSTOM, "landed"), 0u);
    EXPECT_EQ(nested, 0);
    GameUtils::dispatchCustomEvent("other");
    EXPECT_EQ(nested, 1);
    // The listener for "other" was bound last, so the pointer is checked after that one has fired.
    // Left in place, it would name a listener that is no longer registered.
    EXPECT_EQ(n->getUserData(), nullptr);
}

TEST_F(GameUtilsEventTest, BlockersSwallowInputBeforeEveryOtherListener) {
    int touches = 0, keys = 0;
    auto* early = EventListenerTouchOneByOne::create();
    early->onTouchBegan = [&](Touch*, Event*) {
        ++touches;
        return true;
    };
    // Lower priorities run first, so INT_MIN + 1 comes before everything except a blocker at
    // INT_MIN.
    dispatcher()->addEventListenerWithFixedPriority(early, INT_MIN + 1);
    auto* keyboard = EventListenerKeyboard::create();
    keyboard->onKeyPressed = [&](EventKeyboard::KeyCode, Event*) { ++keys; };
    dispatcher()->addEventListenerWithFixedPriority(keyboard, -5);

    auto tap = [&](int id) {
        dispatcher()->handleTouch(EventTouch::EventCode::BEGAN, id, Vec2(10, 10));
        dispatcher()->handleTouch(EventTouch::EventCode::ENDED, id, Vec2(10, 10));
    };
    tap(1);
    dispatcher()->handleKey(EventKeyboard::KeyCode::KEY_SPACE, true);
    EXPECT_EQ(touches, 1);
    EXPECT_EQ(keys, 1);
    EXPECT_TRUE(utils->isGlobalTouchEnabled());
    // The switch and the listener are opposites: while touches are allowed, the blocking listener
    // is disabled.
    EXPECT_FALSE(utils->getGlobalTouchEventListener()->isEnabled());
    EXPECT_EQ(utils->getGlobalTouchEventListener()->getFixedPriority(), INT_MIN);
    EXPECT_EQ(utils->getGlobalKeyboardEventListener()->getFixedPriority(), INT_MIN);

    utils->setGlobalTouchAndKeyEnabled(false);
    EXPECT_FALSE(utils->isGlobalTouchEnabled());
    EXPECT_FALSE(utils->isGlobalKeyboardEnabled());
    tap(2);
    dispatcher()->handleKey(EventKeyboard::KeyCode::KEY_SPACE, true);
    EXPECT_EQ(touches, 1);
    EXPECT_EQ(keys, 1);

    // Touches and keys are freed separately: the tap now counts, but the key press after it is
    // still swallowed.
    utils->setGlobalTouchEnabled(true);
    tap(3);
    dispatcher()->handleKey(EventKeyboard::KeyCode::KEY_SPACE, true);
    EXPECT_EQ(touches, 2);
    EXPECT_EQ(keys, 1);
    utils->setGlobalKeyboardEnabled(true);
    dispatcher()->handleKey(EventKeyboard::KeyCode::KEY_SPACE, true);
    EXPECT_EQ(keys, 2);
}
