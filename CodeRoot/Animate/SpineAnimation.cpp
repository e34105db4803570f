/*
 * Ties a skeleton node to the shared resource that supplies its skeleton and mix data. The node
 * retains the resource from a successful init until it leaves the scene or is destroyed, whichever
 * is first. Atlas changes go through that resource, so they do nothing once it is gone.
 */
#include "Animate/SpineAnimation.h"

#include "Animate/AtlasResource.h"
#include "Animate/SpineResource.h"

SpineAnimation* SpineAnimation::create(SpineResource* resource) {
    return e2d::createAutoreleased<SpineAnimation>(resource);
}

SpineAnimation* SpineAnimation::create(const std::string& name) {
    return create(SpineResource::getSpineResourceByName(name));
}

SpineAnimation::SpineAnimation() = default;

SpineAnimation::~SpineAnimation() {
    if (_resource) _resource->release();
}

bool SpineAnimation::init(SpineResource* resource) {
    if (!resource || !initWithData(resource->getSkeletonData(), resource->getStateData())) return false;
    // Retained only after the base accepted the data, so a failed init leaves the pointer null and
    // the destructor has nothing to release.
    resource->retain();
    _resource = resource;
    return true;
}

void SpineAnimation::setAnimation(int track, e2d::Animation* animation, bool loop) {
    if (animation) e2d::SkeletonAnimation::setAnimation(track, animation, loop);
}

void SpineAnimation::addAnimation(int track, e2d::Animation* animation, bool loop, float delay) {
    if (animation) e2d::SkeletonAnimation::addAnimation(track, animation, loop, delay);
}

void SpineAnimation::setBonePosition(const std::string& boneName, const e2d::Vec2& position) {
    if (e2d::Bone* bone = findBone(boneName)) {
        bone->x = position.x;
        bone->y = position.y;
    }
}

void SpineAnimation::replaceAtlas(const std::string& atlasName) {
    if (_resource) _resource->replaceAtlas(atlasName);
}

void SpineAnimation::replaceAtlas(AtlasResource* atlas) {
    if (_resource) _resource->replaceTexture(atlas);
}

void SpineAnimation::onExit() {
    if (_resource) {
        _resource->release();
        // Cleared so that the destructor does not release the same reference again.
        _resource = nullptr;
    }
    e2d::SkeletonAnimation::onExit();
}
