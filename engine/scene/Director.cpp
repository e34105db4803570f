/*
 * Runs the frame and owns the services and scenes it needs. mainLoop delivers finished loads and
 * network answers, steps the scheduler, carries out a pending scene change and draws. replaceScene
 * only parks a scene in _nextScene; setNextScene does the change, called from mainLoop or, for the
 * first scene, from runWithScene.
 */
#include "engine/scene/Director.h"

#include <cmath>

#include "engine/action/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/input/EventDispatcher.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Application.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/View.h"

namespace e2d {

namespace {
Director* g_director = nullptr;
}

Director* Director::getInstance() {
    // The constructor sets g_director itself before it makes the services, so a getInstance call
    // during construction returns this object instead of starting a second one.
    if (!g_director) g_director = new Director();
    return g_director;
}

void Director::destroyInstance() {
    delete g_director;
    g_director = nullptr;
}

Director::Director() {
    // Static, so the count outlives destroyInstance: the first director gets 1, the next one 2.
    static uint64_t made = 0;
    _serial = ++made;
    // Services exist before any node, since every node takes them at construction.
    g_director = this;
    _scheduler = new Scheduler();
    _actionManager = new ActionManager();
    _eventDispatcher = new EventDispatcher();
    _renderer = new Renderer();
    ActionManager* actions = _actionManager;
    // Actions advance as one more scheduler update, which is why skipping the scheduler while
    // paused stops them too.
    _scheduler->scheduleUpdate(actions, Scheduler::PRIORITY_SYSTEM, false,
                               [actions](float dt) { actions->update(dt); });
}

// Nodes go first and services last, since exit hooks and node destructors call into the services.
// g_director is cleared at the very end, so a getInstance call from such a hook finds this
// director and does not create another.
Director::~Director() {
    if (_runningScene) {
        _runningScene->onExitTransitionDidStart();
        _runningScene->onExit();
        _runningScene->cleanup();
        _runningScene->release();
        _runningScene = nullptr;
    }
    // A pending scene was not entered, so it needs no exit hooks, just the release of the
    // reference taken in replaceScene.
    if (_nextScene) {
        _nextScene->release();
        _nextScene = nullptr;
    }
    setNotificationNode(nullptr);
    AutoreleasePool::current()->clear();
    _scheduler->unscheduleAll();
    _actionManager->removeAllActions();
    delete _renderer;
    _renderer = nullptr;
    _eventDispatcher->release();
    _actionManager->release();
    _scheduler->release();
    if (_view) _view->release();
    g_director = nullptr;
}

void Director::setOpenGLView(View* view) {
    if (view == _view) return;
    if (view) view->retain();
    if (_view) _view->release();
    _view = view;
    if (_view) _eventDispatcher->attachToView(_view);
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (_runningScene) {
        logError("Director::runWithScene: a scene is already running; use replaceScene");
        return;
    }
    replaceScene(scene);
    // The first scene starts at once, so that it is running before the first frame.
    setNextScene();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    // The reference is taken now because the autorelease pool may be drained before the switch
    // happens. setNextScene passes this same reference on to _runningScene without a second
    // retain.
    scene->retain();
    // The last request before the switch wins, and the earlier scene is dropped without being
    // entered. Retaining first keeps a scene alive when it is already the pending one.
    if (_nextScene) _nextScene->release();
    _nextScene = scene;
}

void Director::setNextScene() {
    Scene* next = _nextScene;
    // Cleared before the hooks run, so a replaceScene call made inside one of them stays pending
    // for a later switch.
    _nextScene = nullptr;
    if (!next) return;
    if (_runningScene) {
        _runningScene->onExitTransitionDidStart();
        _runningScene->onExit();
        _runningScene->cleanup();
        _runningScene->release();
    }
    _runningScene = next;
    _runningScene->onEnter();
    _runningScene->onEnterTransitionDidFinish();
}

void Director::setNotificationNode(Node* node) {
    if (node == _notificationNode) return;
    if (_notificationNode) {
        _notificationNode->onExitTransitionDidStart();
        _notificationNode->onExit();
        _notificationNode->cleanup();
        _notificationNode->release();
    }
    _notificationNode = node;
    if (_notificationNode) {
        _notificationNode->retain();
        _notificationNode->onEnter();
        _notificationNode->onEnterTransitionDidFinish();
    }
}

void Director::startAnimation() {
    _animating = true;
}

void Director::applicationDidEnterBackground() {
    if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
}

void Director::applicationWillEnterForeground() {
    if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
}

Size Director::getWinSize() const {
    return _view ? _view->getDesignResolutionSize() : Size(720, 1280);
}

Size Director::getVisibleSize() const {
    return _view ? _view->getVisibleSize() : Size(720, 1280);
}

Vec2 Director::getVisibleOrigin() const {
    return _view ? _view->getVisibleOrigin() : Vec2::ZERO;
}

void Director::setProjection(Projection projection) {
    _projection = projection;
}

Mat4 Director::getProjectionMatrix() const {
    Size size = getWinSize();
    if (_projection == Projection::_2D) return Mat4::orthographic(0, size.width, 0, size.height, -1024, 1024);
    // A 60-degree perspective whose z = 0 plane maps exactly onto the design area.
    float zeye = size.height * 0.5f / std::tan(30.0f * 3.14159265358979f / 180.0f);
    // For a height of 1280 the eye sits at 640 / tan(30°), about 1108.5, and the far plane at
    // about 1748.5, so content remains in range down to z = -640.
    Mat4 projection = Mat4::perspective(60.0f, size.width / size.height, 10.0f, zeye + size.height * 0.5f);
    Mat4 view = Mat4::lookAt(Vec3(size.width / 2, size.height / 2, zeye),
                             Vec3(size.width / 2, size.height / 2, 0), Vec3(0, 1, 0));
    return projection * view;
}

void Director::drawScene() {
    if (_view) {
        const Rect& vp = _view->getViewportRect();
        _renderer->setViewport(
            static_cast<int>(std::lround(vp.origin.x)), static_cast<int>(std::lround(vp.origin.y)),
            static_cast<int>(std::lround(vp.size.width)), static_cast<int>(std::lround(vp.size.height)));
    }
    _renderer->clear(_clearColor);
    _renderer->setProjection(getProjectionMatrix());
    if (_runningScene) _runningScene->visit(_renderer, Mat4::IDENTITY, 0);
    if (_notificationNode) _notificationNode->visit(_renderer, Mat4::IDENTITY, 0);
    _renderer->render();
}

void Director::mainLoop(float dt) {
    // After end() a call returns before anything else, the pool drain included.
    if (_purgeRequested) return;
    // Textures decoded by the loader thread are uploaded and handed to their callbacks here.
    if (TextureCache* cache = TextureCache::peekInstance()) cache->processAsyncCompletions();
    // HTTP answers reach their callbacks here, on the main thread.
    if (HttpClient* http = HttpClient::peekInstance()) http->dispatchResponseCallbacks();
    for (auto& hook : _frameHooks)
        hook();
    if (_animating) {
        _deltaTime = dt;
        if (!_paused) _scheduler->update(dt);
        for (auto& hook : _steppedHooks)
            hook();
        // The change comes after the scheduler and the hooks, which may ask for it, and before
        // drawing, so the new scene appears in this same frame.
        if (_nextScene) setNextScene();
        drawScene();
        if (_view) _view->swapBuffers();
        ++_totalFrames;
    }
    // Drained even while the animation is stopped, because the callbacks above still run then and
    // may create autoreleased objects.
    AutoreleasePool::current()->clear();
}

}  // namespace e2d
