// The puzzle board's two costs, each as a ratio measured in the same run:
// building a board (atlas load, texture decode, patches) against decoding the
// picture's texture alone, and the busiest in-game frame (two found rings per
// copy with their sparkles and a hint trail) against one full-screen texture copy.
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "game/board/ImgLayer.h"
#include "game/state/hGameControl.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr double kBuildTargetRatio = 1.5;
constexpr double kFrameTargetRatio = 6.0;

double seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// The content pack: DIFFARO_ASSETS_DIR, else <build>/assets beside bench/.
std::string findAssets() {
    namespace fs = std::filesystem;
    if (const char* dir = std::getenv("DIFFARO_ASSETS_DIR"); dir && fs::is_directory(dir))
        return dir;
    std::error_code error;
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    for (fs::path dir = exe.parent_path(); !error && !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
        if (fs::is_directory(dir / "assets" / "picture"))
            return (dir / "assets").string();
    }
    return {};
}

// Search path, a throw-away writable directory and the game state the board reads.
bool setUp(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setLogLevel(LogLevel::Warning);
    std::string assets = findAssets();
    if (assets.empty()) {
        state.SkipWithError("content pack missing: build the 'assets' target");
        return false;
    }
    std::string writable = (std::filesystem::temp_directory_path() / "diffaro-board-bench/").string();
    std::filesystem::create_directories(writable);
    FileUtils::getInstance()->setWritablePath(writable);
    FileUtils::getInstance()->setSearchPaths({assets + "/"});
    hGameControl* game = hGameControl::sharedInstance();
    game->m_tThemeKind = eThemeKind_Food;
    game->m_tNowPlayGameKind = eGameKind_Classic;
    return true;
}

void tearDown() {
    hGameControl::destroyInstance();
    Director::destroyInstance();
    AutoreleasePool::current().drain();
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
    FileUtils::destroyInstance();
}

void BM_BoardBuildVersusTextureDecode(benchmark::State& state) {
    if (!setUp(state))
        return;
    // Cycle through a few pictures so neither side gets a single hot file.
    constexpr int kPictures = 8;
    std::string texturePaths[kPictures];
    for (int i = 0; i < kPictures; ++i)
        texturePaths[i] =
            FileUtils::getInstance()->fullPathForFilename("picture/food_" + std::to_string(i + 1) + ".webp");

    double decodeSeconds = 0;
    double buildSeconds = 0;
    int next = 0;
    for (auto _ : state) {
        int picture = next % kPictures + 1;
        const std::string& path = texturePaths[next % kPictures];
        ++next;
        // Interleaved so both see the same machine load.
        auto t0 = Clock::now();
        Texture* texture = Texture::createWithFile(path);
        auto t1 = Clock::now();
        ImgLayer* board = ImgLayer::createWithImgLayer(picture, eGameLv_Normal);
        auto t2 = Clock::now();
        if (!texture || !board) {
            state.SkipWithError("a picture did not load");
            break;
        }
        benchmark::DoNotOptimize(texture);
        benchmark::DoNotOptimize(board);
        decodeSeconds += seconds(t0, t1);
        buildSeconds += seconds(t1, t2);
        // Destroying the board removes its frames and cached texture: the next build loads afresh.
        AutoreleasePool::current().drain();
    }
    double iterations = static_cast<double>(state.iterations());
    double ratio = decodeSeconds > 0 ? buildSeconds / decodeSeconds : 0;
    state.counters["build_ms"] = buildSeconds / iterations * 1000;
    state.counters["decode_ms"] = decodeSeconds / iterations * 1000;
    state.counters["ratio"] = ratio;
    state.counters["target_ratio"] = kBuildTargetRatio;
    if (ratio > kBuildTargetRatio)
        state.SetLabel("ratio above target");
    tearDown();
}
BENCHMARK(BM_BoardBuildVersusTextureDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BusiestBoardFrameVersusFullScreenCopy(benchmark::State& state) {
    if (!setUp(state))
        return;
    auto renderer = Renderer::createOffscreen();
    if (!renderer) {
        state.SkipWithError("no offscreen renderer");
        tearDown();
        return;
    }
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    // The in-game backdrop, then the board with two finds and a running hint.
    Sprite* background = Sprite::create("global/global_img_mainbg.webp");
    background->setPosition(640, 360);
    scene->addChild(background, -1);
    ImgLayer* board = ImgLayer::createWithImgLayer(7, eGameLv_Normal);
    if (!board || !background->getTexture()) {
        state.SkipWithError("the board or the backdrop did not load");
        tearDown();
        return;
    }
    scene->addChild(board, 0, 107);
    director->advance(0.1f);
    board->touchImgMarking(0, eImgPos_Left);
    board->touchImgMarking(1, eImgPos_Right);
    board->setHintEffect();
    // Rings half drawn, sparkle pools full: the busiest moment; the clock then stands still.
    director->advance(0.3f);

    SDL_Renderer* sdl = renderer->getSdlRenderer();
    SDL_Texture* copySource = background->getTexture()->getSdlTexture(*renderer);
    auto fullScreenCopy = [&] {
        SDL_SetTextureBlendMode(copySource, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(sdl, copySource, nullptr, nullptr);
        SDL_RenderFlush(sdl);
    };
    auto busiestFrame = [&] {
        renderer->beginFrame();
        renderer->drawScene(scene);
        renderer->endFrame();
    };
    busiestFrame(); // uploads the textures
    fullScreenCopy();

    double copySeconds = 0;
    double frameSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        fullScreenCopy();
        auto t1 = Clock::now();
        busiestFrame();
        auto t2 = Clock::now();
        copySeconds += seconds(t0, t1);
        frameSeconds += seconds(t1, t2);
    }
    double iterations = static_cast<double>(state.iterations());
    double ratio = copySeconds > 0 ? frameSeconds / copySeconds : 0;
    state.counters["frame_ms"] = frameSeconds / iterations * 1000;
    state.counters["copy_ms"] = copySeconds / iterations * 1000;
    state.counters["ratio"] = ratio;
    state.counters["target_ratio"] = kFrameTargetRatio;
    state.counters["triangles"] = renderer->getTrianglesThisFrame();
    if (ratio > kFrameTargetRatio)
        state.SetLabel("ratio above target");
    renderer.reset();
    tearDown();
}
BENCHMARK(BM_BusiestBoardFrameVersusFullScreenCopy)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
