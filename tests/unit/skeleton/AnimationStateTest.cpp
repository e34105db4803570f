/*
 * Plays the animations of a small fixture skeleton and checks the resulting poses, the order and
 * number of events, queueing, cross-fades and layered tracks. A Rig joins skeleton data, mix
 * times, a skeleton and an animation state, and logs every event as a line of text that tests can
 * count. Each step updates the state, applies it to the skeleton and then refreshes the world
 * transforms.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SkeletonFixtures.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"

using namespace e2d;

namespace {

// A skeleton with its state, stepped the way the display node steps it.
struct Rig {
    // The skeleton and the state are built from raw pointers to the data above them. Members are
    // destroyed in reverse order, so this order keeps the data alive until both are gone.
    RefPtr<SkeletonData> data;
    RefPtr<AnimationStateData> stateData;
    std::unique_ptr<Skeleton> skeleton;
    std::unique_ptr<AnimationState> state;
    std::vector<std::string> log;

    explicit Rig(const char* json = fixtures::kChain) : data(fixtures::read(json)) {
        stateData = RefPtr<AnimationStateData>(new AnimationStateData(data.get()));
        // The RefPtr took a reference of its own, so the one from creation is given back and the
        // RefPtr is left as the owner.
        stateData->release();
        skeleton = std::make_unique<Skeleton>(data.get());
        state = std::make_unique<AnimationState>(stateData.get());
        state->setListener([this](AnimationEventType type, TrackEntry* entry, const SkeletonEvent* event) {
            // Indexed by the numeric value of the event type, so the names must stay in the order
            // of that enum.
            static const char* kNames[] = {"start", "interrupt", "end", "complete", "dispose", "event"};
            std::string line =
                std::string(kNames[static_cast<int>(type)]) + " " + entry->getAnimation()->getName();
            // Keyed events add their name and number, as in "event walk step=3"; the other kinds
            // pass no event.
            if (event) line += " " + event->data->name + "=" + std::to_string(event->intValue);
            log.push_back(line);
        });
    }
    void step(float dt) {
        state->update(dt);
        state->apply(*skeleton);
        skeleton->updateWorldTransform();
    }
    void run(float seconds, float dt = 1.0f / 60) {
        // Rounded rather than cut off: 0.45 / 0.05 may come out just under 9 in floating point,
        // and truncating would lose a frame.
        int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i)
            step(dt);
    }
    int count(const std::string& line) const {
        return static_cast<int>(std::count(log.begin(), log.end(), line));
    }
    Bone& bone(const char* name) const { return *skeleton->findBone(name); }
};

// An independent solve of the cubic, in double precision, for checking the runtime's curve.
double referenceBezier(double x, double cx1, double cy1, double cx2, double cy2) {
    // One coordinate of a cubic that runs from 0 to 1, so the first end point adds nothing and the
    // last adds t cubed.
    auto at = [](double t, double c1, double c2) {
        double u = 1 - t;
        return 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t;
    };
    // Bisection finds the t whose x matches, which works because x rises with t when both control
    // x values lie in 0..1. Sixty halvings exhaust double precision; y is then read at that t.
    double lo = 0, hi = 1;
    for (int i = 0; i < 60; ++i) {
        double mid = (lo + hi) / 2;
        (at(mid, cx1, cx2) < x ? lo : hi) = mid;
    }
    return at((lo + hi) / 2, cy1, cy2);
}

}  // namespace

TEST(Curves, LinearSteppedAndBezierInterpolation) {
    Curve linear;
    Curve stepped;
    stepped.type = Curve::Type::Stepped;
    Curve ease;
    ease.type = Curve::Type::Bezier;
    ease.cx1 = 0.42f, ease.cy1 = 0.0f, ease.cx2 = 0.58f, ease.cy2 = 1.0f;
    Curve straight;
    // With control points on the two ends, x and y are the same function of t, so the curve must
    // reproduce its input.
    straight.type = Curve::Type::Bezier;
    straight.cx1 = 0, straight.cy1 = 0, straight.cx2 = 1, straight.cy2 = 1;
    for (float x : {0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 1.0f}) {
        EXPECT_FLOAT_EQ(linear.evaluate(x), x);
        // Stepped is checked below 1 only, because at 1 the next key takes over.
        if (x < 1.0f) {
            EXPECT_FLOAT_EQ(stepped.evaluate(x), 0.0f) << x;
        }
        EXPECT_NEAR(ease.evaluate(x), referenceBezier(x, 0.42, 0, 0.58, 1), 1e-5) << x;
        EXPECT_NEAR(straight.evaluate(x), x, 1e-5) << x;
    }
    EXPECT_LT(ease.evaluate(0.25f), 0.25f);
    EXPECT_NEAR(ease.evaluate(0.5f), 0.5f, 1e-5);
}

TEST(Curves, TimelinesPoseBetweenKeys) {
    Rig rig;
    Animation* walk = rig.data->findAnimation("walk");
    auto poseAt = [&](float t) {
        // Returning to the setup pose first makes each sample independent of the one before.
        rig.skeleton->setToSetupPose();
        walk->apply(*rig.skeleton, -1, t, false, nullptr, 1.0f, MixBlend::Setup);
    };
    poseAt(0.5f);
    EXPECT_FLOAT_EQ(rig.bone("upper").rotation, 90 + 20);  // linear, on top of the setup angle
    EXPECT_FLOAT_EQ(rig.bone("root").x, 0);                // stepped holds the first key
    Slot& arm = *rig.skeleton->findSlot("arm");
    EXPECT_NEAR(arm.color.r, 0.5f, 1e-6f);
    poseAt(0.999f);
    EXPECT_FLOAT_EQ(rig.bone("root").x, 0);
    poseAt(1.0f);
    // A stepped value changes at its key's own time: 0.999 still gives 0 and exactly 1.0 gives
    // 100.
    EXPECT_FLOAT_EQ(rig.bone("root").x, 100);
    poseAt(5.0f);  // past the end: the last key holds
    EXPECT_FLOAT_EQ(rig.bone("upper").rotation, 130);

    // Scale keys multiply the setup scale; half way from 1 to 3 and from 1 to 0.5.
    rig.skeleton->setToSetupPose();
    rig.data->findAnimation("wave")->apply(*rig.skeleton, -1, 1.0f, false, nullptr, 1.0f, MixBlend::Setup);
    EXPECT_FLOAT_EQ(rig.bone("hand").scaleX, 2.0f);
    EXPECT_FLOAT_EQ(rig.bone("hand").scaleY, 0.75f);
}

TEST(Curves, RotationTakesTheShortWayAcrossTheWrap) {
    Rig rig(R"({"bones": [{"name": "root"}], "animations": {"spin": {"bones": {"root": {"rotate": [
        {"time": 0, "angle": 170}, {"time": 1, "angle": -170}]}}}}})");
    rig.data->findAnimation("spin")->apply(*rig.skeleton, -1, 0.5f, false, nullptr, 1.0f, MixBlend::Setup);
    // From 170 to -170 the short way is 20 degrees through 180, so half way is 180; plain
    // interpolation would give 0. Adding a full turn before fmod makes -180 and 180 compare alike.
    EXPECT_NEAR(std::fmod(rig.bone("root").rotation + 360.0f, 360.0f), 180.0f, 1e-3f);
}

TEST(AnimationStateEvents, EachKeyedEventFiresExactlyOncePerLoop) {
    // The steps run from far finer than the gap between keys up to one that crosses two loop ends
    // at once. With 2.5 there is a single step: two full loops give 4 events and the remaining
    // half loop gives 1, so 5 in all, 2 of them step=4, and 2 completions.
    for (float dt : {1.0f / 60, 1.0f / 7, 0.25f, 2.5f}) {
        Rig rig;
        rig.state->setAnimation(0, "walk", true);
        float elapsed = 0;
        // The small slack lets the last step in when the summed steps come out slightly above 3.5.
        while (elapsed + dt <= 3.5f + 1e-4f) {
            rig.step(dt);
            elapsed += dt;
        }
        // Keys at 0.25 and 0.75 of each one-second loop.
        int expected = static_cast<int>(std::floor(elapsed)) * 2 + (std::fmod(elapsed, 1.0f) >= 0.25f) +
                       (std::fmod(elapsed, 1.0f) >= 0.75f);
        EXPECT_EQ(rig.count("event walk step=3") + rig.count("event walk step=4"), expected) << dt;
        EXPECT_EQ(rig.count("event walk step=4"), expected / 2) << dt;
        EXPECT_EQ(rig.count("complete walk"), static_cast<int>(std::floor(elapsed))) << dt;
    }
}

TEST(AnimationStateEvents, NonLoopingEntryFiresOnceAndCompletesOnce) {
    Rig rig;
    rig.state->setAnimation(0, "walk", false);
    rig.run(3.0f);
    EXPECT_EQ(rig.count("event walk step=3"), 1);
    EXPECT_EQ(rig.count("event walk step=4"), 1);
    EXPECT_EQ(rig.count("complete walk"), 1);
    // A finished entry stays current on its track, which is why its last pose goes on being
    // applied.
    EXPECT_TRUE(rig.state->getCurrent(0)->isComplete());
    // The last pose holds.
    EXPECT_FLOAT_EQ(rig.bone("root").x, 100);
}

TEST(AnimationStateQueue, QueuedEntryStartsAfterItsDelay) {
    Rig rig;
    rig.state->setAnimation(0, "walk", true);
    rig.state->addAnimation(0, "wave", false, 0.5f);
    rig.run(0.45f, 0.05f);
    EXPECT_EQ(rig.state->getCurrent(0)->getAnimation()->getName(), "walk");
    // Brings the track to 0.55 s, 0.05 past the delay.
    rig.step(0.1f);
    TrackEntry* current = rig.state->getCurrent(0);
    EXPECT_EQ(current->getAnimation()->getName(), "wave");
    // The time past the delay is carried into the new entry.
    EXPECT_NEAR(current->getTrackTime(), 0.05f, 1e-5f);
    EXPECT_EQ(rig.count("interrupt walk"), 1);
    EXPECT_EQ(rig.count("start wave"), 1);
    // With no mix time the old entry ends at the next application.
    EXPECT_EQ(rig.count("end walk"), 1);
    EXPECT_EQ(rig.count("dispose walk"), 1);
}

TEST(AnimationStateQueue, ZeroDelayWaitsForTheLoopInProgress) {
    Rig rig;
    rig.state->setAnimation(0, "walk", true);
    rig.run(2.3f, 0.1f);
    TrackEntry* queued = rig.state->addAnimation(0, "wave", true, 0);
    ASSERT_NE(queued, nullptr);
    // A delay of 0 is turned into the end of the loop in progress: at 2.3 s of a one-second loop
    // that is 3.0. The entry is therefore still waiting at 2.9 and has started by 3.1.
    EXPECT_NEAR(queued->getDelay(), 3.0f, 1e-4f);
    rig.run(0.6f, 0.1f);
    EXPECT_EQ(rig.state->getCurrent(0)->getAnimation()->getName(), "walk");
    rig.run(0.2f, 0.1f);
    EXPECT_EQ(rig.state->getCurrent(0)->getAnimation()->getName(), "wave");

    // Queued behind a non-looping entry, the next one starts when it ends; several may pass in one step.
    Rig chain;
    chain.state->setAnimation(0, "walk", false);
    chain.state->addAnimation(0, "raise", false, 0);
    chain.state->addAnimation(0, "wave", false, 0);
    // Walk uses 1 s of the step and raise none, so wave begins with the remaining 0.5 s. Raise
    // still gets its start event though no frame ever shows it.
    chain.step(1.5f);  // walk (1 s) and raise (0 s) are both over
    EXPECT_EQ(chain.state->getCurrent(0)->getAnimation()->getName(), "wave");
    EXPECT_NEAR(chain.state->getCurrent(0)->getTrackTime(), 0.5f, 1e-5f);
    EXPECT_EQ(chain.count("start raise"), 1);
}

TEST(AnimationStateQueue, FirstEntryOfAnEmptyTrackWaitsForItsDelay) {
    Rig rig;
    rig.state->addAnimation(1, "raise", false, 0.3f);
    rig.step(0.2f);
    // Before the delay is over the track applies nothing, so the setup angle stands.
    EXPECT_FLOAT_EQ(rig.bone("upper").rotation, 90);
    rig.step(0.2f);
    EXPECT_FLOAT_EQ(rig.bone("upper").rotation, 180);
}

TEST(AnimationStateTimelines, AttachmentSwapsAtTheKeyedTime) {
    Rig rig;
    Slot& arm = *rig.skeleton->findSlot("arm");
    rig.state->setAnimation(0, "walk", true);
    rig.run(0.4f, 0.1f);
    ASSERT_NE(arm.getAttachment(), nullptr);
    EXPECT_EQ(arm.getAttachment()->getName(), "arm");
    rig.step(0.1f);
    EXPECT_EQ(arm.getAttachment()->getName(), "fist");
    // On the next loop the time before the key is the setup pose again.
    rig.run(0.6f, 0.1f);
    // About 1.1 s in, the loop is at 0.1, before the swap at 0.5, so the attachment from the
    // previous loop must not linger.
    EXPECT_EQ(arm.getAttachment()->getName(), "arm");
}

TEST(AnimationStateMixing, CrossFadesAndReturnsUnkeyedPropertiesToSetup) {
    Rig rig;
    rig.stateData->setMix("walk", "raise", 0.5f);
    // An unknown animation name is refused and reported through the return value.
    EXPECT_FALSE(rig.stateData->setMix("walk", "nope", 1.0f));
    rig.state->setAnimation(0, "walk", false);
    rig.run(1.0f, 0.25f);     // walk at its end: upper 130, root x 100
    rig.bone("hand").x = 42;  // set from code; no animation keys it
    rig.state->setAnimation(0, "raise", false);
    rig.step(0.25f);
    // Half way: upper between 130 and 180, root half way back to its setup x.
    EXPECT_NEAR(rig.bone("upper").rotation, 155.0f, 1e-3f);
    EXPECT_NEAR(rig.bone("root").x, 50.0f, 1e-3f);
    // The outgoing entry is still contributing, so its end event waits until the mix is complete.
    EXPECT_EQ(rig.count("end walk"), 0);
    rig.step(0.25f);
    EXPECT_FLOAT_EQ(rig.bone("upper").rotation, 180);
    EXPECT_FLOAT_EQ(rig.bone("root").x, 0);
    // Applying must not reset the whole skeleton: a property that no animation keys keeps what
    // code gave it.
    EXPECT_FLOAT_EQ(rig.bone("hand").x, 42);
    EXPECT_EQ(rig.count("end walk"), 1);
    EXPECT_EQ(rig.state->getCurrent(0)->getMixingFrom(), nullptr);
}

TEST(AnimationStateMixing, HigherTracksLayerOverLowerOnes) {
    Rig rig;
    rig.state->setAnimation(0, "walk", true);
    rig.state->setAnimation(1, "raise", true);
    rig.step(0.5f);
    EXPECT_FLOAT_EQ(rig.bone("upper").rotation, 180);               // track 1 wins where both key
    EXPECT_FLOAT_EQ(rig.skeleton->findSlot("arm")->color.r, 0.5f);  // track 0 still drives the rest
    rig.state->getCurrent(1)->alpha = 0.5f;
    rig.step(0.25f);
    // At 0.75 s walk gives 90 + 40 * 0.75 = 120. Track 1 is then laid over it at half strength,
    // which lands midway to 180, at 150.
    EXPECT_NEAR(rig.bone("upper").rotation, (90 + 30 + 180) / 2.0f, 1e-3f);
}

TEST(AnimationStateListeners, ListenersMayChangeTheStateTheyListenTo) {
    Rig rig;
    int events = 0;
    TrackEntry* walk = rig.state->setAnimation(0, "walk", true);
    walk->setListener([&](AnimationEventType type, TrackEntry*, const SkeletonEvent*) {
        if (type != AnimationEventType::Event) return;
        ++events;
        // Replaces the very entry whose event is being delivered, so that entry has to stay valid
        // until the listener returns.
        rig.state->setAnimation(0, "wave", true);
        rig.state->addAnimation(0, "raise", false, 0.1f);
    });
    rig.run(1.0f);
    // Walk is gone before its second key at 0.75, so its listener hears one event.
    EXPECT_EQ(events, 1);
    // Counted through the listener on the state, which still hears an entry that has a listener of
    // its own.
    EXPECT_EQ(rig.count("dispose walk"), 1);
    EXPECT_EQ(rig.state->getCurrent(0)->getAnimation()->getName(), "raise");
}

TEST(AnimationStateListeners, BadRequestsChangeNothing) {
    Rig rig;
    EXPECT_EQ(rig.state->setAnimation(0, "missing", true), nullptr);
    EXPECT_EQ(rig.state->setAnimation(-1, "walk", true), nullptr);
    // Tracks run from 0 to kMaxTracks - 1, so this is the first index out of range.
    EXPECT_EQ(rig.state->setAnimation(AnimationState::kMaxTracks, "walk", true), nullptr);
    // The cast picks the overload that takes an animation over the one that takes a name.
    EXPECT_EQ(rig.state->addAnimation(0, static_cast<const Animation*>(nullptr), true, 0), nullptr);
    // A refused request must not leave an empty track behind, and with no tracks apply reports
    // that it posed nothing.
    EXPECT_EQ(rig.state->getTrackCount(), 0);
    EXPECT_FALSE(rig.state->apply(*rig.skeleton));
    rig.state->setAnimation(0, "walk", true);
    rig.state->clearTrack(0);
    EXPECT_EQ(rig.state->getCurrent(0), nullptr);
    // Clearing sends end and then dispose right away, with no further step.
    EXPECT_EQ(rig.count("end walk"), 1);
    EXPECT_TRUE(rig.log.back() == "dispose walk");
}
