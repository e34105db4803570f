/*
 * Checks the node that shows a particle group as debris, one animated fragment per particle. The
 * fixture owns a world without gravity and the particle system on it; a test fills a group, hands
 * it to a view, and then steps the simulation, visits the view or both. Steps move the particles,
 * and a visit brings the fragments to them in screen units. Taking a view out of the scene
 * destroys its particles too, while a particle system that goes first leaves the fragments where
 * they stood.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Animate/FrameAnimation.h"
#include "Physics/PhysicsParticleView.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "support/GLTestEnv.h"
#include "unit/animate/TestResources.h"

using namespace e2d;

namespace {

class DebrisView : public TestResources {
  protected:
    void SetUp() override {
        E2D_REQUIRE_GL();
        TestResources::SetUp();
        ParticleWorldDef def;
        def.radius = 0.046875f;
        def.dampingStrength = 0.8f;
        def.density = 0.001f;
        def.gravityScale = 0;
        particles.reset(createParticleSystem(&world, def));
        for (int i = 0; i < 3; ++i)
            fragments.push_back(FrameResource::getAnimationByName("test/debris/" + std::to_string(i)));
        ASSERT_NE(fragments[0], nullptr);
        texture = fragments[0]->getFrame(0)->getTexture();
    }
    // The base class cleans up while the particle system still exists. The system then goes before
    // the world it was created on, which lives as a member until the fixture itself is destroyed.
    void TearDown() override {
        TestResources::TearDown();
        particles.reset();
    }
    // Stride stays at its default, so a half size of 0.1875 gives 25 particles, and 0.3 gives
    // enough to pass the batch's first capacity.
    b2ParticleGroup* group(float halfSize, b2Vec2 at) {
        b2PolygonShape box;
        box.SetAsBox(halfSize, halfSize);
        b2ParticleGroupDef def;
        def.groupFlags = b2_solidParticleGroup;
        def.shape = &box;
        def.position = at;
        return particles->createParticleGroup(def);
    }
    void step(int n) {
        for (int i = 0; i < n; ++i)
            stepWorld(&world, particles.get(), 1.0f / 60, 10, 10, 1);
    }

    b2World world{b2Vec2(0, 0)};
    std::unique_ptr<b2ParticleSystem> particles;
    std::vector<FrameResource*> fragments;
    Texture2D* texture = nullptr;
};

}  // namespace

TEST_F(DebrisView, NeedsAGroupAndAnimations) {
    EXPECT_EQ(PhysicsParticleView::create(texture, fragments, nullptr), nullptr);
    // A real group is passed here so that the empty animation list is the one reason for the null.
    EXPECT_EQ(PhysicsParticleView::create(texture, {}, group(0.1875f, b2Vec2(0, 0))), nullptr);
}

TEST_F(DebrisView, AGroupPastTheBatchsFirstCapacityIsShownWhole) {
    b2ParticleGroup* big = group(0.3f, b2Vec2(1, 1));
    ASSERT_GT(big->getParticleCount(), SpriteBatchNode::DEFAULT_CAPACITY);
    PhysicsParticleView* view = PhysicsParticleView::create(texture, fragments, big);
    ASSERT_NE(view, nullptr);
    scene->addChild(view);
    EXPECT_EQ(view->getCount(), big->getParticleCount());
    EXPECT_EQ(static_cast<int>(view->getChildrenCount()), big->getParticleCount());
    Renderer renderer;
    ASSERT_TRUE(renderer.initGL());
    RefPtr<RenderTarget> target(RenderTarget::create(64, 64));
    target->beginWithClear(&renderer, Color4F(0, 0, 0, 0));
    view->visit(&renderer, Mat4::IDENTITY, FLAGS_TRANSFORM_DIRTY);
    target->end(&renderer);
    renderer.render();
    // Together with the single draw call this shows that a batch past its first capacity neither
    // drops fragments nor splits them up.
    EXPECT_EQ(static_cast<int>(view->getQuadCount()), big->getParticleCount());
    EXPECT_EQ(renderer.getDrawCalls(), 1);
    // Each fragment sits on its particle, in screen units.
    const b2Vec2* p = particles->getPositionBuffer() + big->getBufferIndex();
    for (int i = 0; i < view->getCount(); ++i) {
        EXPECT_NEAR(view->getFragments()[static_cast<size_t>(i)]->getPositionX(), p[i].x * 128, 1e-3f);
        EXPECT_NEAR(view->getFragments()[static_cast<size_t>(i)]->getPositionY(), p[i].y * 128, 1e-3f);
    }
}

TEST_F(DebrisView, VelocityAndRandomLooks) {
    b2ParticleGroup* still = group(0.1875f, b2Vec2(0, 0));
    // Placed 5 m away so that neither group can disturb the other.
    b2ParticleGroup* moving = group(0.1875f, b2Vec2(5, 0));
    PhysicsParticleView* a = PhysicsParticleView::create(texture, fragments, still);
    PhysicsParticleView* b = PhysicsParticleView::create(texture, fragments, moving);
    scene->addChild(a);
    scene->addChild(b);
    a->setVelocity(b2Vec2(0, 0));
    b->setVelocity(b2Vec2(2, 1));
    // 30 steps are half a second, so the velocity (2, 1) carries the moving centre from y = 0 to
    // 0.5.
    step(30);
    still->updateStatistics();
    moving->updateStatistics();
    EXPECT_NEAR(still->getCenter().x, 0, 1e-4f);
    EXPECT_NEAR(still->getLinearVelocity().Length(), 0, 1e-4f);
    EXPECT_NEAR(moving->getLinearVelocity().x, 2, 1e-3f);
    EXPECT_NEAR(moving->getCenter().y, 0.5f, 1e-3f);

    a->randomRotations();
    // Adding the bools counts the mirrored fragments. The count must lie strictly between 0 and
    // 25, so both ways round have to appear; with even odds all 25 would agree about once in 17
    // million runs.
    int flipped = 0;
    for (FrameAnimation* f : a->getFragments()) {
        EXPECT_GE(f->getRotation(), 0);
        EXPECT_LE(f->getRotation(), 359);
        EXPECT_GE(f->getScale(), 0.333f - 1e-6f);
        EXPECT_LE(f->getScale(), 0.999f + 1e-6f);
        flipped += f->isFlippedX();
    }
    EXPECT_GT(flipped, 0);
    EXPECT_LT(flipped, a->getCount());
}

TEST_F(DebrisView, RemovingTheLayerDestroysEveryDebrisParticle) {
    int heard = 0;
    particles->setDestructionListener([&](b2ParticleSystem*, int) { ++heard; });
    Node* layer = Node::create();
    scene->addChild(layer);
    for (float x : {0.0f, 2.0f}) {
        b2ParticleGroup* g = group(0.1875f, b2Vec2(x, 0));
        PhysicsParticleView* view = PhysicsParticleView::create(texture, fragments, g);
        view->randomRotations();
        view->setVelocity(b2Vec2(1, 0));
        layer->addChild(view, 11);
    }
    b2ParticleGroup* survivor = group(0.1875f, b2Vec2(9, 0));
    step(10);
    EXPECT_EQ(particles->getParticleCount(), 75);
    // Only the layer is removed, and its two views go with it. Their 50 particles vanish at the
    // next step, and the survivor moves from index 50 to 0.
    layer->removeFromParent();
    step(1);
    EXPECT_EQ(particles->getParticleCount(), 25);
    EXPECT_EQ(particles->getGroups().size(), 1u);
    EXPECT_EQ(survivor->getBufferIndex(), 0);
    EXPECT_EQ(heard, 0);
}

TEST_F(DebrisView, AParticleWorldGoneFirstIsNotTouched) {
    b2ParticleGroup* g = group(0.1875f, b2Vec2(1, 2));
    // This reference keeps the view alive after removeFromParent(), so that its getters can still
    // be called at the end.
    RefPtr<PhysicsParticleView> view(PhysicsParticleView::create(texture, fragments, g));
    ASSERT_TRUE(view);
    scene->addChild(view.get());
    Renderer renderer;
    // Needed for its side effect: the visit puts the fragments on their particles and so gives
    // positions to compare with later.
    view->visit(&renderer, Mat4::IDENTITY, 0);
    std::vector<Vec2> placed;
    // Slots may be null. Both loops skip those and keep the order, which is what lets placed[i] be
    // matched with the same fragment again.
    for (FrameAnimation* fragment : view->getFragments())
        if (fragment) placed.push_back(fragment->getPosition());
    ASSERT_EQ(placed.size(), 25u);

    particles.reset();
    ASSERT_NE(view->getGroup(), nullptr);
    EXPECT_TRUE(view->getGroup()->isDestroyed()) << "the group knows its world is gone";
    // Drawing and pushing leave the fragments where they were instead of reading the freed world.
    view->setVelocity(b2Vec2(1, 1));
    view->visit(&renderer, Mat4::IDENTITY, 0);
    size_t i = 0;
    for (FrameAnimation* fragment : view->getFragments()) {
        if (!fragment) continue;
        EXPECT_EQ(fragment->getPosition(), placed[i++]);
    }
    // Leaving the scene makes the view give up both pointers, even with the group already
    // destroyed.
    view->removeFromParent();
    EXPECT_EQ(view->getGroup(), nullptr);
    EXPECT_EQ(view->getParticleSystem(), nullptr);
}
