#pragma once
// A sprite that steps through the frames of a FrameResource: once (then it leaves its parent), in a
// loop, backwards (ending on frame 0), or looping from a random point; or shows one fixed frame.
//
// Stepping runs on the node's scheduler while it is in the running scene, at `play speed` times real
// time, and changes the shown frame only when the frame index changes. Start times and speeds may be
// negative or huge: the index is always kept inside the animation.

#include <string>

#include "Effects/ShiningSprite.h"

class FrameResource;

namespace e2d {
class SpriteFrame;
}

// The picture base of frame animations: a shining sprite, so that animations light up and grey out
// like every other picture.
using FrameAnimationBase = ShiningSprite;

class FrameAnimation : public FrameAnimationBase {
  public:
    static FrameAnimation* create(FrameResource* resource);
    static FrameAnimation* create(const std::string& name);

    FrameAnimation();
    ~FrameAnimation() override;
    using FrameAnimationBase::init;
    // Without a resource: an empty sprite. A resource without frames fails.
    virtual bool init(FrameResource* resource);

    void setPlaySpeed(float speed) { _playSpeed = speed; }
    float getPlaySpeed() const { return _playSpeed; }
    FrameResource* getResource() const { return _resource; }
    int getCurrentIndex() const { return _currentIndex; }
    float getElapsed() const { return _elapsed; }

    // Swap the frames without touching playback; only a resource with frames is taken.
    void resetRes(FrameResource* resource);
    void resetRes(const std::string& name);
    // Shows one frame and stops the once and loop stepping.
    void setFrame(e2d::SpriteFrame* frame);
    void setFrame(const std::string& frameName);

    void playAnimationOnce(float startTime);
    void playAnimationLoop(float startTime);
    void playAnimationBack(float startTime);
    void playAnimationLoopRandom();

  protected:
    void frameOnceStep(float dt);
    void frameLoopStep(float dt);
    void frameBackStep(float dt);
    // The whole number of delays in the elapsed time, clamped to int; 0 for a zero delay.
    int elapsedIndex() const;
    void showIndex(int index);

    FrameResource* _resource = nullptr;  // retained
    float _playSpeed = 1.0f;
    int32_t _currentIndex = 0;
    float _elapsed = 0.0f;
    int32_t _frameCounter = 0;
};
