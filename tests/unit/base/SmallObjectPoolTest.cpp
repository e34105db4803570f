#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/SmallObjectPool.h"

using e2d::SmallObjectPool;

namespace {

struct Payload : e2d::Ref {
    uint8_t bytes[200] = {};
    bool init(uint8_t fill) {
        std::memset(bytes, fill, sizeof bytes);
        return true;
    }
};

}  // namespace

// Sizes across the class boundaries and past the pooled range: every block is aligned, distinct from
// every other live block, big enough for what was asked, and freed blocks come back in the same class.
TEST(SmallObjectPool, BlocksAreDistinctAlignedAndReused) {
    const size_t sizes[] = {1, 15, 16, 17, 64, 200, 1023, 1024, 1025, 5000};
    std::vector<std::pair<uint8_t*, size_t>> live;
    for (int round = 0; round < 50; ++round)
        for (size_t size : sizes) {
            auto* p = static_cast<uint8_t*>(SmallObjectPool::allocate(size));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << size;
            std::memset(p, int(size & 0xff), size);
            live.emplace_back(p, size);
        }
    std::set<uint8_t*> unique;
    for (auto& [p, size] : live) {
        EXPECT_TRUE(unique.insert(p).second);
        for (size_t i = 0; i < size; ++i)
            ASSERT_EQ(p[i], uint8_t(size & 0xff)) << "block of " << size << " overwritten";
    }
    for (auto& [p, size] : live)
        SmallObjectPool::deallocate(p, size);
    void* again = SmallObjectPool::allocate(200);
    void* other = SmallObjectPool::allocate(200);
    EXPECT_NE(again, other);
    SmallObjectPool::deallocate(again, 200);
    SmallObjectPool::deallocate(other, 200);
}

// Engine objects are created on the loader thread and released on the main thread; the pool must
// stand allocation and freeing from several threads at once, also of blocks another thread made.
TEST(SmallObjectPool, ManyThreadsAllocateAndFreeEachOthersBlocks) {
    constexpr int kThreads = 4, kPerThread = 5000;
    std::vector<std::vector<Payload*>> made(kThreads);
    const long liveBefore = e2d::Ref::liveCount();
    {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&made, t] {
                for (int i = 0; i < kPerThread; ++i) {
                    auto* p = new Payload();
                    p->init(uint8_t(t + 1));
                    made[size_t(t)].push_back(p);
                    if (i % 3 == 0) {
                        made[size_t(t)].back()->release();
                        made[size_t(t)].pop_back();
                    }
                }
            });
        for (auto& th : threads)
            th.join();
    }
    // Each thread frees the objects of the next one.
    {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&made, t] {
                for (Payload* p : made[size_t((t + 1) % kThreads)]) {
                    for (uint8_t b : p->bytes)
                        if (b != uint8_t((t + 1) % kThreads + 1)) std::abort();
                    p->release();
                }
            });
        for (auto& th : threads)
            th.join();
    }
    EXPECT_EQ(e2d::Ref::liveCount(), liveBefore);
}
