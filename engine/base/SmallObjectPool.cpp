#include "engine/base/SmallObjectPool.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define E2D_POOL_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define E2D_POOL_BYPASS 1
#endif
#endif

namespace e2d {

namespace {

constexpr size_t kGranule = 16;
constexpr size_t kClasses = SmallObjectPool::kMaxPooledSize / kGranule;
// Big enough that the blocks of one class stay together over a whole scene, small enough that a class
// used by a handful of objects costs little.
constexpr size_t kChunkBytes = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    std::mutex lock;
    FreeBlock* free = nullptr;
    char* bump = nullptr;
    char* end = nullptr;
};

std::atomic<size_t> g_inUse{0};

// Chunks are cut from large regions that the system may back with huge pages: a scene's objects
// spread over a few tens of megabytes, and with small pages nearly every object of a frame's walk
// would also miss the address translation cache.
constexpr size_t kRegionBytes = 2 * 1024 * 1024;

struct RegionCutter {
    std::mutex lock;
    char* next = nullptr;
    char* end = nullptr;
};

RegionCutter& regions() {
    static auto* cutter = new RegionCutter();
    return *cutter;
}

char* newChunk() {
    RegionCutter& r = regions();
    std::lock_guard<std::mutex> guard(r.lock);
    if (r.next == r.end) {
        auto* region = static_cast<char*>(::operator new(kRegionBytes, std::align_val_t(kRegionBytes)));
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        madvise(region, kRegionBytes, MADV_HUGEPAGE);  // a hint; ignored where unsupported
#endif
        r.next = region;
        r.end = region + kRegionBytes;
    }
    char* chunk = r.next;
    r.next += kChunkBytes;
    return chunk;
}

// Never destroyed: objects may be released during static destruction.
SizeClass* classes() {
    static SizeClass* all = new SizeClass[kClasses];
    return all;
}

inline size_t classIndex(size_t size) {
    return size == 0 ? 0 : (size - 1) / kGranule;
}

}  // namespace

void* SmallObjectPool::allocate(size_t size) {
#ifdef E2D_POOL_BYPASS
    return ::operator new(size);
#else
    if (size > kMaxPooledSize) return ::operator new(size);
    const size_t index = classIndex(size);
    const size_t blockSize = (index + 1) * kGranule;
    SizeClass& c = classes()[index];
    void* block = nullptr;
    {
        std::lock_guard<std::mutex> guard(c.lock);
        if (c.free) {
            block = c.free;
            c.free = c.free->next;
        } else {
            if (c.bump + blockSize > c.end) {
                // The tail of the old chunk (less than one block) is left unused.
                c.bump = newChunk();
                c.end = c.bump + kChunkBytes;
            }
            block = c.bump;
            c.bump += blockSize;
        }
    }
    g_inUse.fetch_add(blockSize, std::memory_order_relaxed);
    return block;
#endif
}

void SmallObjectPool::deallocate(void* block, size_t size) noexcept {
#ifdef E2D_POOL_BYPASS
    ::operator delete(block);
#else
    if (!block) return;
    if (size > kMaxPooledSize) {
        ::operator delete(block);
        return;
    }
    const size_t index = classIndex(size);
    SizeClass& c = classes()[index];
    {
        std::lock_guard<std::mutex> guard(c.lock);
        auto* freed = static_cast<FreeBlock*>(block);
        freed->next = c.free;
        c.free = freed;
    }
    g_inUse.fetch_sub((index + 1) * kGranule, std::memory_order_relaxed);
#endif
}

size_t SmallObjectPool::bytesInUse() {
    return g_inUse.load(std::memory_order_relaxed);
}

}  // namespace e2d
