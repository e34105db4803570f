#pragma once
// A world of small round particles beside a Box2D world: solid blocks of debris that fly apart,
// push on each other and on the world's bodies, and can be destroyed in groups.
//
// Particles live in one contiguous buffer (positions and velocities in metres and metres per
// second, read directly by display code); a group owns a contiguous range of it. Each step the
// particles feel the world's gravity times the gravity scale, push apart when packed closer than
// their rest spacing (pressure), push overlapping particles of other solid groups out (ejection) and
// repulsive particles of other groups away (repulsion), lose the speed at which contacting particles
// approach each other (damping), and are kept out of the world's circle and polygon fixtures. No
// particle moves more than its diameter in one sub-step. Internal forces act in equal and opposite pairs, so
// a group's momentum only changes through gravity, bodies and impulses given to it.
//
// Destroyed particles (by call, by lifetime, or oldest-first when the maximum count is reached and
// destroy-by-age is on) leave at the next step; a group whose particles are all gone is destroyed
// then too. Groups are reference counted: whoever keeps a group pointer retains it and checks
// isDestroyed() before use, which also covers the particle world being deleted first.
// Main thread only.

#include <box2d/box2d.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/Ref.h"

namespace e2d {

class ParticleWorld;

// Particle kinds: plain particles (0), and repulsive ones, which push away particles of other
// groups that are also repulsive.
enum ParticleFlag : uint32_t {
    kWaterParticle = 0,
    kZombieParticle = 1u << 1,
    kRepulsiveParticle = 1u << 5,
};

enum ParticleGroupFlag : uint32_t {
    // Particles of a solid group are pushed out of other groups' particles with the ejection strength.
    kSolidParticleGroup = 1u << 0,
    kRigidParticleGroup = 1u << 1,
    // Kept after its last particle is destroyed.
    kParticleGroupCanBeEmpty = 1u << 2,
};

struct ParticleWorldDef {
    float radius = 1.0f;
    float density = 1.0f;
    float gravityScale = 1.0f;
    float pressureStrength = 0.05f;
    float dampingStrength = 1.0f;
    float repulsiveStrength = 1.0f;
    float ejectionStrength = 0.5f;
    // Accepted for the particle kinds of richer particle engines (elastic, spring, viscous, tensile,
    // powder, static-pressure and colour-mixing particles); plain particles do not use them.
    float elasticStrength = 0.25f;
    float springStrength = 0.25f;
    float viscousStrength = 0.25f;
    float surfaceTensionPressureStrength = 0.2f;
    float surfaceTensionNormalStrength = 0.2f;
    float powderStrength = 0.5f;
    float staticPressureStrength = 0.2f;
    float staticPressureRelaxation = 0.2f;
    int staticPressureIterations = 8;
    float colorMixingStrength = 0.5f;
    // When the maximum count is reached, make room by destroying the oldest particles.
    bool destroyByAge = true;
    // Lifetimes are counted in steps of this many seconds.
    float lifetimeGranularity = 1.0f / 128.0f;
    // 0: no maximum.
    int maxCount = 0;
};

struct ParticleGroupDef {
    uint32_t flags = kWaterParticle;
    uint32_t groupFlags = 0;
    b2Vec2 position{0, 0};
    float angle = 0;
    b2Vec2 linearVelocity{0, 0};
    float angularVelocity = 0;
    float strength = 1.0f;
    // Filled with particles on a grid of `stride` metres in the shape's own frame (0: the default
    // spacing, three quarters of a particle diameter), then placed at position and angle.
    const b2Shape* shape = nullptr;
    float stride = 0;
    // Seconds; 0 lives for ever.
    float lifetime = 0;
    void* userData = nullptr;
};

class ParticleGroup : public Ref {
  public:
    // Null once the group has been destroyed.
    ParticleWorld* getParticleSystem() const { return _world; }
    bool isDestroyed() const { return _world == nullptr; }
    int getBufferIndex() const { return _first; }
    int getParticleCount() const { return _count; }
    uint32_t getGroupFlags() const { return _groupFlags; }
    float getStrength() const { return _strength; }
    void* getUserData() const { return _userData; }

    // Mass, centre and velocity as of the last updateStatistics() (they are brought up to date then).
    void updateStatistics();
    float getMass() const { return _mass; }
    b2Vec2 getCenter() const { return _center; }
    b2Vec2 getLinearVelocity() const { return _linearVelocity; }

    // Changes every particle's velocity by impulse / group mass.
    void applyLinearImpulse(const b2Vec2& impulse);
    // Marks every particle for destruction at the next step.
    void destroyParticles(bool callDestructionListener);

  private:
    friend class ParticleWorld;
    ParticleGroup() = default;

    ParticleWorld* _world = nullptr;
    int _first = 0;
    int _count = 0;
    uint32_t _groupFlags = 0;
    float _strength = 1.0f;
    void* _userData = nullptr;
    float _mass = 0;
    b2Vec2 _center{0, 0};
    b2Vec2 _linearVelocity{0, 0};
};

class ParticleWorld {
  public:
    // Called for each particle destroyed with the listener asked for (and for those destroyed by age).
    using DestructionListener = std::function<void(ParticleWorld*, int index)>;

    ParticleWorld(b2World* world, const ParticleWorldDef& def);
    ~ParticleWorld();
    ParticleWorld(const ParticleWorld&) = delete;
    ParticleWorld& operator=(const ParticleWorld&) = delete;

    b2World* getWorld() const { return _world; }

    // Null when the shape is missing or gives no particle (too small for the spacing), or when the
    // maximum count leaves no room. The world keeps one reference to the group.
    ParticleGroup* createParticleGroup(const ParticleGroupDef& def);
    void destroyParticle(int index, bool callDestructionListener);
    // Advances the particles by dt in `iterations` equal sub-steps.
    void step(float dt, int iterations);

    int getParticleCount() const { return static_cast<int>(_positions.size()); }
    const b2Vec2* getPositionBuffer() const { return _positions.data(); }
    b2Vec2* getPositionBuffer() { return _positions.data(); }
    const b2Vec2* getVelocityBuffer() const { return _velocities.data(); }
    b2Vec2* getVelocityBuffer() { return _velocities.data(); }
    const std::vector<ParticleGroup*>& getGroups() const { return _groups; }
    // The group of a particle, or null.
    ParticleGroup* getParticleGroup(int index) const;

    void setRadius(float radius);
    float getRadius() const { return _def.radius; }
    void setDensity(float density) { _def.density = density; }
    float getDensity() const { return _def.density; }
    void setGravityScale(float scale) { _def.gravityScale = scale; }
    float getGravityScale() const { return _def.gravityScale; }
    void setDamping(float damping) { _def.dampingStrength = damping; }
    float getDamping() const { return _def.dampingStrength; }
    void setMaxParticleCount(int count) { _def.maxCount = count; }
    int getMaxParticleCount() const { return _def.maxCount; }
    void setDestructionByAge(bool enabled) { _def.destroyByAge = enabled; }
    const ParticleWorldDef& getDef() const { return _def; }
    // Mass of one particle: density times the square of the default spacing.
    float getParticleMass() const;
    // Seconds left; 0 for a particle that lives for ever.
    float getParticleLifetime(int index) const;
    void setParticleLifetime(int index, float seconds);
    void setDestructionListener(DestructionListener listener) { _listener = std::move(listener); }

  private:
    friend class ParticleGroup;
    struct Contact {
        int a, b;
        float weight;
        b2Vec2 normal;  // from a to b
    };

    float diameter() const { return _def.radius * 2.0f; }
    float defaultStride() const { return diameter() * 0.75f; }
    bool makeRoom(int count);
    void removeDestroyed();
    void findContacts();
    void solveContacts(float h);
    void solveCollisions();

    b2World* _world;
    ParticleWorldDef _def;
    std::vector<b2Vec2> _positions;
    // The fixtures near the particles, gathered again every step.
    std::vector<b2Fixture*> _fixtureScratch;
    std::vector<b2Vec2> _velocities;
    std::vector<uint32_t> _flags;
    std::vector<ParticleGroup*> _groupOf;
    std::vector<double> _expiry;  // world time at which the particle dies; 0 for never
    std::vector<uint64_t> _born;  // creation order, for destruction by age
    std::vector<uint8_t> _notify;
    std::vector<ParticleGroup*> _groups;
    std::vector<Contact> _contacts;
    std::vector<float> _weights;
    std::vector<std::pair<uint64_t, int>> _cells;
    double _time = 0;
    uint64_t _nextBorn = 0;
    bool _hasZombies = false;
    DestructionListener _listener;
};

}  // namespace e2d
