#pragma once
// The balance figures of the shipped tables, worked out with the drawless flight and the game's own
// economy: the height each rocket reaches at each stage count and way of tapping, the planet that
// height reaches from home, and the path of a modelled player from a fresh start through every planet
// (when each is reached and colonised, after how many flights, with how much gold spent and with which
// rocket), ending when every planet is colonised or the player is stuck.
//
// The model player boards its rocket full, taps every window at the same share, lands where it aims
// (the land button), collects its planets' gold after every flight, takes the best rocket it owns,
// upgrades a rocket or builds a launcher once the gold allows, and flies from the planet closest
// below the first uncolonised one that it can reach; when nothing reaches it and nothing is
// affordable, it flies anyway for the windows' gold and to bring people to its planets. Its clock is
// play time only (boarding, the launch, the flight and about fifteen seconds around every landing).
//
// progression() replaces the saved-state singletons with a fresh player in the current writable
// folder; callers give it a folder of its own.

#include <cstdint>
#include <string>
#include <vector>

class RocketHeadInfo;

namespace flight_balance {

struct Mix {
    std::string name;
    double share;  // of each window passed at the tap
};

// sad, good, great, perfect and crazy taps.
const std::vector<Mix>& standardMixes();

struct HeightRow {
    int32_t rocketId = 0;
    std::string rocketKey;
    int stages = 0;
    std::string mix;
    int64_t height = 0;  // the median of the seeds flown
    int64_t lowest = 0;  // the lowest of them (stones differ by seed)
    int64_t planet = 0;  // index of the planet reached from home
    float seconds = 0.0f;
};

// Every rocket of the table, every stage count from 1 to its stages, every mix; `seeds` flights each.
std::vector<HeightRow> heights(const std::vector<Mix>& mixes, int seeds);
// The median height of one rocket, stage count and share (cached).
int64_t medianHeight(RocketHeadInfo* rocket, int stages, double share, int seeds);

struct Milestone {
    int64_t index = 0;
    int32_t planetId = 0;
    std::string key;
    double reachedSeconds = -1.0;
    double colonisedSeconds = -1.0;
    int64_t flights = 0;    // flights flown when it was colonised
    int64_t goldSpent = 0;  // upgrades and launchers bought until then
    std::string rocket;     // the rocket and stages that first reached it
};

struct Progress {
    std::vector<Milestone> planets;  // every colonisable planet, in order
    bool finished = false;           // every planet colonised
    std::string stuck;               // why the player could go no further, when it could not
    double seconds = 0.0;
    int64_t flights = 0;
    int64_t improvements = 0;
    // Where the player stood at the end: its gold, its planets' income and the furthest it reached.
    std::string state;
};

struct PlayerOptions {
    double share = 0.82;
    double maxSeconds = 400.0 * 3600.0;
    int seeds = 3;
};

Progress progression(const PlayerOptions& options);

}  // namespace flight_balance
