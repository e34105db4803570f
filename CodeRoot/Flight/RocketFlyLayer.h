#pragma once
// The game layer of the launch and the flight: the launch site on the current planet (land, stage,
// tower, sky, people), the physics world the rocket flies in, the camera that follows it up and never
// back down, the launch's smoke and tremor, drifting decorations and speed lines, and the ways out:
// to the planet list, to a new launch, or the landing transition to the planet reached.
//
// It lives in the play scene's layer holder; its panels (preparation, then the flight panel) live in
// the UI holder. The world exists from init() to onExit(); everything physical dies with it.

#include <box2d/box2d.h>

#include <array>
#include <memory>

#include "Physics/ParticleNames.h"
#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace e2d {
class ParallaxNode;
class SpriteFrame;
}  // namespace e2d

class AudioEffect;
class RocketHead;
class SpineAnimation;

class RocketFlyLayer : public e2d::Node {
  public:
    // One smoke puff of the launch: drifts, turns, grows and fades, then removes itself. The flight
    // layer steps every puff in one go. A glowing puff is drawn additively: with a premultiplied
    // picture that is the ordinary blend with no alpha, so that glowing and plain puffs draw together.
    class SmokeSprite : public e2d::Sprite {
      public:
        static SmokeSprite* create(e2d::SpriteFrame* frame);
        bool init(e2d::SpriteFrame* frame);
        void update(float dt) override;
        void draw(e2d::Renderer* renderer, const e2d::Mat4& transform, uint32_t flags) override;
        bool isGlowing() const { return _glow; }

      private:
        using e2d::Sprite::init;
        bool _glow = false;
        e2d::Vec2 _velocity;
        float _rotationSpeed = 0.0f;
        float _fadeSpeed = 0.0f;
        float _scaleSpeed = 0.0f;
        float _opacityValue = 255.0f;
    };

    // A decoration drifting on two slow sine waves.
    class PlanetDecorate : public e2d::Sprite {
      public:
        static PlanetDecorate* create(e2d::SpriteFrame* frame);
        bool init(e2d::SpriteFrame* frame);
        void update(float dt) override;

      private:
        using e2d::Sprite::init;
        float _speed1 = 0.1f;
        float _speed2 = 0.1f;
        float _phase1 = 0.0f;
        float _phase2 = 0.0f;
    };

    static RocketFlyLayer* instance;
    static constexpr int kSpeedFrames = 30;

    static RocketFlyLayer* create();
    RocketFlyLayer();
    ~RocketFlyLayer() override;
    bool init() override;

    void rebuildRocket();
    void rebuildRocketAnimation();
    void addPeopleAnimation();
    void startLaunch();
    void launchDelay(float dt);
    void launchShakeStep(float dt);
    void launchSmokeStep(float dt);
    void smokeStep(float dt);
    void physicsStep(float dt);
    void schedulePhysics();
    void unschedulePhysics();
    bool isPhysicsRunning() const;
    void cameraFollowLaunchStep(float dt);
    void updateCameraPos(const e2d::Vec2& position);
    void pushScreenBySpeed(const e2d::Vec2& velocity);
    void pushScreenBySpeedStep(float dt);
    void speedViewCheckStep(float dt);
    void backToUniverse();
    void backToLaunch();
    void startLand();
    void onExit() override;

    // The tower's place for a rocket of that many stages (3 to 8 count).
    static e2d::Vec2 towerPosition(int64_t stages);

    RocketHead* getRocketHead() const { return _rocketHead; }
    b2World* getWorld() const { return _world.get(); }
    b2ParticleSystem* getParticleSystem() const { return _particleSystem; }
    e2d::Node* getSceneRoot() const { return _sceneRoot; }
    e2d::Node* getFlightContainer() const { return _container; }
    e2d::Node* getDecorationLayer() const { return _decorationLayer; }
    e2d::Sprite* getSpeedSprite() const { return _speedSprite; }
    e2d::Sprite* getTower() const { return _tower; }
    e2d::Sprite* getStage() const { return _stage; }
    e2d::Node* getSmokeNode() const { return _smokeNode; }
    float getLaunchShake() const { return _launchShake; }
    bool isLaunchStarted() const { return _launchStarted; }
    bool isLeaving() const { return _leaving; }

  private:
    void buildLaunchSite();
    void buildWorld();
    void leave(float distance, float seconds, void (*then)());
    int64_t upgradeStages() const;

    e2d::Node* _sceneRoot = nullptr;
    e2d::Node* _container = nullptr;
    e2d::ParallaxNode* _parallax = nullptr;
    e2d::Node* _decorationLayer = nullptr;
    e2d::Node* _smokeNode = nullptr;
    e2d::RefPtr<e2d::SpriteFrame> _smokeFrame;
    RocketHead* _rocketHead = nullptr;
    std::unique_ptr<b2World> _world;
    b2ParticleSystem* _particleSystem = nullptr;  // owned
    e2d::Sprite* _tower = nullptr;
    e2d::Sprite* _stage = nullptr;
    e2d::Sprite* _land = nullptr;
    std::array<e2d::RefPtr<e2d::SpriteFrame>, kSpeedFrames> _speedFrames;
    e2d::Sprite* _speedSprite = nullptr;
    float _launchShake = 10.0f;
    SpineAnimation* _scaffold = nullptr;
    e2d::RefPtr<AudioEffect> _flightSound;
    e2d::Vec2 _pushVelocity;
    bool _launchStarted = false;
    bool _leaving = false;
};
