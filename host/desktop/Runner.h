#pragma once
// The `orvane` program: sets up files, clock and random generator from the command line, opens the
// window or the headless surface, starts the game (or a development scene) and runs the main loop.

#include <functional>
#include <string>
#include <vector>

#include "desktop/CommandLine.h"

class AppDelegate;

namespace orvane {

// What runs when no --scene is given; returns false, with a one-line reason, when the game cannot
// start. Without one the engine demo opens instead.
void setGameStarter(std::function<bool(std::string& error)> starter);
// The usual starter: the game's application object launches, and says why when it cannot.
void setGameApplication(AppDelegate* app);

// Returns the exit status; errors are printed to standard error as one line starting "orvane: ".
int run(const CommandLine& commandLine);
int runMain(int argc, char** argv);

}  // namespace orvane
