// CPU per frame of the real scenes in a window that paints and presents only what changed, as a
// ratio to one full-screen copy timed in the same run: the idle main menu, the theme selection,
// Classic play and the result of a theme's 40th picture with its fireworks (the player starts at
// 39 clears), each driven for 10 s of the virtual clock. Frames are updated, drawn and presented
// into the surface of an offscreen window (SDL's dummy video driver). The copy's own min, median
// and max over the phase are printed beside each ratio: it moves with what ran before it.
// Reports, never asserts.
#include "desktop/app/DrawnHostView.h"
#include "desktop/app/GameCommands.h"
#include "desktop/host/DesktopHost.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/ScriptRunner.h"
#include "engine/render/Renderer.h"
#include "game/bridge/JavaLayer.h"
#include "game/bridge/hNetworkMessage.h"
#include "game/scenes/AppDelegate.h"
#include "game/sound/hSound.h"
#include "game/state/GameTypes.h"
#include "game/state/RecordFile.h"
#include "game/state/SaveGameDataKey.h"
#include "game/state/hGameControl.h"

#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

double cpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Phase {
    const char* name;
    const char* script; // gets there from the previous phase
    double targetRatio;
};

// One full-screen texture copy, made as bench_render makes it: SDL's software renderer copying
// a picture of the target's size into it without blending. Timed between frames, so that it
// sees the caches and the machine's load as they are.
class FullScreenCopy {
public:
    FullScreenCopy()
        : m_target(SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888)),
          m_sdl(SDL_CreateSoftwareRenderer(m_target)),
          m_picture(SDL_CreateTexture(m_sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1280, 720)) {
        SDL_SetTextureBlendMode(m_picture, SDL_BLENDMODE_NONE);
        copy();
    }
    ~FullScreenCopy() {
        SDL_DestroyTexture(m_picture);
        SDL_DestroyRenderer(m_sdl);
        SDL_FreeSurface(m_target);
    }
    // CPU seconds of one copy.
    double time() {
        double start = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        copy();
        return cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start;
    }

private:
    void copy() {
        SDL_RenderCopy(m_sdl, m_picture, nullptr, nullptr);
        SDL_RenderFlush(m_sdl);
    }
    SDL_Surface* m_target;
    SDL_Renderer* m_sdl;
    SDL_Texture* m_picture;
};

} // namespace

int main(int argc, char** argv) {
    std::string assets = std::filesystem::absolute(argc > 1 ? argv[1] : "assets").string();
    if (assets.back() != '/')
        assets += '/';
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->isDirectoryExist(assets)) {
        std::fprintf(stderr, "bench_scenes: no content pack at %s (give its folder)\n", assets.c_str());
        return 2;
    }
    std::string data =
        (std::filesystem::temp_directory_path() / ("bench-scenes-" + std::to_string(getpid()))).string() + "/";
    files->createDirectory(data);
    files->setSearchPaths({assets});
    files->setWritablePath(data);
    engine::Random::shared().seed(5);
    engine::AudioEngine::setHeadless(true);

    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bench_scenes: no video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 1280, 720, SDL_WINDOW_HIDDEN);
    std::unique_ptr<engine::Renderer> renderer = engine::Renderer::createForWindow(window, true);
    if (!renderer)
        return 1;
    FullScreenCopy yardstick;

    // The theme's 40th picture is the one played: its result completes the level, with fireworks.
    if (!RecordFile::setAndWrite(data + "SavedGameData.txt", saveGameDataKey(eSaveKind_Classic_AnimalClear), 39)) {
        std::fprintf(stderr, "bench_scenes: cannot seed the records in %s\n", data.c_str());
        return 1;
    }
    static const Phase kPhases[] = {
        {"idle main menu", "wait 4.5\npress mainmenu/mainmenu_btn_get.webp\nwait 1\n", 0.3},
        {"theme selection", "press mainmenu/mainmenu_btn_classic.webp\nwait 1\n", 0.3},
        {"Classic play", "tap 180 470\nwait 3.5\n", 1.5},
        {"result with fireworks", "solve\nwait 3\n", 4.0},
    };
    constexpr int kFrames = 600; // 10 s at 60 frames per second
    int code = 0;
    {
        DrawnHostView view;
        DesktopHost::Options hostOptions;
        hostOptions.dataFolder = data + "host/";
        DesktopHost host(hostOptions, &view);
        JavaLayer::install(&host);
        host.reportDevice();
        AppDelegate app;
        engine::HeadlessBackend backend;
        bool painted = false;
        engine::Director::getInstance()->setDrawHook([&](engine::Scene* scene) {
            renderer->beginFrame();
            if (scene)
                renderer->drawScene(scene);
            view.draw(*renderer);
            renderer->endFrame();
            painted = renderer->getFrameDamageArea() > 0;
        });
        if (!backend.launch(app)) {
            std::fprintf(stderr, "bench_scenes: the game did not start\n");
            code = 1;
        }
        std::ostringstream out;
        engine::ScriptRunner runner(backend.scriptHooks());
        GameCommands commands(out, &view);
        commands.install(runner);
        std::printf("%-22s %7s %12s %8s %8s %22s %15s\n", "scene", "frames", "cpu/frame ms", "copies", "target",
                    "copy ms min/med/max", "painted nothing");
        for (const Phase& phase : kPhases) {
            std::istringstream script(phase.script);
            if (code != 0 || !runner.run(script, std::cerr)) {
                code = 1;
                break;
            }
            int idle = 0;
            double frameSeconds = 0, copySeconds = 0;
            std::vector<double> copies;
            copies.reserve(kFrames);
            for (int frame = 0; frame < kFrames; ++frame) {
                copies.push_back(yardstick.time());
                copySeconds += copies.back();
                // Every thread's CPU: render helpers paint busy frames.
                double start = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
                engine::Director::getInstance()->runFrame();
                frameSeconds += cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - start;
                if (!painted)
                    ++idle;
            }
            std::sort(copies.begin(), copies.end());
            std::printf("%-22s %7d %12.3f %8.2f %8.1f %8.3f/%5.3f/%5.3f %14.0f%%  (%s)\n", phase.name, kFrames,
                        frameSeconds / kFrames * 1000, frameSeconds / copySeconds, phase.targetRatio,
                        copies.front() * 1000, copies[copies.size() / 2] * 1000, copies.back() * 1000,
                        100.0 * idle / kFrames, GameCommands::sceneName().c_str());
        }
        engine::Director::getInstance()->setDrawHook({});
        hNetworkMessage::setViewMetricsHook(nullptr);
        hGameControl::destroyInstance();
        hSound::destroyInstance();
        if (hNetworkMessage* network = hNetworkMessage::existingInstance())
            network->release();
        engine::AudioEngine::destroyInstance();
        JavaLayer::install(nullptr);
    }
    renderer.reset();
    SDL_DestroyWindow(window);
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    return code;
}
