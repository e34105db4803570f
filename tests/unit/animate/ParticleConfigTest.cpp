/*
 * Checks how particle property lists become configs and how emitter nodes are built from them. A
 * config reads its settings, works out where its texture lies and loads it, or gives null and an
 * error line when the file cannot describe an emitter. Nodes are then made from a config that is
 * already loaded. Good files come from the packaged test resources, while broken ones are written
 * to a temporary folder that lasts for one test.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "Animate/ParticleConfig.h"
#include "Animate/ParticleConfigNode.h"
#include "TestResources.h"
#include "engine/render/Texture2D.h"
#include "support/GLTestEnv.h"
#include "support/TempFolder.h"

using namespace e2d;

namespace {

class ParticleConfigs : public TestResources {
  protected:
    void SetUp() override {
        E2D_REQUIRE_GL();
        TestResources::SetUp();
        dir = test::makeTempFolder("orvane-particles-") + "/";
    }
    void TearDown() override {
        FileUtils::getInstance()->removeDirectory(dir);
        TestResources::TearDown();
    }
    // Gives back the full path, ready to pass to create. Writing the same name again replaces the
    // earlier body.
    std::string write(const std::string& name, const std::string& body) {
        std::string path = dir + name;
        FileUtils::getInstance()->writeStringToFile(body, path);
        return path;
    }
    std::string dir;
};

}  // namespace

TEST_F(ParticleConfigs, ReadsTheFileAndItsTextureOnce) {
    ParticleConfig* fire = ParticleConfig::create("Particle/test/fire.plist");
    ASSERT_NE(fire, nullptr);
    const ParticleSettings& s = fire->getSettings();
    EXPECT_EQ(fire->getMaxParticles(), 160);
    EXPECT_EQ(fire->getEmitterType(), 0);
    EXPECT_FLOAT_EQ(s.gravity.y, -60);
    EXPECT_FLOAT_EQ(s.tangentialAccelVar, 10);
    EXPECT_EQ(s.blendFunc, (BlendFunc{770, 1}));
    EXPECT_EQ(fire->getTexturePath(), "Particle/test/spark.png");
    ASSERT_NE(fire->getTexture(), nullptr);
    EXPECT_FALSE(fire->isYCoordFlipped());

    ParticleConfig* swirl = ParticleConfig::create("Particle/test/swirl.plist");
    ASSERT_NE(swirl, nullptr);
    // An emitter of type 1 fills the radius settings, and its speed stays 0.
    EXPECT_EQ(swirl->getEmitterType(), 1);
    EXPECT_FLOAT_EQ(swirl->getSettings().startRadius, 120);
    EXPECT_FLOAT_EQ(swirl->getSettings().endRadius, 8);
    EXPECT_FLOAT_EQ(swirl->getSettings().speed, 0);

    // A folder in the texture name that is not the list's own is replaced by the list's.
    ParticleConfig* burst = ParticleConfig::create("Particle/test/burst.plist");
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getTexturePath(), "Particle/test/spark.png");
    // The same pointer, not just the same path: two configs that resolve to one image share one
    // texture.
    EXPECT_EQ(burst->getTexture(), fire->getTexture());
}

TEST_F(ParticleConfigs, TexturePathRule) {
    struct Case {
        const char* list;
        const char* texture;
        const char* expected;
    };
    // The list's folder wins only when the list has one: "Other/b/spark.png" beside
    // "Particle/a/x.plist" becomes "Particle/a/spark.png", but beside a bare "x.plist" it stays as
    // it is. An empty name must stay empty and not turn into the bare folder.
    const Case cases[] = {
        {"Particle/a/x.plist", "spark.png", "Particle/a/spark.png"},
        {"Particle/a/x.plist", "Other/b/spark.png", "Particle/a/spark.png"},
        {"Particle/a/x.plist", "Particle/a/spark.png", "Particle/a/spark.png"},
        {"x.plist", "Other/b/spark.png", "Other/b/spark.png"},
        {"x.plist", "spark.png", "spark.png"},
        {"Particle/a/x.plist", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParticleConfig::resolveTexturePath(c.list, c.texture), c.expected)
            << c.list << " " << c.texture;
}

TEST_F(ParticleConfigs, FilesThatCannotBeAnEmitterGiveNoneAndALogLine) {
    const std::string head = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>";
    const std::string tail = "</dict></plist>";
    struct Case {
        const char* name;
        std::string body;
    };
    // The first two bodies fail on their form, the rest are well-formed lists with one value out
    // of range. A billion still fits in a 32-bit int, so it has to be refused by a limit and not
    // by an overflow.
    const Case cases[] = {
        {"not a property list", "this is not xml"},
        {"an array, not a dictionary",
         "<?xml version=\"1.0\"?><plist><array><integer>1</integer></array></plist>"},
        {"a billion particles", head + "<key>maxParticles</key><integer>1000000000</integer>" + tail},
        {"negative particles", head + "<key>maxParticles</key><integer>-5</integer>" + tail},
        {"unknown emitter type",
         head + "<key>maxParticles</key><integer>5</integer><key>emitterType</key><integer>9</integer>" +
             tail},
    };
    for (const Case& c : cases) {
        // Every case overwrites the same bad.plist, and the log is emptied first so that the last
        // error belongs to this case. Lines logged earlier in the load do not matter, but the last
        // one must name ParticleConfig.
        errors.clear();
        EXPECT_EQ(ParticleConfig::create(write("bad.plist", c.body)), nullptr) << c.name;
        ASSERT_FALSE(errors.empty()) << c.name;
        EXPECT_NE(errors.back().find("ParticleConfig"), std::string::npos) << c.name;
    }
    errors.clear();
    EXPECT_EQ(ParticleConfig::create("Particle/test/none.plist"), nullptr);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(ParticleConfigs, NodesTakeEveryParameterWithoutReadingTheFileAgain) {
    EXPECT_EQ(ParticleConfigNode::create(nullptr), nullptr);
    // The game keeps its configs in caches; so does this test.
    RefPtr<ParticleConfig> fire(ParticleConfig::create("Particle/test/fire.plist"));
    ParticleConfigNode* node = ParticleConfigNode::create(fire.get());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getTotalParticles(), 160);
    // 160 particles over 1.2 s are about 133.3 a second. One second of frames is shorter than that
    // 1.2 s, so the count further down is expected near 133, with 25 either way for random spread.
    EXPECT_FLOAT_EQ(node->getEmissionRate(), 160 / 1.2f);
    EXPECT_EQ(node->getTexture(), fire->getTexture());
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    EXPECT_EQ(node->getSettings().speed, 180);
    scene->addChild(node);
    frames(61);
    EXPECT_NEAR(node->getParticleCount(), 133, 25);
    // Two nodes of one config run apart.
    ParticleConfigNode* second = ParticleConfigNode::create(fire.get());
    // The second node is made 61 frames after the config was loaded, long after the autorelease
    // pool was emptied; the RefPtr above keeps the config alive until then. Stopping the first
    // node must leave this one emitting.
    scene->addChild(second);
    node->stopSystem();
    frames(10);
    EXPECT_TRUE(second->isActive());
    EXPECT_FALSE(node->isActive());
}
