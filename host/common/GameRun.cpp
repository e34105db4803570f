/*
 * Carries a run from the command line to its end. A host first sets a starter and the server
 * addresses, then prepareRun fills the main loop's options, startFirstScene puts a scene on the
 * Director, and shutDown takes everything apart once the loop is over. The only state kept here is
 * the starter, which must be set before startFirstScene looks for it. Failures come back as false
 * with a reason in error, and prepareRun may by then have filled part of the options.
 */
#include "common/GameRun.h"

#include "Flight/FlyingData.h"
#include "Frame/AppDelegate.h"
#include "Frame/GameCaches.h"
#include "Platform/ServerSettings.h"
#include "State/PlanetManageData.h"
#include "desktop/StartChecks.h"
#include "devscenes/DevScenes.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/PlatformView.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/FontFace.h"

namespace orvane {

namespace {
std::function<bool(std::string&)>& gameStarter() {
    // Built on first use, so a starter can be set even from another file's static initialiser.
    static std::function<bool(std::string&)> starter;
    return starter;
}
}  // namespace

void setGameStarter(std::function<bool(std::string&)> starter) {
    gameStarter() = std::move(starter);
}

void setGameApplication(AppDelegate* app) {
    // Only the pointer is captured: the application object must still exist when startFirstScene
    // calls the starter.
    setGameStarter([app](std::string& error) {
        if (app->applicationDidFinishLaunching()) return true;
        error = app->getLaunchError();
        return false;
    });
}

void configureServers(const CommandLine& cl, const std::string& writablePath) {
    ServerSettings* servers = ServerSettings::getInstance();
    // The order matters: the file is loaded first so the command line can override it, and the
    // board ids are read after both.
    servers->load(writablePath, true);
    if (cl.serverUrl) servers->overrideGameServerURL(*cl.serverUrl);
    if (cl.webtimeUrl) servers->overrideWebTimeURL(*cl.webtimeUrl);
    if (cl.adsServerUrl) servers->overrideAdsServers(*cl.adsServerUrl);
    PlanetManageData::setPeopleBoardId(servers->peopleBoardId());
    FlyingData::setFlightBoardId(servers->flightBoardId());
}

bool prepareRun(const CommandLine& cl, e2d::MainLoopOptions& options, std::string& error) {
    // Done first, so the scenes are registered before the --scene name is checked here and created
    // in startFirstScene.
    registerBuiltinDevScenes();
    if (cl.seed) e2d::Random::seed(*cl.seed);
    if (cl.now) e2d::Clock::startWallAt(*cl.now);
    options.fixedDt = cl.useFixedDt();
    // A fixed-step run gives the same pictures on a busy machine as on an idle one.
    e2d::TextureCache::getInstance()->setCompleteLoadsNextFrame(options.fixedDt);
    options.maxFrames = cl.frames;
    options.maxSeconds = cl.seconds;
    for (const auto& s : cl.screenshots) {
        // Folders are made before the run, so a path that cannot be written to stops it now and
        // not at the frame of the picture.
        if (!prepareFolderOf(s.path, error)) return false;
        options.screenshots.push_back(s);
    }
    if (!cl.inputFile.empty() && !e2d::loadInputScript(cl.inputFile, options.input, error)) return false;
    if (!cl.scene.empty() && !isDevSceneSpec(cl.scene, error)) return false;
    return true;
}

bool startFirstScene(const CommandLine& cl, e2d::PlatformView* view, std::string& error) {
    // The development scenes follow the game's rule for the design area.
    AppDelegate::setUpDisplay(view);
    auto* director = e2d::Director::getInstance();
    director->setOpenGLView(view);
    // A named scene decides the result alone: if it cannot be created, neither the game nor the
    // demo takes its place.
    if (!cl.scene.empty()) {
        e2d::Scene* scene = createDevScene(cl.scene, error);
        if (scene) director->runWithScene(scene);
        return scene != nullptr;
    }
    // The demo is tried only when no starter is set. A starter that fails falls through to the
    // error below.
    if (gameStarter()) {
        if (gameStarter()(error)) return true;
    } else if (e2d::Scene* scene = createEngineDemoScene()) {
        director->runWithScene(scene);
        return true;
    }
    // A reason given by the starter is kept; this one fills in when there is none.
    if (error.empty()) error = "the game could not start";
    return false;
}

void shutDown(e2d::PlatformView* view, const std::function<void()>& host) {
    // Requests still under way are dropped with their callbacks, which may refer to the game.
    e2d::HttpClient::destroyInstance();
    e2d::View::setDefaultFactory(nullptr);
    // The host's function and the caches below may delete GL objects, which needs this context
    // current.
    view->makeCurrent();
    if (host) host();
    e2d::Director::destroyInstance();
    // The game's caches hold sprite frames and textures of the engine's: they go first.
    releaseGameCaches();
    // Glyph pages are GL textures: gone before the context.
    e2d::FontAtlasCache::destroyInstance();
    e2d::FontFaceCache::destroyInstance();
    // Frames refer to textures, so they are dropped before the texture cache.
    e2d::SpriteFrameCache::destroyInstance();
    e2d::TextureCache::destroyInstance();
    e2d::GLProgramCache::destroyInstance();
    view->release();
}

}  // namespace orvane
