#pragma once
// The `orvane` command line.
//
//   --headless            no window (EGL surfaceless)
//   --window WxH          device frame size (default 720x1280, fitted to the screen)
//   --data-dir DIR        writable data folder (default $XDG_DATA_HOME/orvane/)
//   --resources DIR       packaged resource root (default: the build's resources)
//   --seed N              seed of the shared random generator
//   --now EPOCH           the wall clock starts at that second
//   --fixed-dt | --real-dt   time step (fixed 1/60 s headless, real in a window, by default)
//   --frames N | --seconds S  run that long in game time, then exit 0
//   --screenshot T:FILE   PNG of the whole frame at game time T (repeatable)
//   --input FILE          scripted input
//   --scene NAME          a development scene instead of the game
//   --autoplay            the built-in player: plays the game loop through the touch path
//   --autoplay-flights N  the run ends once the built-in player has flown N flights
//   --no-fill             frames run and draw, but no pixel is filled (long headless runs)
//   --autoplay-mix LO:HI:MISS  it taps each window once LO..HI of it has passed and lets MISS of them
//                         run out (default 0.55:0.99:0.05)
//   --server-url URL      the game-settings server instead of the one of servers.json
//   --webtime-url URL     the web-time service instead of the one of servers.json
//   --ads-server-url URL  both ad configuration servers instead of those of servers.json
//   --frame-stats         at the end, one line of how long frames took
// Options take their value as the next word or after '='.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/MainLoop.h"

namespace orvane {

struct CommandLine {
    bool headless = false;
    int width = 720;
    int height = 1280;
    std::string dataDir;
    std::string resources;
    std::optional<uint64_t> seed;
    std::optional<int64_t> now;
    std::optional<bool> fixedDt;  // unset: fixed headless, real in a window
    int64_t frames = -1;
    double seconds = -1.0;
    std::vector<e2d::Screenshot> screenshots;
    std::string inputFile;
    std::string scene;
    bool autoplay = false;
    bool frameStats = false;
    bool noFill = false;
    // The built-in player's rank mix: tap between low and high of a window, leave `miss` of them.
    double autoplayLow = 0.55;
    double autoplayHigh = 0.99;
    double autoplayMiss = 0.05;
    int64_t autoplayFlights = -1;  // -1: no limit
    // Server addresses (http:// or https://, or empty for none).
    std::optional<std::string> serverUrl;
    std::optional<std::string> webtimeUrl;
    std::optional<std::string> adsServerUrl;
    bool help = false;

    bool useFixedDt() const { return fixedDt.value_or(headless); }
};

// False with a one-line reason in `error` for anything it does not understand.
bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);
const char* usageText();
// Every option with a line or two about it.
const char* helpText();
// $XDG_DATA_HOME/orvane/, or ~/.local/share/orvane/ when XDG_DATA_HOME is unset or relative.
std::string defaultDataDir();

}  // namespace orvane
