/*
 * Checks a particle simulation laid over a Box2D world: how groups fill a shape, take impulses,
 * push each other apart, lose speed, fall, die and strike bodies. The tests add groups, advance
 * time in steps of 1/60 s and read the shared position and velocity buffers. The particles of all
 * groups lie in those buffers, so a group's own are found from its buffer index, which changes
 * when earlier ones are destroyed. Here updateStatistics() comes before a group's centre or mean
 * velocity is read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/particle/ParticleWorld.h"

using namespace e2d;

namespace {

// The flight's debris set-up: zero gravity, 0.046875 m particles, light and damped.
ParticleWorldDef flightDef() {
    ParticleWorldDef def;
    // This makes the diameter 0.09375 m and the default spacing three quarters of that, 0.0703125
    // m. The counts, masses and distances expected below follow from it.
    def.radius = 0.046875f;
    def.dampingStrength = 0.8f;
    def.pressureStrength = 0.05f;
    def.repulsiveStrength = 1.0f;
    def.density = 0.001f;
    def.gravityScale = 0;
    return def;
}

struct Fixture {
    explicit Fixture(b2Vec2 gravity = b2Vec2(0, 0), ParticleWorldDef def = flightDef())
        : world(gravity), particles(std::make_unique<ParticleWorld>(&world, def)) {}

    // A stride of 0 leaves the spacing at its default. With the flight radius a half size of
    // 0.1875 holds grid lines -2 to 2 each way (2 x 0.0703125 = 0.1406 fits, 3 x 0.0703125 =
    // 0.2109 does not), hence the 25 particles that many tests count on.
    ParticleGroup* box(float halfSize, b2Vec2 at, float angle = 0, uint32_t groupFlags = kSolidParticleGroup,
                       uint32_t flags = 0, float stride = 0) {
        b2PolygonShape shape;
        shape.SetAsBox(halfSize, halfSize);
        ParticleGroupDef def;
        def.shape = &shape;
        def.position = at;
        def.angle = angle;
        def.groupFlags = groupFlags;
        def.flags = flags;
        def.stride = stride;
        return particles->createParticleGroup(def);
    }
    // A group of exactly one particle.
    ParticleGroup* single(b2Vec2 at, b2Vec2 velocity, uint32_t groupFlags = 0, uint32_t flags = 0) {
        b2CircleShape shape;
        shape.m_radius = 0.001f;
        ParticleGroupDef def;
        def.shape = &shape;
        def.position = at;
        def.linearVelocity = velocity;
        def.groupFlags = groupFlags;
        def.flags = flags;
        // With grid points 1 m apart, just the one at the centre falls inside a circle of 1 mm
        // radius.
        def.stride = 1.0f;
        return particles->createParticleGroup(def);
    }
    void run(float seconds) {
        // Rounding keeps a product that lands just under a whole number from losing a step; 0.45 s
        // gives 27.
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) {
            world.Step(1.0f / 60, 10, 10);
            particles->step(1.0f / 60, 1);
        }
    }
    // Velocities are summed without mass, which is enough for a test against zero because
    // particles of equal spacing and density weigh the same.
    b2Vec2 momentum() const {
        b2Vec2 sum(0, 0);
        for (int i = 0; i < particles->getParticleCount(); ++i)
            sum += particles->getVelocityBuffer()[i];
        return sum;
    }

    // Declared before the particle world, which receives its address, so that it is built first
    // and destroyed last.
    b2World world;
    std::unique_ptr<ParticleWorld> particles;
};

}  // namespace

TEST(ParticleWorld, BoxGroupsFillOnTheDefaultSpacingAtTheirPlaceAndAngle) {
    Fixture f;
    // 0.375 m across at a spacing of 0.0703125 m: five rows of five.
    ParticleGroup* g = f.box(0.1875f, b2Vec2(2, 3), b2_pi / 4);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getParticleCount(), 25);
    EXPECT_EQ(g->getBufferIndex(), 0);
    g->updateStatistics();
    EXPECT_NEAR(g->getCenter().x, 2, 1e-5f);  // the grid is anchored at the shape's origin
    EXPECT_NEAR(g->getCenter().y, 3, 1e-5f);
    for (int i = 0; i < 25; ++i) {
        // Undoes the placement: taking off the position and turning back by 45 degrees brings the
        // particle into the box's own axes, where the limit is simply the half size.
        b2Vec2 local = b2MulT(b2Rot(b2_pi / 4), f.particles->getPositionBuffer()[i] - b2Vec2(2, 3));
        EXPECT_LE(std::fabs(local.x), 0.1875f + 1e-5f);
        EXPECT_LE(std::fabs(local.y), 0.1875f + 1e-5f);
    }
    // 0.3 / 0.0703125 = 4.27, so nine grid lines fit each way. That makes 81 particles from index
    // 25 on, and index 30 belongs to this group.
    ParticleGroup* big = f.box(0.3f, b2Vec2(-2, 0));
    ASSERT_NE(big, nullptr);
    EXPECT_GT(big->getParticleCount(), 29);
    EXPECT_EQ(big->getBufferIndex(), 25);
    EXPECT_EQ(f.particles->getParticleCount(), 25 + big->getParticleCount());
    EXPECT_EQ(f.particles->getParticleGroup(30), big);
}

TEST(ParticleWorld, ImpulseOfMassTimesVelocityGivesThatVelocity) {
    Fixture f;
    ParticleGroup* g = f.box(0.1875f, b2Vec2(0, 0));
    g->updateStatistics();
    float stride = 0.75f * 2 * 0.046875f;
    // A particle weighs density times spacing squared, 0.001 x 0.0703125 x 0.0703125 = 4.94e-6,
    // and the group 25 times as much.
    EXPECT_NEAR(g->getMass(), 25 * 0.001f * stride * stride, 1e-9f);
    g->applyLinearImpulse(g->getMass() * b2Vec2(3, -1));
    for (int i = 0; i < 25; ++i) {
        EXPECT_NEAR(f.particles->getVelocityBuffer()[i].x, 3, 1e-4f);
        EXPECT_NEAR(f.particles->getVelocityBuffer()[i].y, -1, 1e-4f);
    }
    f.run(1);
    g->updateStatistics();
    EXPECT_NEAR(g->getCenter().x, 3, 1e-3f);
    EXPECT_NEAR(g->getLinearVelocity().x, 3, 1e-3f);
}

// The spacing is smaller than a diameter, so neighbours overlap from the start. That overlap
// inside one solid group must not act as a collision, or the box would burst without a push.
TEST(ParticleWorld, AGroupAtRestSpacingWithNoImpulseStaysPut) {
    Fixture f;
    ParticleGroup* g = f.box(0.1875f, b2Vec2(1, 1));
    g->applyLinearImpulse(b2Vec2(0, 0));
    std::vector<b2Vec2> before(f.particles->getPositionBuffer(), f.particles->getPositionBuffer() + 25);
    f.run(2);
    for (int i = 0; i < 25; ++i) {
        EXPECT_NEAR(f.particles->getPositionBuffer()[i].x, before[static_cast<size_t>(i)].x, 1e-5f);
        EXPECT_NEAR(f.particles->getPositionBuffer()[i].y, before[static_cast<size_t>(i)].y, 1e-5f);
    }
}

TEST(ParticleWorld, OverlappingDebrisFliesApartConservingMomentum) {
    Fixture f;
    // The exploding part's two groups start on the same spot.
    ParticleGroup* a = f.box(0.1875f, b2Vec2(0, 0));
    ParticleGroup* b = f.box(0.1875f, b2Vec2(0, 0));
    // References held across the steps keep both pointers valid even if the particle world lets go
    // of a group; the two releases at the end balance them.
    a->retain();
    b->retain();
    f.run(1);
    a->updateStatistics();
    b->updateStatistics();
    b2Vec2 p = f.momentum();
    EXPECT_NEAR(p.x, 0, 1e-3f);
    EXPECT_NEAR(p.y, 0, 1e-3f);
    float spread = 0;
    for (int i = 0; i < f.particles->getParticleCount(); ++i)
        spread = std::max(spread, f.particles->getPositionBuffer()[i].Length());
    // At the start the corners lie farthest out, at 0.1406 x sqrt(2) = 0.199 m, so 0.4 means the
    // cloud has at least doubled its reach. The speed limit checked next is 0.09375 x 60 = 5.625
    // m/s.
    EXPECT_GT(spread, 0.4f);
    // Nothing is flung faster than one diameter per step.
    for (int i = 0; i < f.particles->getParticleCount(); ++i)
        EXPECT_LE(f.particles->getVelocityBuffer()[i].Length(), 0.09375f * 60 + 1e-3f);
    a->release();
    b->release();
}

TEST(ParticleWorld, DampingSlowsParticlesThatRunIntoEachOther) {
    // The pair starts 0.4 m apart, closing at 2 m/s, and touches after (0.4 - 0.09375) / 2 = 0.15
    // s. With no flags set and no damping the two pass through each other and the result stays 1 -
    // (-1) = 2. Damping may take speed away, but a negative result would mean they bounced.
    auto closingSpeedAfterPassing = [](float damping) {
        ParticleWorldDef def = flightDef();
        def.dampingStrength = damping;
        Fixture f(b2Vec2(0, 0), def);
        f.single(b2Vec2(-0.2f, 0), b2Vec2(1, 0));
        f.single(b2Vec2(0.2f, 0), b2Vec2(-1, 0));
        f.run(1);
        return f.particles->getVelocityBuffer()[0].x - f.particles->getVelocityBuffer()[1].x;
    };
    EXPECT_NEAR(closingSpeedAfterPassing(0), 2.0f, 1e-4f);
    float damped = closingSpeedAfterPassing(0.8f);
    EXPECT_LT(damped, 1.0f);
    EXPECT_GE(damped, 0.0f);
}

TEST(ParticleWorld, OverlapsBetweenGroupsArePushedApartBySolidityOrRepulsion) {
    struct Case {
        const char* name;
        uint32_t groupFlags;
        uint32_t flags;
        bool separates;
    };
    const Case cases[] = {
        {"plain groups stay together", 0, 0, false},
        {"solid groups eject each other", kSolidParticleGroup, 0, true},
        {"repulsive particles repel", 0, kRepulsiveParticle, true},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.single(b2Vec2(0, 0), b2Vec2(0, 0), c.groupFlags, c.flags);
        f.single(b2Vec2(0, 0), b2Vec2(0, 0), c.groupFlags, c.flags);
        f.run(0.5f);
        // Both particles start on the very same point, where their positions give no direction to
        // push along, yet the separating cases must end at least one diameter apart.
        float gap = (f.particles->getPositionBuffer()[1] - f.particles->getPositionBuffer()[0]).Length();
        if (c.separates) {
            EXPECT_GE(gap, 0.09375f) << c.name;
        } else {
            EXPECT_LT(gap, 1e-4f) << c.name;
        }
    }
}

TEST(ParticleWorld, DestroyingAGroupsParticlesSkipsTheListenerAndKeepsOthersIntact) {
    Fixture f;
    int heard = 0;
    f.particles->setDestructionListener([&](ParticleWorld*, int) { ++heard; });
    // The references keep the group objects readable after the particle world has dropped them.
    RefPtr<ParticleGroup> first(f.box(0.1875f, b2Vec2(0, 0)));
    RefPtr<ParticleGroup> second(f.box(0.1875f, b2Vec2(5, 0)));
    b2Vec2 secondStart = f.particles->getPositionBuffer()[25];
    // The argument decides whether the listener is told: false leaves the count at 0 here, true
    // adds 25 for the second group.
    first->destroyParticles(false);
    EXPECT_EQ(f.particles->getParticleCount(), 50);  // gone at the next step
    f.run(1.0f / 60);
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(f.particles->getParticleCount(), 25);
    EXPECT_TRUE(first->isDestroyed());
    first->destroyParticles(false);  // harmless once destroyed
    // The remaining particles slide from index 25 down to 0, so a buffer index kept across a step
    // has to be asked for again.
    EXPECT_EQ(second->getBufferIndex(), 0);
    EXPECT_EQ(f.particles->getPositionBuffer()[0].x, secondStart.x);
    EXPECT_EQ(f.particles->getGroups().size(), 1u);
    second->destroyParticles(true);
    f.run(1.0f / 60);
    EXPECT_EQ(heard, 25);
}

TEST(ParticleWorld, LifetimesAndTheMaximumCountDestroyByAge) {
    Fixture f;
    int heard = 0;
    f.particles->setDestructionListener([&](ParticleWorld*, int) { ++heard; });
    b2PolygonShape shape;
    shape.SetAsBox(0.1875f, 0.1875f);
    ParticleGroupDef def;
    def.shape = &shape;
    def.lifetime = 0.5f;
    f.particles->createParticleGroup(def);
    EXPECT_NEAR(f.particles->getParticleLifetime(0), 0.5f, 1.0f / 128);
    // 27 steps end at 0.45 s, short of the 0.5 s lifetime; the 6 that follow reach 0.55 s.
    f.run(0.45f);
    EXPECT_EQ(f.particles->getParticleCount(), 25);
    f.run(0.1f);
    EXPECT_EQ(f.particles->getParticleCount(), 0);
    EXPECT_EQ(heard, 25);

    // Full: the oldest make room, or nothing is created when destruction by age is off.
    f.particles->setMaxParticleCount(40);
    // Room is made during creation, without a step: 25 + 25 is 10 over the limit of 40, so the
    // older group drops to 15.
    ParticleGroup* old = f.box(0.1875f, b2Vec2(0, 0));
    ASSERT_NE(f.box(0.1875f, b2Vec2(3, 0)), nullptr);
    EXPECT_EQ(f.particles->getParticleCount(), 40);
    EXPECT_EQ(old->getParticleCount(), 15);
    f.particles->setDestructionByAge(false);
    EXPECT_EQ(f.box(0.1875f, b2Vec2(6, 0)), nullptr);
    EXPECT_EQ(f.particles->getParticleCount(), 40);
}

TEST(ParticleWorld, GravityScaleDecidesWhetherParticlesFallOntoBodies) {
    for (float scale : {0.0f, 1.0f}) {
        ParticleWorldDef def = flightDef();
        def.gravityScale = scale;
        Fixture f(b2Vec2(0, -10), def);
        b2BodyDef groundDef;
        b2Body* ground = f.world.CreateBody(&groundDef);
        b2PolygonShape floor;
        // Wide enough that the frictionless splash does not slide off its ends.
        floor.SetAsBox(50, 0.5f, b2Vec2(0, -1.5f), 0);
        ground->CreateFixture(&floor, 0);
        f.box(0.1875f, b2Vec2(0, 0));
        // Falling the 0.86 m to the floor takes about 0.4 s, which leaves time to settle. Without
        // gravity the lowest row stays at -2 x 0.0703125 = -0.1406.
        f.run(2);
        float lowest = 10;
        for (int i = 0; i < f.particles->getParticleCount(); ++i)
            lowest = std::min(lowest, f.particles->getPositionBuffer()[i].y);
        if (scale == 0) {
            EXPECT_NEAR(lowest, -0.1406f, 1e-3f);
        } else {
            // Resting on the floor's top at -1, not through it.
            EXPECT_GT(lowest, -1.0f);
            EXPECT_LT(lowest, -0.9f);
        }
    }
}

TEST(ParticleWorld, ParticlesPushDynamicBodies) {
    ParticleWorldDef def = flightDef();
    // The box now weighs 25 x 0.0703125 x 0.0703125 = 0.124 kg, close to the circle's 0.126 kg. At
    // the flight's 0.001 it would be a thousand times lighter and could not bring the body to the
    // speed checked below.
    def.density = 1.0f;
    Fixture f(b2Vec2(0, 0), def);
    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    bodyDef.position.Set(1, 0);
    b2Body* body = f.world.CreateBody(&bodyDef);
    b2CircleShape circle;
    circle.m_radius = 0.2f;
    body->CreateFixture(&circle, 1.0f);
    ParticleGroup* g = f.box(0.1875f, b2Vec2(0, 0));
    g->applyLinearImpulse(g->getMass() * b2Vec2(2, 0));
    f.run(1);
    EXPECT_GT(body->GetLinearVelocity().x, 0.05f);
    for (int i = 0; i < f.particles->getParticleCount(); ++i)
        EXPECT_GT((f.particles->getPositionBuffer()[i] - body->GetPosition()).Length(), 0.2f);
}

TEST(ParticleWorld, BadRequestsAndTheWorldGoingFirst) {
    Fixture f;
    ParticleGroupDef none;
    EXPECT_EQ(f.particles->createParticleGroup(none), nullptr);
    EXPECT_EQ(f.box(1000, b2Vec2(0, 0)), nullptr);  // millions of particles
    b2CircleShape speck;                            // between the points of its grid
    speck.m_p.Set(0.2f, 0.2f);
    speck.m_radius = 0.01f;
    ParticleGroupDef sparse;
    sparse.shape = &speck;
    sparse.stride = 0.5f;
    // The grid point nearest to (0.2, 0.2) is the origin, 0.28 m away and outside the 0.01 m
    // circle, so the group would be empty and null comes back.
    EXPECT_EQ(f.particles->createParticleGroup(sparse), nullptr);
    // Indices outside the buffer, which is still empty here, are ignored.
    f.particles->destroyParticle(-1, true);
    f.particles->destroyParticle(99, true);
    RefPtr<ParticleGroup> kept(f.box(0.1875f, b2Vec2(0, 0)));
    // The reference lets the group outlive its particle world, so the group must learn of the loss
    // and its later calls must do nothing.
    f.particles.reset();
    EXPECT_TRUE(kept->isDestroyed());
    kept->destroyParticles(false);
    kept->applyLinearImpulse(b2Vec2(1, 1));
}
