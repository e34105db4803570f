#pragma once
// The game's own process-wide resource caches, let go of in one call when the host ends the process.
//
// The caches of frame animations, skeletons and atlases hold references to sprite frames and textures
// of the engine's caches, and the sound effects hold the host's players; the host calls
// releaseGameCaches() after the scenes are gone and before it destroys the engine's caches, so that a
// process ends with nothing left over (and the leak checker of a sanitizer build stays quiet). Later
// uses load again, so calling it earlier only costs reloading.

void releaseGameCaches();
