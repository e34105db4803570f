#pragma once
// The built-in player of `--autoplay`: it plays the game loop like a person, through the view's touch
// path (the same one a finger or the mouse takes): it boards people by holding the board button,
// upgrades and buys launchers when the gold allows, launches, taps each timing window at a share of
// the window drawn from its rank mix (and lets a share of windows run out), follows the landing and
// planet-list screens' launch buttons, closes pages, and works through the tutorial.
//
// It has its own random generator, seeded from the run's seed, so that it does not change the
// game's own draws; the same seed and mix play the same game. Between actions it waits a short,
// human while. It reads the game's screens only to decide what to touch.

#include <cstdint>
#include <random>
#include <string>

#include "engine/math/Vec2.h"

namespace e2d {
class Node;
class View;
}  // namespace e2d

class ItemButton;

namespace orvane {

struct AutoplayMix {
    // Each window is tapped once this share of it has passed, drawn uniformly from low..high.
    double low = 0.55;
    double high = 0.99;
    // The share of windows left to run out (the rocket explodes).
    double miss = 0.05;
};

class Autoplay {
  public:
    struct Tally {
        int64_t launches = 0;
        int64_t windows = 0;
        int64_t landings = 0;
        int64_t crashes = 0;
        int64_t upgrades = 0;
        int64_t launchers = 0;
        int64_t pagesClosed = 0;
        int64_t bestHeight = 0;
    };

    // With a flight limit, the run ends (the Director's end) once that many flights have ended.
    Autoplay(uint64_t seed, const AutoplayMix& mix, int64_t flightLimit = -1);

    // Looks at the screen and touches what a player would; call once a frame before the frame runs.
    void step(e2d::View* view, float dt);

    const Tally& tally() const { return _tally; }
    std::string summary() const;

  private:
    bool playWindow(e2d::View* view);
    bool playPanel(e2d::View* view);
    bool playDiedPanel(e2d::View* view);
    bool playOtherScreens(e2d::View* view);
    void noteFlight();

    void tap(e2d::View* view, const e2d::Vec2& design);
    void tapButton(e2d::View* view, e2d::Node* button);
    void drag(e2d::View* view, const e2d::Vec2& from, const e2d::Vec2& to);
    void wait(double lo, double hi);
    double uniform(double lo, double hi);

    void report();

    std::mt19937_64 _random;
    int64_t _flightLimit = -1;
    double _unknownFor = 0.0;
    bool _toldUnknown = false;
    AutoplayMix _mix;
    Tally _tally;
    double _cooldown = 1.0;
    double _idle = 0.0;
    // The window being played: its switch's elapsed time when first seen, and the chosen tap point.
    bool _inWindow = false;
    double _windowTarget = 0.0;
    bool _windowMissed = false;
    // The board button held down, released once the rocket is full or the purse empty.
    bool _holding = false;
    e2d::Vec2 _holdAt;
    // The flight being watched, for the tally.
    const void* _flight = nullptr;
    bool _flightCounted = false;
    bool _flightEnded = false;
};

}  // namespace orvane
