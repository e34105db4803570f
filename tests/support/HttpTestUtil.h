#pragma once
// Waiting for HTTP answers in tests that have no frame loop: runs the client's main-thread dispatch
// until nothing is pending or the time is up.

#include <chrono>
#include <functional>

#include "engine/net/HttpClient.h"

namespace e2d::test {

// True when every request sent has had its callback within `milliseconds`.
inline bool pumpHttpUntilIdle(int milliseconds = 5000) {
    auto* client = HttpClient::getInstance();
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (client->pendingCount() > 0) {
        if (std::chrono::steady_clock::now() >= end) return false;
        client->waitForResponse(20);
        client->dispatchResponseCallbacks();
    }
    return true;
}

// True when `done` held within `milliseconds`, dispatching answers meanwhile.
inline bool pumpHttpUntil(const std::function<bool()>& done, int milliseconds = 5000) {
    auto* client = HttpClient::getInstance();
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        client->waitForResponse(20);
        client->dispatchResponseCallbacks();
    }
    return true;
}

}  // namespace e2d::test
