// Headless fixture for game scenario tests: a fresh writable directory, the
// generated content pack on the search path, recording audio and host, a
// fixed seed, the virtual clock and an offscreen renderer for pixel checks.
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/platform/RecordingAudio.h"
#include "game/state/GameTypes.h"
#include "tests/support/RecordingJavaLayer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {
class FrameCapture;
class Node;
class Scene;
} // namespace engine

class GameTestFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60; // one frame at the Director's default rate

    GameTestFixture();
    ~GameTestFixture() override;
    void SetUp() override;
    void TearDown() override;

    // The content pack folder (DIFFARO_ASSETS_DIR, else <build>/assets); empty when absent.
    static std::string assetsDir();
    // Skips the calling test when the content pack has not been generated.
    bool requireAssets();

    // Writable directory of this test, ending in "/".
    const std::string& writableDir() const { return m_dir; }
    std::string writablePath(const std::string& name) const { return m_dir + name; }

    // Runs scene as the first (or next) scene and one frame so it is entered.
    void runScene(engine::Scene* scene);
    engine::Scene* runningScene() const;
    // Virtual time the frames have run.
    static double totalTime();
    // Advances the virtual time in whole frames; the monotonic clock moves with them.
    void advance(float seconds);
    void frames(int count);
    // Only the monotonic clock moves: frames stand still (a phone in the background, a stall).
    void advanceClock(double seconds);
    // Runs frames until done() holds; false when it still does not after limit seconds.
    template <typename Condition> bool runUntil(Condition done, float limit) {
        for (float t = 0; t < limit; t += kFrame) {
            if (done())
                return true;
            frames(1);
        }
        return done();
    }
    // Seconds (in whole frames) until condition holds, or -1 after limit seconds.
    template <typename Condition> float secondsUntil(Condition condition, float limit) {
        double start = totalTime();
        return runUntil(condition, limit) ? static_cast<float>(totalTime() - start) : -1;
    }
    // Runs frames until the game reaches order; false after limit seconds.
    bool waitForOrder(_gameOrder order, float limit);

    // Input in design space; each phase gets a frame of its own.
    void tap(float x, float y);
    void tap(const engine::Vec2& point) { tap(point.x, point.y); }
    void touchDown(float x, float y);
    void touchUp(float x, float y);
    void pressBack();

    // Draws the running scene offscreen; then pixel() reads design points (y up).
    bool render();
    engine::Color4B pixel(int x, int y);
    bool capture(const std::string& pngPath);

    RecordingJavaLayer& host() { return *m_java; }
    // Uninstalls the recording host, for a test that installs a host of its own.
    void dropRecordingHost() { m_java.reset(); }
    engine::RecordingAudio& audio() { return *m_audio; }
    // How often the request line was sent to the host.
    int requestCount(const std::string& request);
    // How often the sound effect file was played.
    int effectCount(const std::string& file);
    // Log lines captured during the test.
    bool logged(const std::string& fragment);
    std::vector<std::string> logLines();
    void clearLog();

private:
    std::string m_dir;
    std::unique_ptr<RecordingJavaLayer> m_java;
    engine::RecordingAudio* m_audio = nullptr; // owned by the audio engine
    std::unique_ptr<engine::FrameCapture> m_capture;
    std::mutex m_logMutex;
    std::vector<std::string> m_log;
    int m_previousLogLevel = 0;
    std::int64_t m_liveAtStart = 0; // engine objects alive before the test
};
