#pragma once
// The little person figure of the home planet, the launch site and the flight: a shining sprite that
// plays one of the shared people animations (standing, running, one jump, floating, climbing).
//
// The seven animations are looked up once by the play scene (FrameCache::preload) and shared by every
// figure; a figure keeps its own reference on the animation it plays, so a later preload or release
// never pulls frames from under it. Standing and running start at a random frame so that figures side
// by side move out of step; a jump plays once and turns into standing; a climb plays once, fades out
// over its second half and then removes the figure from its parent. An animation that is missing
// leaves the figure without a step (it shows what it showed). Main thread only.

#include <cstdint>
#include <vector>

#include "Effects/ShiningSprite.h"
#include "engine/base/Ref.h"

class FrameResource;

namespace e2d {
class SpriteFrame;
}

class PeopleView : public ShiningSprite {
  public:
    // The shared animations, each holding one reference while cached.
    struct FrameCache {
        FrameResource* wait = nullptr;  // "people/wait": standing, looping
        FrameResource* jump = nullptr;  // "people/jump": one jump, then standing
        FrameResource* flow = nullptr;  // "people/flow": floating, looping (refugees)
        FrameResource* run = nullptr;   // "people/run": running, looping
        FrameResource* up = nullptr;    // "people/up": climbing into a rocket, once
        FrameResource* add = nullptr;   // "people/add": the sparkle of a rescue
        FrameResource* coin = nullptr;  // "scene/coin": the planet's turning coin

        // Drops what it holds, then takes one reference on each of the seven that exists.
        static void preload();
        // Drops every reference and forgets all seven.
        static void release();
    };
    static FrameCache cachedRes;

    // The tint of about one figure in ten: 90..94 of a draw 0..99 give the first, 95..99 the second.
    static constexpr e2d::Color3B kTintGreen{225, 255, 140};
    static constexpr e2d::Color3B kTintPink{245, 209, 255};

    static PeopleView* create();

    PeopleView() = default;
    ~PeopleView() override;
    bool init() override;
    void update(float dt) override;

    void activeStand();
    void activeRun();
    void activeJump();
    void activeFlow();
    void activeUp();

    // What is playing: the resource (none without a step), the frame shown (-1 before the first).
    FrameResource* getResource() const { return _resource.get(); }
    int32_t getCurrentIndex() const { return _currentIndex; }
    int32_t getFrameCount() const { return _frameCount; }
    float getElapsed() const { return _elapsed; }
    bool hasStep() const { return _step != nullptr; }

  private:
    using Step = void (PeopleView::*)(float);

    // Takes over the animation and its step; stand and run start at a random whole frame.
    void activate(FrameResource* resource, Step step, bool randomStart);
    // The whole number of frame delays in the elapsed time (0 for a zero delay).
    int32_t rawIndex() const;
    void showFrame(int32_t index);

    void loopStep(float dt);
    void jumpStep(float dt);
    void climbStep(float dt);

    float _elapsed = 0.0f;
    float _frameDelay = 0.0f;
    int32_t _currentIndex = -1;
    const std::vector<e2d::SpriteFrame*>* _frames = nullptr;  // the resource's own list
    int32_t _frameCount = 0;
    Step _step = nullptr;
    e2d::RefPtr<FrameResource> _resource;
};
