// 200 instances of a 20-bone skeleton: the animation step (state, pose, world transforms) and the
// draw (triangles built and queued, then rendered), main-thread CPU per frame, with draw calls.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/platform/headless/HeadlessContext.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonJson.h"
#include "gl_context.h"

using namespace e2d;

namespace {

// Measures many animated skeletons that share one set of skeleton data. The rig is built from text
// made in memory: a generated JSON skeleton and a one-region atlas over a plain texture, so no
// asset files are read. The update benchmark only advances the instances; the frame benchmark also
// visits each one directly, without a scene, into an off-screen target and renders it. In both,
// the autorelease pool is opened before the rig, so it outlives the rig's nodes.
HeadlessContext* context() {
    return bench::glContext();
}

// Two arms of ten bones from the root, a region on every bone, and an animation keying every bone
// with bezier rotations and translations.
std::string twentyBones() {
    std::string bones = R"({"name": "root"})", slots, skin, timelines;
    for (int i = 0; i < 20; ++i) {
        std::string name = "b" + std::to_string(i);
        // Bones 0 and 10 hang from the root and every other one from its predecessor, which gives
        // the chains b0 to b9 and b10 to b19.
        std::string parent = i == 0 || i == 10 ? "root" : "b" + std::to_string(i - 1);
        // The root entry is already in the string, so a comma always comes first here; the other
        // three lists start empty and need the check on i.
        bones += R"(, {"name": ")" + name + R"(", "parent": ")" + parent + R"(", "x": 12, "rotation": )" +
                 std::to_string(i < 10 ? 10 : 170) + "}";
        slots += std::string(i ? ", " : "") + R"({"name": ")" + name + R"(", "bone": ")" + name +
                 R"(", "attachment": "part"})";
        skin += std::string(i ? ", " : "") + R"(")" + name + R"(": {"part": {"width": 14, "height": 8}})";
        timelines +=
            std::string(i ? ", " : "") + R"(")" + name +
            R"(": {"rotate": [{"time": 0, "angle": 0, "curve": [0.4, 0, 0.6, 1]}, {"time": 0.5, "angle": )" +
            std::to_string(5 + i) +
            R"(}, {"time": 1, "angle": 0}], "translate": [{"time": 0}, {"time": 1, "x": 2, "y": 1}]})";
    }
    return R"({"bones": [)" + bones + R"(], "slots": [)" + slots + R"(], "skins": {"default": {)" + skin +
           R"(}}, "animations": {"move": {"bones": {)" + timelines + "}}}}";
}

struct Rig {
    RefPtr<Texture2D> texture;
    RefPtr<SkeletonData> data;
    // Declared last, so the instances are destroyed before the data and texture they use.
    std::vector<RefPtr<SkeletonAnimation>> nodes;

    explicit Rig(int count) {
        std::vector<uint8_t> px(16 * 16 * 4, 200);
        texture = new Texture2D();
        // The assignment took a reference of its own; this drops the one from new and leaves the
        // RefPtr as the owner.
        texture->release();
        texture->initWithData(px.data(), px.size(), PixelFormat::RGBA8888, 16, 16, true);
        // The region name "part" must match the attachment name in the generated JSON, and the
        // callback hands over the texture above instead of loading page.png.
        SkeletonAtlas* atlas = SkeletonAtlas::createFromText(
            "page.png\nsize: 16, 16\npart\n  xy: 0, 0\n  size: 16, 16\n", "",
            [this](const std::string&, const AtlasPage&) -> Ref* { return texture.get(); });
        AtlasAttachmentLoader loader(atlas);
        data = SkeletonJson::readSkeletonData(twentyBones(), loader, "bench");
        for (int i = 0; i < count; ++i) {
            SkeletonAnimation* n = SkeletonAnimation::createWithData(data.get());
            // Twenty columns by ten rows: i = 47 stands at x = 264, y = 260, and the last at 648,
            // 1030, so every origin lies inside the 720 x 1280 target.
            n->setPosition(static_cast<float>(40 + (i % 20) * 32), static_cast<float>(40 + (i / 20) * 110));
            // Staggered starts keep the instances from all sharing one pose. The animation lasts 1
            // s and loops, so the phases repeat after 100: i = 150 starts at 1.5 s, in the same
            // phase as i = 50.
            n->setAnimation(0, "move", true)->setTrackTime(0.01f * static_cast<float>(i));
            nodes.emplace_back(n);
        }
    }
};

void BM_Skeleton200Update(benchmark::State& state) {
    AutoreleasePool pool;
    Rig rig(200);
    for (auto _ : state) {
        for (auto& n : rig.nodes)
            n->update(1.0f / 60);
    }
    // Twenty generated bones and the root for each instance, 4,200 in all.
    state.counters["bones"] = 200 * 21;
    Director::destroyInstance();
}
BENCHMARK(BM_Skeleton200Update)->Unit(benchmark::kMicrosecond);

// Arg 0: update, visit and render (the whole frame's CPU); 1: update and visit only.
void BM_Skeleton200Frame(benchmark::State& state) {
    if (!context()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    const bool visitOnly = state.range(0) != 0;
    AutoreleasePool pool;
    Rig rig(200);
    Renderer renderer;
    renderer.initGL();
    RefPtr<RenderTarget> target = RenderTarget::create(720, 1280);
    int drawCalls = 0, vertices = 0;
    for (auto _ : state) {
        renderer.resetStats();
        target->beginWithClear(&renderer, Color4F(0, 0, 0, 1));
        for (auto& n : rig.nodes) {
            n->update(1.0f / 60);
            n->visit(&renderer, Mat4::IDENTITY, 0);
        }
        target->end(&renderer);
        // The triangles built by visit are still rendered when the clock is stopped, so both
        // counters stay valid.
        if (visitOnly) state.PauseTiming();
        renderer.render();
        if (visitOnly) state.ResumeTiming();
        drawCalls = renderer.getDrawCalls();
        vertices = renderer.getDrawnVertices();
    }
    state.counters["draw_calls"] = drawCalls;
    state.counters["vertices"] = vertices;
    Director::destroyInstance();
}
BENCHMARK(BM_Skeleton200Frame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
