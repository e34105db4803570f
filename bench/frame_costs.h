#pragma once
// What single frames cost the main thread: the CPU time of each and the heap allocations they made.
// Include it from the benchmark's own source file (it brings the allocation counter with it).

#include <vector>

#include "alloc_counter.h"
#include "frame_stats.h"

namespace bench {

struct FrameCosts {
    std::vector<double> cpuMs;  // one entry a frame
    long allocations = 0;
    long framesAllocating = 0;

    explicit FrameCosts(benchmark::State& state) { cpuMs.reserve(size_t(state.max_iterations)); }

    // Runs fn as one frame and notes what it cost; returns the allocations it made.
    template <class Fn>
    long measure(Fn&& fn) {
        const long before = threadAllocationCount();
        const double start = threadCpuMs();
        fn();
        cpuMs.push_back(threadCpuMs() - start);
        const long made = threadAllocationCount() - before;
        allocations += made;
        framesAllocating += made > 0;
        return made;
    }

    double meanMs() const {
        double sum = 0;
        for (double ms : cpuMs)
            sum += ms;
        return cpuMs.empty() ? 0.0 : sum / double(cpuMs.size());
    }

    // allocs_per_frame and frames_allocating.
    void reportAllocations(benchmark::State& state) const {
        const double frames = cpuMs.empty() ? 1.0 : double(cpuMs.size());
        state.counters["allocs_per_frame"] = benchmark::Counter(double(allocations) / frames);
        state.counters["frames_allocating"] = benchmark::Counter(double(framesAllocating));
    }
};

}  // namespace bench
