// The window's frame loop against the real clock: it sleeps until a frame is due instead of
// polling for it, and runs the frames the clock owes.
#include "engine/backend/DesktopBackend.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/render/TextureCache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace engine {
namespace {

class EmptySceneApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        Director::getInstance()->runWithScene(Scene::create());
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

class DesktopFrameLoopTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 1); }
    void TearDown() override {
        Director::destroyInstance();
        TextureCache::destroyInstance();
        AutoreleasePool::current().drain();
    }
    EmptySceneApp app;
};

TEST_F(DesktopFrameLoopTest, EachStepSleepsUntilItsFrameIsDue) {
    DesktopBackend backend;
    ASSERT_TRUE(backend.launch(app));
    Director* director = Director::getInstance();
    unsigned long firstFrame = director->getTotalFrames();
    int steps = 0;
    auto start = std::chrono::steady_clock::now();
    // Bounded in steps and in time, so a loop that spins or stalls ends the test either way.
    while (director->getTotalFrames() - firstFrame < 30 && steps < 10000 &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        ASSERT_TRUE(backend.step());
        ++steps;
    }
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    unsigned long frames = director->getTotalFrames() - firstFrame;
    // A step that polled for its frame instead of sleeping to it returns with no frame run.
    EXPECT_EQ(static_cast<unsigned long>(steps), frames);
    ASSERT_GE(frames, 30u);
    // Thirty frames of 1/60 s cannot have run in less than their 0.5 s.
    EXPECT_GE(elapsed, 29.0 / 60.0);
}

} // namespace
} // namespace engine
