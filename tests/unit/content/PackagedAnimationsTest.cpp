// The packaged skeletons, particle configurations and body files as the engine's own readers take
// them: every atlas and skeleton file parses and resolves its regions, and the animations the table
// rows play (through the rows' own play calls) are in their skeletons.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Data/PlanetInfo.h"
#include "Data/SatelliteInfo.h"
#include "engine/base/FileUtils.h"
#include "engine/base/PropertyList.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/particle/ParticleSettings.h"
#include "engine/skeleton/SkeletonAtlas.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"

using namespace e2d;

namespace {

// Ends in a slash so that relative names can be appended directly; filesUnder cuts off exactly
// this length to get back to a relative name.
const std::string kRoot = std::string(ORVANE_DEFAULT_RESOURCES) + "/";

// Stands in for the skeleton node: the rows' play calls name the animations they queue.
struct RecordingAnimation {
    // Names in the order they were queued, repeats included. The struct shares no base with a real
    // skeleton node, so the rows' play calls must accept any type that has these three members.
    std::vector<std::string> names;
    void setPosition(const Vec2&) {}
    void setAnimation(int, const std::string& name, bool) { names.push_back(name); }
    void addAnimation(int, const std::string& name, bool, float) { names.push_back(name); }
};

RefPtr<SkeletonData> loadSkeleton(const std::string& name) {
    const std::string base = kRoot + "Animation/Spine/" + name;
    SkeletonAtlas* atlas = SkeletonAtlas::createFromFile(base + ".atlas", {});
    if (!atlas) return nullptr;
    AtlasAttachmentLoader loader(atlas);
    return RefPtr<SkeletonData>(SkeletonJson::readSkeletonDataFile(base + ".json", loader));
}

// Searches subdirectories too and returns paths relative to kRoot, in whatever order the file
// system lists them. A missing directory throws from the iterator instead of giving an empty list.
std::vector<std::string> filesUnder(const std::string& dir, const std::string& extension) {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kRoot + dir)) {
        const std::string path = entry.path().string();
        // The length test comes first so that the subtraction in the suffix comparison cannot wrap
        // below zero.
        if (entry.is_regular_file() && path.size() > extension.size() &&
            path.compare(path.size() - extension.size(), extension.size(), extension) == 0)
            out.push_back(path.substr(kRoot.size()));
    }
    return out;
}

TEST(PackagedAnimationsTest, EverySkeletonReadsWithItsAtlas) {
    AutoreleasePool pool;
    const std::vector<std::string> atlases = filesUnder("Animation/Spine", ".atlas");
    // A floor of 75 files, so that a mostly empty package cannot pass simply because the loop
    // below has little to do.
    EXPECT_GE(atlases.size(), 64u + 8u + 3u);
    for (const std::string& atlas : atlases) {
        SCOPED_TRACE(atlas);
        // Strips the 16-character folder prefix and the 6 characters of ".atlas": the 31
        // characters of "Animation/Spine/land/flag.atlas" leave the 9 of "land/flag".
        const std::string name = atlas.substr(std::string("Animation/Spine/").size(),
                                              atlas.size() - std::string("Animation/Spine/").size() - 6);
        RefPtr<SkeletonData> data = loadSkeleton(name);
        ASSERT_TRUE(data);
        EXPECT_FALSE(data->animations.empty());
    }
}

TEST(PackagedAnimationsTest, PlanetsAndSatellitesHaveTheAnimationsTheirRowsPlay) {
    AutoreleasePool pool;
    size_t planets = 0, satellites = 0;
    PlanetPool::getInstance()->forEach([&](PlanetInfo* row) {
        SCOPED_TRACE(row->getAnimationKey());
        RefPtr<SkeletonData> data = loadSkeleton(row->getAnimationKey());
        // Inside the lambda a failed ASSERT returns from this row's call only, not from the test;
        // the row is then left out of the count.
        ASSERT_TRUE(data);
        RecordingAnimation played;
        row->playSpineTap(&played);
        // A tap has to queue at least one animation, otherwise the loop below would check nothing.
        // Satellites have no such check, so a row that plays nothing is accepted there.
        ASSERT_FALSE(played.names.empty());
        for (const std::string& name : played.names)
            EXPECT_NE(data->findAnimation(name), nullptr) << name;
        ++planets;
    });
    SatellitePool::getInstance()->forEach([&](SatelliteInfo* row) {
        SCOPED_TRACE(row->getSpineKey());
        RefPtr<SkeletonData> data = loadSkeleton(row->getSpineKey());
        ASSERT_TRUE(data);
        RecordingAnimation played;
        row->playSpineNormal(&played);
        for (const std::string& name : played.names)
            EXPECT_NE(data->findAnimation(name), nullptr) << name;
        ++satellites;
    });
    // An empty table would never call the lambdas, and the test would pass without looking at a
    // skeleton.
    EXPECT_GT(planets, 0u);
    EXPECT_GT(satellites, 0u);
    // Both pools are singletons, so they are destroyed here to keep their rows from carrying over
    // into other tests.
    PlanetPool::destroyInstance();
    SatellitePool::destroyInstance();
}

TEST(PackagedAnimationsTest, TheScreensSkeletonsCarryTheirAnimationsAndEvents) {
    AutoreleasePool pool;
    struct Want {
        const char* name;
        std::vector<const char*> animations;
        // Null where the skeleton is not checked for an event.
        const char* event;
    };
    for (const Want& want :
         std::vector<Want>{{"land/flag", {"1", "1-2", "2"}, nullptr},
                           {"ui/chest/chest", {"light", "default", "open", "star"}, "open"},
                           {"launch/scaffold/scaffold", {"move"}, "top"}}) {
        SCOPED_TRACE(want.name);
        RefPtr<SkeletonData> data = loadSkeleton(want.name);
        ASSERT_TRUE(data);
        for (const char* a : want.animations)
            EXPECT_NE(data->findAnimation(a), nullptr) << a;
        if (want.event) {
            EXPECT_NE(data->findEvent(want.event), nullptr);
        }
    }
}

TEST(PackagedAnimationsTest, ParticleConfigurationsAndBodyFilesRead) {
    const std::vector<std::string> particles = filesUnder("Particle", ".plist");
    // An exact count: adding or removing a particle configuration means changing this number as
    // well.
    EXPECT_EQ(particles.size(), 8u);
    for (const std::string& rel : particles) {
        SCOPED_TRACE(rel);
        const ValueMap doc = FileUtils::getInstance()->getValueMapFromFile(rel);
        ParticleSettings settings;
        std::string error;
        // The reader reports failure through its result and leaves the reason in error, which is
        // printed with the failed row's path.
        ASSERT_TRUE(settings.readFromDictionary(doc, error)) << error;
        EXPECT_GT(settings.maxParticles, 0);
        EXPECT_GT(settings.emissionRate, 0.0f);
        // A bare texture name is looked up beside its configuration.
        ASSERT_FALSE(settings.textureFileName.empty());
        EXPECT_EQ(settings.textureFileName.find('/'), std::string::npos);
        // Keeps the configuration's folder with its slash and appends the texture name. The path
        // is relative to the resource root, as FileUtils was given the configuration itself.
        const std::string texture = rel.substr(0, rel.rfind('/') + 1) + settings.textureFileName;
        EXPECT_TRUE(FileUtils::getInstance()->isFileExist(texture)) << texture;
    }
    const ValueMap stones = FileUtils::getInstance()->getValueMapFromFile("PhysicsEditor/scene/stone.plist");
    ASSERT_TRUE(stones.count("bodies"));
    const ValueMap& bodies = stones.at("bodies").asValueMap();
    for (const char* name : {"0", "1", "2", "3"}) {
        SCOPED_TRACE(name);
        // Asserted before the at() calls below, which throw on a missing key and would hide which
        // body is absent. The size assertions guard the [0] lookups in the same way.
        ASSERT_TRUE(bodies.count(name));
        const ValueVector& fixtures = bodies.at(name).asValueMap().at("fixtures").asValueVector();
        ASSERT_EQ(fixtures.size(), 1u);
        const ValueVector& polygons = fixtures[0].asValueMap().at("polygons").asValueVector();
        // Each stone must be one fixture made of one polygon, so polygons[0] is the whole shape
        // and a second piece would go unchecked.
        ASSERT_EQ(polygons.size(), 1u);
        EXPECT_LE(polygons[0].asValueVector().size(), 8u);
    }
}

}  // namespace
