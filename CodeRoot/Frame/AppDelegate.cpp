#include "Frame/AppDelegate.h"

#include "Frame/GameFrontScene.h"
#include "State/PlanetManageData.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"

e2d::ResolutionPolicy AppDelegate::chooseResolutionPolicy(const e2d::Size& frameSize) {
    const bool wider =
        frameSize.height > 0 && frameSize.width / frameSize.height > kDesignWidth / kDesignHeight;
    return wider ? e2d::ResolutionPolicy::SHOW_ALL : e2d::ResolutionPolicy::FIXED_WIDTH;
}

void AppDelegate::setUpDisplay(e2d::View* view) {
    if (!view) return;
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, chooseResolutionPolicy(view->getFrameSize()));
}

bool AppDelegate::applicationDidFinishLaunching() {
    auto* director = e2d::Director::getInstance();
    // The host opens the window or the off-screen surface; the game only names it.
    e2d::View* view = director->getOpenGLView();
    if (!view) {
        e2d::logError("AppDelegate: the host made no view");
        return false;
    }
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
