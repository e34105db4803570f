// The person figure: its shared animations, the loop, jump and climb steps, and its tint.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "Animate/FrameResource.h"
#include "Planet/PeopleView.h"
#include "Storage/GameIOTools.h"
#include "engine/base/Random.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/HeadlessViewEnv.h"

using namespace e2d;

namespace {

// Steps person figures by hand in a headless view: a test makes a figure, starts one of its steps
// with an active... call, moves time with update() and reads back the resource, frame index,
// opacity and parent. The steps take their animations from the static PeopleView::cachedRes slots,
// which SetUp fills and TearDown empties. A test that needs known frame counts or a missing
// animation therefore swaps the slot before it starts the step.
class PeopleViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        E2D_REQUIRE_VIEW(720, 1280);
        GameIOTools::getInstance()->loadFrameRes("TexturePacker/GameRes-1");
        PeopleView::FrameCache::preload();
        // A fixed seed repeats the same tints and starting frames on every run.
        Random::seed(3);
        parent = Node::create();
    }
    void TearDown() override {
        // This also drops animations put in by setSlot, which is why that helper leaves exactly
        // one reference on a filled slot.
        PeopleView::FrameCache::release();
        parent.reset();
        Director::destroyInstance();
    }
    // An animation of `count` frames of the standing figure, `delay` seconds each.
    static FrameResource* frames(int count, float delay) {
        // Indices wrap over the standing frames, so `count` may exceed them: with four frames, a
        // count of 6 takes 0, 1, 2, 3, 0, 1. "people/wait" must be loaded and not empty.
        std::vector<SpriteFrame*> list;
        FrameResource* wait = FrameResource::getAnimationByName("people/wait");
        for (int i = 0; i < count; ++i)
            list.push_back(wait->getFrame(i % wait->getCount()));
        return FrameResource::create(list, delay);
    }
    // Puts another animation in a cache slot, keeping the slot's one reference.
    static void setSlot(FrameResource*& slot, FrameResource* resource) {
        // Retaining before releasing keeps the animation alive when it is already the one in the
        // slot. Null simply empties the slot.
        if (resource) resource->retain();
        if (slot) slot->release();
        slot = resource;
    }
    PeopleView* figure() {
        // The parent owns the figure and the returned pointer is borrowed, so a test that outlasts
        // the figure's removal needs its own RefPtr.
        PeopleView* view = PeopleView::create();
        parent->addChild(view);
        return view;
    }

    RefPtr<Node> parent;
};

}  // namespace

TEST_F(PeopleViewTest, PreloadHoldsOneReferenceOnEachOfTheSevenAndReleaseDropsThem) {
    const std::map<const char*, FrameResource*> expected = {
        {"people/wait", PeopleView::cachedRes.wait}, {"people/jump", PeopleView::cachedRes.jump},
        {"people/flow", PeopleView::cachedRes.flow}, {"people/run", PeopleView::cachedRes.run},
        {"people/up", PeopleView::cachedRes.up},     {"people/add", PeopleView::cachedRes.add},
        {"scene/coin", PeopleView::cachedRes.coin},
    };
    std::map<FrameResource*, unsigned> counts;
    for (const auto& [name, cached] : expected) {
        SCOPED_TRACE(name);
        ASSERT_NE(cached, nullptr);
        EXPECT_EQ(cached, FrameResource::getAnimationByName(name));
        EXPECT_GT(cached->getCount(), 0);
        // Counted while the slot's own reference is held, so release must bring the number down by
        // exactly one.
        counts[cached] = cached->getReferenceCount();
    }
    // Preloading again keeps exactly one reference each.
    PeopleView::FrameCache::preload();
    for (auto& [resource, count] : counts)
        EXPECT_EQ(resource->getReferenceCount(), count);
    PeopleView::FrameCache::release();
    // The animations are still read after the slots let go, which relies on another owner holding
    // them.
    for (auto& [resource, count] : counts)
        EXPECT_EQ(resource->getReferenceCount(), count - 1);
    EXPECT_EQ(PeopleView::cachedRes.wait, nullptr);
    EXPECT_EQ(PeopleView::cachedRes.coin, nullptr);
    PeopleView::FrameCache::preload();
}

TEST_F(PeopleViewTest, FigureIsAnchoredAtItsFeetAndOneInTenIsTinted) {
    int green = 0, pink = 0;
    for (int i = 0; i < 2000; ++i) {
        PeopleView* view = PeopleView::create();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getAnchorPoint(), Vec2(0.5f, 0.0f));
        EXPECT_FALSE(view->hasStep());
        const Color3B c = view->getColor();
        if (c == PeopleView::kTintGreen)
            ++green;
        else if (c == PeopleView::kTintPink)
            ++pink;
        else
            EXPECT_EQ(c, Color3B::WHITE);
    }
    // One in ten of 2000 is 200, split evenly into about 100 per tint. The margin of 40 is roughly
    // four standard deviations.
    EXPECT_NEAR(green, 100, 40);
    EXPECT_NEAR(pink, 100, 40);
}

TEST_F(PeopleViewTest, StandAndRunStartOutOfStepAndShowTheirFirstFrameAtOnce) {
    FrameResource* wait = PeopleView::cachedRes.wait;
    std::map<int, int> starts;
    for (int i = 0; i < 200; ++i) {
        PeopleView* view = figure();
        view->activeStand();
        ASSERT_EQ(view->getResource(), wait);
        // Recovers the starting frame number from the elapsed time; adding 0.5 rounds, so a float
        // just under a whole number is not cut down. A start equal to the frame count wraps to
        // index 0.
        const int c = int(view->getElapsed() / wait->getDelay() + 0.5f);
        EXPECT_GE(c, 1);
        EXPECT_LE(c, wait->getCount());
        EXPECT_EQ(view->getCurrentIndex(), c % wait->getCount());
        EXPECT_TRUE(view->isFrameDisplayed(wait->getFrame(view->getCurrentIndex())));
        ++starts[c];
    }
    // Starts lie between 1 and the frame count, so this many distinct values means each one
    // occurred.
    EXPECT_EQ(int(starts.size()), wait->getCount());

    // Flow starts at its first frame and loops.
    PeopleView* floating = figure();
    floating->activeFlow();
    FrameResource* flow = PeopleView::cachedRes.flow;
    EXPECT_EQ(floating->getCurrentIndex(), 0);
    // One whole loop plus one and a half frames ends in the middle of frame 1, clear of rounding
    // at a frame edge.
    floating->update(flow->getDelay() * (float(flow->getCount()) + 1.5f));
    EXPECT_EQ(floating->getCurrentIndex(), 1);
    EXPECT_TRUE(floating->isFrameDisplayed(flow->getFrame(1)));
}

TEST_F(PeopleViewTest, JumpPlaysOnceThenStands) {
    setSlot(PeopleView::cachedRes.jump, frames(6, 0.1f));
    PeopleView* view = figure();
    view->activeJump();
    EXPECT_EQ(view->getCurrentIndex(), 0);
    // 59 steps of 0.01 s make 0.59 s, still inside the sixth frame, which lasts from 0.5 to 0.6 s.
    for (int i = 0; i < 59; ++i)
        view->update(0.01f);
    EXPECT_EQ(view->getResource(), PeopleView::cachedRes.jump);
    EXPECT_EQ(view->getCurrentIndex(), 5);
    view->update(0.02f);  // 0.61 s: past the six frames
    EXPECT_EQ(view->getResource(), PeopleView::cachedRes.wait);
}

TEST_F(PeopleViewTest, ClimbFadesOverItsSecondHalfAndRemovesItselfWhenItWraps) {
    struct Case {
        int count;
        // The fade covers the last count / 2 frames, rounded down, as 255 * (count - i) / half,
        // truncated. With 8 frames, index 5 gives 255 * 3 / 4 = 191; with 5 frames, half is 2 and
        // index 4 gives 127.
        std::vector<int> opacities;  // per frame index
    };
    const Case cases[] = {
        {8, {255, 255, 255, 255, 255, 191, 127, 63}},
        {5, {255, 255, 255, 255, 127}},
        {1, {255}},  // a single frame: nothing to halve, shown once and then gone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        setSlot(PeopleView::cachedRes.up, frames(c.count, 0.1f));
        // Holds the figure after it leaves its parent, so the checks below can still read it.
        RefPtr<PeopleView> view = figure();
        view->activeUp();
        for (int i = 0; i < c.count; ++i) {
            // Frame 0 is checked as activeUp left it, before time moves.
            if (i > 0) view->update(0.1f);
            ASSERT_EQ(view->getParent(), parent.get()) << "frame " << i;
            EXPECT_EQ(view->getCurrentIndex(), i);
            EXPECT_EQ(int(view->getOpacity()), c.opacities[size_t(i)]) << "frame " << i;
        }
        view->update(0.1f);
        EXPECT_EQ(view->getParent(), nullptr);
        EXPECT_FALSE(view->hasStep());
    }
}

TEST_F(PeopleViewTest, MissingOrEmptyAnimationLeavesTheFigureWithoutAStep) {
    PeopleView* view = figure();
    view->activeStand();
    // Remembered so the test can tell that a failed start leaves the last picture on screen.
    SpriteFrame* shown = PeopleView::cachedRes.wait->getFrame(view->getCurrentIndex());
    ASSERT_TRUE(view->hasStep());
    setSlot(PeopleView::cachedRes.run, nullptr);
    view->activeRun();
    EXPECT_FALSE(view->hasStep());
    EXPECT_EQ(view->getResource(), nullptr);
    EXPECT_TRUE(view->isFrameDisplayed(shown));
    view->update(1.0f);  // nothing to step

    // This slot is filled but has no frames, unlike the null one above.
    setSlot(PeopleView::cachedRes.up, FrameResource::create({}, 0.1f));
    view->activeUp();
    EXPECT_FALSE(view->hasStep());
    view->update(1.0f);
    // Without a step there is no wrap, so the figure does not remove itself as a finished climb
    // does.
    EXPECT_EQ(view->getParent(), parent.get());
}
