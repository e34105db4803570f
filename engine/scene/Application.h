#pragma once
// The game's application object: the host calls it at launch and on going to and from the background.

namespace e2d {

class Application {
  public:
    virtual ~Application() = default;
    // Sets up the display and runs the first scene; false ends the program.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    static Application* getInstance();

  protected:
    Application();
};

}  // namespace e2d
