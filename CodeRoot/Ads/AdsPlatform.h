#pragma once
// The ad networks that the hosts of this build carry, by the number the unit table gives them. A
// unit of any other number could never load, so server tables that name one are refused.

#include <cstdint>

enum AdsPlatform : uint8_t {
    // The local test network: a full-screen test video with a countdown, on every host.
    AdsPlatformTest = 1,
};

inline bool isKnownAdsPlatform(int platform) {
    return platform == AdsPlatformTest;
}

// A short name for logs and the status page ("test"), or "unknown".
inline const char* adsPlatformName(int platform) {
    return platform == AdsPlatformTest ? "test" : "unknown";
}
