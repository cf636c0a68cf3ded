// Offscreen cost of a busy game frame (full-screen background, two 600 x 600 sprites, 30 labels,
// 500 moving particles) as a ratio to one full-screen texture copy timed in the same run, painted
// on one thread, on two, and on the default number; wall time and the process's CPU time. Each
// is run with the retained backdrop (the still layers come back from the rasteriser's copy) and
// without it (every frame painted whole).
#include "BusyScene.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

// The busy frame may cost at most this many full-screen copies, on one render thread and on two,
// and on one thread with the spans forced to SSE2 (DIFFARO_RASTER_SSE2=1, a CPU without AVX2).
constexpr double kTargetRatioOneThread = 5.0;
constexpr double kTargetRatioTwoThreads = 3.0;
constexpr double kTargetRatioSse2OneThread = 8.0;

bool sse2Forced() {
    const char* setting = std::getenv("DIFFARO_RASTER_SSE2");
    return setting && *setting && std::string(setting) != "0";
}

// CPU seconds so far of every thread of the process, or of the calling thread.
double cpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Counters NAME_min_ms, NAME_median_ms and NAME_max_ms of samples in seconds.
void addSpread(benchmark::State& state, const std::string& name, std::vector<double> samples) {
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    state.counters[name + "_min_ms"] = samples.front() * 1000;
    state.counters[name + "_median_ms"] = samples[samples.size() / 2] * 1000;
    state.counters[name + "_max_ms"] = samples.back() * 1000;
}

// state.range(0): render threads, 0 for the default; state.range(1): 1 retains the backdrop.
void BM_BusyFrameVersusFullScreenCopy(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("DIFFARO_RASTER_RETAIN", state.range(1) ? "1" : "0", 1);
    int threads = static_cast<int>(state.range(0));
    if (threads > 0)
        setenv("DIFFARO_RENDER_THREADS", std::to_string(threads).c_str(), 1);
    else
        unsetenv("DIFFARO_RENDER_THREADS");
    auto renderer = Renderer::createOffscreen();
    if (!renderer) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    BusyScene busy = BusyScene::create();
    Scene* scene = busy.scene;
    ParticleSystem* sparks = busy.sparks;
    Texture* background = busy.background;

    SDL_Renderer* sdl = renderer->getSdlRenderer();
    SDL_Texture* copySource = background->getSdlTexture(*renderer);
    auto fullScreenCopy = [&] {
        // The renderer changes the texture's blend mode as it draws; the copy is a plain one.
        SDL_SetTextureBlendMode(copySource, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(sdl, copySource, nullptr, nullptr);
        SDL_RenderFlush(sdl);
    };
    // The same copy with alpha blending, as every sprite is drawn: a second yardstick.
    auto blendedCopy = [&] {
        SDL_SetTextureBlendMode(copySource, SDL_BLENDMODE_BLEND);
        SDL_RenderCopy(sdl, copySource, nullptr, nullptr);
        SDL_RenderFlush(sdl);
    };
    auto busyFrame = [&] {
        renderer->beginFrame();
        renderer->drawScene(scene);
        renderer->endFrame();
    };
    // Warm up: label textures and uploads are made on the first draw.
    busyFrame();
    fullScreenCopy();

    double copySeconds = 0;
    double blendedSeconds = 0;
    double frameSeconds = 0;
    double copyCpu = 0;          // this thread's, in the plain copies
    double copiesCpu = 0;        // this thread's, in both copies
    double updateCpu = 0;        // this thread's, moving the particles
    std::vector<double> copies;  // each plain copy's wall seconds
    std::vector<double> blended; // each blended copy's
    double processStart = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    auto seconds = [](Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<double>(to - from).count();
    };
    for (auto _ : state) {
        // The particles move every frame, as in play (simulation untimed).
        double u0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        busy.update();
        updateCpu += cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - u0;
        // Interleaved so all three see the same machine load.
        double c0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        auto t0 = Clock::now();
        fullScreenCopy();
        auto t1 = Clock::now();
        double c1 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        blendedCopy();
        auto t2 = Clock::now();
        double c2 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        busyFrame();
        auto t3 = Clock::now();
        copies.push_back(seconds(t0, t1));
        blended.push_back(seconds(t1, t2));
        copySeconds += copies.back();
        blendedSeconds += blended.back();
        frameSeconds += seconds(t2, t3);
        copyCpu += c1 - c0;
        copiesCpu += c2 - c0;
    }
    double iterations = static_cast<double>(state.iterations());
    double ratio = frameSeconds / copySeconds;
    state.counters["frame_ms"] = frameSeconds / iterations * 1000;
    state.counters["copy_ms"] = copySeconds / iterations * 1000;
    state.counters["blended_copy_ms"] = blendedSeconds / iterations * 1000;
    state.counters["ratio"] = ratio;
    state.counters["ratio_to_blended_copy"] = frameSeconds / blendedSeconds;
    // The yardsticks' own spread: a ratio moves with its copy as much as with the frame.
    addSpread(state, "copy", copies);
    addSpread(state, "blended_copy", blended);
    // CPU of every thread but the copies' against CPU per copy: what render helpers spend
    // painting, spinning and waking all counts to the frame.
    double frameCpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart - copiesCpu - updateCpu;
    state.counters["cpu_ratio"] = copyCpu > 0 ? frameCpu / copyCpu : 0;
    double target = threads != 1   ? kTargetRatioTwoThreads
                    : sse2Forced() ? kTargetRatioSse2OneThread
                                   : kTargetRatioOneThread;
    state.counters["target_ratio"] = target;
    state.counters["particles"] = sparks->getParticleCount();
    state.counters["triangles"] = renderer->getTrianglesThisFrame();
    state.counters["retain"] = static_cast<double>(state.range(1));
    if (ratio > target)
        state.SetLabel("ratio above target");

    busy.release();
    renderer.reset();
    Director::destroyInstance();
    AutoreleasePool::current().drain();
    unsetenv("DIFFARO_RASTER_RETAIN");
}
BENCHMARK(BM_BusyFrameVersusFullScreenCopy)
    ->ArgsProduct({{1, 2, 0}, {1, 0}})
    ->ArgNames({"threads", "retain"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
