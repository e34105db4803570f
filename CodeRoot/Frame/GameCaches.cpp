#include "Frame/GameCaches.h"

#include "Animate/AtlasResource.h"
#include "Animate/FrameResource.h"
#include "Animate/SpineResource.h"
#include "Flight/RocketObject.h"
#include "Planet/PeopleView.h"
#include "Platform/AudioEffect.h"

void releaseGameCaches() {
    // The caches of game objects hold animations of the caches below.
    PeopleView::FrameCache::release();
    RocketObject::ParticleCache::release();
    // Skeletons hold their atlases: they go first.
    SpineResource::clearCachedResources();
    AtlasResource::clearCachedAtalas();
    FrameResource::clearCachedAnimation();
    AudioEffect::clearEffects();
}
