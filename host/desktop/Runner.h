#pragma once
// The `orvane` program: sets up files, clock and random generator from the command line, opens the
// window or the headless surface, starts the game (or a development scene) and runs the main loop.

#include <functional>
#include <string>
#include <vector>

#include "common/GameRun.h"
#include "desktop/CommandLine.h"

namespace orvane {

// Returns the exit status; errors are printed to standard error as one line starting "orvane: ".
int run(const CommandLine& commandLine);
int runMain(int argc, char** argv);

}  // namespace orvane
