// Soak: 1,000 headless games in one process, every kind in turn (Classic, Two-player, Time
// attack, Multi), each played through one picture and left. Reports the resident set size
// and the live engine objects and textures after a warm-up and at the end: both should be flat.
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/TouchInput.h"
#include "engine/render/Texture.h"
#include "game/board/ImgLayer.h"
#include "game/bridge/hNetworkMessage.h"
#include "game/ingame/DifferenceGame.h"
#include "game/state/hGameControl.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace engine;

// The kinds alternate by game number modulo four, so 1000 games give each of the four kinds 250
// turns.
constexpr int kGames = 1000;
// The caches fill during the first games (result popups, Multi panels); after that nothing may grow.
constexpr int kWarmUpGames = 200;

// Reads the second number of statm, the resident pages, and scales it by the page size: 2500 pages
// of 4096 bytes give 2500 * 4 = 10000 KiB. A file that can't be opened or parsed gives 0.
long residentKiB() {
    long pages = 0, resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void frames(int count) {
    for (int i = 0; i < count; ++i)
        Director::getInstance()->runFrame();
}

// Press and release are queued one frame apart, so the game handles each in a frame of its own.
void tap(const Vec2& point) {
    queueTouch(TouchPhase::Began, point);
    frames(1);
    queueTouch(TouchPhase::Ended, point);
    frames(1);
}

// The order is tested before each frame, so one already reached costs no frames. The last test
// after the loop makes an order reached on the final allowed frame count too.
bool waitForOrder(_gameOrder order, int maxFrames) {
    for (int i = 0; i < maxFrames && hGameControl::sharedInstance()->m_tGameOrder != order; ++i)
        frames(1);
    return hGameControl::sharedInstance()->m_tGameOrder == order;
}

// Only the first scene of the process finds nothing running and starts the director; each later
// one replaces its predecessor. The frame afterwards runs with the new scene already handed over.
void runScene(Scene* scene) {
    Director* director = Director::getInstance();
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    frames(1);
}

// Starts a game of kind, finds every difference of its first picture, then leaves it.
bool playOneGame(_gameKind kind) {
    hGameControl* control = hGameControl::sharedInstance();
    // Kind and theme go into the shared control before the scene is built, so that they are in
    // place during its creation.
    control->m_tNowPlayGameKind = kind;
    control->m_tThemeKind = eThemeKind_Animal;
    runScene(DifferenceGame::Scene());
    // A Multi game has no peer here, so the two-byte message is handed straight to the network
    // layer, once the scene is up and before the wait for play.
    if (kind == eGameKind_MultiPlay) {
        const std::int8_t start[2] = {'s', 0};
        hNetworkMessage::SharedInstance()->RiceiveGooglePlayMsg(start, 2);
    }
    // A game that isn't in play after 600 frames skips the taps but is still left by the same
    // steps below, so that the next game starts alike.
    bool played = waitForOrder(eGameOrder_Play, 600);
    DifferenceGame* game = DifferenceGame::existingInstance();
    ImgLayer* board = game ? game->getNowPlayImg() : nullptr;
    // The unfound list is fetched again on each pass because a successful tap shortens it. The
    // slot count bounds the loop, so a tap that finds nothing can't keep it running forever.
    for (int slot = 0; played && board && slot < ImgLayer::kSlotCount; ++slot) {
        std::vector<Rect> rects = board->getUnfoundWorldRects(eImgPos_Left);
        if (rects.empty())
            break;
        tap(Vec2(rects.front().getMidX(), rects.front().getMidY()));
    }
    // Gives whatever the last tap set going 120 frames to run before the game is left.
    frames(120);
    control->setGameExitInfo();
    // An empty scene takes the game's place, so that the finished game isn't still on stage when
    // memory is measured.
    runScene(Scene::create());
    frames(2);
    // Objects waiting in the pool would still count as live, so it is emptied before the caller
    // reads the counters.
    AutoreleasePool::current().drain();
    return played;
}

std::string findAssets() {
    if (const char* dir = std::getenv("DIFFARO_ASSETS_DIR"); dir && std::filesystem::is_directory(dir))
        return dir;
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // Climbs from the program's folder: /work/build/bench is tried first, then /work/build, then
    // /work. The root itself isn't tried, and a failed link read skips the search. Asking for
    // assets/picture passes over unrelated folders called assets.
    for (auto dir = exe.parent_path(); !error && dir.has_parent_path() && dir != dir.root_path();
         dir = dir.parent_path())
        if (std::filesystem::is_directory(dir / "assets" / "picture"))
            return (dir / "assets").string();
    return {};
}

} // namespace

int main() {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string assets = findAssets();
    if (assets.empty()) {
        std::fprintf(stderr, "soak: no content pack (build the assets target or set DIFFARO_ASSETS_DIR)\n");
        return 1;
    }
    // mkdtemp writes the folder's real name over the X's, so this must be a writable array, and
    // pattern names the real folder from then on.
    char pattern[] = "/tmp/diffaro-soak-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    setLogLevel(LogLevel::Silent);
    AudioEngine::setHeadless(true);
    FileUtils::getInstance()->setWritablePath(pattern);
    FileUtils::getInstance()->setSearchPaths({assets});
    // A fixed seed repeats the same random sequence, which keeps runs comparable.
    Random::shared().seed(15);

    static constexpr _gameKind kKinds[] = {eGameKind_Classic, eGameKind_TwoPlay, eGameKind_Time, eGameKind_MultiPlay};
    const long startKiB = residentKiB();
    long warmKiB = 0;
    std::int64_t warmObjects = 0;
    std::size_t warmTextures = 0;
    int notPlayed = 0;
    const auto began = std::chrono::steady_clock::now();
    for (int game = 1; game <= kGames; ++game) {
        if (!playOneGame(kKinds[game % 4]))
            ++notPlayed;
        if (game % 100 == 0)
            std::printf("soak: after %4d games RSS %ld KiB, %lld live engine objects, %zu live textures\n", game,
                        residentKiB(), static_cast<long long>(Ref::liveObjectCount()), Texture::liveTextureCount());
        // The baseline is taken once, after game 200, so the growth printed at the end covers the
        // remaining 800 games.
        if (game == kWarmUpGames) {
            warmKiB = residentKiB();
            warmObjects = Ref::liveObjectCount();
            warmTextures = Texture::liveTextureCount();
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("soak: %d games (%d never reached play) in %.1f s, %.1f ms each\n", kGames, notPlayed, seconds,
                1000 * seconds / kGames);
    std::printf("soak: RSS %ld KiB at start, %ld KiB after %d games, %ld KiB at the end (%+ld KiB over %d games)\n",
                startKiB, warmKiB, kWarmUpGames, residentKiB(), residentKiB() - warmKiB, kGames - kWarmUpGames);
    std::printf("soak: live engine objects %lld after %d games, %lld at the end; live textures %zu, then %zu\n",
                static_cast<long long>(warmObjects), kWarmUpGames, static_cast<long long>(Ref::liveObjectCount()),
                warmTextures, Texture::liveTextureCount());
    hGameControl::destroyInstance();
    Director::destroyInstance();
    std::filesystem::remove_all(pattern);
    // The exit code depends only on games that never reached play; memory growth is printed and
    // doesn't change it.
    return notPlayed == 0 ? 0 : 1;
}
