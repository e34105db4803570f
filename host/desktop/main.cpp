#include "Frame/AppDelegate.h"
#include "desktop/Runner.h"

int main(int argc, char** argv) {
    // The game's application object; the engine finds it as the one Application of the process.
    static AppDelegate app;
    orvane::setGameApplication(&app);
    return orvane::runMain(argc, argv);
}
