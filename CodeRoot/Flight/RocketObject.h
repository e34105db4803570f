#pragma once
// One part of the rocket in flight: a node that carries a rigid body of the flight world, its picture
// and its exhaust. The head (RocketHead) and the stages (RocketBody) derive from it.
//
// Before it is drawn the node takes its body's position and turn. While a part is attached to the
// rocket its vertical lock keeps it upright at x = 0, moving only up or down. An exploding part blows
// up after its own short delay, leaves debris of the flight's particle system and is removed with its
// body. The particle cache holds what every part shares (the exhaust configurations, the explosion,
// release and debris animations); it is filled once at play-scene start.

#include <vector>

#include "Physics/ParticleNames.h"
#include "Physics/PhysicsObject.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace e2d {
class Sprite;
class Texture2D;
}  // namespace e2d

class FrameResource;
class ParticleConfig;
class ParticleConfigNode;
class RocketObjectInfo;

class RocketObject : public e2d::Node, public PhysicsObject {
  public:
    struct ParticleCache {
        static constexpr int kFragmentCount = 7;
        static constexpr int kRankCount = 5;

        // The flight's debris particle system; set by the flight layer, not owned.
        b2ParticleSystem* particleSystem = nullptr;
        e2d::RefPtr<e2d::Texture2D> fragmentTexture;
        std::vector<e2d::RefPtr<FrameResource>> fragmentAnimations;
        e2d::RefPtr<ParticleConfig> spoutBase;
        e2d::RefPtr<ParticleConfig> spoutRanks[kRankCount];
        e2d::RefPtr<ParticleConfig> spoutLaunch;
        e2d::RefPtr<FrameResource> boomAnimation;
        e2d::RefPtr<FrameResource> releaseAnimation;

        // Releases what is held, then loads everything again.
        static void preload();
        static void release();
        // Raw pointers of the fragment animations, as the debris view takes them.
        std::vector<FrameResource*> fragmentList() const;
    };
    static ParticleCache _particle_cache;
    // The length of the next timing window, in seconds; every new rocket head sets it to 3.
    static float _timer_length;

    // Every new rocket's first window, and what each later one keeps of the one before.
    static constexpr float kFirstWindow = 3.0f;
    static constexpr float kWindowShrink = 0.9f;

    static constexpr int kZPart = 12;
    static constexpr int kZDebris = 11;

    RocketObject();
    ~RocketObject() override;
    bool init() override;
    // The part's own explosion: a bang and the boom shake.
    virtual void onBoom();

    // The pictures from the row and the body from its body definition, in the flight world.
    bool buildObject(RocketObjectInfo* info);

    void viewSpoutOnly();
    void viewSpoutFire();
    void viewSpoutLaunch();
    void viewSpout();
    // Lets the exhaust particles now attached burn out; the part then has none.
    void finishSpoutParticles();

    void locationFixStep(float dt);
    // The vertical lock on a body: upright at x = 0, keeping only its vertical speed.
    static void lockVertical(b2Body* body);
    void scheduleLocationFix();
    void unscheduleLocationFix();
    // Blows the part up after its explosion delay.
    void playBoom();
    // Plays the stage-release flash once on this part.
    void playRelease();

    float getBoomDelay() const { return _boomDelay; }
    void setBoomDelay(float seconds) { _boomDelay = seconds; }
    e2d::Sprite* getMainSprite() const { return _mainSprite; }
    e2d::Sprite* getSpoutSprite() const { return _spoutSprite; }
    ParticleConfigNode* getSpoutParticles() const { return _spoutParticles; }
    bool isBoomPending() const { return _boomPending; }
    // Copies the body's position and turn to the node now.
    void followBody();

    void visit(e2d::Renderer* renderer, const e2d::Mat4& parentTransform, uint32_t parentFlags) override;

  protected:
    void replaceSpoutParticles(ParticleConfig* config);
    void explode();

    float _boomDelay = 0.3f;
    e2d::Sprite* _mainSprite = nullptr;             // a child
    e2d::Sprite* _spoutSprite = nullptr;            // a child
    ParticleConfigNode* _spoutParticles = nullptr;  // a child, or burning out on its own
    bool _boomPending = false;
};
