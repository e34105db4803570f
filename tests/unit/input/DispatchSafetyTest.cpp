// Adding and removing listeners while events are being delivered, also in nested dispatches.
#include "InputFixture.h"

using namespace e2d;
using namespace e2d::testing;

namespace {
class DispatchSafety : public InputFixture {};
}  // namespace

TEST_F(DispatchSafety, RemovedListenersAreNotCalledAndAddedOnesWaitForTheNextDispatch) {
    // The higher z is offered the touch first, giving the order a, b, c. None of the listeners
    // claims the touch, so it goes on to the next one.
    Node* a = child(scene, "a", 3);
    Node* b = child(scene, "b", 2);
    Node* c = child(scene, "c", 1);
    auto* la = bind(a, false);
    auto* lb = bind(b, false);
    bind(c, false);
    // Made here but not registered until a's callback runs, in the middle of the first tap.
    auto* late = recorder("late", false);
    // This replaces the recorder's own callback, so it has to log the same "a began" wording for
    // offered() to find it.
    la->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("a began");
        dispatcher->removeEventListener(lb);
        dispatcher->addEventListenerWithFixedPriority(late, -1);
        return false;
    };
    tap(1);
    EXPECT_EQ(offered(), (Names{"a", "c"}));
    log.clear();
    // A plain callback is put back so that the second tap does not remove and add the listeners
    // again.
    la->onTouchBegan = [this](Touch*, Event*) {
        log.push_back("a began");
        return false;
    };
    tap(2);
    // A fixed priority below zero runs ahead of the scene graph listeners, so "late" comes before
    // a.
    EXPECT_EQ(offered(), (Names{"late", "a", "c"}));
}

TEST_F(DispatchSafety, RemovedAndAddedAgainInOneDispatchRunsOnceAfterwards) {
    Node* a = child(scene, "a", 2);
    Node* b = child(scene, "b", 1);
    auto* la = bind(a, false);
    auto* lb = bind(b, false);
    la->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("a began");
        dispatcher->removeEventListener(lb);
        // Adding lb again counts as a new registration, so it waits for the next dispatch although
        // it was registered when this one began.
        dispatcher->addEventListenerWithSceneGraphPriority(lb, b);
        return false;
    };
    tap(1);
    EXPECT_EQ(offered(), (Names{"a"}));
    // Two and not three: the removed registration must not linger beside the new one.
    EXPECT_EQ(dispatcher->getListenerCount(EventListener::Type::TOUCH_ONE_BY_ONE), 2u);
    log.clear();
    la->onTouchBegan = [this](Touch*, Event*) {
        log.push_back("a began");
        return false;
    };
    tap(2);
    EXPECT_EQ(offered(), (Names{"a", "b"}));
}

TEST_F(DispatchSafety, AUseOnceListenerRemovesItselfFromItsOwnCallback) {
    int calls = 0;
    // Declared before the listener is made because the callback captures the variable by reference
    // and reads the pointer after the assignment below has filled it.
    EventListenerCustom* once = nullptr;
    once = dispatcher->addCustomEventListener("ping", [&](EventCustom*) {
        ++calls;
        dispatcher->removeEventListener(once);
    });
    int others = 0;
    dispatcher->addCustomEventListener("ping", [&](EventCustom*) { ++others; });
    // The first dispatch reaches both listeners and the second just the other one, hence 1 and 2.
    // The removal must not make the first dispatch skip the listener that follows.
    dispatcher->dispatchCustomEvent("ping");
    dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(others, 2);
}

TEST_F(DispatchSafety, NestedDispatchesSeeRemovalsAtOnce) {
    // A touch callback sends a custom event whose listener removes a touch listener further down.
    Node* a = child(scene, "a", 2);
    Node* b = child(scene, "b", 1);
    auto* la = bind(a, false);
    auto* lb = bind(b, false);
    std::vector<std::string> order;
    dispatcher->addCustomEventListener("inner", [&](EventCustom*) {
        order.push_back("inner");
        // This runs two dispatches deep, inside the touch and then "inner", and yet another
        // dispatch starts before either has ended.
        dispatcher->removeEventListener(lb);
        dispatcher->dispatchCustomEvent("innermost");
    });
    dispatcher->addCustomEventListener("innermost", [&](EventCustom*) { order.push_back("innermost"); });
    la->onTouchBegan = [&](Touch*, Event*) {
        order.push_back("a");
        dispatcher->dispatchCustomEvent("inner");
        return false;
    };
    tap();
    EXPECT_EQ(order, (Names{"a", "inner", "innermost"}));
    EXPECT_FALSE(lb->isRegistered());
    // With lb gone, la is the one touch listener left once the outermost dispatch has finished.
    EXPECT_EQ(dispatcher->getListenerCount(EventListener::Type::TOUCH_ONE_BY_ONE), 1u);
}

TEST_F(DispatchSafety, RemovingEverythingFromACallbackIsSafe) {
    Node* a = child(scene, "a", 2);
    auto* la = bind(a, false);
    bind(child(scene, "b", 1), false);
    dispatcher->addCustomEventListener("x", [](EventCustom*) {});
    la->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("a began");
        // The listener whose callback is running is removed too, along with b, which is still
        // waiting for this touch, and the custom listener, which has no part in it.
        dispatcher->removeAllEventListeners();
        return false;
    };
    tap();
    EXPECT_EQ(offered(), (Names{"a"}));
    EXPECT_EQ(dispatcher->getListenerCount(EventListener::Type::TOUCH_ONE_BY_ONE), 0u);
    EXPECT_EQ(dispatcher->getListenerCount(EventListener::Type::CUSTOM, "x"), 0u);
}

TEST_F(DispatchSafety, ADisabledDispatcherDeliversNothing) {
    int calls = 0;
    dispatcher->addCustomEventListener("x", [&](EventCustom*) { ++calls; });
    dispatcher->setEnabled(false);
    // An event sent while the dispatcher is disabled is dropped and not queued; otherwise the
    // count would be 2 after it is enabled again.
    dispatcher->dispatchCustomEvent("x");
    dispatcher->setEnabled(true);
    dispatcher->dispatchCustomEvent("x");
    EXPECT_EQ(calls, 1);
}
