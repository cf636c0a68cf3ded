/*
 * Checks that a live application registers itself as the shared instance, receives lifecycle calls
 * made through the base class, and is unregistered when destroyed.
 */
#include "engine/platform/Application.h"

#include <gtest/gtest.h>

namespace {

class CountingApp : public engine::Application {
public:
    // Counts the launch and reports success in one expression, since the count is at least 1 after
    // the increment.
    bool applicationDidFinishLaunching() override { return ++launches > 0; }
    void applicationDidEnterBackground() override { ++backgrounds; }
    void applicationWillEnterForeground() override { ++foregrounds; }
    int launches = 0;
    int backgrounds = 0;
    int foregrounds = 0;
};

TEST(Application, TheLiveInstanceIsRegisteredUntilDestroyed) {
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
    {
        // The inner block ends the object's life before the last check.
        CountingApp app;
        ASSERT_EQ(engine::Application::getInstance(), &app);
        engine::Application* base = engine::Application::getInstance();
        // Not overridden here, so the base version runs.
        base->initGLContextAttrs();
        EXPECT_TRUE(base->applicationDidFinishLaunching());
        base->applicationDidEnterBackground();
        base->applicationWillEnterForeground();
        EXPECT_EQ(app.launches, 1);
        EXPECT_EQ(app.backgrounds, 1);
        EXPECT_EQ(app.foregrounds, 1);
    }
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
}

} // namespace
