// Keyboard listeners, key names, custom events with user data, and input arriving from a view.
#include <climits>

#include "InputFixture.h"
#include "engine/input/EventKeyboard.h"
#include "engine/platform/KeyCodes.h"
#include "engine/scene/View.h"

using namespace e2d;
using namespace e2d::testing;

namespace {

using Key = EventKeyboard::KeyCode;

// Drives key presses and named custom events through the dispatcher, and raw frame input through a
// view, and checks who hears them and in what order. Recorders made by keyRecorder write into the
// fixture's shared log, so one list of strings proves both order and content. FakeView lets a test
// feed touches and keys from the platform's side, through the engine's view, to the same kind of
// listeners. A recorder hears nothing until the test registers it with the dispatcher.
class KeysAndCustomEvents : public InputFixture {
  protected:
    // Returns the listener unregistered, so each test picks scene graph or fixed priority itself.
    // The callbacks copy the name but keep a pointer to the fixture, whose log they write to.
    EventListenerKeyboard* keyRecorder(const std::string& name) {
        auto* l = EventListenerKeyboard::create();
        l->onKeyPressed = [this, name](Key k, Event*) {
            log.push_back(name + " pressed " + EventKeyboard::getKeyName(k));
        };
        l->onKeyReleased = [this, name](Key k, Event*) {
            log.push_back(name + " released " + EventKeyboard::getKeyName(k));
        };
        return l;
    }
};

// A surface without a window: only what the base class does with input.
struct FakeView : View {
    bool isReady() const override { return true; }
    void swapBuffers() override {}
    void pollEvents() override {}
    bool shouldClose() const override { return false; }
    void end() override {}
    // The result is autoreleased, so a test that needs the view for longer has to retain it.
    static FakeView* make() {
        auto* v = new FakeView();
        v->autorelease();
        return v;
    }
};

}  // namespace

TEST_F(KeysAndCustomEvents, KeyListenersInPriorityOrderAndStopPropagation) {
    Node* n = child(scene, "n");
    dispatcher->addEventListenerWithSceneGraphPriority(keyRecorder("node"), n);
    dispatcher->addEventListenerWithFixedPriority(keyRecorder("after"), 5);
    auto* blocker = EventListenerKeyboard::create();
    blocker->onKeyPressed = [](Key, Event* e) { e->stopPropagation(); };
    blocker->onKeyReleased = [](Key, Event* e) { e->stopPropagation(); };
    // Disabled before it is registered: the first press and release pass it by. Enabling it later
    // needs no new registration, and at INT_MIN it is asked first, so the space key reaches no
    // recorder.
    blocker->setEnabled(false);
    dispatcher->addEventListenerWithFixedPriority(blocker, INT_MIN);
    dispatcher->handleKey(Key::KEY_BACK, true);
    dispatcher->handleKey(Key::KEY_BACK, false);
    blocker->setEnabled(true);
    dispatcher->handleKey(Key::KEY_SPACE, true);
    // The log has no entry for space, which proves the stop. Priority 5 comes after the node's
    // listener because positive priorities follow the scene graph.
    EXPECT_EQ(
        log, (Names{"node pressed back", "after pressed back", "node released back", "after released back"}));
}

TEST(KeyNames, NamesRoundTripAndAgreeWithTheBackendsCodes) {
    int named = 0;
    for (int code = 1; code < 256; ++code) {
        auto k = static_cast<Key>(code);
        std::string name = EventKeyboard::getKeyName(k);
        if (name == "none") continue;
        ++named;
        // The round trip also proves that names are unique: if two codes shared a name, one of
        // them would not map back to itself.
        EXPECT_EQ(EventKeyboard::keyCodeFromName(name), k) << name;
        // Keys the backends report arrive here as the same key ("escape" is back on desktops).
        int reported = keycode::fromName(name);
        // UNKNOWN means that the backends have no key of this name, which is not a disagreement.
        if (reported != keycode::UNKNOWN && name != "escape") {
            EXPECT_EQ(reported, code) << name;
        }
    }
    // Guards the loop itself: if every code were called "none", each pass would be skipped and
    // nothing would be checked.
    EXPECT_GE(named, 60);
    EXPECT_EQ(static_cast<int>(Key::KEY_BACK), keycode::BACK);
    // Lookup accepts capitals and short forms such as "esc", and an unknown name gives KEY_NONE.
    EXPECT_EQ(EventKeyboard::keyCodeFromName("Space"), Key::KEY_SPACE);
    EXPECT_EQ(EventKeyboard::keyCodeFromName("A"), Key::KEY_A);
    EXPECT_EQ(EventKeyboard::keyCodeFromName("esc"), Key::KEY_ESCAPE);
    EXPECT_EQ(EventKeyboard::keyCodeFromName("return"), Key::KEY_ENTER);
    EXPECT_EQ(EventKeyboard::keyCodeFromName("no such key"), Key::KEY_NONE);
    EXPECT_STREQ(EventKeyboard::getKeyName(static_cast<Key>(9999)), "none");
}

TEST_F(KeysAndCustomEvents, CustomEventsCarryUserDataToListenersOfTheirName) {
    int payload = 42;
    std::vector<void*> seen;
    int other = 0;
    // The event carries the bare pointer: the test compares addresses, so the payload must stay
    // alive during the dispatch.
    dispatcher->addCustomEventListener("GU_EV", [&](EventCustom* e) { seen.push_back(e->getUserData()); });
    dispatcher->addCustomEventListener("GU_EE", [&](EventCustom*) { ++other; });
    dispatcher->dispatchCustomEvent("GU_EV", &payload);
    dispatcher->dispatchCustomEvent("nobody listens");
    EXPECT_EQ(seen, (std::vector<void*>{&payload}));
    EXPECT_EQ(other, 0);
    // Removal goes by name. The second dispatch adds nothing to seen, and the listener for GU_EE
    // stays registered.
    dispatcher->removeCustomEventListeners("GU_EV");
    dispatcher->dispatchCustomEvent("GU_EV", &payload);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(dispatcher->getListenerCount(EventListener::Type::CUSTOM, "GU_EE"), 1u);
}

TEST_F(KeysAndCustomEvents, CustomListenersBoundToNodesPauseWithThemAndStopPropagation) {
    Node* front = child(scene, "front", 1);
    Node* back = child(scene, "back", 0);
    Names heard;
    auto* lf = EventListenerCustom::create("e", [&](EventCustom* e) {
        heard.push_back("front");
        e->stopPropagation();
    });
    auto* lb = EventListenerCustom::create("e", [&](EventCustom*) { heard.push_back("back"); });
    dispatcher->addEventListenerWithSceneGraphPriority(lf, front);
    dispatcher->addEventListenerWithSceneGraphPriority(lb, back);
    // The front node is asked first and stops the event, so back misses this one. With front
    // paused, the second event reaches back. Without the stop, heard would hold "back" twice.
    dispatcher->dispatchCustomEvent("e");
    front->pause();
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(heard, (Names{"front", "back"}));
}

TEST_F(KeysAndCustomEvents, AnAttachedViewDeliversTouchesInDesignUnitsAndKeys) {
    FakeView* view = FakeView::make();
    // The test's own reference keeps the view alive after the director is destroyed further down.
    view->retain();
    // The frame is exactly half the design size in both directions, so SHOW_ALL scales by 2 and
    // leaves no borders.
    view->setFrameSize(360, 640);
    view->setDesignResolutionSize(720, 1280, ResolutionPolicy::SHOW_ALL);
    Director::getInstance()->setOpenGLView(view);
    Node* n = child(scene, "n");
    auto* l = bind(n);
    Vec2 at;
    // Replaces the callback that bind installed, which is why the log below has no "n ended".
    l->onTouchEnded = [&](Touch* t, Event*) { at = t->getLocation(); };
    dispatcher->addEventListenerWithFixedPriority(keyRecorder("keys"), 1);
    view->handleTouchBegin(3, 36, 64);
    view->handleTouchMove(3, 40, 64);
    view->handleTouchEnd(3, 50, 100);
    view->handleKey(keycode::fromName("a"), true);
    EXPECT_EQ(log, (Names{"n began", "n moved", "keys pressed a"}));
    // Frame y runs down from the top and design y up from the bottom: x is 50 * 2 = 100 and y is
    // 1280 - 100 * 2 = 1080.
    EXPECT_EQ(at, Vec2(100, 1080));
    Director::destroyInstance();
    // The view outlives the engine without calling into it.
    view->handleTouchBegin(1, 0, 0);
    view->handleKey(1, true);
    // The engine has given up its references and the test's own is left, so the release below
    // frees the view.
    EXPECT_EQ(view->getReferenceCount(), 1u);
    view->release();
}
