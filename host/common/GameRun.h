#pragma once
// What the desktop program and the browser's do around the main loop, from the same command line:
// the game's starter, the run's options, the first scene and the shut-down. Each host adds its own
// files, services and surface.

#include <functional>
#include <string>

#include "desktop/CommandLine.h"
#include "engine/platform/MainLoop.h"

class AppDelegate;

namespace e2d {
class PlatformView;
}

namespace orvane {

// What runs when no --scene is given; returns false, with a one-line reason, when the game cannot
// start. Without one the engine demo opens instead.
void setGameStarter(std::function<bool(std::string& error)> starter);
// The usual starter: the game's application object launches, and says why when it cannot.
void setGameApplication(AppDelegate* app);

// The server addresses: the data folder's settings file (written with the defaults when missing),
// then the command line's.
void configureServers(const CommandLine& commandLine, const std::string& writablePath);

// Seed and clock, and into `options` the time step, the run's length, the screenshots (their folders
// made) and the scripted input; checks the --scene name. False with a one-line reason.
bool prepareRun(const CommandLine& commandLine, e2d::MainLoopOptions& options, std::string& error);

// Makes the view the Director's with the game's design area and runs the first scene: the --scene
// one, the game, or the engine demo. False with a one-line reason.
bool startFirstScene(const CommandLine& commandLine, e2d::PlatformView* view, std::string& error);

// Drops the HTTP requests under way, runs the host's own shut-down (`host`, with the view's context
// current and the game still there), ends the Director and every cache holding GL objects while the
// context is still there, then releases the view (the reference its creator took).
void shutDown(e2d::PlatformView* view, const std::function<void()>& host = {});

}  // namespace orvane
