#pragma once
// The game's application object: the host calls it at launch and on going to and from the background.
//
// Launch sets up the display on the view the host made, or on one it makes through the host's view
// factory when there is none (design size 720 x 1280: wider than 9:16 shows the whole design area with
// borders, 9:16 or narrower keeps the width and lets the visible height grow) and runs the start-up
// scene. A game whose essential tables are unusable does not start: launch fails with the reason. The
// background stops the frame loop, so nothing ticks; coming back restarts it and repairs the double-output
// boost timers of the economy.

#include <string>

#include "engine/scene/Application.h"
#include "engine/scene/View.h"

class AppDelegate : public e2d::Application {
  public:
    // The drawing surface the game asks of the host.
    struct GLContextAttrs {
        int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
    };
    static GLContextAttrs getGLContextAttrs() { return {}; }

    static constexpr float kDesignWidth = 720.0f;
    static constexpr float kDesignHeight = 1280.0f;
    static e2d::ResolutionPolicy chooseResolutionPolicy(const e2d::Size& frameSize);
    // Sets the design size and the policy chosen for the view's frame.
    static void setUpDisplay(e2d::View* view);

    // False, with getLaunchError(), when no view can be had or an essential table is unusable; the
    // start-up scene failing to build is not an error.
    bool applicationDidFinishLaunching() override;
    const std::string& getLaunchError() const { return _launchError; }
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

  private:
    std::string _launchError;
};
