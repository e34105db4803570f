/*
 * Steps through shared frame animations with a member-function pointer. Each active call hands
 * activate a cached animation and the step that plays it; update then calls that step every frame.
 * A step adds dt to the elapsed time, turns it into a frame index and swaps the picture only when
 * the index changes. The cache has to be preloaded before an active call, since an empty slot
 * leaves the figure without a step.
 */
#include "Planet/PeopleView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Animate/FrameResource.h"
#include "engine/base/Random.h"
#include "engine/render/SpriteFrame.h"

PeopleView::FrameCache PeopleView::cachedRes;

namespace {
// The cache's slots with their animation names, in one table so that preload and release agree.
struct CacheSlot {
    FrameResource* PeopleView::FrameCache::*member;
    const char* name;
};
constexpr CacheSlot kCacheSlots[] = {
    {&PeopleView::FrameCache::add, "people/add"},   {&PeopleView::FrameCache::coin, "scene/coin"},
    {&PeopleView::FrameCache::wait, "people/wait"}, {&PeopleView::FrameCache::jump, "people/jump"},
    {&PeopleView::FrameCache::flow, "people/flow"}, {&PeopleView::FrameCache::run, "people/run"},
    {&PeopleView::FrameCache::up, "people/up"},
};
}  // namespace

void PeopleView::FrameCache::preload() {
    // Letting go first keeps the count at one reference per slot when preload runs again;
    // overwriting the pointers would leave the old references held for good.
    release();
    for (const CacheSlot& slot : kCacheSlots) {
        FrameResource* resource = FrameResource::getAnimationByName(slot.name);
        if (resource) resource->retain();
        cachedRes.*slot.member = resource;
    }
}

void PeopleView::FrameCache::release() {
    for (const CacheSlot& slot : kCacheSlots) {
        if (FrameResource* resource = cachedRes.*slot.member) resource->release();
        cachedRes.*slot.member = nullptr;
    }
}

PeopleView* PeopleView::create() {
    return e2d::createAutoreleased<PeopleView>();
}

PeopleView::~PeopleView() = default;

bool PeopleView::init() {
    if (!ShiningSprite::init()) return false;
    setAnchorPoint(e2d::Vec2(0.5f, 0.0f));
    scheduleUpdate();
    const int tint = e2d::Random::range(0, 99);
    if (tint >= 95)
        setColor(kTintPink);
    else if (tint >= 90)
        setColor(kTintGreen);
    return true;
}

void PeopleView::update(float dt) {
    if (_step) (this->*_step)(dt);
}

void PeopleView::activeStand() {
    activate(cachedRes.wait, &PeopleView::loopStep, true);
}

void PeopleView::activeRun() {
    activate(cachedRes.run, &PeopleView::loopStep, true);
}

void PeopleView::activeJump() {
    activate(cachedRes.jump, &PeopleView::jumpStep, false);
}

void PeopleView::activeFlow() {
    activate(cachedRes.flow, &PeopleView::loopStep, false);
}

void PeopleView::activeUp() {
    activate(cachedRes.up, &PeopleView::climbStep, false);
}

void PeopleView::activate(FrameResource* resource, Step step, bool randomStart) {
    // No frames is no animation: nothing to step through.
    if (!resource || resource->getCount() <= 0) {
        // With the step cleared, update does nothing, so the null frame list and the zero count,
        // which the steps divide by, are not reached.
        _step = nullptr;
        _frames = nullptr;
        _frameCount = 0;
        _resource.reset();
        return;
    }
    _resource = resource;
    _step = step;
    // Points into the resource's own list, so _resource must hold that resource for as long as
    // _frames is in use.
    _frames = &resource->getFrames();
    _frameCount = resource->getCount();
    _frameDelay = resource->getDelay();
    // No frame has index -1, so the zero-length step below shows a picture at once instead of
    // waiting for the next update.
    _currentIndex = -1;
    // Drawing the full count is fine because the index wraps: with 8 frames of 0.1 s, a draw of 8
    // gives 0.8 s, raw index 8, and 8 % 8 shows frame 0.
    _elapsed = randomStart ? float(e2d::Random::range(1, _frameCount)) * _frameDelay : 0.0f;
    (this->*_step)(0.0f);
}

int32_t PeopleView::rawIndex() const {
    // Written as a negated test so that a NaN delay also ends up at frame 0 rather than in the
    // division.
    if (!(_frameDelay > 0.0f)) return 0;
    const float whole = std::floor(_elapsed / _frameDelay);
    // Converting a float outside the int32_t range is undefined, so very long times stay at the
    // maximum.
    if (!(whole < float(std::numeric_limits<int32_t>::max()))) return std::numeric_limits<int32_t>::max();
    return whole > 0.0f ? int32_t(whole) : 0;
}

void PeopleView::showFrame(int32_t index) {
    _currentIndex = index;
    // A null entry keeps the previous picture, though the index still moves on.
    if (e2d::SpriteFrame* frame = (*_frames)[size_t(index)]) setSpriteFrame(frame);
}

void PeopleView::loopStep(float dt) {
    _elapsed += dt;
    const int32_t index = rawIndex() % _frameCount;
    if (index != _currentIndex) showFrame(index);
}

void PeopleView::jumpStep(float dt) {
    _elapsed += dt;
    if (_elapsed > _frameDelay * float(_frameCount)) {
        // activeStand replaces the step, the frames and the count, so this step must return
        // without touching them again.
        activeStand();
        return;
    }
    const int32_t index = rawIndex() % _frameCount;
    if (index != _currentIndex) showFrame(index);
}

void PeopleView::climbStep(float dt) {
    _elapsed += dt;
    const int32_t raw = rawIndex();
    const int32_t index = raw % _frameCount;
    // One play and no more: also a one-frame climb, whose index never moves off 0, ends here.
    if (raw >= _frameCount || (index == 0 && _currentIndex > 0)) {
        _step = nullptr;
        // Kept alive to the end of the frame: this very step is still running.
        retain();
        removeFromParent();
        autorelease();
        return;
    }
    if (index == _currentIndex) return;
    showFrame(index);
    // Fades over the second half; a single frame has no second half to fade over.
    const int32_t half = std::max(1, _frameCount / 2);
    // With 8 frames half is 4: index 2 works out at 382 and is capped to 255, index 5 gives 191
    // and index 7 gives 63. Without the cap the value would wrap in uint8_t.
    setOpacity(uint8_t(std::min(255, (_frameCount - index) * 255 / half)));
}
