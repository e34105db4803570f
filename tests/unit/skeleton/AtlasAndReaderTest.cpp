/*
 * Feeds atlas text and skeleton JSON to their readers and checks both what valid input produces
 * and how bad input is turned down. A refusal gives a null result and exactly one error line that
 * names the source, so callers can tell what failed and where. LogCapture swaps in a log sink for
 * its lifetime to collect those lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkeletonFixtures.h"
#include "engine/base/Log.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/SkeletonAtlas.h"
#include "engine/skeleton/SkeletonJson.h"

using namespace e2d;

namespace {

// Collects error lines so that a test can check that a refusal says why.
class LogCapture {
  public:
    LogCapture() {
        // The sink captures this object's address, so the object must stay where it is until the
        // destructor restores the previous sink. Captures that overlap have to end in reverse
        // order, or an older one would be put back too late.
        _previous = Log::setSink([this](LogLevel level, const std::string& line) {
            if (level == LogLevel::Error) errors.push_back(line);
        });
    }
    ~LogCapture() { Log::setSink(_previous); }
    std::vector<std::string> errors;

  private:
    Log::Sink _previous;
};

// The atlas holds a page texture as a plain Ref, so a class with nothing but a reference count can
// stand for one.
class Texture : public Ref {};

}  // namespace

TEST(SkeletonAtlas, ReadsPagesRegionsAndTextureCoordinates) {
    std::vector<std::string> loaded;
    RefPtr<Texture> texture(new Texture());
    // Leaves the RefPtr as the one owner, which makes the reference count below meaningful.
    texture->release();
    SkeletonAtlas* atlas =
        SkeletonAtlas::createFromText(fixtures::kAtlas, "Animation/Spine/hero",
                                      [&](const std::string& path, const AtlasPage& page) -> Ref* {
                                          loaded.push_back(path);
                                          EXPECT_EQ(page.width, 128);
                                          return texture.get();
                                      });
    ASSERT_NE(atlas, nullptr);
    // The loader is called once for the single page, with the given directory and the page's file
    // name joined by a slash.
    EXPECT_EQ(loaded, std::vector<std::string>{"Animation/Spine/hero/parts.png"});
    ASSERT_EQ(atlas->getPages().size(), 1u);
    EXPECT_EQ(atlas->getPages()[0].texture.get(), texture.get());
    // One reference belongs to this test and one to the page, so the atlas keeps the texture alive
    // by itself.
    EXPECT_EQ(texture->getReferenceCount(), 2u);
    ASSERT_EQ(atlas->getRegions().size(), 4u);

    const AtlasRegion* trim = atlas->findRegion("trim");
    ASSERT_NE(trim, nullptr);
    EXPECT_EQ(trim->originalWidth, 40);
    EXPECT_EQ(trim->offsetY, 8);
    // Coordinates are fractions of the page: trim starts at pixel 32 of 128 and is 20 wide, so it
    // ends at 52 / 128. The 40 above is its width before trimming.
    EXPECT_FLOAT_EQ(trim->u, 32.0f / 128);
    EXPECT_FLOAT_EQ(trim->u2, 52.0f / 128);
    EXPECT_FLOAT_EQ(trim->v2, 10.0f / 64);

    // A region without "orig" is untrimmed; a turned region occupies its size swapped.
    const AtlasRegion* arm = atlas->findRegion("arm");
    EXPECT_EQ(arm->originalWidth, 32);
    const AtlasRegion* turned = atlas->findRegion("turned");
    EXPECT_TRUE(turned->rotate);
    // On the page the turned region is 32 wide and 16 high, so its right edge is (64 + 32) / 128 =
    // 0.75 and its lower edge 16 / 64 = 0.25.
    EXPECT_FLOAT_EQ(turned->u2, (64.0f + 32) / 128);
    EXPECT_FLOAT_EQ(turned->v2, 16.0f / 64);
    EXPECT_EQ(atlas->findRegion("missing"), nullptr);
}

TEST(SkeletonAtlas, RefusesDamagedText) {
    struct Case {
        const char* name;
        std::string text;
    };
    // Each text has one fault and is otherwise plausible, so the refusal can be put down to that
    // fault. The binary case passes its length explicitly because the text contains a null
    // character, which would otherwise end the string there.
    const Case cases[] = {
        {"property before a page", "size: 2,2\n"},
        {"bad page size", "p.png\nsize: 0, 4\n"},
        {"huge page size", "p.png\nsize: 99999999, 4\n"},
        {"regions but no page size", "p.png\nr\n  xy: 0, 0\n  size: 1, 1\n"},
        {"non-numeric xy", "p.png\nsize: 4,4\nr\n  xy: a, 0\n"},
        {"three numbers for a pair", "p.png\nsize: 4,4\nr\n  size: 1, 2, 3\n"},
        {"unknown format", "p.png\nsize: 4,4\nformat: RGBA9\n"},
        {"unknown filter", "p.png\nsize: 4,4\nfilter: Blurry, Linear\n"},
        {"bad rotate", "p.png\nsize: 4,4\nr\n  rotate: sideways\n"},
        {"binary data", std::string("p.png\nsize: 4,4\n\0\x01", 19)},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(SkeletonAtlas::createFromText(c.text, "", nullptr, "bad.atlas"), nullptr) << c.name;
        // Asserted rather than expected, since the next line reads the first element. More than
        // one line would mean that a single fault is being reported twice.
        ASSERT_EQ(log.errors.size(), 1u) << c.name;
        EXPECT_NE(log.errors[0].find("bad.atlas"), std::string::npos) << c.name;
    }
}

TEST(SkeletonAtlas, MissingFileGivesNoneAndALogLine) {
    LogCapture log;
    // The file cannot be opened, so no page is reached and no texture loader is needed.
    EXPECT_EQ(SkeletonAtlas::createFromFile("no/such.atlas", nullptr), nullptr);
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST(SkeletonJson, ReadsBonesSlotsSkinsEventsAndAnimations) {
    SkeletonData* data = fixtures::read(fixtures::kChain);
    ASSERT_NE(data, nullptr);
    EXPECT_FLOAT_EQ(data->height, 200);
    ASSERT_EQ(data->bones.size(), 4u);
    // Parents are stored as indexes into the same bone list. A parent has to come before its
    // children, so this index is lower than the bone's own.
    EXPECT_EQ(data->bones[2].parent, 1);
    EXPECT_FLOAT_EQ(data->bones[2].scaleX, 2);
    EXPECT_FLOAT_EQ(data->bones[2].scaleY, 1);
    ASSERT_EQ(data->slots.size(), 2u);
    EXPECT_EQ(data->slots[1].blend, SlotBlend::Additive);
    // Slot colours are read as bytes and scaled by 255, so a byte of 128 becomes about 0.502.
    EXPECT_FLOAT_EQ(data->slots[1].color.a, 128.0f / 255);
    ASSERT_NE(data->defaultSkin, nullptr);
    // Entries keep the file's order, keyed by the skin's names; "path" picks the region.
    const auto& entries = data->defaultSkin->getEntries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[1].name, "body2");
    // The skin's name for an entry and the atlas region it shows are separate: body2 is the lookup
    // name, while trim supplies the picture.
    EXPECT_EQ(entries[1].attachment->getPath(), "trim");
    ASSERT_NE(data->findEvent("step"), nullptr);
    EXPECT_EQ(data->findEvent("step")->stringValue, "left");
    Animation* walk = data->findAnimation("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_FLOAT_EQ(walk->getDuration(), 1.0f);
    EXPECT_FLOAT_EQ(data->findAnimation("wave")->getDuration(), 2.0f);
    // Lookup by name is case-sensitive.
    EXPECT_EQ(data->findAnimation("Walk"), nullptr);
}

TEST(SkeletonJson, SkinsMayAlsoComeAsAnArray) {
    SkeletonData* data =
        fixtures::read(R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
        "skins": [{"name": "default", "attachments": {"s": {"a": {"path": "body"}}}}, {"name": "red"}]})");
    ASSERT_NE(data, nullptr);
    // A skin with no attachments still counts, and the one named "default" becomes the default
    // skin in this form too.
    EXPECT_EQ(data->skins.size(), 2u);
    ASSERT_NE(data->defaultSkin, nullptr);
    EXPECT_NE(data->defaultSkin->getAttachment(0, "a"), nullptr);
}

TEST(SkeletonJson, RefusesDamagedOrInconsistentDocuments) {
    const std::string bones = R"("bones": [{"name": "root"}, {"name": "b", "parent": "root"}])";
    const std::string slots = R"("slots": [{"name": "s", "bone": "b"}])";
    // Wraps a fragment in a skeleton that is valid on its own, with bones root and b and a slot s
    // on b, so that the fragment is the only thing wrong. The comma is added only when there is a
    // fragment.
    auto doc = [&](const std::string& rest) {
        return "{" + bones + "," + slots + (rest.empty() ? "" : "," + rest) + "}";
    };
    struct Case {
        const char* name;
        std::string json;
    };
    // Some cases hang on counts. Six uv numbers make three vertices, so triangle index 3 is one
    // too many. A weighted vertex is a bone count followed by bone, x, y and weight for each: "1,
    // 7, 0,0,1" names bone 7 where there are two bones, and the list cut short promises two bones
    // for its second vertex but ends inside the first. Duplicate names must be seen while reading,
    // before one entry can replace the other.
    const Case cases[] = {
        {"not JSON", "{\"bones\": ["},
        {"not an object", "[1, 2]"},
        {"no bones", "{}"},
        {"empty bones", R"({"bones": []})"},
        {"bone without name", R"({"bones": [{"x": 1}]})"},
        {"parent defined later",
         R"({"bones": [{"name": "root"}, {"name": "a", "parent": "b"}, {"name": "b", "parent": "root"}]})"},
        {"second root", R"({"bones": [{"name": "root"}, {"name": "other"}]})"},
        {"duplicate bone", R"({"bones": [{"name": "root"}, {"name": "root", "parent": "root"}]})"},
        {"number as text", R"({"bones": [{"name": "root", "x": "12"}]})"},
        {"huge number", R"({"bones": [{"name": "root", "x": 1e300}]})"},
        {"unknown transform", R"({"bones": [{"name": "root", "transform": "sideways"}]})"},
        {"slot on unknown bone", R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "x"}]})"},
        {"bad colour",
         R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "color": "ff00zz00"}]})"},
        {"skin for unknown slot", doc(R"("skins": {"default": {"t": {"a": {}}}})")},
        {"region missing from atlas", doc(R"("skins": {"default": {"s": {"a": {"path": "nope"}}}})")},
        {"mesh index out of range",
         doc(R"("skins": {"default": {"s": {"m": {"type": "mesh", "path": "body", "uvs": [0,0,1,0,1,1],
              "triangles": [0,1,3], "vertices": [0,0,1,0,1,1]}}}})")},
        {"mesh with odd uvs",
         doc(R"("skins": {"default": {"s": {"m": {"type": "mesh", "path": "body", "uvs": [0,0,1,0,1],
              "triangles": [0,1,2], "vertices": [0,0,1,0,1,1]}}}})")},
        {"weighted bone out of range",
         doc(R"("skins": {"default": {"s": {"m": {"type": "mesh", "path": "body", "uvs": [0,0,1,0,1,1],
              "triangles": [0,1,2], "vertices": [1, 7, 0,0,1, 1, 0, 1,0,1, 1, 0, 1,1,1]}}}})")},
        {"weighted vertices cut short",
         doc(R"("skins": {"default": {"s": {"m": {"type": "mesh", "path": "body", "uvs": [0,0,1,0,1,1],
              "triangles": [0,1,2], "vertices": [1, 0, 0,0,1, 2, 0, 1,0]}}}})")},
        {"keys out of order",
         doc(R"("animations": {"a": {"bones": {"b": {"rotate": [{"time": 1, "angle": 0}, {"time": 0.5, "angle": 1}]}}}})")},
        {"negative key time", doc(R"("animations": {"a": {"bones": {"b": {"rotate": [{"time": -1}]}}}})")},
        {"bad curve",
         doc(R"("animations": {"a": {"bones": {"b": {"rotate": [{"time": 0, "curve": [1, 2]}]}}}})")},
        {"animation of unknown bone",
         doc(R"("animations": {"a": {"bones": {"zz": {"rotate": [{"time": 0}]}}}})")},
        {"unknown event key", doc(R"("animations": {"a": {"events": [{"time": 0, "name": "boom"}]}})")},
        {"duplicate event", R"({"bones": [{"name": "root"}], "events": {"e": {}, "e": {}}})"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        // The whole document is refused: no partly filled skeleton comes back, even when the fault
        // sits in one late animation key.
        EXPECT_EQ(fixtures::read(c.json), nullptr) << c.name;
        ASSERT_EQ(log.errors.size(), 1u) << c.name;
        EXPECT_NE(log.errors[0].find("fixture.json"), std::string::npos) << c.name << ": " << log.errors[0];
    }
}

TEST(SkeletonJson, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    // Two hundred thousand brackets: a reader that called itself once for each level without a
    // limit could run out of stack here. The depth must be refused as an ordinary error, with one
    // log line.
    std::string json = "{\"bones\": " + std::string(200000, '[') + std::string(200000, ']') + "}";
    LogCapture log;
    EXPECT_EQ(fixtures::read(json), nullptr);
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST(SkeletonJson, UnsupportedPartsAreSkippedNotFatal) {
    SkeletonData* data =
        fixtures::read(R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
        "skins": {"default": {"s": {"box": {"type": "boundingbox", "vertices": [0, 0, 1, 1]}}}},
        "animations": {"a": {"deform": {}, "bones": {"root": {"ik": [{"time": 0}]}}}}})");
    // Unlike a wrong reference, an attachment or timeline of an unsupported kind does not fail the
    // load; it is just left out.
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->defaultSkin->getAttachment(0, "box"), nullptr);
    // The animation itself is kept, with no timelines, so looking it up by name still succeeds.
    EXPECT_TRUE(data->findAnimation("a")->getTimelines().empty());
}
