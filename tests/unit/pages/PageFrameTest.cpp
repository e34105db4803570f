// The page frame: the dimmed, touch-swallowing backdrop, the entry and exit animations and the top
// blocker that keeps the page's own buttons still while it moves.
#include "Pages/PageParts.h"
#include "PagesFixture.h"
#include "UI/ItemButtonLight.h"
#include "UI/ItemButtonLightScale.h"
#include "engine/input/EventKeyboard.h"
#include "engine/platform/KeyCodes.h"
#include "engine/scene/LayerColor.h"

namespace {

class CountingPage : public PageBase {
  public:
    static CountingPage* create() { return e2d::createAutoreleased<CountingPage>(); }
    bool init() override {
        if (!PageBase::init()) return false;
        button = page_parts::button(getContentNode(), "ui/gird/0.png", e2d::Size(200, 80), "btn_text", "",
                                    e2d::Vec2(0, 0), [this] { ++clicks; });
        return true;
    }
    void onPageOut() override { ++pageOuts; }

    ItemButtonLightScale* button = nullptr;
    int clicks = 0;
    int pageOuts = 0;
};

class PageFrameTest : public PagesFixture {
  protected:
    // A listener behind everything that counts the touches reaching it.
    void addBackstop() {
        auto* listener = e2d::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](e2d::Touch*, e2d::Event*) {
            ++backstop;
            return true;
        };
        dispatcher->addEventListenerWithFixedPriority(listener, 1);
    }
    int backstop = 0;
};

}  // namespace

TEST_F(PageFrameTest, EntryDimsTheScreenAndOpensTheButtonsOnlyWhenTheScaleEnds) {
    addBackstop();
    e2d::RefPtr<CountingPage> page = CountingPage::create();
    ASSERT_TRUE(PageBase::show(page.get()));
    EXPECT_EQ(page->getPosition(), e2d::Vec2(360, 640));
    EXPECT_EQ(page->getBackdrop()->getContentSize(), e2d::Size(1440, 2560));
    EXPECT_EQ(page->getBackdrop()->getPosition(), e2d::Vec2(-360, -768));
    EXPECT_EQ(page->getTopBlocker()->getPosition(), e2d::Vec2(-360, -768));
    EXPECT_FALSE(page->getContentNode()->isVisible());
    EXPECT_TRUE(page->isTopBlockerEnabled());

    // Taps during the delay and the entry reach neither the button nor the screen below.
    // Steps to 0.05 s, 0.2 s and 0.45 s after the page came.
    for (float step : {0.05f, 0.15f, 0.25f}) {
        seconds(step);
        tap(page->button);
        tapAt(e2d::Vec2(30, 30));
    }
    EXPECT_EQ(page->clicks, 0);
    EXPECT_EQ(backstop, 0);
    EXPECT_TRUE(page->getContentNode()->isVisible());

    seconds(0.3f);
    EXPECT_TRUE(page->hasEntered());
    EXPECT_FALSE(page->isTopBlockerEnabled());
    EXPECT_FLOAT_EQ(page->getContentNode()->getScale(), 1.0f);
    EXPECT_EQ(page->getContentNode()->getOpacity(), 255);
    EXPECT_EQ(page->getBackdrop()->getOpacity(), PageBase::kBackdropOpacity);
    tap(page->button);
    EXPECT_EQ(page->clicks, 1);
    // Beside the page's buttons every touch still ends at the backdrop.
    tapAt(e2d::Vec2(30, 30));
    tapAt(e2d::Vec2(700, 1270));
    EXPECT_EQ(backstop, 0);
}

TEST_F(PageFrameTest, ExitRunsOnPageOutOnceAndRemovesThePageAfterItsAnimation) {
    addBackstop();
    e2d::RefPtr<CountingPage> page = CountingPage::create();
    ASSERT_TRUE(PageBase::show(page.get()));
    seconds(0.6f);
    const int live = PageBase::livePages();
    page->pageOut();
    page->pageOut();
    EXPECT_TRUE(page->isTopBlockerEnabled());
    tap(page->button);
    EXPECT_EQ(page->clicks, 0);
    seconds(0.2f);
    EXPECT_EQ(page->getParent(), scene);
    EXPECT_EQ(page->pageOuts, 0);
    seconds(0.15f);
    EXPECT_EQ(page->pageOuts, 1);
    EXPECT_EQ(page->getParent(), nullptr);
    seconds(1.0f);
    EXPECT_EQ(page->pageOuts, 1);
    page.reset();
    EXPECT_EQ(PageBase::livePages(), live - 1);
    // Nothing of the page holds the screen any more.
    tapAt(e2d::Vec2(30, 30));
    EXPECT_EQ(backstop, 1);
}

TEST_F(PageFrameTest, AnExitBeforeTheEntryStillEndsTheVisit) {
    e2d::RefPtr<CountingPage> page = CountingPage::create();
    ASSERT_TRUE(PageBase::show(page.get()));
    frames(2);
    page->pageOut();
    seconds(0.5f);
    EXPECT_EQ(page->pageOuts, 1);
    EXPECT_EQ(page->getParent(), nullptr);
    EXPECT_FALSE(page->hasEntered());
}

namespace {
class ClosablePage : public PageBase {
  public:
    static ClosablePage* create() { return e2d::createAutoreleased<ClosablePage>(); }
    bool init() override {
        if (!PageBase::init()) return false;
        close = page_parts::closeButton(getContentNode(), e2d::Vec2(200, 200), [this] { pageOut(); });
        return close != nullptr;
    }
    ItemButtonLight* close = nullptr;
};
}  // namespace

// The back key (escape on the desktop) presses a page's close button while it is shown and unlocked,
// closes only the topmost page, and never reaches the screen under a page, closed or not.
TEST_F(PageFrameTest, TheBackKeyClosesTheTopPageWhenItsCloseButtonIsUsable) {
    int below = 0;
    auto* listener = e2d::EventListenerKeyboard::create();
    listener->onKeyPressed = [&](e2d::EventKeyboard::KeyCode, e2d::Event*) { ++below; };
    dispatcher->addEventListenerWithFixedPriority(listener, 1);
    auto back = [this] {
        e2d::EventKeyboard press(static_cast<e2d::EventKeyboard::KeyCode>(e2d::keycode::BACK), true);
        dispatcher->dispatchEvent(&press);
    };

    e2d::RefPtr<ClosablePage> lower = ClosablePage::create();
    ASSERT_TRUE(PageBase::show(lower.get()));
    back();  // still coming in: nothing closes
    EXPECT_FALSE(lower->isPagingOut());
    seconds(0.6f);
    e2d::RefPtr<ClosablePage> upper = ClosablePage::create();
    ASSERT_TRUE(PageBase::show(upper.get(), 1));
    seconds(0.6f);

    upper->close->lockButton();  // a page busy with its prize keeps its close button locked
    back();
    EXPECT_FALSE(upper->isPagingOut());
    EXPECT_FALSE(lower->isPagingOut()) << "the page beneath does not take the key";
    upper->close->unlockButton();
    upper->close->setVisible(false);
    back();
    EXPECT_FALSE(upper->isPagingOut());
    upper->close->setVisible(true);

    back();
    EXPECT_TRUE(upper->isPagingOut());
    EXPECT_FALSE(lower->isPagingOut());
    seconds(0.5f);
    EXPECT_EQ(upper->getParent(), nullptr);
    back();
    EXPECT_TRUE(lower->isPagingOut());
    EXPECT_EQ(below, 0) << "no back key reached the screen under the pages";
    seconds(0.5f);
    back();
    EXPECT_EQ(below, 1) << "with no page up the key goes on to the screen";
}
