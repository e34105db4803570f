/*
 * Checks how named frame lists are loaded and shared, and how the nodes that play them choose the
 * frame for a given moment. Lookups by name go through a cache, so the same name gives the same
 * list until the cache is cleared. Nodes are put in the fixture's running scene, started in one
 * play mode and stepped at 1/60 s a frame, and the result is read back from the frame on display.
 * The first step after a play starts adds no time, which the exact frame counts allow for.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Animate/FrameAnimation.h"
#include "Animate/FrameResource.h"
#include "TestResources.h"
#include "engine/render/SpriteFrame.h"

using namespace e2d;

namespace {

class FrameAnimations : public TestResources {
  protected:
    // The four-frame lamp, 0.1 s per frame.
    FrameResource* blink() { return FrameResource::getAnimationByName("test/blink"); }
    // Compares the displayed frame with each entry of the node's own resource, so the node must
    // have one. A frame listed twice gives its first index, and a frame set from outside the list
    // gives -1.
    int shownIndex(FrameAnimation* node) {
        FrameResource* r = node->getResource();
        for (int i = 0; i < r->getCount(); ++i) {
            if (node->isFrameDisplayed(r->getFrame(i))) return i;
        }
        return -1;
    }
    // The returned pointer is good only while the scene holds the node, because each step of
    // frames() empties the autorelease pool. Tests whose node removes itself keep it in a RefPtr.
    FrameAnimation* running(FrameResource* resource) {
        FrameAnimation* node = FrameAnimation::create(resource);
        scene->addChild(node);
        return node;
    }
};

}  // namespace

TEST_F(FrameAnimations, LoadsByNameOnceAndSkipsUnknownFrames) {
    FrameResource* res = blink();
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->getCount(), 4);
    EXPECT_FLOAT_EQ(res->getDelay(), 0.1f);
    EXPECT_EQ(blink(), res);
    EXPECT_EQ(FrameResource::getAnimationByName(""), nullptr);
    EXPECT_EQ(FrameResource::getAnimationByName("test/nothing"), nullptr);

    // A list of sheets: both load before the frames are looked up; the unknown name is skipped.
    FrameResource* mixed = FrameResource::getAnimationByName("test/mixed");
    ASSERT_NE(mixed, nullptr);
    ASSERT_EQ(mixed->getCount(), 3);
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    EXPECT_EQ(mixed->getFrame(0), frames->getSpriteFrameByName("test/blink/0.png"));
    EXPECT_EQ(mixed->getFrame(1), frames->getSpriteFrameByName("test/spark/0.png"));
    EXPECT_EQ(mixed->getFrame(2), frames->getSpriteFrameByName("test/spark/1.png"));
    // Different textures show that the two frames come from two sheets and not from two names in
    // one.
    EXPECT_NE(mixed->getFrame(0)->getTexture(), mixed->getFrame(1)->getTexture());

    for (int i = 0; i < 20; ++i) {
        SpriteFrame* f = res->randomFrame();
        EXPECT_TRUE(f == res->getFrame(0) || f == res->getFrame(1) || f == res->getFrame(2) ||
                    f == res->getFrame(3));
    }
    EXPECT_EQ(FrameResource::create({}, 0.1f)->randomFrame(), nullptr);
}

TEST_F(FrameAnimations, ClearingTheCacheLeavesShownNodesValid) {
    FrameAnimation* node = running(blink());
    FrameResource* res = node->getResource();
    frames(1);                                // the autorelease pool lets go of its reference
    EXPECT_EQ(res->getReferenceCount(), 2u);  // the cache and the node
    FrameResource::clearCachedAnimation();
    EXPECT_EQ(res->getReferenceCount(), 1u);
    node->playAnimationLoop(0);
    frames(20);
    EXPECT_GE(shownIndex(node), 0);
    // The node still holds the old list, so its address cannot have been reused and a different
    // pointer proves a new load.
    EXPECT_NE(blink(), res);  // loaded afresh
}

TEST_F(FrameAnimations, CreationNeedsFrames) {
    EXPECT_EQ(FrameAnimation::create(FrameResource::create({}, 0.1f)), nullptr);
    EXPECT_EQ(FrameAnimation::create("test/nothing"), nullptr);
    // The cast picks the overload that takes a resource, as create also takes a name. Unlike an
    // empty list, no list at all does give a node, and the play calls on it must then do nothing.
    FrameAnimation* empty = FrameAnimation::create(static_cast<FrameResource*>(nullptr));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getResource(), nullptr);
    empty->playAnimationOnce(0);
    empty->playAnimationBack(0);
    empty->playAnimationLoopRandom();
    FrameAnimation* named = FrameAnimation::create("test/blink");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(shownIndex(named), 0);
}

TEST_F(FrameAnimations, LoopIndexStaysInsideForAnyStartTime) {
    for (float start : {-1e7f, -12345.67f, -0.05f, 0.0f, 0.35f, 98765.4f, 3e8f}) {
        FrameAnimation* node = running(blink());
        node->playAnimationLoop(start);
        frames(3);
        // The expected index is worked out apart from the node. Floor rounds towards minus
        // infinity, and the double remainder brings a negative count into 0..3: one delay before
        // zero is k = -1, then -1 + 4 = 3, the last frame. The long long is needed because 3e8 s
        // is about 3e9 delays, more than a 32-bit int holds.
        double k = std::floor(static_cast<double>(node->getElapsed()) / 0.1f);
        int expected = static_cast<int>(((static_cast<long long>(k) % 4) + 4) % 4);
        EXPECT_EQ(node->getCurrentIndex(), expected) << start;
        EXPECT_EQ(shownIndex(node), node->getCurrentIndex()) << start;
        node->removeFromParent();
    }
    // Backwards at a negative speed, still inside.
    FrameAnimation* node = running(blink());
    // Of the 13 frames below 12 count, which is 0.2 s. At -0.15 s the floor of -1.5 is -2, and -2
    // + 4 gives frame 2.
    node->setPlaySpeed(-1);
    node->playAnimationLoop(0.05f);
    frames(13);
    EXPECT_EQ(node->getCurrentIndex(), 2);  // 0.05 - 0.2 s is -0.15: two frames back from frame 0
}

TEST_F(FrameAnimations, OnceOnOneFrameLeavesAfterOneDelay) {
    FrameResource* one = FrameResource::create({blink()->getFrame(2)}, 0.1f);
    RefPtr<FrameAnimation> node(running(one));
    node->playAnimationOnce(0);
    frames(1);  // the frame it was scheduled in does not count
    // Five counted frames are 0.083 s, short of the 0.1 s delay; the two after them make 0.117 s
    // and the node leaves.
    frames(5);
    EXPECT_EQ(node->getParent(), scene);
    frames(2);
    EXPECT_EQ(node->getParent(), nullptr);

    // A start before zero waits on the first frame rather than reading outside the list.
    RefPtr<FrameAnimation> early(running(blink()));
    early->playAnimationOnce(-1.0f);
    frames(10);
    EXPECT_EQ(early->getParent(), scene);
    EXPECT_EQ(shownIndex(early.get()), 0);
}

TEST_F(FrameAnimations, OnceStepsThroughEveryFrameThenLeaves) {
    RefPtr<FrameAnimation> node(running(blink()));
    node->playAnimationOnce(0);
    std::vector<int> seen;
    for (int i = 0; i < 40 && node->getParent(); ++i) {
        frames(1);
        // The parent is looked at again because the step just taken may have removed the node.
        // Only changes of index are recorded, so a frame shown for several steps appears once.
        if (node->getParent() && (seen.empty() || seen.back() != shownIndex(node.get())))
            seen.push_back(shownIndex(node.get()));
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(node->getParent(), nullptr);
}

TEST_F(FrameAnimations, BackShowsTheLastFrameFirstAndEndsOnFrameZero) {
    FrameAnimation* node = running(blink());
    node->playAnimationBack(0);
    EXPECT_EQ(shownIndex(node), 3);
    frames(1);
    frames(8);  // 0.133 s: index 1, frame 2
    EXPECT_EQ(shownIndex(node), 2);
    // By now 0.63 s have passed, more than the 0.4 s of four frames. Playing back ends by
    // unscheduling its step and, unlike playing once, leaves the node in the scene.
    frames(30);
    EXPECT_EQ(shownIndex(node), 0);
    EXPECT_FALSE(node->isScheduled("frameBackStep"));
    EXPECT_EQ(node->getParent(), scene);
}

TEST_F(FrameAnimations, SetFrameStopsOnceAndLoopButResetResKeepsPlaying) {
    FrameResource* sparks = FrameResource::getAnimationByName("test/mixed");  // loads the spark sheet
    FrameAnimation* node = running(blink());
    node->playAnimationLoop(0);
    frames(10);
    // The name is found only because the spark sheet was loaded above. The frame is not in the
    // node's own list, so the index goes back to 0.
    node->setFrame("test/spark/1.png");
    EXPECT_FALSE(node->isScheduled("frameLoopStep"));
    EXPECT_EQ(node->getCurrentIndex(), 0);
    EXPECT_TRUE(
        node->isFrameDisplayed(SpriteFrameCache::getInstance()->getSpriteFrameByName("test/spark/1.png")));
    node->setFrame("no/such/frame.png");  // unknown: nothing changes
    EXPECT_TRUE(
        node->isFrameDisplayed(SpriteFrameCache::getInstance()->getSpriteFrameByName("test/spark/1.png")));

    node->playAnimationLoop(0);
    frames(10);
    float elapsed = node->getElapsed();
    node->resetRes(sparks);
    EXPECT_EQ(node->getResource(), sparks);
    EXPECT_FLOAT_EQ(node->getElapsed(), elapsed);
    EXPECT_TRUE(node->isScheduled("frameLoopStep"));
    node->resetRes(FrameResource::create({}, 1));  // without frames: refused
    EXPECT_EQ(node->getResource(), sparks);
}

TEST_F(FrameAnimations, LoopRandomStartsAnywhereInTheCycle) {
    std::vector<int> starts(4, 0);
    for (int i = 0; i < 80; ++i) {
        FrameAnimation* node = running(blink());
        node->playAnimationLoopRandom();
        EXPECT_GE(node->getElapsed(), 0.0f);
        EXPECT_LE(node->getElapsed(), 0.4f + 1e-5f);
        frames(2);
        starts[static_cast<size_t>(node->getCurrentIndex())]++;
        node->removeFromParent();
    }
    // Eighty starts over four frames average 20 each, so more than 5 is a loose bound that still
    // catches a start stuck on one frame. The fixture's fixed seed gives the same draws on each
    // run.
    for (int count : starts)
        EXPECT_GT(count, 5);
}

TEST_F(FrameAnimations, AZeroDelayNeverDividesByZero) {
    // Without a delay there is no frame to compute from the time: a loop stays on frame 0 even
    // from a start of 5 s, once leaves, and back ends on frame 0.
    FrameResource* still = FrameResource::create({blink()->getFrame(0), blink()->getFrame(1)}, 0.0f);
    FrameAnimation* loop = running(still);
    loop->playAnimationLoop(5);
    RefPtr<FrameAnimation> once(running(still));
    once->playAnimationOnce(0);
    FrameAnimation* back = running(still);
    back->playAnimationBack(0);
    frames(3);
    EXPECT_EQ(loop->getCurrentIndex(), 0);
    EXPECT_EQ(once->getParent(), nullptr);
    EXPECT_TRUE(back->isFrameDisplayed(still->getFrame(0)));
}
