#pragma once
// A flight flown without drawing: the rocket's bodies from the same rows and body definitions, the
// same welds, vertical lock, thrust, burn times, windows and drops, and the same drifting stones, in a
// Box2D world of its own stepped at 1/60 s with the flight layer's iterations. It gives the height a
// rocket reaches for a way of tapping, for the balance figures and the tools; the game itself flies
// with RocketHead and RocketBody.
//
// Stones that the rocket has left behind for good (all below its foot while it outruns them) leave the
// world, which changes nothing for the rocket and keeps long flights cheap.

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

class RocketHeadInfo;

class FlightSimulator {
  public:
    static constexpr float kStep = 1.0f / 60.0f;

    struct Plan {
        RocketHeadInfo* rocket = nullptr;
        int stages = 1;
        // The share of window `index` (0 first) at which it is tapped; below 0 it runs out.
        std::function<double(int index)> tapAt = [](int) { return 0.85; };
        bool stones = true;
        uint64_t seed = 1;
    };

    struct Result {
        bool flown = false;     // false when the rocket could not be built
        bool exploded = false;  // a window ran out
        int64_t height = 0;     // at the landing (or the explosion), in screen units
        float seconds = 0.0f;   // from the launch burn to the landing
        std::vector<int> ranks;
        std::vector<float> windows;
    };

    static Result fly(const Plan& plan);
};
