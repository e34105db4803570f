#pragma once
// The weighted random pick behind every weighted draw of the game. The caller pushes (item, weight)
// pairs just before drawing; an item's chance is its weight over the total. Items are not owned.
// Non-positive weights are ignored, so a filter of only such weights yields none.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/base/Random.h"

template <class T>
class WeightFilter {
  public:
    struct Entry {
        T* item;
        int32_t weight;
        int32_t cumulative;
    };

    virtual ~WeightFilter() = default;

    void pushUnit(T* item, int32_t weight) {
        if (weight <= 0) return;
        // A total past 32 bits would wrap and make later entries unreachable; such weights are refused.
        if (static_cast<int64_t>(_total) + weight > INT32_MAX) return;
        _total += weight;
        _entries.push_back({item, weight, _total});
    }

    T* randomUnit() const {
        if (_total <= 0) return nullptr;
        return unitForRoll(drawRoll(static_cast<uint32_t>(_total)));
    }

    // The item a roll r (0 <= r < total) selects: the first entry, in push order, whose cumulative
    // weight is above r. Cumulative weights rise strictly, so a binary search finds the same entry.
    T* unitForRoll(int32_t roll) const {
        if (roll < 0 || roll >= _total) return nullptr;
        auto it = std::upper_bound(_entries.begin(), _entries.end(), roll,
                                   [](int32_t r, const Entry& e) { return r < e.cumulative; });
        return it == _entries.end() ? nullptr : it->item;
    }

    // Uniform in 0 .. total - 1: raw values at or above the largest multiple of total that fits in the
    // generator's range are drawn again, the rest divided into total equal buckets.
    static int32_t drawRoll(uint32_t total) {
        const uint64_t range = uint64_t{1} << 32;
        const uint64_t bucket = range / total;
        const uint64_t limit = bucket * total;
        uint64_t raw;
        do {
            raw = e2d::Random::next();
        } while (raw >= limit);
        return static_cast<int32_t>(raw / bucket);
    }

    void clear() {
        _entries.clear();
        _total = 0;
    }
    int32_t total() const { return _total; }
    const std::vector<Entry>& entries() const { return _entries; }
    bool empty() const { return _entries.empty(); }

  private:
    int32_t _total = 0;
    std::vector<Entry> _entries;
};
