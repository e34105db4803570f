#pragma once
// The debris names the game uses, on the engine's particle world beside Box2D.
//
// The game's design speaks of a Box2D particle system (b2ParticleSystem, b2ParticleGroup and their
// definitions and flags); this is the one place that maps those names onto e2d::ParticleWorld. The
// calls map one to one with lower-case first letters: CreateParticleGroup -> createParticleGroup,
// GetPositionBuffer -> getPositionBuffer, GetBufferIndex -> getBufferIndex, GetParticleCount ->
// getParticleCount, UpdateStatistics -> updateStatistics, GetMass -> getMass, ApplyLinearImpulse ->
// applyLinearImpulse, DestroyParticles -> destroyParticles, GetParticleSystem -> getParticleSystem,
// SetDensity -> setDensity, SetGravityScale -> setGravityScale, SetDamping -> setDamping. The world
// does not own particle systems: createParticleSystem / destroyParticleSystem make and free one, and
// stepWorld steps a world together with its particles.

#include <box2d/box2d.h>

#include "engine/particle/ParticleWorld.h"

using b2ParticleSystem = e2d::ParticleWorld;
using b2ParticleSystemDef = e2d::ParticleWorldDef;
using b2ParticleGroup = e2d::ParticleGroup;
using b2ParticleGroupDef = e2d::ParticleGroupDef;

constexpr uint32_t b2_waterParticle = e2d::kWaterParticle;
constexpr uint32_t b2_repulsiveParticle = e2d::kRepulsiveParticle;
constexpr uint32_t b2_solidParticleGroup = e2d::kSolidParticleGroup;
constexpr uint32_t b2_rigidParticleGroup = e2d::kRigidParticleGroup;
constexpr uint32_t b2_particleGroupCanBeEmpty = e2d::kParticleGroupCanBeEmpty;

inline b2ParticleSystem* createParticleSystem(b2World* world, const b2ParticleSystemDef& def) {
    return new e2d::ParticleWorld(world, def);
}

inline void destroyParticleSystem(b2ParticleSystem* system) {
    delete system;
}

// The world's step with particle iterations, as the flight's physics step takes it.
inline void stepWorld(b2World* world, b2ParticleSystem* particles, float dt, int velocityIterations,
                      int positionIterations, int particleIterations) {
    if (world) world->Step(dt, velocityIterations, positionIterations);
    if (particles) particles->step(dt, particleIterations);
}
