// What a label costs when its text changes (layout, fallback faces, rendering) for a Latin name and
// for one that needs fallback faces, and what an unchanged label costs per frame afterwards.
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Label.h"
#include "engine/render/Texture.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace engine;

// A changed name is laid out and rendered again: the first use of each face is paid before timing.
void changeName(benchmark::State& state, const std::string& name) {
    RefPtr<Label> label(Label::createWithSystemFont(name, "Helvetica", 30));
    label->getTexture();
    int turn = 0;
    for (auto _ : state) {
        label->setString(name + std::to_string(turn++ % 10));
        benchmark::DoNotOptimize(label->getTexture());
    }
    state.counters["faces"] = static_cast<double>(label->getFontFaces().size());
    AutoreleasePool::current().drain();
}

void BM_NameChangeLatin(benchmark::State& state) {
    changeName(state, "Rival Player ");
}

void BM_NameChangeKoreanThaiEmoji(benchmark::State& state) {
    changeName(state, "김민준 สมชาย 🎮 ");
}

// A frame that draws an unchanged label looks up no font and renders nothing.
void BM_UnchangedMixedLabelPerFrame(benchmark::State& state) {
    RefPtr<Label> label(Label::createWithSystemFont("김민준 สมชาย 🎮", "Helvetica", 30));
    label->getTexture();
    for (auto _ : state)
        benchmark::DoNotOptimize(label->getTexture());
    AutoreleasePool::current().drain();
}

BENCHMARK(BM_NameChangeLatin);
BENCHMARK(BM_NameChangeKoreanThaiEmoji);
BENCHMARK(BM_UnchangedMixedLabelPerFrame);

} // namespace

BENCHMARK_MAIN();
