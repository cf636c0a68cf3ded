/*
 * Builds a self-contained game environment around each test case, offers helpers that drive and
 * inspect it, and takes it down afterwards. SetUp points the engine's shared singletons at a
 * temporary folder, a virtual clock, a fixed seed and recording doubles. TearDown destroys them in
 * dependency order and compares the live object count with the one taken at the start. Input and
 * waiting helpers go through frames(), which moves the monotonic clock and then runs a director
 * frame, so both times advance together. Captured log lines are guarded by m_logMutex.
 */
#include "tests/support/GameTestFixture.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/MonotonicClock.h"
#include "engine/platform/TouchInput.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/FontCache.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "game/bridge/hNetworkMessage.h"
#include "game/promo/CrossManager.h"
#include "game/promo/MoreManager.h"
#include "game/sound/hSound.h"
#include "game/state/hGameControl.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {
constexpr unsigned kTestSeed = 20261223;
} // namespace

GameTestFixture::GameTestFixture() = default;
GameTestFixture::~GameTestFixture() = default;

std::string GameTestFixture::assetsDir() {
    namespace fs = std::filesystem;
    // A variable that is set but names no directory does not end the search; the next candidate is
    // tried.
    if (const char* dir = std::getenv("DIFFARO_ASSETS_DIR")) {
        if (fs::is_directory(dir))
            return std::string(dir) + "/";
    }
    if (const char* build = std::getenv("DIFFARO_BINARY_DIR")) {
        fs::path dir = fs::path(build) / "assets";
        if (fs::is_directory(dir))
            return dir.string() + "/";
    }
    // ctest runs the suites in the build directory; its test properties keep only the
    // first of several environment variables, so look there too.
    std::error_code error;
    fs::path here = fs::current_path(error) / "assets";
    // The current directory can be anything, so a folder merely called assets is not enough here:
    // it must also hold picture.
    if (!error && fs::is_directory(here / "picture"))
        return here.string() + "/";
    return {};
}

bool GameTestFixture::requireAssets() {
    // The failure is recorded without throwing, so the calling test has to return by itself when
    // this gives false.
    if (!assetsDir().empty())
        return true;
    ADD_FAILURE() << "content pack missing: build the 'assets' target (scripts/test does)";
    return false;
}

void GameTestFixture::SetUp() {
    // Counted before this case makes any engine object, because TearDown expects to come back to
    // exactly this number.
    m_liveAtStart = engine::Ref::liveObjectCount();
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);

    // mkdtemp writes the chosen name over the X characters, so this must be a modifiable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/diffaro-game-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    m_dir = std::string(pattern) + "/";

    m_previousLogLevel = static_cast<int>(engine::logLevel());
    engine::setLogLevel(engine::LogLevel::Debug);
    // The sink captures this fixture, so it must be removed before the fixture is destroyed. The
    // lock lets lines arrive from other threads while a test reads the log.
    engine::setLogSink([this](engine::LogLevel, const std::string& line) {
        std::lock_guard<std::mutex> lock(m_logMutex);
        m_log.push_back(line);
    });

    auto* files = engine::FileUtils::getInstance();
    files->setWritablePath(m_dir);
    std::vector<std::string> paths;
    if (!assetsDir().empty())
        paths.push_back(assetsDir());
    files->setSearchPaths(paths);

    engine::MonotonicClock::shared().useVirtualTime();
    engine::Random::shared().seed(kTestSeed);
    engine::AudioEngine::setHeadless(true);
    auto audio = std::make_unique<engine::RecordingAudio>();
    // The raw pointer is taken before ownership moves to the audio engine; audio() is therefore
    // valid only until TearDown destroys that engine.
    m_audio = audio.get();
    engine::AudioEngine::getInstance()->setBackend(std::move(audio));
    m_java = std::make_unique<RecordingJavaLayer>();
    m_capture = std::make_unique<engine::FrameCapture>();
}

void GameTestFixture::TearDown() {
    // Game singletons first: they may post work to the director or save files.
    hGameControl::destroyInstance();
    hSound::destroyInstance();
    if (hNetworkMessage* network = hNetworkMessage::existingInstance())
        network->release();
    // These hooks are static and would outlive the case, so a later test could otherwise call into
    // objects that are already gone.
    hGameControl::setGameLayerReleaseHook(nullptr);
    hNetworkMessage::setInviteHooks({});
    hNetworkMessage::setViewMetricsHook(nullptr);

    // The client before the promotion managers: it may still hold their requests.
    engine::HttpClient::destroyInstance();
    CrossManager::purgeCrossManager();
    MoreManager::closeInstance();
    engine::Director::destroyInstance();
    // Autoreleased objects stay alive until the pool is drained, so this has to come before the
    // final count.
    engine::AutoreleasePool::current().drain();
    engine::SpriteFrameCache::destroyInstance();
    engine::TextureCache::destroyInstance();
    m_capture.reset();
    m_java.reset();
    engine::AudioEngine::destroyInstance();
    engine::UserDefault::destroyInstance();
    engine::FileUtils::destroyInstance();
    // The sink stays in place through the destruction above, so lines logged there are still
    // captured.
    engine::setLogSink(nullptr);
    engine::setLogLevel(static_cast<engine::LogLevel>(m_previousLogLevel));
    // With an error code, a folder that cannot be removed does not throw out of the tear-down.
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
    // With the pool drained and the Director gone, nothing the test made may still be alive.
    EXPECT_EQ(engine::Ref::liveObjectCount(), m_liveAtStart) << "engine objects left alive after the test";
}

void GameTestFixture::runScene(engine::Scene* scene) {
    auto* director = engine::Director::getInstance();
    if (director->getRunningScene()) {
        director->replaceScene(scene);
    } else {
        director->runWithScene(scene);
    }
    // This frame goes straight to the director, so unlike frames() it leaves the monotonic clock
    // where it was.
    director->runFrame();
}

engine::Scene* GameTestFixture::runningScene() const {
    return engine::Director::getInstance()->getRunningScene();
}

double GameTestFixture::totalTime() {
    return engine::Director::getInstance()->getTotalTime();
}

void GameTestFixture::advance(float seconds) {
    // Frame by frame, so the clock's workers run between the frames as they would.
    auto* director = engine::Director::getInstance();
    float interval = director->getAnimationInterval();
    float left = seconds;
    // At 1/60 s a frame, advance(0.04f) runs two whole frames and leaves about 0.0067 s for the
    // shorter step below. An interval of zero skips the loop, and all the time passes in one step.
    while (interval > 0 && left >= interval) {
        advanceClock(interval);
        director->advance(interval);
        left -= interval;
    }
    advanceClock(left);
    director->advance(left);
}

void GameTestFixture::frames(int count) {
    auto* director = engine::Director::getInstance();
    for (int i = 0; i < count; ++i) {
        // The clock moves first, so code run by the frame already sees the new time. The interval
        // is read on each pass because a frame may change it.
        advanceClock(director->getAnimationInterval());
        director->runFrame();
    }
}

void GameTestFixture::advanceClock(double seconds) {
    engine::MonotonicClock::shared().advance(seconds);
}

void GameTestFixture::touchDown(float x, float y) {
    // The touch is only queued here; the frame that follows delivers it, so its effects can be
    // checked on return.
    engine::queueTouch(engine::TouchPhase::Began, engine::Vec2(x, y));
    frames(1);
}

void GameTestFixture::touchUp(float x, float y) {
    engine::queueTouch(engine::TouchPhase::Ended, engine::Vec2(x, y));
    frames(1);
}

void GameTestFixture::tap(float x, float y) {
    // Press and release take one frame each, so a tap also moves game time on by two frames.
    touchDown(x, y);
    touchUp(x, y);
}

void GameTestFixture::pressBack() {
    auto* director = engine::Director::getInstance();
    // Key events are queued as input so that they are dispatched from within a frame, as touches
    // are. Press and release again get separate frames.
    director->queueInput(
        [] { engine::Director::getInstance()->getEventDispatcher()->dispatchKeyPressed(engine::KeyCode::Back); });
    frames(1);
    director->queueInput(
        [] { engine::Director::getInstance()->getEventDispatcher()->dispatchKeyReleased(engine::KeyCode::Back); });
    frames(1);
}

bool GameTestFixture::render() {
    engine::Scene* scene = runningScene();
    return scene && m_capture && m_capture->render(scene);
}

engine::Color4B GameTestFixture::pixel(int x, int y) {
    // Before anything has been rendered this gives a default colour and no error, so a test should
    // assert render() first.
    if (!m_capture || !m_capture->getRenderer())
        return {};
    return m_capture->getRenderer()->readPixel(x, y);
}

bool GameTestFixture::capture(const std::string& pngPath) {
    engine::Scene* scene = runningScene();
    return scene && m_capture && m_capture->captureToPng(scene, pngPath);
}

bool GameTestFixture::waitForOrder(_gameOrder order, float limit) {
    // The order is read before each frame, so one already reached returns true without running
    // any. With a limit of 0 it is checked just once.
    return runUntil([order] { return hGameControl::sharedInstance()->m_tGameOrder == order; }, limit);
}

int GameTestFixture::requestCount(const std::string& request) {
    std::vector<std::string> all = host().requests();
    // The whole line must be equal; a request that merely starts with the same text is not
    // counted.
    return static_cast<int>(std::count(all.begin(), all.end(), request));
}

int GameTestFixture::effectCount(const std::string& file) {
    int count = 0;
    for (const auto& call : audio().calls())
        if (call.operation == "playEffect" && call.file == file)
            ++count;
    return count;
}

bool GameTestFixture::logged(const std::string& fragment) {
    std::lock_guard<std::mutex> lock(m_logMutex);
    for (const std::string& line : m_log) {
        // A case-sensitive substring match, so an empty fragment matches as soon as one line has
        // been logged.
        if (line.find(fragment) != std::string::npos)
            return true;
    }
    return false;
}

std::vector<std::string> GameTestFixture::logLines() {
    std::lock_guard<std::mutex> lock(m_logMutex);
    // Returns a copy made under the lock, so the caller can walk it while new lines are still
    // being added.
    return m_log;
}

void GameTestFixture::clearLog() {
    std::lock_guard<std::mutex> lock(m_logMutex);
    m_log.clear();
}
