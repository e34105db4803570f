// The sprite picture of sprite_picture.h drawn three ways in one run: by our engine (one batch, the
// Director's whole frame), by SFML 2.5 with one sf::Sprite per sprite, and by SFML with one
// sf::VertexArray of quads, each into a 720 x 1280 off-screen target on the same Mesa driver.
//
// Every frame does the same work on each side: each sprite's position, rotation, scale and colour move
// on (our actions; worked out directly for SFML, which has none), the sprites are submitted and drawn,
// and glFinish ends the frame inside the timed part. Each frame is timed where it runs: wall time (the
// figure to compare; the driver rasterises on threads of its own) and the CPU time of the thread that
// drew it (counter cpu_ms; Google Benchmark's own CPU column is the waiting main thread's for SFML).
// At the end the run prints the ratios of our median frame to each SFML median.
//
// SFML's GL contexts are GLX and need an X display (scripts/bench.sh starts a private Xvfb); our engine
// draws through EGL without one. One thread cannot hold both kinds of context in turn reliably (GLVND
// refuses an EGL context while SFML still has its GLX one current), so SFML lives on a thread of its
// own from its first call to its last, and our engine on the main thread.
//
// ORVANE_BENCH_PICTURES=DIR writes each side's last frame to DIR as a PNG, to see that they match.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <SFML/Graphics.hpp>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define ORVANE_HAVE_CALLGRIND 1
#endif

#include "alloc_counter.h"
#include "engine/render/Image.h"
#include "engine_picture.h"
#include "frame_stats.h"

using namespace e2d;
using namespace bench;

namespace {

const char* picturesDir() {
    const char* dir = std::getenv("ORVANE_BENCH_PICTURES");
    return dir && *dir ? dir : nullptr;
}

// A thread that runs the jobs given to run(), one at a time, waiting for each; a GL context made
// current in a job stays current on it for the next.
class GLThread {
  public:
    GLThread() : _thread([this] { loop(); }) {}
    ~GLThread() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _stop = true;
        }
        _wake.notify_all();
        _thread.join();
    }
    GLThread(const GLThread&) = delete;
    GLThread& operator=(const GLThread&) = delete;

    // No std::function, so that handing over a frame allocates nothing.
    template <class Job>
    void run(Job& job) {
        std::unique_lock<std::mutex> lock(_mutex);
        _job = &job;
        _call = [](void* j) { (*static_cast<Job*>(j))(); };
        _wake.notify_all();
        _wake.wait(lock, [this] { return _job == nullptr; });
    }

  private:
    void loop() {
        std::unique_lock<std::mutex> lock(_mutex);
        for (;;) {
            _wake.wait(lock, [this] { return _stop || _job != nullptr; });
            if (_stop) return;
            lock.unlock();
            _call(_job);
            lock.lock();
            _job = nullptr;
            _wake.notify_all();
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    void* _job = nullptr;
    void (*_call)(void*) = nullptr;
    bool _stop = false;
    std::thread _thread;
};

GLThread& sfmlThread() {
    static GLThread thread;
    return thread;
}

// SFML's side of the stage, made and used on sfmlThread() only: the off-screen target and the atlas
// as a straight-alpha texture.
struct SfmlStage {
    std::unique_ptr<sf::RenderTexture> target;
    std::unique_ptr<sf::Texture> atlas;
    std::string error;

    SfmlStage() {
        const char* display = std::getenv("DISPLAY");
        // SFML aborts the program when it cannot open a display, so ask first.
        if (!display || !*display) {
            error = "SFML needs an X display (run through scripts/bench.sh, which starts Xvfb)";
            return;
        }
        target = std::make_unique<sf::RenderTexture>();
        if (!target->create(kFrameWidth, kFrameHeight)) {
            error = "sf::RenderTexture::create failed";
            return;
        }
        target->setActive(true);
        std::vector<uint8_t> px = atlasPixels();
        sf::Image image;
        image.create(kAtlasSize, kAtlasSize, px.data());
        atlas = std::make_unique<sf::Texture>();
        if (!atlas->loadFromImage(image)) error = "sf::Texture::loadFromImage failed";
        // Bilinear filtering, as our textures have by default (SFML's default is nearest).
        atlas->setSmooth(true);
        // The picture's coordinates have y up, as ours do.
        target->setView(
            sf::View(sf::FloatRect(0, float(kFrameHeight), float(kFrameWidth), -float(kFrameHeight))));
    }
    bool ready() const { return error.empty(); }
    void savePicture(const char* name) {
        const char* dir = picturesDir();
        if (!dir) return;
        target->getTexture().copyToImage().saveToFile(std::string(dir) + "/" + name + ".png");
    }
};

std::unique_ptr<SfmlStage>& sfmlStageSlot() {
    static std::unique_ptr<SfmlStage> stage;
    return stage;
}

// Call on sfmlThread().
SfmlStage& sfmlStage() {
    auto& slot = sfmlStageSlot();
    if (!slot) slot = std::make_unique<SfmlStage>();
    return *slot;
}

using bench::threadCpuMs;

// Under callgrind every timed frame becomes a profile dump of its own, one file for each thread with
// --separate-threads=yes, named by the benchmark: the drawing thread's instructions and the driver's
// rasteriser threads' (bench/callgrind_frames.py adds them up). Nothing outside the frame is in it:
// the counters are zeroed as it starts.
void callgrindFrameStart() {
#ifdef ORVANE_HAVE_CALLGRIND
    CALLGRIND_ZERO_STATS;
#endif
}
void callgrindFrameEnd(const char* name) {
#ifdef ORVANE_HAVE_CALLGRIND
    CALLGRIND_DUMP_STATS_AT(name);
#else
    (void)name;
#endif
}

struct FrameCost {
    double wallMs = 0;
    double cpuMs = 0;
    long allocations = 0;
};

// Every timed frame goes through here.
template <class Frame>
FrameCost measuredFrame(const Frame& frame, const char* name) {
    FrameCost cost;
    const long allocations = allocationCount();
    const double cpu = threadCpuMs();
    const auto start = std::chrono::steady_clock::now();
    callgrindFrameStart();
    frame();
    callgrindFrameEnd(name);
    cost.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    cost.cpuMs = threadCpuMs() - cpu;
    cost.allocations = allocationCount() - allocations;
    return cost;
}

struct Tally {
    double cpuMs = 0;
    long allocations = 0;
    long frames = 0;
    void add(benchmark::State& state, const FrameCost& c) {
        state.SetIterationTime(c.wallMs / 1e3);
        cpuMs += c.cpuMs;
        allocations += c.allocations;
        ++frames;
    }
    void report(benchmark::State& state, int drawCalls) const {
        const double n = frames ? double(frames) : 1.0;
        state.counters["cpu_ms"] = cpuMs / n;
        state.counters["allocs_per_frame"] = double(allocations) / n;
        state.counters["draw_calls"] = drawCalls;
    }
};

// One frame of each side, glFinish included.
void oursFrame(Director* director) {
    director->mainLoop(kFrameStep);
    glFinish();
}

void sfmlSpritesFrame(sf::RenderTexture& target, const std::vector<SpriteMotion>& motions,
                      std::vector<sf::Sprite>& sprites, float t) {
    for (size_t i = 0; i < sprites.size(); ++i) {
        const SpriteState st = stateAt(motions[i], t);
        sf::Sprite& s = sprites[i];
        s.setPosition(st.x, st.y);
        // Clockwise on the screen with y up is counter-clockwise in SFML's own terms.
        s.setRotation(-st.rotation);
        s.setScale(st.scale, st.scale);
        s.setColor(sf::Color(st.color[0], st.color[1], st.color[2]));
    }
    target.clear(sf::Color::Black);
    for (const sf::Sprite& s : sprites)
        target.draw(s);
    target.display();
    glFinish();
}

void sfmlVertexArrayFrame(sf::RenderTexture& target, const sf::RenderStates& states,
                          const std::vector<SpriteMotion>& motions, sf::VertexArray& quads, float t) {
    constexpr float kRadians = 3.14159265358979f / 180.0f;
    for (size_t i = 0; i < motions.size(); ++i) {
        const SpriteState st = stateAt(motions[i], t);
        const float h = kCell / 2.0f * st.scale;
        const float c = std::cos(st.rotation * kRadians) * h, s = std::sin(st.rotation * kRadians) * h;
        const sf::Color colour(st.color[0], st.color[1], st.color[2]);
        // (-1, 1), (1, 1), (1, -1), (-1, -1) scaled and turned clockwise (y up).
        const float xs[4] = {-c + s, c + s, c - s, -c - s};
        const float ys[4] = {c + s, c - s, -c - s, -c + s};
        for (size_t k = 0; k < 4; ++k) {
            sf::Vertex& v = quads[i * 4 + k];
            v.position = {st.x + xs[k], st.y + ys[k]};
            v.color = colour;
        }
    }
    target.clear(sf::Color::Black);
    target.draw(quads, states);
    target.display();
    glFinish();
}

void BM_OursBatched(benchmark::State& state) {
    EngineStage& stage = engineStage();
    if (!stage.ready()) return state.SkipWithError(stage.error.c_str());
    Director* director = stage.startDirector();
    director->runWithScene(buildEnginePicture(stage.atlas, true));
    // Four seconds of game time without drawing, so that every action has turned round.
    director->getRenderer()->setDryRun(true);
    for (int i = 0; i < 240; ++i)
        director->mainLoop(kFrameStep);
    director->getRenderer()->setDryRun(false);
    auto frame = [&] { oursFrame(director); };
    for (int i = 0; i < 3; ++i)
        frame();
    Tally tally;
    for (auto _ : state)
        tally.add(state, measuredFrame(frame, "ours"));
    tally.report(state, director->getRenderer()->getDrawCalls());
    if (const char* dir = picturesDir()) {
        if (Image* image = stage.view->readFrame()) {
            image->saveToFile(std::string(dir) + "/ours.png", true);
            image->release();
        }
    }
    stage.stopDirector();
}

// Runs `setUp` on SFML's thread, which gives the frame to time (or an error), then the warm-up and
// timed frames there.
template <class SetUp>
void runOnSfmlThread(benchmark::State& state, int drawCalls, const char* pictureName, SetUp setUp) {
    std::string error;
    std::function<void()> frame;
    auto prepare = [&] {
        SfmlStage& stage = sfmlStage();
        if (!stage.ready()) {
            error = stage.error;
            return;
        }
        frame = setUp(stage);
        for (int i = 0; i < 3; ++i)
            frame();
    };
    sfmlThread().run(prepare);
    if (!error.empty()) return state.SkipWithError(error.c_str());
    Tally tally;
    FrameCost cost;
    auto timed = [&] { cost = measuredFrame(frame, pictureName); };
    for (auto _ : state) {
        sfmlThread().run(timed);
        tally.add(state, cost);
    }
    tally.report(state, drawCalls);
    auto finish = [&] {
        sfmlStage().savePicture(pictureName);
        frame = nullptr;
    };
    sfmlThread().run(finish);
}

void BM_SfmlSprites(benchmark::State& state) {
    runOnSfmlThread(state, kSprites, "sfml_sprites", [](SfmlStage& stage) -> std::function<void()> {
        auto motions = std::make_shared<std::vector<SpriteMotion>>(pictureMotions());
        auto sprites = std::make_shared<std::vector<sf::Sprite>>();
        sprites->reserve(motions->size());
        for (const SpriteMotion& m : *motions) {
            int r[4];
            cellRect(m.cell, r);
            sf::Sprite& s = sprites->emplace_back(*stage.atlas, sf::IntRect(r[0], r[1], r[2], r[3]));
            s.setOrigin(kCell / 2.0f, kCell / 2.0f);
        }
        sf::RenderTexture* target = stage.target.get();
        return [target, motions, sprites, t = 4.0f]() mutable {
            sfmlSpritesFrame(*target, *motions, *sprites, t += kFrameStep);
        };
    });
}

void BM_SfmlVertexArray(benchmark::State& state) {
    runOnSfmlThread(state, 1, "sfml_vertex_array", [](SfmlStage& stage) -> std::function<void()> {
        auto motions = std::make_shared<std::vector<SpriteMotion>>(pictureMotions());
        auto quads = std::make_shared<sf::VertexArray>(sf::Quads, motions->size() * 4);
        for (size_t i = 0; i < motions->size(); ++i) {
            int r[4];
            cellRect((*motions)[i].cell, r);
            const float u0 = float(r[0]), v0 = float(r[1]), u1 = u0 + float(r[2]), v1 = v0 + float(r[3]);
            // Corners in the order the frame writes them: top left, top right, bottom right, bottom left.
            (*quads)[i * 4 + 0].texCoords = {u0, v0};
            (*quads)[i * 4 + 1].texCoords = {u1, v0};
            (*quads)[i * 4 + 2].texCoords = {u1, v1};
            (*quads)[i * 4 + 3].texCoords = {u0, v1};
        }
        sf::RenderTexture* target = stage.target.get();
        const sf::RenderStates states(stage.atlas.get());
        return [target, states, motions, quads, t = 4.0f]() mutable {
            sfmlVertexArrayFrame(*target, states, *motions, *quads, t += kFrameStep);
        };
    });
}

BENCHMARK(BM_OursBatched)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_SfmlSprites)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_SfmlVertexArray)->Unit(benchmark::kMillisecond)->UseManualTime();

// Prints the usual table, keeps each benchmark's frame times (one per repetition) and ends with the
// ratios of our median frame to SFML's.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
            _wall[r.run_name.function_name].push_back(r.GetAdjustedRealTime());
            auto cpu = r.counters.find("cpu_ms");
            if (cpu != r.counters.end()) _cpu[r.run_name.function_name].push_back(cpu->second.value);
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        const char* ours = "BM_OursBatched";
        for (const char* other : {"BM_SfmlSprites", "BM_SfmlVertexArray"}) {
            if (!_wall.count(ours) || !_wall.count(other)) continue;
            std::printf("ours / %s: wall %.3f (%s vs %s); drawing thread's CPU %.3f (%s vs %s)\n", other + 3,
                        median(_wall[ours]) / median(_wall[other]), describe(_wall[ours]).c_str(),
                        describe(_wall[other]).c_str(), median(_cpu[ours]) / median(_cpu[other]),
                        describe(_cpu[ours]).c_str(), describe(_cpu[other]).c_str());
        }
    }

  private:
    static double median(std::vector<double> v) {
        if (v.empty()) return 0;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    // Median and range over the repetitions, in milliseconds.
    static std::string describe(const std::vector<double>& v) {
        if (v.empty()) return "none";
        char buf[96];
        auto [lo, hi] = std::minmax_element(v.begin(), v.end());
        std::snprintf(buf, sizeof buf, "%.2f ms [%.2f..%.2f] n=%zu", median(v), *lo, *hi, v.size());
        return buf;
    }
    std::map<std::string, std::vector<double>> _wall, _cpu;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                 : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // SFML's objects go on the thread whose context they were made in.
    auto teardown = [] { sfmlStageSlot().reset(); };
    sfmlThread().run(teardown);
    return 0;
}
