// The action manager's frame with 10,000 nodes, each running a repeating sequence of moves,
// rotations and fades: time per frame, and heap allocations per frame in steady state (counted by the
// replaced global operators new of alloc_counter.h; the figure must be 0).
#include <benchmark/benchmark.h>

#include "engine/action/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include "alloc_counter.h"

namespace {

using namespace e2d;

constexpr float kFrame = 1.0f / 60.0f;

// Builds the scene and runs long enough that every part of every sequence has started and restarted.
void buildScene(int nodes) {
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    for (int i = 0; i < nodes; ++i) {
        Node* n = Node::create();
        n->setPosition(static_cast<float>(i % 100) * 7, static_cast<float>(i / 100) * 12);
        scene->addChild(n);
        // Different lengths per node so that parts end in different frames.
        float s = 0.2f + static_cast<float>(i % 7) * 0.05f;
        n->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(s, Vec2(10, 0)), RotateBy::create(s * 0.5f, 90),
                             FadeTo::create(s, 100), EaseSineOut::create(MoveBy::create(s, Vec2(-10, 0))),
                             FadeTo::create(s * 0.5f, 255), DelayTime::create(0.05f))));
    }
    for (int i = 0; i < 240; ++i)
        director->mainLoop(kFrame);
}

void reportAllocations(benchmark::State& state, long before) {
    long allocations = bench::allocationCount() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    if (allocations != 0) state.SkipWithError("heap allocations in steady state");
}

void BM_ActionManagerUpdate(benchmark::State& state) {
    buildScene(static_cast<int>(state.range(0)));
    ActionManager* actions = Director::getInstance()->getActionManager();
    long before = bench::allocationCount();
    for (auto _ : state)
        actions->update(kFrame);
    reportAllocations(state, before);
    state.counters["actions"] = static_cast<double>(actions->getNumberOfRunningActions());
    Director::destroyInstance();
}
// 10,000 is the figure that counts; 1,000 shows the cost per node while everything fits in cache.
BENCHMARK(BM_ActionManagerUpdate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same through the whole frame loop (scheduler, actions, visit without drawing, pool drain).
void BM_DirectorFrame(benchmark::State& state) {
    buildScene(static_cast<int>(state.range(0)));
    Director* director = Director::getInstance();
    long before = bench::allocationCount();
    for (auto _ : state)
        director->mainLoop(kFrame);
    reportAllocations(state, before);
    Director::destroyInstance();
}
BENCHMARK(BM_DirectorFrame)->Arg(10000)->Unit(benchmark::kMillisecond);

// Frames in which one-shot actions end somewhere in a big scene: every frame a few hundred of 10,000
// targets finish an action and start another.
void BM_ActionsEndingInABigScene(benchmark::State& state) {
    buildScene(10000);
    Director* director = Director::getInstance();
    Scene* scene = director->getRunningScene();
    const auto& nodes = scene->getChildren();
    size_t next = 0;
    for (auto _ : state) {
        for (int i = 0; i < 300; ++i) {
            Node* n = nodes[next];
            next = (next + 7919) % nodes.size();
            n->runAction(ScaleTo::create(kFrame, 1.0f));
        }
        director->getActionManager()->update(kFrame);
        director->getActionManager()->update(kFrame);
    }
    Director::destroyInstance();
}
BENCHMARK(BM_ActionsEndingInABigScene)->Unit(benchmark::kMillisecond);

// Leaving a scene of 10,000 nodes with running actions: every target's actions are removed.
void BM_CleanupOfABigScene(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        buildScene(10000);
        state.ResumeTiming();
        Director::destroyInstance();
    }
}
BENCHMARK(BM_CleanupOfABigScene)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
