// Main-thread time of handling a cross-promotion list of 100 to 3,000 entries,
// from the list's text to the last picture settled, per entry; it should stay
// flat as the list grows. Two cases: every picture already cached (each is
// decoded once to be kept), and none cached with the server refusing at once
// (the download queue's bookkeeping). Also the time of reading the list itself
// and the longest frame after it.
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/TextureCache.h"
#include "game/promo/CrossManager.h"

#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::string pictureBytes() {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 40, 120, 200, 255));
    fs::path path = fs::temp_directory_path() / ("diffaro-bench-promo-" + std::to_string(::getpid()) + ".png");
    IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    fs::remove(path);
    return bytes;
}

// Pictures at 127.0.0.1:1, which refuses every connection at once.
std::string listText(int entries) {
    const std::string origin = "http://127.0.0.1:1";
    std::string text = R"({"DENY_APPID":"empty","PACKAGE":[)";
    for (int i = 0; i < entries; ++i) {
        text += std::string(i ? "," : "") + R"({"ALLOW_CONTRY_CODE":"all","DENY_CONTRY_CODE":"empty","IMG_URL_COL":")" +
                origin + "/img/p" + std::to_string(i) + R"(","AOS_PACKAGE":"com.bench.game)" + std::to_string(i) +
                "\"}";
    }
    return text + "]}";
}

void handleList(benchmark::State& state, bool cached) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    engine::setLogLevel(engine::LogLevel::Error);
    const int entries = static_cast<int>(state.range(0));
    char pattern[] = "/tmp/diffaro-bench-promo-XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string dir = std::string(pattern) + "/";
    engine::FileUtils::getInstance()->setWritablePath(dir);
    const std::string text = listText(entries);
    const std::string bytes = pictureBytes();

    double total = 0, longestFrame = 0, listRead = 0;
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (cached) {
            for (int i = 0; i < entries; ++i)
                std::ofstream(dir + "p" + std::to_string(i) + ".png", std::ios::binary) << bytes;
        }
        CrossManager::purgeCrossManager();
        CrossManager* cross = CrossManager::getInstance();
        cross->setCrossOs("AOS_PACKAGE");
        cross->setCrossSize("IMG_URL_COL");
        cross->setCrossImgExt("png");
        cross->setAID("com.bench.me");
        cross->m_bCrossPush = true;
        engine::Director* director = engine::Director::getInstance();
        state.ResumeTiming();

        double start = threadSeconds();
        cross->setCrossJson(text);
        listRead = std::max(listRead, threadSeconds() - start);
        while (cross->pendingRequests() > 0) {
            double frameStart = threadSeconds();
            director->runFrame();
            longestFrame = std::max(longestFrame, threadSeconds() - frameStart);
            ++frames;
        }
        total += threadSeconds() - start;
        benchmark::DoNotOptimize(cross->getCrossCnt());
    }
    state.counters["main_us_per_entry"] = total / static_cast<double>(state.iterations()) / entries * 1e6;
    // The list itself is read, filtered and stored at once; the pictures follow frame by frame.
    state.counters["list_read_ms"] = listRead * 1e3;
    state.counters["longest_frame_ms"] = longestFrame * 1e3;
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());

    engine::HttpClient::destroyInstance();
    CrossManager::purgeCrossManager();
    engine::UserDefault::destroyInstance();
    engine::TextureCache::destroyInstance();
    engine::Director::destroyInstance();
    engine::AutoreleasePool::current().drain();
    engine::FileUtils::destroyInstance();
    fs::remove_all(pattern);
}

void CachedPictures(benchmark::State& state) {
    handleList(state, true);
}
void RefusedDownloads(benchmark::State& state) {
    handleList(state, false);
}

BENCHMARK(CachedPictures)->Arg(100)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(RefusedDownloads)->Arg(100)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
