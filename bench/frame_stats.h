#pragma once
// The main thread's CPU clock and the spread of single frames, shared by the frame benchmarks.

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace bench {

// CPU time of the calling thread, in milliseconds.
inline double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

inline double percentile(const std::vector<double>& sorted, double p) {
    const double at = p * double(sorted.size() - 1);
    const size_t i = size_t(at);
    const double f = at - double(i);
    return i + 1 < sorted.size() ? sorted[i] * (1 - f) + sorted[i + 1] * f : sorted[i];
}

// Mean, standard deviation, median, 95th and 99th percentile and maximum of single frames, as counters
// named with `prefix`.
inline void reportSpread(benchmark::State& state, const std::string& prefix, std::vector<double> ms) {
    if (ms.empty()) return;
    double sum = 0;
    for (double t : ms)
        sum += t;
    const double mean = sum / double(ms.size());
    double squares = 0;
    for (double t : ms)
        squares += (t - mean) * (t - mean);
    std::sort(ms.begin(), ms.end());
    state.counters[prefix + "mean_ms"] = mean;
    state.counters[prefix + "sd_ms"] = ms.size() > 1 ? std::sqrt(squares / double(ms.size() - 1)) : 0.0;
    state.counters[prefix + "p50_ms"] = percentile(ms, 0.50);
    state.counters[prefix + "p95_ms"] = percentile(ms, 0.95);
    state.counters[prefix + "p99_ms"] = percentile(ms, 0.99);
    state.counters[prefix + "max_ms"] = ms.back();
}

}  // namespace bench
