#include "Frame/GameCaches.h"

#include "Animate/AtlasResource.h"
#include "Animate/FrameResource.h"
#include "Animate/SpineResource.h"

void releaseGameCaches() {
    // Skeletons hold their atlases: they go first.
    SpineResource::clearCachedResources();
    AtlasResource::clearCachedAtalas();
    FrameResource::clearCachedAnimation();
}
