#pragma once
// A have/need counter that completes once: rocket pieces, one satellite level, or the people a planet
// needs to be colonised. Pieces beyond the need come back as overflow. Comparisons and the overflow
// use the low 32 bits, as the stored counts always fit.

#include <rapidjson/document.h>

#include <cstdint>
#include <string>

struct PiecesCollector {
    int64_t have = 0;
    int64_t need = 0;
    bool completed = false;

    // Adds n; returns the part of n beyond the need (all of n when already complete).
    int64_t addPieces(int64_t n);
    void changeNeeded(int64_t n);
    void refreshByNeeded(int64_t n);
    float getProgress() const;
    std::string gerStrProgress() const;

    // {"have", "need", "completed" 0/1} under `key`; members missing or mistyped keep their values.
    void readJson(const rapidjson::Value& object, const char* key);
    void writeJson(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator,
                   const char* key) const;
};
