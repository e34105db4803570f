/*
 * Shows a particle group as a batch of animated fragments. init() retains the group and makes one
 * entry per particle, and visit() moves each fragment to its particle before the batch is drawn.
 * Entry i in _fragments stands for particle i of the group, an order that has to hold throughout.
 * onExit() destroys the particles and lets the group go, so a view that has left the scene has
 * nothing more to follow.
 */
#include "Physics/PhysicsParticleView.h"

#include <algorithm>
#include "Animate/FrameAnimation.h"
#include "Animate/FrameResource.h"
#include "Physics/PhysicsObject.h"

#include "engine/base/Random.h"

PhysicsParticleView* PhysicsParticleView::create(e2d::Texture2D* texture,
                                                 const std::vector<FrameResource*>& frameAnimations,
                                                 b2ParticleGroup* group) {
    return e2d::createAutoreleased<PhysicsParticleView>(texture, frameAnimations, group);
}

PhysicsParticleView::~PhysicsParticleView() {
    // Matters for a view that never left a scene; onExit() clears _group, so the reference is not
    // released twice.
    if (_group) _group->release();
}

bool PhysicsParticleView::init(e2d::Texture2D* texture, const std::vector<FrameResource*>& frameAnimations,
                               b2ParticleGroup* group) {
    // Every check comes before retain(), so a failed init holds no reference.
    if (!group || group->isDestroyed() || frameAnimations.empty()) return false;
    if (!initWithTexture(texture, DEFAULT_CAPACITY)) return false;
    group->retain();
    _group = group;
    _particleSystem = group->getParticleSystem();
    _count = group->getParticleCount();
    _fragments.reserve(static_cast<size_t>(_count));
    int last = static_cast<int>(frameAnimations.size()) - 1;
    for (int i = 0; i < _count; ++i) {
        FrameAnimation* fragment =
            FrameAnimation::create(frameAnimations[static_cast<size_t>(e2d::Random::range(0, last))]);
        if (fragment) {
            fragment->playAnimationLoopRandom();
            addChild(fragment);
            // The batch refuses frames of another texture; such a particle shows nothing.
            if (fragment->getParent() != this) fragment = nullptr;
        }
        // Empty entries are stored too; skipping them would shift later fragments onto the wrong
        // particles.
        _fragments.push_back(fragment);
    }
    return true;
}

void PhysicsParticleView::randomRotations() {
    for (FrameAnimation* fragment : _fragments) {
        if (!fragment) continue;
        fragment->setRotation(static_cast<float>(e2d::Random::range(0, 359)));
        fragment->setFlippedX(e2d::Random::range(0, 1) == 0);
        fragment->setScale(static_cast<float>(e2d::Random::range(333, 999)) * 0.001f);
    }
}

void PhysicsParticleView::setVelocity(const b2Vec2& v) {
    if (!_group || _group->isDestroyed()) return;
    _group->updateStatistics();
    // The impulse adds to the motion already there: mass 2 and v = 3 give an impulse of 6, a gain
    // of 3 m/s. The statistics are updated first because the mass is read from the group right
    // after.
    _group->applyLinearImpulse(_group->getMass() * v);
}

void PhysicsParticleView::visit(e2d::Renderer* renderer, const e2d::Mat4& parentTransform,
                                uint32_t parentFlags) {
    if (_group && !_group->isDestroyed()) {
        // The buffer holds the whole system's particles, with the group's in one run from `first`:
        // with first = 40, fragment 3 reads entry 43. Pointer and index are fetched anew at each
        // visit instead of being kept.
        const b2Vec2* positions = _group->getParticleSystem()->getPositionBuffer();
        int first = _group->getBufferIndex();
        // With 8 fragments and 5 particles left, fragments 5 to 7 are hidden. The smaller count
        // also keeps the reads inside the group's run.
        int live = std::min(_count, _group->getParticleCount());
        for (int i = 0; i < static_cast<int>(_fragments.size()); ++i) {
            FrameAnimation* fragment = _fragments[static_cast<size_t>(i)];
            if (!fragment) continue;
            if (i < live) {
                const b2Vec2& p = positions[first + i];
                fragment->setPosition(p.x * PhysicsObject::kUnitsPerMetre,
                                      p.y * PhysicsObject::kUnitsPerMetre);
            } else {
                fragment->setVisible(false);
            }
        }
    }
    e2d::SpriteBatchNode::visit(renderer, parentTransform, parentFlags);
}

void PhysicsParticleView::onExit() {
    // The bare fragment pointers go first, so none is used after the batch lets its children go.
    // The particles are destroyed while the reference still keeps the group valid.
    _fragments.clear();
    if (_group && _particleSystem) {
        _group->destroyParticles(false);
    }
    if (_group) _group->release();
    _group = nullptr;
    _particleSystem = nullptr;
    e2d::SpriteBatchNode::onExit();
}
