#pragma once
// Draws one debris particle group: one small animated fragment per particle, following its particle
// every frame, all in one sprite batch (which grows past its initial 29 places as needed).
//
// The view owns the group's particles: when it leaves the scene they are destroyed (without the
// destruction listener). It holds the group by reference, so a group or particle world that is gone
// first is noticed rather than touched; fragments whose particles were destroyed some other way are
// hidden.

#include <vector>

#include "Physics/ParticleNames.h"
#include "engine/scene/SpriteBatchNode.h"

class FrameAnimation;
class FrameResource;

namespace e2d {
class Texture2D;
}

class PhysicsParticleView : public e2d::SpriteBatchNode {
  public:
    static PhysicsParticleView* create(e2d::Texture2D* texture,
                                       const std::vector<FrameResource*>& frameAnimations,
                                       b2ParticleGroup* group);
    ~PhysicsParticleView() override;
    using e2d::SpriteBatchNode::init;
    // Fails without a group or without animations. Every animation must use frames of the texture.
    virtual bool init(e2d::Texture2D* texture, const std::vector<FrameResource*>& frameAnimations,
                      b2ParticleGroup* group);

    // A random turn of 0..359 degrees, a horizontal flip half of the time and a scale of 0.333..0.999.
    void randomRotations();
    // An impulse of group mass times v, in metres per second: a group at rest then moves at v.
    void setVelocity(const b2Vec2& v);

    b2ParticleSystem* getParticleSystem() const { return _particleSystem; }
    b2ParticleGroup* getGroup() const { return _group; }
    // One per particle, in particle order; none where the batch refused the animation's frames.
    const std::vector<FrameAnimation*>& getFragments() const { return _fragments; }
    int getCount() const { return _count; }

    void visit(e2d::Renderer* renderer, const e2d::Mat4& parentTransform, uint32_t parentFlags) override;
    void onExit() override;

  private:
    b2ParticleSystem* _particleSystem = nullptr;
    b2ParticleGroup* _group = nullptr;  // retained
    std::vector<FrameAnimation*> _fragments;
    int _count = 0;
};
