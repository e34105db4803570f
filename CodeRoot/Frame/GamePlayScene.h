#pragma once
// The one play scene that lives for the rest of the process once the start-up screen is gone.
//
// Everything of the game picture (back lights, the turning two-layer star field and the current game
// layer) is drawn into the full-screen render view and shown through its sprite, so that a screen
// effect set on that sprite acts on the whole picture. The UI holder and the top holder are drawn above
// it and are never distorted. The scene ticks the economy once a second and switches between the main
// screens; the back lights cross-fade for ever, at most two light textures in memory.
//
// The z-orders: render view node 0 and its sprite 1 in the scene, UI holder 20, top holder 30; inside
// the render view the background 0 (lights 0, stars 1) and the layer holder 10.

#include <string>

#include "engine/scene/Node.h"

namespace e2d {
class Scene;
class Sprite;
class SpriteBatchNode;
class Texture2D;
}  // namespace e2d

class RenderViewNode;
class RenderViewSprite;

class GamePlayScene : public e2d::Node {
  public:
    // The live play scene, or null.
    static GamePlayScene* instance;

    // An engine scene holding a new play scene; nullptr when it cannot be built.
    static e2d::Scene* createScene();
    static GamePlayScene* create();

    GamePlayScene();
    ~GamePlayScene() override;
    bool init() override;

    // Once a second: the economy's time logic.
    void perSecondLogic(float dt);

    void viewLayerRocketLaunch();
    // The launch layer again after 0.2 s.
    void viewAgainRocketLaunch();
    // The home planet layer after a landing, with a white flash and the land shake.
    void viewLayerRocketLand();
    void viewPlanetScroller();
    // Replaces whatever the UI holder shows.
    void switchNewUI(e2d::Node* node);

    // The next back light: never the one shown last.
    static std::string getNewLightTexturePath();
    // Shows the light and chains the next one.
    void viewBackLight(e2d::Texture2D* texture);
    static int getLastLightIndex() { return _last_light_index; }

    RenderViewNode* getRenderViewNode() const { return _renderViewNode; }
    RenderViewSprite* getRenderViewSprite() const { return _renderViewSprite; }
    e2d::Node* getBackgroundNode() const { return _backgroundNode; }
    e2d::Node* getLayerHolder() const { return _layerHolder; }
    e2d::Node* getUIHolder() const { return _uiHolder; }
    e2d::Node* getTopHolder() const { return _topHolder; }
    e2d::Sprite* getCurrentBackLight() const { return _currentBackLight; }
    e2d::SpriteBatchNode* getStarLayer(int k) const { return (k == 0 || k == 1) ? _starLayers[k] : nullptr; }

  private:
    void buildStarLayers();
    void playMusic(const char* name);
    void clearHolders();

    static int _last_light_index;

    RenderViewNode* _renderViewNode = nullptr;
    RenderViewSprite* _renderViewSprite = nullptr;
    e2d::Node* _backgroundNode = nullptr;
    e2d::Node* _layerHolder = nullptr;
    e2d::Node* _uiHolder = nullptr;
    e2d::Node* _topHolder = nullptr;
    e2d::Sprite* _currentBackLight = nullptr;  // a child of the background
    e2d::SpriteBatchNode* _starLayers[2] = {nullptr, nullptr};
    // The light being loaded, so that a scene that goes first can drop its callback.
    std::string _pendingLight;
};
