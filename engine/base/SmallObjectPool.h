#pragma once
// Size-class pools for the engine's small heap objects (every Ref is allocated here).
//
// A scene is thousands of nodes and actions that are walked in creation order every frame. From one
// general heap, each object's neighbours are whatever else was allocated in between, so a frame's walk
// jumps about and misses the cache on nearly every object. Here objects of one size class sit side by
// side in large chunks, handed out in order, so the walk over sprites (or over their actions) streams
// through memory the way the hardware prefetcher expects.
//
// Blocks come in 16-byte classes up to kMaxPooledSize; larger requests go to the general heap. Freed
// blocks are reused first; chunks are kept for the life of the process. Allocation and freeing are
// safe from any thread. Sanitizer builds use the general heap throughout, so that use after free and
// leaks are still found.

#include <cstddef>

namespace e2d {

class SmallObjectPool {
  public:
    static constexpr size_t kMaxPooledSize = 1024;

    static void* allocate(size_t size);
    // `size` must be the size the block was allocated with.
    static void deallocate(void* block, size_t size) noexcept;

    // Bytes handed out from chunks and not freed, over all classes (tests and benchmarks).
    static size_t bytesInUse();
};

}  // namespace e2d
