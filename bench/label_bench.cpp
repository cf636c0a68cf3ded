// What a label costs when its text changes (layout, fallback faces, rendering) for a Latin name and
// for one that needs fallback faces, and what an unchanged label costs in each frame afterwards:
// drawn into a target its own size, painted whole or, as in the window, only where it changed.
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Label.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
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

// A frame that draws an unchanged label looks up no font and lays out nothing; it visits the label
// and blends its texture (state.range(0) == 0), or finds that nothing changed (1: damage tracked).
void BM_UnchangedMixedLabelFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    {
        RefPtr<Label> label(Label::createWithSystemFont("김민준 สมชาย 🎮", "Helvetica", 30));
        Size size = label->getContentSize();
        std::unique_ptr<Renderer> renderer =
            Renderer::createOffscreen(Size(std::ceil(size.width), std::ceil(size.height)));
        if (!renderer) {
            state.SkipWithError("no offscreen renderer");
            return;
        }
        renderer->setDamageTracking(state.range(0) != 0);
        RefPtr<Scene> scene(Scene::create());
        label->setPosition(size.width / 2, size.height / 2);
        scene->addChild(label.get());
        auto frame = [&] {
            renderer->beginFrame();
            renderer->drawScene(scene.get());
            renderer->endFrame();
        };
        frame(); // the label's texture is rendered and uploaded on the first draw
        for (auto _ : state)
            frame();
        state.counters["painted_px"] = static_cast<double>(renderer->getFrameDamageArea());
        state.counters["label_px"] = static_cast<double>(size.width * size.height);
    }
    Director::destroyInstance();
    AutoreleasePool::current().drain();
}

BENCHMARK(BM_NameChangeLatin);
BENCHMARK(BM_NameChangeKoreanThaiEmoji);
BENCHMARK(BM_UnchangedMixedLabelFrame)->Arg(0)->Arg(1)->ArgName("tracked");

} // namespace

BENCHMARK_MAIN();
