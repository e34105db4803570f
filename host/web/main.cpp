#include "Frame/AppDelegate.h"
#include "common/GameRun.h"
#include "web/WebRunner.h"

int main(int argc, char** argv) {
    // The game's application object; the engine finds it as the one Application of the process.
    static AppDelegate app;
    orvane::setGameApplication(&app);
    // Returns at once; the game goes on in the browser's animation frames.
    return orvane::web::start(argc, argv);
}
