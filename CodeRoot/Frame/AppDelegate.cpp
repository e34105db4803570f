/*
 * Brings the game up on a view and ties the frame loop to the background and foreground calls.
 * Launch uses the Director's view or makes one, checks the essential tables, then sets the design
 * size and runs the first scene. Each failing step leaves its reason in _launchError and returns
 * false, so the table check must stay ahead of the scene.
 */
#include "Frame/AppDelegate.h"

#include "Data/GameTables.h"
#include "Frame/GameFrontScene.h"
#include "State/PlanetManageData.h"
#include "engine/scene/Director.h"

e2d::ResolutionPolicy AppDelegate::chooseResolutionPolicy(const e2d::Size& frameSize) {
    // The height test comes first so that a frame of zero height is not divided by. A 768 x 1024
    // frame gives 0.75 against 0.5625 and gets SHOW_ALL; 1080 x 2400 gives 0.45 and gets
    // FIXED_WIDTH.
    const bool wider =
        frameSize.height > 0 && frameSize.width / frameSize.height > kDesignWidth / kDesignHeight;
    return wider ? e2d::ResolutionPolicy::SHOW_ALL : e2d::ResolutionPolicy::FIXED_WIDTH;
}

void AppDelegate::setUpDisplay(e2d::View* view) {
    if (!view) return;
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, chooseResolutionPolicy(view->getFrameSize()));
}

bool AppDelegate::applicationDidFinishLaunching() {
    _launchError.clear();
    auto* director = e2d::Director::getInstance();
    e2d::View* view = director->getOpenGLView();
    if (!view) {
        // The host has a backend but opened nothing yet: the game asks for its view.
        view = e2d::View::createDefault("Orvane");
        if (!view) {
            _launchError = "no view to draw on (the host made none and offers no way to make one)";
            return false;
        }
        director->setOpenGLView(view);
    }
    // A game without its planets or rockets cannot be played: better one clear line than a broken game.
    _launchError = essentialTablesProblem();
    if (!_launchError.empty()) return false;
    view->setTitle("Orvane");
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60.0);
    setUpDisplay(view);
    if (GameFrontScene* scene = GameFrontScene::create()) director->runWithScene(scene);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    e2d::Director::getInstance()->stopAnimation();
}

void AppDelegate::applicationWillEnterForeground() {
    e2d::Director::getInstance()->startAnimation();
    PlanetManageData::getInstance()->recoveryDoubleTime();
}
