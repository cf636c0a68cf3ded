// Update cost of one frame (timers and actions, no drawing) for a scene of
// nodes that each loop a sequence of move, rotate, fade and a call-back.
#include "engine/action/CallFunc.h"
#include "engine/action/FadeTo.h"
#include "engine/action/MoveBy.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/RotateBy.h"
#include "engine/action/Sequence.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace engine;

// The frame budget this scene must stay under.
constexpr double kTargetFrameMilliseconds = 0.5;

void BM_FrameUpdate(benchmark::State& state) {
    const auto nodeCount = static_cast<int>(state.range(0));
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    director->runFrame();

    long callbacks = 0;
    for (int i = 0; i < nodeCount; ++i) {
        Node* node = Node::create();
        node->setPosition(static_cast<float>(i % 64) * 20, static_cast<float>(i / 64) * 20);
        scene->addChild(node);
        // Offsets in the durations spread the nodes over every part of the loop.
        float shift = static_cast<float>(i % 7) * 0.01f;
        node->runAction(RepeatForever::create(Sequence::create({
            MoveBy::create(0.3f + shift, {10, 0}),
            RotateBy::create(0.2f, 90),
            FadeTo::create(0.25f - shift, static_cast<std::uint8_t>(i % 2 ? 80 : 255)),
            CallFunc::create([&callbacks] { ++callbacks; }),
        })));
    }
    director->runFrame(); // settles the set-up (start values, pool)
    callbacks = 0;

    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        director->runFrame();
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double frameMilliseconds = seconds * 1000 / static_cast<double>(state.iterations());

    state.counters["nodes"] = nodeCount;
    state.counters["frame_ms"] = frameMilliseconds;
    state.counters["node_ns"] = frameMilliseconds * 1e6 / nodeCount;
    // Below 1 is inside the budget.
    state.counters["of_budget"] = frameMilliseconds / kTargetFrameMilliseconds;
    state.counters["callbacks_per_frame"] = static_cast<double>(callbacks) / static_cast<double>(state.iterations());
    Director::destroyInstance();
}

BENCHMARK(BM_FrameUpdate)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
