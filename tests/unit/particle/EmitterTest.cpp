/*
 * Checks particle emitters by their numbers, without drawing. Settings are read from dictionaries
 * or filled in by hand, handed to a ParticleSystem, and the particles are inspected after a known
 * amount of time. Tests of emission and lifetime put the emitter in a running scene and let the
 * scheduler drive it; tests of motion add a particle by hand and call update themselves. The
 * random source is seeded before emitters are made, so a run can be repeated. When settings are
 * changed on an existing emitter, resetSystem comes next, so that the following particle is the
 * first one again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/base/PropertyList.h"
#include "engine/base/Random.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

using namespace e2d;

namespace {

class Emitter : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fixed seed makes any variance come out the same on each run.
        Random::seed(7);
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override { Director::destroyInstance(); }
    void frames(int n, float dt = 1.0f / 60) {
        // The scheduler's step and the end-of-frame release, without drawing.
        for (int i = 0; i < n; ++i) {
            Director::getInstance()->getScheduler()->update(dt);
            // Clearing the pool frees whatever has no other owner. An emitter from make must be in
            // the scene or in a RefPtr before the first call to frames.
            AutoreleasePool::current()->clear();
        }
    }
    // A gravity emitter without randomness: 10 particles a second, each living 2 s.
    static ParticleSettings plain() {
        ParticleSettings s;
        // Ten a second for two seconds is twenty alive at once, so this capacity just fits the
        // rate. A test that wants the limit to bite lowers it.
        s.maxParticles = 20;
        s.life = 2;
        s.emissionRate = 10;
        s.duration = ParticleSettings::DURATION_INFINITY;
        s.angle = 90;
        s.speed = 60;
        return s;
    }
    // Returns an emitter owned by the autorelease pool alone. Tests that expect it to leave the
    // scene hold it in a RefPtr as well.
    ParticleSystem* make(const ParticleSettings& s) {
        auto* p = new ParticleSystem();
        EXPECT_TRUE(p->initWithSettings(s));
        p->autorelease();
        return p;
    }
    // Not owned here: the director holds the running scene, and the pointer is dead once TearDown
    // has destroyed the director.
    Scene* scene = nullptr;
};

// A gravity emitter with integers and reals mixed among its numbers. It also holds maxRadius, a
// key of the other mode, to show that the reader passes over it.
const char* kGravityPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><integer>200</integer>
<key>configName</key><string>spout</string>
<key>angle</key><real>270</real><key>angleVariance</key><real>10</real>
<key>duration</key><real>-1</real>
<key>blendFuncSource</key><real>770</real><key>blendFuncDestination</key><integer>1</integer>
<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.5</real>
<key>startColorBlue</key><real>0.25</real><key>startColorAlpha</key><real>1</real>
<key>startColorVarianceAlpha</key><real>0.1</real>
<key>finishColorAlpha</key><real>0</real><key>finishColorVarianceRed</key><real>0.2</real>
<key>startParticleSize</key><real>32</real><key>startParticleSizeVariance</key><real>4</real>
<key>finishParticleSize</key><real>-1</real><key>finishParticleSizeVariance</key><real>0</real>
<key>sourcePositionx</key><real>100</real><key>sourcePositiony</key><real>50</real>
<key>sourcePositionVariancex</key><real>6</real><key>sourcePositionVariancey</key><real>2</real>
<key>rotationStart</key><real>5</real><key>rotationStartVariance</key><real>1</real>
<key>rotationEnd</key><real>90</real><key>rotationEndVariance</key><real>3</real>
<key>emitterType</key><integer>0</integer>
<key>gravityx</key><real>0</real><key>gravityy</key><real>-300</real>
<key>speed</key><real>400</real><key>speedVariance</key><real>40</real>
<key>radialAcceleration</key><real>-10</real><key>radialAccelVariance</key><real>1</real>
<key>tangentialAcceleration</key><real>3</real><key>tangentialAccelVariance</key><real>2</real>
<key>rotationIsDir</key><true/>
<key>maxRadius</key><real>999</real>
<key>particleLifespan</key><real>0.5</real><key>particleLifespanVariance</key><real>0.1</real>
<key>textureFileName</key><string>fire.png</string>
<key>yCoordFlipped</key><integer>-1</integer>
</dict></plist>)";

}  // namespace

TEST(ParticleSettingsReader, ReadsEveryKeyOfItsMode) {
    ParticleSettings s;
    std::string error;
    ASSERT_TRUE(s.readFromDictionary(PropertyList::parseDictionary(kGravityPlist), error)) << error;
    EXPECT_EQ(s.maxParticles, 200);
    EXPECT_EQ(s.configName, "spout");
    EXPECT_FLOAT_EQ(s.angle, 270);
    EXPECT_FLOAT_EQ(s.angleVar, 10);
    // The -1 in the text is the marker for endless emission, not a length of time. The finish size
    // of -1 is a marker too, meaning "same as the start size".
    EXPECT_EQ(s.duration, ParticleSettings::DURATION_INFINITY);
    EXPECT_EQ(s.blendFunc, (BlendFunc{770, 1}));
    EXPECT_EQ(s.startColor, (Color4F{1, 0.5f, 0.25f, 1}));
    EXPECT_FLOAT_EQ(s.startColorVar.a, 0.1f);
    EXPECT_FLOAT_EQ(s.endColor.a, 0);
    EXPECT_FLOAT_EQ(s.endColorVar.r, 0.2f);
    EXPECT_FLOAT_EQ(s.startSize, 32);
    EXPECT_FLOAT_EQ(s.endSize, ParticleSettings::START_SIZE_EQUAL_TO_END_SIZE);
    EXPECT_EQ(s.sourcePosition, Vec2(100, 50));
    EXPECT_EQ(s.posVar, Vec2(6, 2));
    EXPECT_FLOAT_EQ(s.endSpin, 90);
    EXPECT_FLOAT_EQ(s.endSpinVar, 3);
    EXPECT_EQ(s.mode, ParticleSettings::Mode::GRAVITY);
    EXPECT_EQ(s.gravity, Vec2(0, -300));
    EXPECT_FLOAT_EQ(s.speedVar, 40);
    EXPECT_FLOAT_EQ(s.radialAccel, -10);
    EXPECT_FLOAT_EQ(s.tangentialAccelVar, 2);
    EXPECT_TRUE(s.rotationIsDir);
    EXPECT_FLOAT_EQ(s.startRadius, 0);  // a radius key is not read in gravity mode
    EXPECT_FLOAT_EQ(s.lifeVar, 0.1f);
    EXPECT_FLOAT_EQ(s.emissionRate, 400);  // 200 particles over a 0.5 s life
    EXPECT_EQ(s.textureFileName, "fire.png");
    EXPECT_EQ(s.yCoordFlipped, -1);

    ValueMap radius;
    radius["emitterType"] = Value(1);
    radius["maxRadius"] = Value(80.0);
    radius["minRadius"] = Value(5.0);
    radius["rotatePerSecond"] = Value(90.0);
    radius["rotatePerSecondVariance"] = Value(9.0);
    // The mirror of maxRadius above: a gravity key in a radius dictionary, which must leave speed
    // at 0.
    radius["speed"] = Value(999.0);
    ParticleSettings r;
    ASSERT_TRUE(r.readFromDictionary(radius, error));
    EXPECT_EQ(r.mode, ParticleSettings::Mode::RADIUS);
    EXPECT_FLOAT_EQ(r.startRadius, 80);
    EXPECT_FLOAT_EQ(r.endRadius, 5);
    EXPECT_FLOAT_EQ(r.rotatePerSecondVar, 9);
    EXPECT_FLOAT_EQ(r.speed, 0);
    EXPECT_FLOAT_EQ(r.emissionRate, 0);  // no lifespan: nothing to divide by
    EXPECT_EQ(r.blendFunc, BlendFunc::ALPHA_PREMULTIPLIED) << "no blend keys: premultiplied alpha";

    // One key given: the other keeps its premultiplied default.
    ValueMap additive;
    additive["blendFuncDestination"] = Value(1);
    ParticleSettings a;
    ASSERT_TRUE(a.readFromDictionary(additive, error));
    EXPECT_EQ(a.blendFunc, (BlendFunc{BlendFunc::ALPHA_PREMULTIPLIED.src, 1}));
}

TEST(ParticleSettingsReader, RefusesDictionariesThatCannotBeAnEmitter) {
    struct Case {
        const char* name;
        const char* key;
        Value value;
    };
    // The first two cases overwrite the valid count of 10 set in the loop; the others keep it, so
    // the one bad value is what gets the dictionary refused.
    const Case cases[] = {
        {"negative count", "maxParticles", Value(-1)},
        {"count past one draw command", "maxParticles", Value(ParticleSettings::kMaxParticles + 1)},
        {"unknown emitter type", "emitterType", Value(7)},
        {"infinite speed", "speed", Value(INFINITY)},
        {"not a number", "particleLifespan", Value(NAN)},
    };
    for (const Case& c : cases) {
        ValueMap d;
        d["maxParticles"] = Value(10);
        d[c.key] = c.value;
        ParticleSettings s;
        std::string error;
        EXPECT_FALSE(s.readFromDictionary(d, error)) << c.name;
        // A refusal has to come with a reason, since the caller has nothing else to report.
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST_F(Emitter, EmitsAtItsRateUpToItsCapacity) {
    ParticleSettings s = plain();
    s.maxParticles = 15;
    ParticleSystem* p = make(s);
    scene->addChild(p);
    frames(60);
    // Sixty frames make one second, hence ten particles. The margin of one is for a birth that
    // falls just before or after the last frame.
    EXPECT_NEAR(p->getParticleCount(), 10, 1);
    // Two seconds of life at ten a second would be twenty; the emitter stops at its fifteen places
    // and refills them as particles die, without a burst.
    int most = 0, least = 15;
    for (int i = 0; i < 240; ++i) {
        frames(1);
        // Sampling starts three seconds in, counting the sixty frames above. The fifteen places
        // were full after about 1.5 s and the first deaths came at about 2 s, so these samples see
        // the steady state.
        if (i >= 120) {
            most = std::max(most, p->getParticleCount());
            least = std::min(least, p->getParticleCount());
        }
    }
    EXPECT_EQ(most, 15);
    // At least fourteen means that no more than one place at a time stood empty between a death
    // and its refill.
    EXPECT_GE(least, 14);
}

TEST_F(Emitter, FiniteDurationStopsEmissionAndAutoRemoveLeavesWhenEmpty) {
    ParticleSettings s = plain();
    s.duration = 0.5f;
    // Removal takes away the scene's reference, and the emitter is still questioned afterwards, so
    // the test needs one of its own.
    RefPtr<ParticleSystem> p(make(s));
    p->setAutoRemoveOnFinish(true);
    scene->addChild(p.get());
    // 0.75 s in, past the 0.5 s of emission: 0.5 * 10 gives about five particles, none yet old
    // enough to die.
    frames(45);
    EXPECT_FALSE(p->isActive());
    int count = p->getParticleCount();
    EXPECT_NEAR(count, 5, 1);
    // 1.75 s in, still short of the two seconds the oldest particle lives.
    frames(60);
    EXPECT_EQ(p->getParticleCount(), count);  // no new ones, the old ones still alive
    EXPECT_EQ(p->getParent(), scene);
    // 3.25 s in. The last particle was born by 0.5 s and died by about 2.5 s, so the emitter is
    // empty and has left the scene.
    frames(90);
    EXPECT_EQ(p->getParticleCount(), 0);
    EXPECT_EQ(p->getParent(), nullptr);
}

TEST_F(Emitter, StoppingLetsLiveParticlesFinish) {
    RefPtr<ParticleSystem> p(make(plain()));
    scene->addChild(p.get());
    frames(30);
    int count = p->getParticleCount();
    ASSERT_GT(count, 0);
    p->stopSystem();
    // 1.5 s in all, so the particles from the first half second are still alive. The next 90
    // frames bring it to 3 s, past the last of them.
    frames(60);
    EXPECT_EQ(p->getParticleCount(), count);
    frames(90);
    EXPECT_EQ(p->getParticleCount(), 0);
    EXPECT_EQ(p->getParent(), scene);  // not asked to remove itself
    // A stopped emitter starts emitting again after a reset, without being added to the scene
    // anew.
    p->resetSystem();
    frames(30);
    EXPECT_GT(p->getParticleCount(), 0);
}

TEST_F(Emitter, GravityModeMovesColoursSizesAndTurns) {
    ParticleSettings s = plain();
    s.gravity = Vec2(0, -100);
    s.startColor = {1, 0, 0, 1};
    s.endColor = {0, 0, 1, 0};
    s.startSize = 10;
    s.endSize = 30;
    s.startSpin = 0;
    s.endSpin = 180;
    ParticleSystem* p = make(s);
    ASSERT_TRUE(p->addParticle());
    for (int i = 0; i < 60; ++i)
        p->update(1.0f / 60);
    // The particle added by hand came first and outlives the second simulated here, so it is still
    // at index 0 although update has emitted others. Adding up the fall in 60 steps differs from
    // the exact 10 by about 0.83, which is why the height is allowed a margin of 1.
    const ParticleSystem::Particle& q = p->getParticles()[0];
    // Up at 60 units/s against 100 units/s^2 for one second: 60 - 50.
    EXPECT_NEAR(q.pos.y, 10.0f, 1.0f);
    EXPECT_NEAR(q.pos.x, 0.0f, 1e-3f);
    // One second is half of the two second life, so each value is halfway: size 10 + 20 / 2 = 20,
    // turn 180 / 2 = 90, and every changing colour channel 0.5.
    EXPECT_NEAR(q.size, 20.0f, 0.01f);
    EXPECT_NEAR(q.rotation, 90.0f, 0.01f);
    EXPECT_NEAR(q.color.r, 0.5f, 1e-3f);
    EXPECT_NEAR(q.color.b, 0.5f, 1e-3f);
    EXPECT_NEAR(q.color.a, 0.5f, 1e-3f);

    // Radial acceleration pushes away from the source; rotationIsDir faces the direction of travel.
    s.gravity = Vec2::ZERO;
    s.speed = 0;
    s.posVar = Vec2(0, 0);
    s.sourcePosition = Vec2(10, 0);
    s.radialAccel = 100;
    s.angle = 0;
    s.speed = 1;
    s.rotationIsDir = true;
    s.angle = 90;
    p->setSourcePositionCompatible(false);
    p->setSettings(s);
    // Drops the particles made under the old settings, so index 0 below is the new one.
    p->resetSystem();
    p->addParticle();
    // The drawn rotation has the opposite sign to the travel angle: moving straight up, at 90,
    // gives -90.
    EXPECT_FLOAT_EQ(p->getParticles()[0].rotation, -90);
    for (int i = 0; i < 30; ++i)
        p->update(1.0f / 60);
    // From x 10, half a second at 100 units/s^2 adds about 12.5, which ends near 22.5. The upward
    // speed of 1 hardly bends the path.
    EXPECT_GT(p->getParticles()[0].pos.x, 20.0f);
}

TEST_F(Emitter, RadiusModeTurnsAboutTheSourceWhileTheRadiusShrinks) {
    ParticleSettings s = plain();
    s.mode = ParticleSettings::Mode::RADIUS;
    s.startRadius = 100;
    s.endRadius = 0;
    s.rotatePerSecond = 90;
    s.angle = 0;
    s.life = 1;
    ParticleSystem* p = make(s);
    p->addParticle();
    for (int i = 0; i < 30; ++i)
        p->update(1.0f / 60);
    const ParticleSystem::Particle& q = p->getParticles()[0];
    // Half its life: radius 50, turned 45 degrees from angle 0 (positions mirror the angle).
    EXPECT_NEAR(q.radius, 50.0f, 0.01f);
    // Both coordinates come to about -35.4, since the cosine and sine of 45 degrees are equal; the
    // minus sign is the mirroring.
    EXPECT_NEAR(q.pos.x, -50.0f * std::cos(0.25f * 3.14159265f), 0.05f);
    EXPECT_NEAR(q.pos.y, -50.0f * std::sin(0.25f * 3.14159265f), 0.05f);

    // A marker, not a length: the radius must stay at its start value instead of heading for the
    // marker's number.
    s.endRadius = ParticleSettings::START_RADIUS_EQUAL_TO_END_RADIUS;
    p->setSettings(s);
    p->resetSystem();
    p->addParticle();
    EXPECT_FLOAT_EQ(p->getParticles()[0].deltaRadius, 0);
}

TEST_F(Emitter, PositionTypesDecideWhatParticlesFollow) {
    struct Case {
        ParticleSystem::PositionType type;
        float afterEmitterMoves;  // draw x, in the emitter's space, after the emitter moves +100
        float afterParentMoves;   // then after its parent moves +50
    };
    // The particle is born at 0 and the emitter then moves to 100, so a particle left behind is
    // drawn at 0 - 100 = -100. When the parent moves by 50, FREE stays put in the world and falls
    // back to -150, while RELATIVE rides with the parent and keeps -100. GROUPED goes wherever the
    // emitter goes and stays at 0.
    const Case cases[] = {
        {ParticleSystem::PositionType::FREE, -100, -150},
        {ParticleSystem::PositionType::RELATIVE, -100, -100},
        {ParticleSystem::PositionType::GROUPED, 0, 0},
    };
    for (const Case& c : cases) {
        Node* holder = Node::create();
        scene->addChild(holder);
        ParticleSettings s = plain();
        // Without speed, a change in the drawn position can come from the moved nodes alone.
        s.speed = 0;
        ParticleSystem* p = make(s);
        p->setPositionType(c.type);
        holder->addChild(p);
        p->addParticle();
        // Moved after the particle was added; its birthplace is what the three types treat
        // differently.
        p->setPosition(100, 0);
        // No update runs between the moves, so getDrawPosition has to work from where the nodes
        // stand at the time of the call.
        EXPECT_NEAR(p->getDrawPosition(p->getParticles()[0]).x, c.afterEmitterMoves, 1e-3f);
        holder->setPosition(50, 0);
        EXPECT_NEAR(p->getDrawPosition(p->getParticles()[0]).x, c.afterParentMoves, 1e-3f);
        holder->removeFromParent();
    }
}

TEST_F(Emitter, TheSameSeedRepeatsTheSameParticles) {
    ParticleSettings s;
    std::string error;
    ASSERT_TRUE(s.readFromDictionary(PropertyList::parseDictionary(kGravityPlist), error));
    auto run = [&] {
        // Seeded inside the run and before the emitter is made, so both runs draw the same numbers
        // in the same order.
        Random::seed(42);
        ParticleSystem* p = make(s);
        for (int i = 0; i < 30; ++i)
            p->update(1.0f / 60);
        // Returned by value, so the two lists are independent copies and do not rely on the
        // emitters staying alive.
        return p->getParticles();
    };
    auto a = run();
    auto b = run();
    ASSERT_EQ(a.size(), b.size());
    // Guards against a hollow pass: two empty lists would be equal as well.
    ASSERT_GT(a.size(), 10u);
    for (size_t i = 0; i < a.size(); ++i) {
        // Compared exactly, without a tolerance, because the same seed and the same steps must
        // give the same arithmetic.
        EXPECT_EQ(a[i].pos, b[i].pos);
        EXPECT_EQ(a[i].size, b[i].size);
    }
}
