/*
 * Plays the frames of a FrameResource on a sprite. A play method sets the start time and schedules
 * a step function; each step adds the scaled frame time to _elapsed, divides by the delay to get
 * an index and shows the frame for it. Playing once ends by removing the sprite from its parent,
 * looping wraps round, and playing back runs from the last frame to the first and stays there.
 */
#include "Animate/FrameAnimation.h"

#include <cmath>
#include <limits>

#include "Animate/FrameResource.h"
#include "engine/base/Random.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"

namespace {
const char* const kOnceKey = "frameOnceStep";
const char* const kLoopKey = "frameLoopStep";
const char* const kBackKey = "frameBackStep";
}  // namespace

FrameAnimation* FrameAnimation::create(FrameResource* resource) {
    return e2d::createAutoreleased<FrameAnimation>(resource);
}

FrameAnimation* FrameAnimation::create(const std::string& name) {
    FrameResource* resource = FrameResource::getAnimationByName(name);
    // A name that gives nothing must not make an empty sprite.
    return resource ? create(resource) : nullptr;
}

FrameAnimation::FrameAnimation() = default;

FrameAnimation::~FrameAnimation() {
    if (_resource) _resource->release();
}

// Without a resource the sprite starts empty and the play methods do nothing; a resource without
// frames is refused. The reference is taken only once the base init succeeds, matching the release
// in the destructor.
bool FrameAnimation::init(FrameResource* resource) {
    if (!resource) return FrameAnimationBase::init();
    if (resource->getCount() <= 0) return false;
    if (!FrameAnimationBase::init(resource->getFrame(0))) return false;
    resource->retain();
    _resource = resource;
    return true;
}

void FrameAnimation::resetRes(FrameResource* resource) {
    if (!resource || resource->getCount() <= 0) return;
    // The new resource is retained first, so passing the current one again cannot free it.
    resource->retain();
    if (_resource) _resource->release();
    _resource = resource;
}

void FrameAnimation::resetRes(const std::string& name) {
    resetRes(FrameResource::getAnimationByName(name));
}

void FrameAnimation::setFrame(e2d::SpriteFrame* frame) {
    _currentIndex = 0;
    _frameCounter = 0;
    _elapsed = 0.0f;
    unschedule(kOnceKey);
    unschedule(kLoopKey);
    setSpriteFrame(frame);
}

void FrameAnimation::setFrame(const std::string& frameName) {
    e2d::SpriteFrameCache* cache = e2d::SpriteFrameCache::getInstance();
    if (cache->hasSpriteFrame(frameName)) setFrame(cache->getSpriteFrameByName(frameName));
}

// Whole delays elapsed: 0.25 s at a delay of 0.1 s gives 2, and -0.05 s gives -1. Needs _resource
// to be set.
int FrameAnimation::elapsedIndex() const {
    float delay = _resource->getDelay();
    if (!(delay > 0.0f)) return 0;
    double k = std::floor(static_cast<double>(_elapsed) / delay);
    // Clamped before the cast, since converting a double outside int range is undefined.
    if (k > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    // Written as a negation so that NaN is caught too.
    if (!(k >= std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(k);
}

void FrameAnimation::showIndex(int index) {
    if (index == _currentIndex) return;
    _currentIndex = index;
    ++_frameCounter;
    setSpriteFrame(_resource->getFrame(index));
}

void FrameAnimation::frameOnceStep(float dt) {
    if (!_resource) return;
    _elapsed += dt * _playSpeed;
    // A zero delay has nothing to show between frames: the animation is over at once.
    int index = _resource->getDelay() > 0.0f ? elapsedIndex() : _resource->getCount();
    if (index >= _resource->getCount()) {
        unschedule(kOnceKey);
        // This may drop the last reference to the sprite, so no member may be touched afterwards.
        removeFromParent();
        return;
    }
    // Before its start (a negative time) the animation waits on its first frame.
    showIndex(std::max(index, 0));
}

void FrameAnimation::frameLoopStep(float dt) {
    if (!_resource) return;
    _elapsed += dt * _playSpeed;
    float delay = _resource->getDelay();
    int count = _resource->getCount();
    int index = 0;
    if (delay > 0.0f) {
        double k = std::floor(static_cast<double>(_elapsed) / delay);
        // Nine delays into 4 frames give frame 1. fmod keeps the sign, so -1 stays -1 and the next
        // line makes it 3, the last frame.
        double m = std::fmod(k, static_cast<double>(count));
        if (m < 0) m += count;
        index = std::isfinite(m) ? static_cast<int>(m) : 0;
    }
    showIndex(index);
}

void FrameAnimation::frameBackStep(float dt) {
    if (!_resource) return;
    _elapsed += dt * _playSpeed;
    int count = _resource->getCount();
    int index = _resource->getDelay() > 0.0f ? elapsedIndex() : count;
    if (index >= count) {
        unschedule(kBackKey);
        _currentIndex = 0;
        setSpriteFrame(_resource->getFrame(0));
        return;
    }
    index = std::max(index, 0);
    if (index == _currentIndex) return;
    // _currentIndex counts steps here, not frames: with 5 frames, step 1 shows frame 3.
    _currentIndex = index;
    ++_frameCounter;
    setSpriteFrame(_resource->getFrame(count - 1 - index));
}

void FrameAnimation::playAnimationOnce(float startTime) {
    if (!_resource) return;
    _elapsed = startTime;
    _currentIndex = 0;
    _frameCounter = 0;
    // A back step left running would advance the same _elapsed and change the picture as well.
    unschedule(kBackKey);
    schedule([this](float dt) { frameOnceStep(dt); }, kOnceKey);
}

void FrameAnimation::playAnimationLoop(float startTime) {
    if (!_resource) return;
    _elapsed = startTime;
    schedule([this](float dt) { frameLoopStep(dt); }, kLoopKey);
}

void FrameAnimation::playAnimationBack(float startTime) {
    if (!_resource) return;
    _elapsed = startTime;
    schedule([this](float dt) { frameBackStep(dt); }, kBackKey);
    setSpriteFrame(_resource->getFrame(_resource->getCount() - 1));
}

// A draw of 530 with 8 frames of 0.1 s starts at 0.424 s, frame 4; a full cycle wraps to frame 0.
void FrameAnimation::playAnimationLoopRandom() {
    if (!_resource) return;
    // Anywhere in the whole cycle, so that neighbours started together do not show the same frame.
    _elapsed = static_cast<float>(e2d::Random::range(0, 1000)) * 0.001f * _resource->getDelay() *
               static_cast<float>(_resource->getCount());
    schedule([this](float dt) { frameLoopStep(dt); }, kLoopKey);
}
