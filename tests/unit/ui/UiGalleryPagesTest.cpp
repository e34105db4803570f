// The gallery's UI pages built and run headless: every label style shows, nothing the pages show is
// missing from the texts or styles, the buttons respond to real touches (and not while locked), the
// switcher's buttons page it, and the sound page plays what the resource and data roots hold.
#include <gtest/gtest.h>

#include <memory>

#include "Text/TextIds.h"
#include "UI/ItemButton.h"
#include "UI/ItemButtonLabel.h"
#include "UI/ItemScrollSwitcher.h"
#include "UiFixture.h"
#include "devscenes/GalleryInput.h"
#include "devscenes/gallery/UiGalleryPages.h"
#include "engine/platform/KeyCodes.h"

namespace {

// Each test puts a page into the fixture's scene, lets some frames run, sends touches through the
// dispatcher and then reads the outcome from the label texts, the recorded sound calls or the
// controls themselves.
class UiGalleryPagesTest : public UiFixture {
  protected:
    // Picks the first page whose title begins with titleStart, builds it and runs two frames. The
    // result is null, with a failure already recorded, when no page matches or create() gives
    // nothing, so callers assert on it before use.
    e2d::Node* show(const std::string& titleStart) {
        for (const auto& page : orvane::gallery::uiPages()) {
            // A search from the back limited to position 0 can match only at the very start of the
            // title.
            if (page.title.rfind(titleStart, 0) != 0) continue;
            e2d::Node* node = page.create();
            EXPECT_NE(node, nullptr) << page.title;
            if (node) scene->addChild(node);
            frames(2);
            return node;
        }
        ADD_FAILURE() << "no page " << titleStart;
        return nullptr;
    }
    // Taps the middle of a node through the dispatcher.
    void tap(e2d::Node* node, int id) {
        // The middle is worked out in the node's own space, so 200 by 80 gives (100, 40), and is
        // then converted, because down() and up() are given world coordinates.
        const e2d::Size& size = node->getContentSize();
        const e2d::Vec2 at = node->convertToWorldSpace(e2d::Vec2(size.width / 2, size.height / 2));
        down(id, at.x, at.y);
        up(id, at.x, at.y);
    }
    // Collects the labels afresh on each call, classes derived from SmartLabel included. The
    // pointers own nothing, so they must not be used once the page is gone.
    static std::vector<SmartLabel*> labels(e2d::Node* page) {
        std::vector<SmartLabel*> out;
        page->enumerateTree([&out](e2d::Node* n) {
            if (auto* l = dynamic_cast<SmartLabel*>(n)) out.push_back(l);
        });
        return out;
    }
    static bool anyLabelSays(e2d::Node* page, const std::string& part) {
        for (SmartLabel* l : labels(page))
            if (l->getString().find(part) != std::string::npos) return true;
        return false;
    }
};

// The missing texts and defaulted styles are counted over the whole run and read once after the
// last page, so a single failed lookup on one page fails the test.
TEST_F(UiGalleryPagesTest, EveryPageBuildsAndAsksForNothingTheTextsLack) {
    std::vector<std::string> shownStyles;
    for (const auto& page : orvane::gallery::uiPages()) {
        SCOPED_TRACE(page.title);
        e2d::Node* node = page.create();
        ASSERT_NE(node, nullptr);
        scene->addChild(node);
        frames(3);
        if (page.title.rfind("Label styles", 0) == 0) {
            node->enumerateTree([&shownStyles](e2d::Node* n) {
                // One ItemButtonLabel is expected for each entry of label_style::all(); the check
                // after the loop compares the numbers.
                if (dynamic_cast<ItemButtonLabel*>(n)) shownStyles.push_back(n->getName());
            });
            for (SmartLabel* l : labels(node))
                EXPECT_FALSE(l->getString().empty());
        }
        for (SmartLabel* l : labels(node))
            EXPECT_TRUE(l->hasFont()) << l->getString();
        // Takes the page off the scene so that the next one runs without it.
        node->removeFromParent();
    }
    EXPECT_EQ(shownStyles.size(), label_style::all().size());
    TextController* texts = TextController::getInstance();
    // The message names the first missing id; the empty() test keeps begin() from being
    // dereferenced on an empty set.
    EXPECT_EQ(texts->getMissingTextCount(), 0)
        << (texts->getMissingTextIds().empty() ? "" : *texts->getMissingTextIds().begin());
    EXPECT_EQ(texts->getDefaultedStyleCount(), 0)
        << (texts->getDefaultedStyles().empty() ? "" : *texts->getDefaultedStyles().begin());
}

TEST_F(UiGalleryPagesTest, TheButtonsReportRealTouchesAndNothingWhileLocked) {
    e2d::Node* page = show("Buttons");
    ASSERT_NE(page, nullptr);
    // Each string serves twice, as the name of the button's node and as the start of its status
    // text. The colon added after it keeps "light" from matching the text of "light-scale".
    const char* kinds[] = {"frame", "label", "light", "light-scale", "wide light-scale", "close"};
    int id = 0;
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        e2d::Node* button = page->getChildByName(kind);
        ASSERT_NE(button, nullptr);
        // Each tap gets a touch id of its own: 1 to 6 here, 7 for the lock button and 8 to 13 for
        // the locked taps.
        tap(button, ++id);
        EXPECT_TRUE(anyLabelSays(page, std::string(kind) + ": clicked  (pressed 1, clicked 1, canceled 0)"));
    }
    EXPECT_EQ(pressSoundPlays(), 6);

    tap(page->getChildByName("lock all"), ++id);
    // Called only for its effect: reading the count also resets it, so the click of "lock all" is
    // not among the plays checked after the locked taps.
    pressSoundPlays();
    // The status texts must still show one press and one click from the first round; a press that
    // got through would raise the numbers.
    for (const char* kind : kinds) {
        tap(page->getChildByName(kind), ++id);
        EXPECT_TRUE(dynamic_cast<ItemButton*>(page->getChildByName(kind))->isLocked()) << kind;
        EXPECT_TRUE(anyLabelSays(page, std::string(kind) + ": clicked  (pressed 1, clicked 1, canceled 0)"))
            << kind << " must not react while locked";
    }
    EXPECT_EQ(pressSoundPlays(), 0);
    // The lock button changes its own text, which shows that its tap was handled.
    EXPECT_TRUE(anyLabelSays(page, "unlock all"));
}

TEST_F(UiGalleryPagesTest, TheSwitcherPageTurnsWithItsButtons) {
    e2d::Node* page = show("Scroll switcher");
    ASSERT_NE(page, nullptr);
    auto* switcher = dynamic_cast<ItemScrollSwitcher*>(page->getChildByName("switcher"));
    ASSERT_NE(switcher, nullptr);
    EXPECT_EQ(switcher->getSelectedIndex(), 0);
    ItemButtonLabel* next = nullptr;
    // The button is found by its text; if several matched, the last one visited would be kept.
    page->enumerateTree([&next](e2d::Node* n) {
        auto* b = dynamic_cast<ItemButtonLabel*>(n);
        if (b && b->getString().find("next") != std::string::npos) next = b;
    });
    ASSERT_NE(next, nullptr);
    tap(next, 1);
    tap(next, 2);
    // The index counts from 0 and the page's text from 1, so two taps from index 0 give index 2
    // and "page 3".
    EXPECT_EQ(switcher->getSelectedIndex(), 2);
    EXPECT_TRUE(anyLabelSays(page, "page 3 in the centre"));
}

TEST_F(UiGalleryPagesTest, TheSoundPageListsAndPlaysTheSoundsOfBothRoots) {
    auto* files = e2d::FileUtils::getInstance();
    const std::string data = scratch.writable() + "Data/Audio/";
    files->createDirectory(data + "Music/");
    // The content is not real audio. The players here are recorders, so only the paths and calls
    // matter.
    files->writeStringToFile("sound", data + "Effect/ding.ogg");
    files->writeStringToFile("sound", data + "Effect/notes.txt");
    files->writeStringToFile("sound", data + "Music/theme.ogg");
    // Without this, lookups cached before the files were written could hide them.
    files->purgeCachedEntries();
    auto music = std::make_shared<RecordingAudioMusic>();
    // Installed before the page is built, so that whatever the page plays goes to this recorder.
    AudioHostServices::installMusic(music);

    // Names come back without folder and ending: "ding" is from the writable data root,
    // "btn_touch_1" from the resources, and "notes.txt" is left out because it is no sound file.
    const auto names = orvane::gallery::soundNames("Audio/Effect/");
    EXPECT_NE(std::find(names.begin(), names.end(), "ding"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "btn_touch_1"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "notes"), names.end());

    e2d::Node* page = show("Sounds");
    ASSERT_NE(page, nullptr);
    e2d::Node* ding = page->getChildByName("effect ding");
    e2d::Node* theme = page->getChildByName("music theme");
    ASSERT_TRUE(ding && theme);
    // Forgets earlier calls, so that a match below can come only from the tap.
    effects->clearCalls();
    tap(ding, 1);
    bool created = false;
    for (const auto& call : effects->calls())
        created = created || call.find("Audio/Effect/ding.ogg") != std::string::npos;
    EXPECT_TRUE(created);
    EXPECT_EQ(pressSoundPlays(), 2) << "the press click and the effect itself";

    // The same button is a toggle: the first tap starts the looped music and the second stops it.
    tap(theme, 2);
    tap(theme, 3);
    std::string lines;
    for (const auto& call : music->calls())
        lines += call + "\n";
    EXPECT_NE(lines.find("theme.ogg"), std::string::npos) << lines;
    EXPECT_NE(lines.find("loop"), std::string::npos) << lines;
    EXPECT_NE(lines.find("stop"), std::string::npos) << lines;
    EXPECT_TRUE(anyLabelSays(page, "music stopped"));
    AudioMusic::destroyInstance();
}

TEST_F(UiGalleryPagesTest, TheGalleryTurnsPagesOnlyWithTouchesNoControlTook) {
    std::vector<orvane::GalleryKey> keys;
    std::vector<e2d::Vec2> taps;
    // Held by pointer so that the test can destroy it halfway and check that its listeners go with
    // it.
    auto input = std::make_unique<orvane::GalleryInput>(
        [&keys](const orvane::GalleryKey& key) { keys.push_back(key); },
        [&taps](const e2d::Vec2& p) { taps.push_back(p); });
    ItemButtonLabel* button = ItemButtonLabel::create("btn_text", "Go");
    ASSERT_NE(button, nullptr);
    button->setPosition(360, 640);
    scene->addChild(button);
    int clicks = 0;
    button->setReleasedCallback([&clicks] { ++clicks; });

    tap(button, 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(taps.empty()) << "the button swallowed its touch";
    // This point lies away from the button at (360, 640), so the touch is left for the gallery.
    down(2, 100, 100);
    up(2, 100, 100);
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0], e2d::Vec2(100, 100));

    using Kind = orvane::GalleryKey::Kind;
    // The order matters: the commands received are compared with this table index by index.
    const struct {
        const char* key;
        orvane::GalleryKey command;
    } presses[] = {
        {"right", {Kind::Turn, 1}},
        {"left", {Kind::Turn, -1}},
        {"space", {Kind::Turn, 1}},
        {"pagedown", {Kind::Turn, 10}},
        {"pageup", {Kind::Turn, -10}},
        {"home", {Kind::Contents, 0}},
        {"escape", {Kind::Contents, 0}},
        {"end", {Kind::Last, 0}},
        {"7", {Kind::Digit, 7}},
        {"enter", {Kind::Enter, 0}},
        {"backspace", {Kind::Backspace, 0}},
    };
    for (const auto& press : presses) {
        const int code = e2d::keycode::fromName(press.key);
        // Each key is pressed and released but must give one command, so the eleven rows give
        // eleven commands, not twenty-two.
        dispatcher->handleKey(e2d::EventKeyboard::KeyCode(code), true);
        dispatcher->handleKey(e2d::EventKeyboard::KeyCode(code), false);
    }
    // A key the gallery has no use for is not passed on.
    dispatcher->handleKey(e2d::EventKeyboard::KeyCode(e2d::keycode::fromName("q")), true);
    // Must stop the test on a mismatch, since the loop below indexes presses by the size of keys.
    ASSERT_EQ(keys.size(), std::size(presses));
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(keys[i], presses[i].command) << presses[i].key;

    // Gone with its listeners: nothing is called any more.
    input.reset();
    // The same tap and a key that worked before must now leave both counts as they were.
    down(3, 100, 100);
    up(3, 100, 100);
    dispatcher->handleKey(e2d::EventKeyboard::KeyCode(e2d::keycode::RIGHT), true);
    EXPECT_EQ(taps.size(), 1u);
    EXPECT_EQ(keys.size(), std::size(presses));
}

}  // namespace
