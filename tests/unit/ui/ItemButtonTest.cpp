// The button family driven by real touches through the engine's event dispatcher: clicks, slides,
// cancels, two fingers, locking, blockers, callbacks that tear the button down, leaving the scene,
// and the looks of the frame, label, light and nine-slice buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UI/ItemButtonFrame.h"
#include "UI/ItemButtonLabel.h"
#include "UI/ItemButtonLight.h"
#include "UI/ItemButtonLightScale.h"
#include "UI/SmartLabel.h"
#include "UiFixture.h"
#include "engine/input/Touch.h"
#include "engine/render/SpriteFrameCache.h"

using e2d::Color4B;
using Log = std::vector<std::string>;

namespace {

// Gives button tests three solid frames registered by name, plus one log shared by all recorded
// buttons. The fixture keeps its own references to the frames, so shows can ask a button which of
// them it displays. As the callbacks of different buttons write to the same log, a test can check
// their order across buttons as well as their number.
class ItemButtonTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        auto* cache = e2d::SpriteFrameCache::getInstance();
        normal = solidFrame(100, 50, Color4B(255, 0, 0, 255));
        pressed = solidFrame(100, 50, Color4B(0, 255, 0, 255));
        locked = solidFrame(100, 50, Color4B(0, 0, 255, 255));
        cache->addSpriteFrame(normal.get(), "test/btn_normal.png");
        cache->addSpriteFrame(pressed.get(), "test/btn_pressed.png");
        cache->addSpriteFrame(locked.get(), "test/btn_locked.png");
    }
    void TearDown() override {
        auto* cache = e2d::SpriteFrameCache::getInstance();
        for (const char* name : {"test/btn_normal.png", "test/btn_pressed.png", "test/btn_locked.png"})
            cache->removeSpriteFrameByName(name);
        // The current selection is static state that outlives a test, so it is cleared before the
        // base fixture takes the world down; otherwise the next test would start with this one's
        // button selected.
        ItemControl::setCurrentSelected(nullptr);
        UiFixture::TearDown();
    }

    // A frame button centred at (x, y): its content box spans x - 50 .. x + 50 and y - 25 .. y + 25.
    ItemButtonFrame* frameButton(const std::string& name, float x = 200, float y = 300,
                                 bool withLocked = true) {
        // An empty third name asks for a button with no locked frame, which is a valid button,
        // unlike one whose locked name cannot be found.
        ItemButtonFrame* b = ItemButtonFrame::create("test/btn_normal.png", "test/btn_pressed.png",
                                                     withLocked ? "test/btn_locked.png" : "");
        EXPECT_NE(b, nullptr);
        b->setPosition(x, y);
        scene->addChild(b);
        record(b, name);
        return b;
    }
    // The name is captured by value, so the callbacks stay valid after the caller's string is
    // gone. A test that sets its own released callback later replaces the one recorded here and
    // loses its log entry.
    void record(ItemButton* b, const std::string& name) {
        b->setPressedCallback([this, name] { log.push_back(name + " pressed"); });
        b->setReleasedCallback([this, name] { log.push_back(name + " released"); });
        b->setCanceledCallback([this, name] { log.push_back(name + " canceled"); });
    }
    static bool shows(ItemButtonFrame* b, const e2d::RefPtr<e2d::SpriteFrame>& frame) {
        return b->isFrameDisplayed(frame.get());
    }

    e2d::RefPtr<e2d::SpriteFrame> normal, pressed, locked;
    Log log;
};

TEST_F(ItemButtonTest, ATapPressesLightsTheSoundAndClicks) {
    ItemButtonFrame* a = frameButton("A");
    down(1, 200, 300);
    EXPECT_EQ(log, (Log{"A pressed"}));
    EXPECT_TRUE(shows(a, pressed));
    EXPECT_TRUE(a->isHeld());
    EXPECT_EQ(ItemButton::getLastSelected(), a);
    EXPECT_EQ(pressSoundPlays(), 1);
    up(1, 200, 300);
    EXPECT_EQ(log, (Log{"A pressed", "A released"}));
    EXPECT_TRUE(shows(a, normal));
    EXPECT_FALSE(a->isHeld());
    EXPECT_EQ(ItemButton::getLastSelected(), nullptr);
    // The count read 1 during the press and reads 0 here, so this helper does not give a running
    // total of the taps in the test.
    EXPECT_EQ(pressSoundPlays(), 0);

    // Without a press sound the button still works, silently.
    a->setPressAudioEffect("");
    down(1, 200, 300);
    up(1, 200, 300);
    // Two taps with two entries each: the silent tap must still log both its press and its
    // release.
    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(pressSoundPlays(), 0);
}

TEST_F(ItemButtonTest, SlidesUpTo36PointsClickAndFurtherOnesCancelAtOnce) {
    // Two limits apply together: the finger may end at most 36 points from where it went down, and
    // it must stay in the box, here x 150 to 250 and y 275 to 325. The slide to 237 breaks the
    // first limit alone; the one from 240 to 255 breaks the second alone, since the edge is at
    // 250.
    struct Case {
        float fromX, fromY, toX, toY;
        bool cancelsAtTheMove;
    } cases[] = {
        {200, 300, 236, 300, false},       // exactly 36 to the right
        {200, 300, 200, 324, false},       // up, still inside
        {200, 300, 237, 300, true},        // one point too far
        {200, 300, 225.5f, 325.5f, true},  // 36.06 on the diagonal, and past the top edge too
        {240, 300, 255, 300, true},        // only 15 points, but out of the button
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.fromX << "," << c.fromY << " -> " << c.toX << "," << c.toY);
        log.clear();
        ItemButtonFrame* a = frameButton("A");
        down(1, c.fromX, c.fromY);
        move(1, c.toX, c.toY);
        if (c.cancelsAtTheMove) {
            EXPECT_EQ(log, (Log{"A pressed", "A canceled"}));
            EXPECT_TRUE(shows(a, normal));
            EXPECT_EQ(ItemButton::getLastSelected(), nullptr);
        } else {
            EXPECT_EQ(log, (Log{"A pressed"}));
        }
        // After a cancel the finger is still down, and lifting it must add nothing: the expected
        // log is the same two entries as at the move.
        up(1, c.toX, c.toY);
        EXPECT_EQ(log,
                  c.cancelsAtTheMove ? (Log{"A pressed", "A canceled"}) : (Log{"A pressed", "A released"}));
        // The next round puts a new button at the same spot, so the old one has to go or it would
        // compete for the touch.
        a->removeFromParent();
    }
}

TEST_F(ItemButtonTest, AnEngineCancelledTouchClicksInsideAndCancelsOutside) {
    frameButton("A");
    down(1, 200, 300);
    // The place where the touch ends decides, not the fact that the system cancelled it: 210 is
    // inside the box, so this counts as a click.
    cancel(1, 210, 300);
    EXPECT_EQ(log, (Log{"A pressed", "A released"}));
    log.clear();
    down(2, 245, 300);
    // The slide from 245 to 251 is just 6 points, well under 36, so the cancel comes from crossing
    // the right edge at 250.
    cancel(2, 251, 300);
    EXPECT_EQ(log, (Log{"A pressed", "A canceled"}));
}

TEST_F(ItemButtonTest, PressingASecondButtonReleasesTheFirst) {
    ItemButtonFrame* a = frameButton("A", 200, 300);
    ItemButtonFrame* b = frameButton("B", 400, 300);
    down(1, 200, 300);
    down(2, 400, 300);
    // The order matters: A is told of its cancel before B reports its press, so no callback sees
    // two buttons held at once.
    EXPECT_EQ(log, (Log{"A pressed", "A canceled", "B pressed"}));
    EXPECT_TRUE(shows(a, normal));
    EXPECT_TRUE(shows(b, pressed));
    EXPECT_FALSE(a->isHeld());
    EXPECT_TRUE(b->isHeld());
    // A dropped its touch when B was pressed, so lifting that finger neither clicks A nor disturbs
    // B, which is still held by finger 2.
    up(1, 200, 300);
    EXPECT_EQ(log.size(), 3u) << "the first finger no longer belongs to A";
    up(2, 400, 300);
    EXPECT_EQ(log.back(), "B released");
}

// Being locked differs from being blocked: a locked button claims the touch and ignores it, while
// a blocked one lets it pass to whatever lies behind. The press, the move and both ways of ending
// are sent, because each could reach a callback by its own path.
TEST_F(ItemButtonTest, ALockedButtonSwallowsTouchesButDoesNothing) {
    addBackstop();
    ItemButtonFrame* a = frameButton("A");
    a->lockButton();
    EXPECT_TRUE(a->isLocked());
    EXPECT_TRUE(shows(a, locked));
    down(1, 200, 300);
    move(1, 205, 300);
    up(1, 205, 300);
    down(2, 200, 300);
    cancel(2, 200, 300);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(pressSoundPlays(), 0);
    EXPECT_EQ(backstopTouches, 0) << "a locked button still swallows touches on itself";
    EXPECT_TRUE(shows(a, locked));
    EXPECT_EQ(ItemButton::getLastSelected(), nullptr);

    a->unlockButton();
    EXPECT_TRUE(shows(a, normal));
    down(3, 200, 300);
    up(3, 200, 300);
    EXPECT_EQ(log, (Log{"A pressed", "A released"}));

    // Without a locked frame the pressed one stands in.
    ItemButtonFrame* b = frameButton("B", 400, 300, false);
    b->lockButton();
    EXPECT_TRUE(shows(b, pressed));
}

TEST_F(ItemButtonTest, LockingAHeldButtonCancelsItOnceAndUnlockingShowsTheNormalLook) {
    ItemButtonFrame* a = frameButton("A");
    down(1, 200, 300);
    a->lockButton();
    // The second call finds the button locked already and must not cancel again, which is why the
    // log below holds a single cancel.
    a->lockButton();
    EXPECT_EQ(log, (Log{"A pressed", "A canceled"}));
    EXPECT_TRUE(shows(a, locked));
    EXPECT_EQ(ItemButton::getLastSelected(), nullptr);
    a->unlockButton();
    EXPECT_TRUE(shows(a, normal));
    // Unlocking does not give the old touch back to the button. The finger that was down before
    // the lock ends without a click, although the button is unlocked by now and the finger is
    // still inside it.
    up(1, 200, 300);
    EXPECT_EQ(log.size(), 2u) << "the touch from before the lock does not click";
    // Locking an idle button calls nothing.
    a->lockButton();
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(ItemButtonTest, TheHitAreaIsTheContentBoxWithItsEdges) {
    addBackstop();
    frameButton("A");
    struct Case {
        float x, y;  // in the button's space
        bool inside;
    } cases[] = {{0, 0, true},        {100, 50, true},    {100, 25, true},    {50, 50, true},
                 {100.5f, 25, false}, {-0.5f, 25, false}, {50, 50.5f, false}, {50, -0.5f, false}};
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        log.clear();
        const int before = backstopTouches;
        // The button is centred at (200, 300) and measures 100 x 50, so its own origin lies at
        // (150, 275) in the scene. The case (100.5, 25) therefore touches (250.5, 300), half a
        // point past the right edge. Each round uses a new touch id.
        down(++id, 150 + c.x, 275 + c.y);
        up(id, 150 + c.x, 275 + c.y);
        EXPECT_EQ(log, c.inside ? (Log{"A pressed", "A released"}) : Log{});
        // A touch goes either to the button or to the backstop behind it, so the two checks
        // together show that a miss is passed on and a hit is not.
        EXPECT_EQ(backstopTouches - before, c.inside ? 0 : 1);
    }
}

TEST_F(ItemButtonTest, BlockersRefuseNewTouchesAndCancelAPressInProgress) {
    addBackstop();
    ItemButtonFrame* a = frameButton("A");
    // The blocker reads this variable through a reference each time it is asked. Flipping it
    // between two touch events therefore places the block at the press, the move or the end.
    bool blocked = true;
    a->addControlBlocker([&blocked](ItemButton*) { return blocked; }, "guide");
    // This one allows everything, so if it took the place of the first, the press below would be
    // accepted and logged instead of falling through to the backstop.
    a->addControlBlocker([](ItemButton*) { return false; }, "guide");  // the first under a key stays
    down(1, 200, 300);
    up(1, 200, 300);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(backstopTouches, 1) << "a blocked button does not claim the touch";

    blocked = false;
    down(2, 200, 300);
    blocked = true;
    // One point of movement stays far within both the 36 points and the box, so the blocker is
    // what cancels the press here.
    move(2, 201, 300);
    EXPECT_EQ(log, (Log{"A pressed", "A canceled"}));

    log.clear();
    blocked = false;
    down(3, 200, 300);
    blocked = true;
    up(3, 200, 300);
    EXPECT_EQ(log, (Log{"A pressed", "A canceled"})) << "a blocker at the end cancels instead of clicking";

    a->removeControlBlocker("guide");
    // Removing a key that was not added must be harmless, so callers need not keep track of
    // whether their blocker is still there.
    a->removeControlBlocker("absent");
    // Touch blockers see the touch: here the left half of the button is off limits.
    a->addTouchBlocker([](e2d::Touch* t) { return t->getLocation().x < 200; }, "left");
    log.clear();
    // The button spans x 150 to 250, so 180 lies in the refused left half and 220 in the free
    // right half. One press and one release are left in the log, both from the second tap.
    down(4, 180, 300);
    up(4, 180, 300);
    down(5, 220, 300);
    up(5, 220, 300);
    EXPECT_EQ(log, (Log{"A pressed", "A released"}));
    a->removeTouchBlocker("left");
    down(6, 180, 300);
    up(6, 180, 300);
    // Two entries from the tap at 220 plus two from this one at 180, which is accepted now that
    // the blocker is gone.
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(ItemButtonTest, CallbacksMayRemoveTheButtonOrReplaceThemselves) {
    addBackstop();
    ItemButtonFrame* a = frameButton("A");
    a->setReleasedCallback([this, a] {
        // The page closes: the scene held the only reference.
        a->removeFromParent();
        // This line still reads this from the closure after the button has left the scene. Both
        // the button and the callback it stores have to stay alive until the call returns, or the
        // read would touch freed memory.
        log.push_back("closed");
    });
    down(1, 200, 300);
    up(1, 200, 300);
    EXPECT_EQ(log, (Log{"A pressed", "closed"}));
    EXPECT_EQ(ItemButton::getLastSelected(), nullptr);
    // Lets a whole frame pass after the removal, so the next touch meets the scene without the
    // button and reaches the backstop.
    frames(1);
    down(2, 200, 300);
    EXPECT_EQ(backstopTouches, 1);
    up(2, 200, 300);

    ItemButtonFrame* b = frameButton("B", 400, 300);
    int calls = 0;
    b->setReleasedCallback([this, b, &calls] {
        ++calls;
        // This overwrites the callback while it is running, and the push_back below still needs
        // the captured this. The running closure must therefore outlive its own replacement; the
        // new one takes effect from the next click, so calls stays at 1.
        b->setReleasedCallback([this] { log.push_back("second"); });
        log.push_back("first");
    });
    down(3, 400, 300);
    up(3, 400, 300);
    down(4, 400, 300);
    up(4, 400, 300);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(log.back(), "second");
}

TEST_F(ItemButtonTest, AButtonThatLeftTheSceneNeverReactsAgain) {
    addBackstop();
    ItemButtonFrame* a = frameButton("A");
    // Without this extra reference the removal would destroy the button, and it could not be added
    // to the scene again further down.
    e2d::RefPtr<ItemButtonFrame> keep(a);
    down(1, 200, 300);
    a->removeFromParentAndCleanup(false);
    EXPECT_EQ(ItemButton::getLastSelected(), nullptr);
    EXPECT_EQ(a->getPressAudioEffect(), nullptr);
    // Ends the touch that began before the button left. The log is cleared after this, so what
    // counts is the fresh tap that follows.
    up(1, 200, 300);
    scene->addChild(a);
    log.clear();
    down(2, 200, 300);
    up(2, 200, 300);
    EXPECT_TRUE(log.empty());
    // Back in the scene at its old place, the button does not even claim the touch: it passes
    // through to the backstop, unlike a touch on a locked button.
    EXPECT_EQ(backstopTouches, 1);
    EXPECT_EQ(pressSoundPlays(), 1) << "only the press before leaving made a sound";
}

TEST_F(ItemButtonTest, FactoriesRefuseMissingPicturesAndCentreTheirLabel) {
    EXPECT_EQ(ItemButtonFrame::create("test/none.png", "test/btn_pressed.png", ""), nullptr);
    // A locked name that is given but cannot be found fails the whole creation. It does not fall
    // back to the pressed frame as an empty name does.
    EXPECT_EQ(ItemButtonFrame::create("test/btn_normal.png", "test/btn_pressed.png", "test/none.png"),
              nullptr);
    EXPECT_TRUE(logged("test/none.png"));
    EXPECT_EQ(ItemButtonFrame::createWithPicture("Demo/none.png", "Demo/demo.png", "btn_text", "ui/buy"),
              nullptr);
    EXPECT_EQ(ItemButtonLight::create("test/none.png"), nullptr);
    EXPECT_EQ(ItemButtonLight::createWithPicture("Demo/none.png"), nullptr);
    EXPECT_EQ(ItemButtonLightScale::create("test/none.png", e2d::Size(200, 80), "btn_text", "ui/buy"),
              nullptr);
    EXPECT_EQ(
        ItemButtonLightScale::createWithPicture("Demo/none.png", e2d::Size(200, 80), "btn_text", "ui/buy"),
        nullptr);

    ItemButtonFrame* withText =
        ItemButtonFrame::create("test/btn_normal.png", "test/btn_pressed.png", "btn_text", "ui/buy");
    ASSERT_NE(withText, nullptr);
    ASSERT_NE(withText->getLabel(), nullptr);
    EXPECT_EQ(withText->getLabel()->getParent(), withText);
    // The label sits in the middle of the 100 x 50 frame, in the button's own coordinates.
    EXPECT_EQ(withText->getLabel()->getPosition(), e2d::Vec2(50, 25));
    EXPECT_EQ(withText->getLabel()->getString(), TextController::getInstance()->getTextByTag("ui/buy"));
    withText->setText("ui/cancel");
    EXPECT_EQ(withText->getLabel()->getString(), TextController::getInstance()->getTextByTag("ui/cancel"));
    // setString shows its argument as it is, while setText above takes a tag and shows the text
    // found under it.
    withText->setString("12");
    EXPECT_EQ(withText->getLabel()->getString(), "12");

    ItemButtonFrame* picture =
        ItemButtonFrame::createWithPicture("Demo/demo.png", "Demo/demo.png", "btn_text", "ui/buy");
    ASSERT_NE(picture, nullptr);
    EXPECT_GT(picture->getContentSize().width, 0);
    ItemButtonLightScale* scaled = ItemButtonLightScale::create(
        "test/btn_normal.png", e2d::Size(300, 90), e2d::Rect(10, 10, 80, 30), "btn_text", "ui/buy");
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->getContentSize(), e2d::Size(300, 90));
    // Half of the requested 300 x 90, not of the 100 x 50 picture: the label is centred in the
    // size the button is stretched to.
    EXPECT_EQ(scaled->getLabel()->getPosition(), e2d::Vec2(150, 45));

    // A button without a label ignores texts.
    ItemButtonLight* bare = ItemButtonLight::create("test/btn_normal.png");
    ASSERT_NE(bare, nullptr);
    bare->setText("ui/buy");
    EXPECT_EQ(bare->getLabel(), nullptr);
    // The label button is its own label.
    ItemButtonLabel* word = ItemButtonLabel::create("btn_text", "Go");
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->getLabel(), nullptr);
    word->setString("Stop");
    EXPECT_EQ(word->getString(), "Stop");
    // Zero in both counters shows that the style and the tags used here really exist. The
    // comparisons with getTextByTag could otherwise match merely because both sides fell back in
    // the same way.
    EXPECT_EQ(TextController::getInstance()->getDefaultedStyleCount(), 0);
    EXPECT_EQ(TextController::getInstance()->getMissingTextCount(), 0);
}

// What the light buttons show, read the same way for each class.
struct LightLook {
    float light;
    bool grey;
    float labelLight;
    bool labelGrey;
};

// Runs the same checks on the three button classes that light up. Their common ground is
// ItemButton for touches and locking and ShiningObject for light and grey, so a Subject keeps one
// pointer of each kind to the same object.
class LightButtonTest : public ItemButtonTest {
  protected:
    struct Subject {
        const char* name;
        ItemButton* button;
        ShiningObject* shining;  // the button's own light
        SmartLabel* label;       // the label that follows it (null: the button is its own label)
    };
    // Builds one button of each class, all at (200, 300) and none in the scene yet. A test adds
    // one, touches it and removes it before the next, since they would overlap. If a creation
    // fails, the list comes back empty and the test fails through the EXPECT above the return.
    std::vector<Subject> subjects() {
        std::vector<Subject> out;
        ItemButtonLabel* word = ItemButtonLabel::create("btn_text", "Go");
        ItemButtonLight* light = ItemButtonLight::create("test/btn_normal.png", "btn_text", "ui/buy");
        ItemButtonLightScale* scaled =
            ItemButtonLightScale::create("test/btn_normal.png", e2d::Size(160, 60), "btn_text", "ui/buy");
        EXPECT_TRUE(word && light && scaled);
        if (!word || !light || !scaled) return out;
        for (e2d::Node* node : {static_cast<e2d::Node*>(word), static_cast<e2d::Node*>(light),
                                static_cast<e2d::Node*>(scaled)}) {
            node->setPosition(200, 300);
            // Frames drain the autorelease pool before every subject is in the scene.
            kept.emplace_back(node);
        }
        // The same object is passed twice, once as the button and once as its light. The null
        // label tells look to read the button itself.
        out.push_back({"label", word, word, nullptr});
        out.push_back({"light", light, light, light->getLabel()});
        out.push_back({"light-scale", scaled, scaled, scaled->getLabel()});
        return out;
    }
    // Reads the button and its label side by side, so a light or grey state that reaches one but
    // not the other shows up. For the label button both halves come from the same object and agree
    // by construction.
    static LightLook look(const Subject& s) {
        // The label button is its own label.
        const ShiningObject* label = s.label ? static_cast<const ShiningObject*>(s.label) : s.shining;
        return {s.shining->getLightMultiple(), s.shining->isGrey(), label->getLightMultiple(),
                label->isGrey()};
    }
    std::vector<e2d::RefPtr<e2d::Node>> kept;
};

TEST_F(LightButtonTest, HeldButtonsLightUpLockedOnesGreyOutWithTheirLabels) {
    for (const Subject& s : subjects()) {
        SCOPED_TRACE(s.name);
        // The table holds ItemButton pointers and the scene takes nodes, so getDisplayNode
        // supplies the node to add and later to remove.
        e2d::Node* node = s.button->getDisplayNode();
        scene->addChild(node);
        down(1, 200, 300);
        LightLook held = look(s);
        EXPECT_FLOAT_EQ(held.light, 1.6f);
        EXPECT_FLOAT_EQ(held.labelLight, 1.6f);
        up(1, 200, 300);
        EXPECT_FLOAT_EQ(look(s).light, 1.0f);
        EXPECT_FLOAT_EQ(look(s).labelLight, 1.0f);

        s.button->lockButton();
        EXPECT_TRUE(look(s).grey);
        EXPECT_TRUE(look(s).labelGrey);
        s.button->unlockButton();
        EXPECT_FALSE(look(s).grey);
        EXPECT_FALSE(look(s).labelGrey);
        EXPECT_FLOAT_EQ(look(s).light, 1.0f);
        node->removeFromParent();
    }
    // The label button lights by colour: the pressed text is its style colour times the maximum light.
    ItemButtonLabel* word = ItemButtonLabel::create("btn_text", "Go");
    scene->addChild(word);
    word->setPosition(200, 300);
    const Color4B base = word->getTextColor();
    down(2, 200, 300);
    // The product is capped before the cast because a colour channel ends at 255: a green of 100
    // gives 160, but 200 gives 320, which an uncapped cast would wrap round to 64.
    EXPECT_EQ(word->getTextColor().g, uint8_t(std::min(255L, std::lround(base.g * 1.6f))));
    up(2, 200, 300);
    EXPECT_EQ(word->getTextColor(), base);
}

TEST_F(LightButtonTest, ASelectedButtonPulsesAfterReleaseAndAPressStopsIt) {
    for (const Subject& s : subjects()) {
        SCOPED_TRACE(s.name);
        scene->addChild(s.button->getDisplayNode());
        // The selection is made before the tap, so the release has to return to the selected look
        // instead of the resting light of 1.0.
        ItemControl::setCurrentSelected(s.button);
        EXPECT_TRUE(s.button->isSelected());
        down(1, 200, 300);
        up(1, 200, 300);
        frames(10);
        // The light is sampled at two moments five frames apart; a steady light, however bright,
        // would give equal values and fail.
        const float a = look(s).light;
        frames(5);
        EXPECT_NE(look(s).light, a) << "the selected look pulses";
        EXPECT_GT(look(s).light, 1.0f);

        down(2, 200, 300);
        // Frames pass before the check on purpose: a pulse still running beneath the press would
        // have moved the light away from exactly 1.6 by now.
        frames(5);
        EXPECT_FLOAT_EQ(look(s).light, 1.6f) << "a press stops the pulse and shows the held light";
        EXPECT_FLOAT_EQ(look(s).labelLight, 1.6f);
        // Ends the press far outside the button, and the next line clears the selection, so
        // neither carries over to the following subject at the same place.
        cancel(2, 500, 900);
        ItemControl::setCurrentSelected(nullptr);
        s.button->getDisplayNode()->removeFromParent();
    }
}

TEST_F(ItemButtonTest, ALightButtonsHitAreaStopsAtItsFramesSize) {
    addBackstop();
    ItemButtonLight* b = ItemButtonLight::create("test/btn_normal.png");
    ASSERT_NE(b, nullptr);
    b->setAnchorPoint(e2d::Vec2(0, 0));
    b->setPosition(100, 100);
    // Makes the content box larger than the picture. With the anchor at the lower left corner, the
    // box spans 100 to 300 both ways, while the frame covers x 100 to 200 and y 100 to 150. The
    // touch at (250, 140) falls between the two and must go to the backstop.
    b->setContentSize(e2d::Size(200, 200));
    scene->addChild(b);
    record(b, "L");
    down(1, 150, 140);  // inside the 100 x 50 frame
    up(1, 150, 140);
    down(2, 250, 140);  // inside the content box but past the frame
    up(2, 250, 140);
    EXPECT_EQ(log, (Log{"L pressed", "L released"}));
    EXPECT_EQ(backstopTouches, 1);
}

}  // namespace
