#pragma once
// The Director runs the frame loop: it owns the scheduler, the action manager, the event dispatcher
// and the renderer, the running scene and the notification node (visited after the scene every frame,
// whatever the scene).
//
// One frame, `mainLoop(dt)`: scheduled work and actions, a pending scene change, drawing of the scene
// and the notification node, buffer swap, then the autorelease pool is drained. While the animation is
// stopped (the game in the background) frames do nothing.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec2.h"

namespace e2d {

class ActionManager;
class EventDispatcher;
class Node;
class Renderer;
class Scene;
class Scheduler;
class View;

class Director {
  public:
    enum class Projection { _2D, _3D };

    static Director* getInstance();
    // Drops the running scene, the caches' references and the services; for tests and exit.
    static void destroyInstance();

    void setOpenGLView(View* view);
    View* getOpenGLView() const { return _view; }

    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    Renderer* getRenderer() const { return _renderer; }

    void runWithScene(Scene* scene);
    // The switch happens at the start of the next frame.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return _runningScene; }

    void setNotificationNode(Node* node);
    Node* getNotificationNode() const { return _notificationNode; }

    void setAnimationInterval(double seconds) { _animationInterval = seconds; }
    double getAnimationInterval() const { return _animationInterval; }
    void setDisplayStats(bool display) { _displayStats = display; }
    bool isDisplayStats() const { return _displayStats; }

    // Stops and restarts the frame loop (background and foreground).
    void stopAnimation() { _animating = false; }
    void startAnimation();
    bool isAnimating() const { return _animating; }
    // Pauses scheduled work and actions while drawing goes on.
    void pause() { _paused = true; }
    void resume() { _paused = false; }
    bool isPaused() const { return _paused; }

    // Called by the backends; forwarded to the application object.
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();

    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    void setProjection(Projection projection);
    Projection getProjection() const { return _projection; }
    Mat4 getProjectionMatrix() const;
    void setClearColor(const Color4F& color) { _clearColor = color; }

    // One frame.
    void mainLoop(float dt);
    float getDeltaTime() const { return _deltaTime; }
    uint64_t getTotalFrames() const { return _totalFrames; }

    // Draws the running scene (or any node) without scheduling; used by frame loops and screenshots.
    void drawScene();
    // Ends the program at the end of this frame.
    void end() { _purgeRequested = true; }
    bool isEndRequested() const { return _purgeRequested; }

    // Hooks run at the start of every frame, after the texture loader's completions.
    void addFrameHook(std::function<void()> hook) { _frameHooks.push_back(std::move(hook)); }
    // Hooks run after the frame's scheduled steps and before it is drawn, so that what they change is
    // drawn in the same frame and nothing they remove is still in the frame's draw commands.
    void addSteppedHook(std::function<void()> hook) { _steppedHooks.push_back(std::move(hook)); }
    // Different for every director the process makes, so that a hook is added once to each.
    uint64_t getSerial() const { return _serial; }

  private:
    Director();
    ~Director();
    void setNextScene();

    View* _view = nullptr;
    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
    Renderer* _renderer = nullptr;
    Scene* _runningScene = nullptr;
    Scene* _nextScene = nullptr;
    Node* _notificationNode = nullptr;
    double _animationInterval = 1.0 / 60.0;
    bool _displayStats = false;
    bool _animating = true;
    bool _paused = false;
    bool _purgeRequested = false;
    uint64_t _serial = 0;
    Projection _projection = Projection::_3D;
    Color4F _clearColor{0, 0, 0, 1};
    float _deltaTime = 0.0f;
    uint64_t _totalFrames = 0;
    std::vector<std::function<void()>> _frameHooks;
    std::vector<std::function<void()>> _steppedHooks;
};

}  // namespace e2d
