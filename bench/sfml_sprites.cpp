// The sprite picture of sprite_picture.h drawn three ways in one run: by our engine (one batch, the
// Director's whole frame), by SFML 2.5 with one sf::Sprite per sprite, and by SFML with one
// sf::VertexArray of quads, each into a 720 x 1280 off-screen target on the same Mesa driver.
//
// Every frame does the same work on each side: each sprite's position, rotation, scale and colour move
// on (our actions; worked out directly for SFML, which has none), the sprites are submitted and drawn,
// and glFinish ends the frame inside the timed part. Wall time is the figure to compare (the driver
// rasterises on its own threads); CPU time is the main thread's. At the end the run prints the ratios of
// our median frame to each SFML median. SFML's GL contexts need an X display (scripts/bench.sh starts a
// private Xvfb); our engine draws through EGL without one. The two APIs take turns on the main thread:
// each benchmark releases the other's context before making its own current.
//
// ORVANE_BENCH_PICTURES=DIR writes each side's last frame to DIR as a PNG, to see that they match.
#include <EGL/egl.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <SFML/Graphics.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "engine/render/Image.h"
#include "engine_picture.h"

using namespace e2d;
using namespace bench;

namespace {

const char* picturesDir() {
    const char* dir = std::getenv("ORVANE_BENCH_PICTURES");
    return dir && *dir ? dir : nullptr;
}

void releaseEgl() {
    EGLDisplay display = eglGetCurrentDisplay();
    if (display != EGL_NO_DISPLAY) eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

// SFML's side of the stage: the off-screen target and the atlas as a straight-alpha texture.
struct SfmlStage {
    std::unique_ptr<sf::RenderTexture> target;
    sf::Texture atlas;
    std::string error;

    SfmlStage() {
        const char* display = std::getenv("DISPLAY");
        // SFML aborts the program when it cannot open a display, so ask first.
        if (!display || !*display) {
            error = "SFML needs an X display (run through scripts/bench.sh, which starts Xvfb)";
            return;
        }
        releaseEgl();
        target = std::make_unique<sf::RenderTexture>();
        if (!target->create(kFrameWidth, kFrameHeight)) {
            error = "sf::RenderTexture::create failed";
            target.reset();
            return;
        }
        std::vector<uint8_t> px = atlasPixels();
        sf::Image image;
        image.create(kAtlasSize, kAtlasSize, px.data());
        if (!atlas.loadFromImage(image)) error = "sf::Texture::loadFromImage failed";
        // The picture's coordinates have y up, as ours do.
        target->setView(
            sf::View(sf::FloatRect(0, float(kFrameHeight), float(kFrameWidth), -float(kFrameHeight))));
        target->setActive(false);
    }
    bool ready() const { return error.empty(); }
    void activate() {
        releaseEgl();
        target->setActive(true);
    }
    void deactivate() { target->setActive(false); }
    void savePicture(const char* name) {
        const char* dir = picturesDir();
        if (!dir) return;
        target->getTexture().copyToImage().saveToFile(std::string(dir) + "/" + name + ".png");
    }
};

SfmlStage& sfmlStage() {
    static SfmlStage stage;
    return stage;
}

struct Tally {
    long allocations = 0;
    long frames = 0;
};

void reportTally(benchmark::State& state, const Tally& t, int drawCalls) {
    state.counters["draw_calls"] = drawCalls;
    state.counters["allocs_per_frame"] = t.frames ? double(t.allocations) / double(t.frames) : 0.0;
}

// Runs `frame` a few times untimed, then once per iteration with its allocations counted.
template <class Frame>
Tally runFrames(benchmark::State& state, Frame frame) {
    for (int i = 0; i < 3; ++i)
        frame();
    Tally t;
    for (auto _ : state) {
        long before = allocationCount();
        frame();
        t.allocations += allocationCount() - before;
        ++t.frames;
    }
    return t;
}

void BM_OursBatched(benchmark::State& state) {
    EngineStage& stage = engineStage();
    if (!stage.ready()) return state.SkipWithError("no headless GL context");
    Director* director = stage.startDirector();
    director->runWithScene(buildEnginePicture(stage.atlas, true));
    // Four seconds of game time without drawing, so that every action has turned round.
    director->getRenderer()->setDryRun(true);
    for (int i = 0; i < 240; ++i)
        director->mainLoop(kFrameStep);
    director->getRenderer()->setDryRun(false);
    Tally t = runFrames(state, [&] {
        director->mainLoop(kFrameStep);
        glFinish();
    });
    reportTally(state, t, director->getRenderer()->getDrawCalls());
    if (const char* dir = picturesDir()) {
        if (Image* image = stage.view->readFrame()) {
            image->saveToFile(std::string(dir) + "/ours.png", true);
            image->release();
        }
    }
    stage.stopDirector();
    releaseEgl();
}

void BM_SfmlSprites(benchmark::State& state) {
    SfmlStage& stage = sfmlStage();
    if (!stage.ready()) return state.SkipWithError(stage.error.c_str());
    stage.activate();
    const std::vector<SpriteMotion> motions = pictureMotions();
    std::vector<sf::Sprite> sprites;
    sprites.reserve(motions.size());
    for (const SpriteMotion& m : motions) {
        int r[4];
        cellRect(m.cell, r);
        sf::Sprite& s = sprites.emplace_back(stage.atlas, sf::IntRect(r[0], r[1], r[2], r[3]));
        s.setOrigin(kCell / 2.0f, kCell / 2.0f);
    }
    float t = 4.0f;
    Tally tally = runFrames(state, [&] {
        t += kFrameStep;
        for (size_t i = 0; i < sprites.size(); ++i) {
            const SpriteState st = stateAt(motions[i], t);
            sf::Sprite& s = sprites[i];
            s.setPosition(st.x, st.y);
            // Clockwise on the screen with y up is counter-clockwise in SFML's own terms.
            s.setRotation(-st.rotation);
            s.setScale(st.scale, st.scale);
            s.setColor(sf::Color(st.color[0], st.color[1], st.color[2]));
        }
        stage.target->clear(sf::Color::Black);
        for (const sf::Sprite& s : sprites)
            stage.target->draw(s);
        stage.target->display();
        glFinish();
    });
    reportTally(state, tally, kSprites);
    stage.savePicture("sfml_sprites");
    stage.deactivate();
}

void BM_SfmlVertexArray(benchmark::State& state) {
    SfmlStage& stage = sfmlStage();
    if (!stage.ready()) return state.SkipWithError(stage.error.c_str());
    stage.activate();
    const std::vector<SpriteMotion> motions = pictureMotions();
    sf::VertexArray quads(sf::Quads, motions.size() * 4);
    for (size_t i = 0; i < motions.size(); ++i) {
        int r[4];
        cellRect(motions[i].cell, r);
        const float u0 = float(r[0]), v0 = float(r[1]), u1 = u0 + float(r[2]), v1 = v0 + float(r[3]);
        // Corners in the order of the quad below: top left, top right, bottom right, bottom left.
        quads[i * 4 + 0].texCoords = {u0, v0};
        quads[i * 4 + 1].texCoords = {u1, v0};
        quads[i * 4 + 2].texCoords = {u1, v1};
        quads[i * 4 + 3].texCoords = {u0, v1};
    }
    const sf::RenderStates states(&stage.atlas);
    constexpr float kRadians = 3.14159265358979f / 180.0f;
    float t = 4.0f;
    Tally tally = runFrames(state, [&] {
        t += kFrameStep;
        for (size_t i = 0; i < motions.size(); ++i) {
            const SpriteState st = stateAt(motions[i], t);
            const float h = kCell / 2.0f * st.scale;
            // Clockwise with y up.
            const float c = std::cos(st.rotation * kRadians) * h, s = std::sin(st.rotation * kRadians) * h;
            const sf::Color colour(st.color[0], st.color[1], st.color[2]);
            // (-1, 1), (1, 1), (1, -1), (-1, -1) turned clockwise by the rotation and scaled.
            const float xs[4] = {-c + s, c + s, c - s, -c - s};
            const float ys[4] = {c + s, c - s, -c - s, -c + s};
            for (size_t k = 0; k < 4; ++k) {
                sf::Vertex& v = quads[i * 4 + k];
                v.position = {st.x + xs[k], st.y + ys[k]};
                v.color = colour;
            }
        }
        stage.target->clear(sf::Color::Black);
        stage.target->draw(quads, states);
        stage.target->display();
        glFinish();
    });
    reportTally(state, tally, 1);
    stage.savePicture("sfml_vertex_array");
    stage.deactivate();
}

BENCHMARK(BM_OursBatched)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SfmlSprites)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SfmlVertexArray)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints the usual table, keeps each benchmark's frame times (one per repetition) and ends with the
// ratios of our median frame to SFML's.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
            _real[r.run_name.function_name].push_back(r.GetAdjustedRealTime());
            _cpu[r.run_name.function_name].push_back(r.GetAdjustedCPUTime());
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::FILE* out = stdout;
        const char* ours = "BM_OursBatched";
        for (const char* other : {"BM_SfmlSprites", "BM_SfmlVertexArray"}) {
            if (!_real.count(ours) || !_real.count(other)) continue;
            std::fprintf(out, "ours / %s: wall %.3f (%s vs %s), main-thread CPU %.3f (%s vs %s)\n", other + 3,
                         median(_real[ours]) / median(_real[other]), describe(_real[ours]).c_str(),
                         describe(_real[other]).c_str(), median(_cpu[ours]) / median(_cpu[other]),
                         describe(_cpu[ours]).c_str(), describe(_cpu[other]).c_str());
        }
    }

  private:
    static double median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    // Median and range over the repetitions, in milliseconds.
    static std::string describe(const std::vector<double>& v) {
        char buf[96];
        auto [lo, hi] = std::minmax_element(v.begin(), v.end());
        std::snprintf(buf, sizeof buf, "%.2f ms [%.2f..%.2f] n=%zu", median(v), *lo, *hi, v.size());
        return buf;
    }
    std::map<std::string, std::vector<double>> _real, _cpu;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                 : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
