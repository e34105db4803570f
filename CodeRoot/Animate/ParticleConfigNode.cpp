/*
 * Sets up an emitter from a loaded config, working on its own copy of the shared settings.
 */
#include "Animate/ParticleConfigNode.h"

#include "Animate/ParticleConfig.h"

ParticleConfigNode* ParticleConfigNode::create(ParticleConfig* config) {
    return e2d::createAutoreleased<ParticleConfigNode>(config);
}

bool ParticleConfigNode::init(ParticleConfig* config) {
    if (!config) return false;
    e2d::ParticleSettings settings = config->getSettings();
    // This comes first because the rate below uses getTotalParticles(): 100 particles living 2
    // seconds give 50 per second.
    if (!initWithTotalParticles(settings.maxParticles)) return false;
    // Total particles over one lifespan each; a config without a lifespan emits nothing.
    settings.emissionRate =
        settings.life > 0.0f ? static_cast<float>(getTotalParticles()) / settings.life : 0.0f;
    setSettings(settings);
    if (config->getTexture()) setTexture(config->getTexture());
    return true;
}
