#pragma once
// A skeletal animation node bound to a SpineResource, created by resource or by cached name.
//
// It plays, queues and flips like the runtime's node, and forwards atlas replacement to its resource
// (which changes every node of that resource). When it leaves the scene it lets go of its resource;
// the skeleton it shows stays valid, as the runtime keeps its own data alive.

#include <string>

#include "engine/math/Vec2.h"
#include "engine/skeleton/SkeletonAnimation.h"

class AtlasResource;
class SpineResource;

class SpineAnimation : public e2d::SkeletonAnimation {
  public:
    static SpineAnimation* create(SpineResource* resource);
    static SpineAnimation* create(const std::string& name);

    SpineAnimation();
    ~SpineAnimation() override;
    using e2d::SkeletonAnimation::init;
    virtual bool init(SpineResource* resource);

    using e2d::SkeletonAnimation::addAnimation;
    using e2d::SkeletonAnimation::setAnimation;
    // Nothing happens for a missing animation.
    void setAnimation(int track, e2d::Animation* animation, bool loop);
    void addAnimation(int track, e2d::Animation* animation, bool loop, float delay);

    void setBonePosition(const std::string& boneName, const e2d::Vec2& position);
    e2d::Slot* getSlotByName(const std::string& name) const { return findSlot(name); }
    SpineResource* getResource() const { return _resource; }
    void replaceAtlas(const std::string& atlasName);
    void replaceAtlas(AtlasResource* atlas);

    void onExit() override;

  private:
    SpineResource* _resource = nullptr;  // retained until the node leaves the scene
};
