/*
 * Drives the script runner against a live scene and checks what the scene's listeners receive.
 * Single commands go through runLine, which reports errors in a string, while run takes a whole
 * script and writes the error with its line number to a stream. Touch and key callbacks append to
 * the fixture's lists, which the tests compare with the expected order. Other tests replace the
 * scene's part with their own commands and hooks, and one feeds touches to the input queue
 * directly.
 */
#include "engine/platform/ScriptRunner.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/platform/TouchInput.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using engine::Director;
using engine::ScriptRunner;

class ScriptRunnerTest : public ::testing::Test {
protected:
    // Builds a running scene whose layer owns the listeners, then runs one frame, so the scene is
    // in place before a test sends input.
    void SetUp() override {
        engine::Scene* scene = engine::Scene::create();
        engine::Layer* layer = engine::Layer::create();
        scene->addChild(layer);
        auto* touches = engine::EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](engine::Touch* t) {
            record("began ", t);
            // Claims the touch, so this listener can expect the later phases of the same finger.
            return true;
        };
        touches->onTouchMoved = [this](engine::Touch* t) { record("moved ", t); };
        touches->onTouchEnded = [this](engine::Touch* t) { record("ended ", t); };
        touches->onTouchCancelled = [this](engine::Touch* t) { record("cancelled ", t); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, layer);
        auto* keys = engine::EventListenerKeyboard::create();
        keys->onKeyReleased = [this](engine::KeyCode key) {
            // Other keys leave no trace. A back key adds no touch id, so the two lists match by
            // index only while no key is recorded.
            if (key == engine::KeyCode::Back)
                m_events.push_back("back");
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, layer);
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->runFrame();
    }
    // Runs while the fixture still exists, because the callbacks hold a pointer to it and write to
    // its lists.
    void TearDown() override { Director::destroyInstance(); }

    // Casting to int drops any fraction, so the tests use whole coordinates and compare plain text
    // such as 640,360.
    static std::string point(engine::Touch* t) {
        return std::to_string(static_cast<int>(t->getLocation().x)) + "," +
               std::to_string(static_cast<int>(t->getLocation().y));
    }
    void record(const char* phase, engine::Touch* t) {
        m_events.push_back(phase + point(t));
        m_touchIds.push_back(t->getId());
    }

    std::vector<std::string> m_events;
    std::vector<int> m_touchIds;
};

// The test runs no frames itself, so the commands must see to delivery. The finger lifts at a
// different point than it touched, and no moved event is expected in between.
TEST_F(ScriptRunnerTest, TapDeliversBeganAndEndedAtThePoint) {
    ScriptRunner runner;
    std::string error;
    ASSERT_TRUE(runner.runLine("tap 640 360", error)) << error;
    ASSERT_TRUE(runner.runLine("touch-down 10 20", error)) << error;
    ASSERT_TRUE(runner.runLine("touch-up 30 40", error)) << error;
    ASSERT_TRUE(runner.runLine("key back", error)) << error;
    EXPECT_EQ(m_events,
              (std::vector<std::string>{"began 640,360", "ended 640,360", "began 10,20", "ended 30,40", "back"}));
}

// The one way touches are injected: each phase reaches its own callback, with the finger and
// the point it was queued with, and only when the next frame takes its input.
TEST_F(ScriptRunnerTest, QueuedTouchesArriveAtTheNextFrame) {
    using engine::TouchPhase;
    struct Step {
        TouchPhase phase;
        engine::Vec2 point;
        int id;
        const char* expected;
    };
    // Order matters: each finger begins before its later phases. The second finger has another id,
    // which shows that the id travels with the touch.
    const Step steps[] = {
        {TouchPhase::Began, {10, 20}, engine::kScriptTouchId, "began 10,20"},
        {TouchPhase::Moved, {30, 40}, engine::kScriptTouchId, "moved 30,40"},
        {TouchPhase::Ended, {50, 60}, engine::kScriptTouchId, "ended 50,60"},
        {TouchPhase::Began, {70, 80}, 3, "began 70,80"},
        {TouchPhase::Cancelled, {90, 100}, 3, "cancelled 90,100"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.expected);
        m_events.clear();
        m_touchIds.clear();
        engine::queueTouch(step.phase, step.point, step.id);
        // Queuing alone must call no listener; delivery waits for the frame below.
        EXPECT_TRUE(m_events.empty());
        Director::getInstance()->runFrame();
        EXPECT_EQ(m_events, std::vector<std::string>{step.expected});
        // Braces make a list holding the one id; parentheses would make a list of that many zeros.
        EXPECT_EQ(m_touchIds, std::vector<int>{step.id});
    }
}

TEST_F(ScriptRunnerTest, WaitAdvancesTheVirtualClock) {
    ScriptRunner runner;
    // Time is measured as a difference because SetUp has already run a frame.
    double before = Director::getInstance()->getTotalTime();
    // Full-line comments, blank lines, leading spaces and trailing comments are all skipped,
    // leaving 2.5 + 0.5 = 3 seconds. The check below allows one sixtieth of a second either way.
    std::istringstream script("wait 2.5\n# a comment\n\n   wait 0.5 # trailing comment\n");
    std::ostringstream err;
    ASSERT_TRUE(runner.run(script, err)) << err.str();
    EXPECT_NEAR(Director::getInstance()->getTotalTime() - before, 3.0, 1.0 / 60.0);
}

TEST_F(ScriptRunnerTest, BadLinesFailWithTheirLineNumber) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"wait 1\nfly away\n", "script line 2: unknown command: fly"},
        {"tap 10\n", "script line 1: needs two coordinates X Y"},
        {"tap ten 20\n", "script line 1: not a number: ten"},
        {"wait -1\n", "script line 1: wait needs a non-negative number of seconds"},
        {"key home\n", "script line 1: key knows only: key back"},
        {"screenshot a.png\n", "script line 1: screenshot is not available in this run"},
        {"background\n", "script line 1: background is not available in this run"},
    };
    for (const Case& c : cases) {
        ScriptRunner runner;
        std::istringstream script(c.script);
        std::ostringstream err;
        EXPECT_FALSE(runner.run(script, err)) << c.script;
        // Compares everything written, so a failing script reports one error and nothing more.
        EXPECT_EQ(err.str(), std::string(c.message) + "\n") << c.script;
    }
}

TEST_F(ScriptRunnerTest, AppCommandsGetQuotedArgumentsAndStopEndsTheRun) {
    ScriptRunner runner;
    std::vector<std::string> seen;
    runner.addCommand("press", [&](const std::vector<std::string>& args, std::string&) {
        seen = args;
        return true;
    });
    // Stopping from inside a command ends the run as a success, so the unknown command fly on the
    // next line is never reached.
    runner.addCommand("quit", [&](const std::vector<std::string>&, std::string&) {
        runner.stop();
        return true;
    });
    // Quotes keep the space inside the first argument. An unquoted # starts a comment even in the
    // middle of a word, so x#y gives x and the rest of the line, quoted text included, is dropped.
    std::istringstream script("press \"a b.webp\" x#y \"#kept\"\nquit\nfly\n");
    std::ostringstream err;
    EXPECT_TRUE(runner.run(script, err)) << err.str();
    EXPECT_EQ(seen, (std::vector<std::string>{"a b.webp", "x"}));
    EXPECT_TRUE(runner.isStopped());
}

TEST_F(ScriptRunnerTest, HooksReceiveScreenshotAndLifecycleCalls) {
    std::vector<std::string> calls;
    ScriptRunner::Hooks hooks;
    // The result decides whether the command succeeds: false makes runLine fail with a message
    // naming the path. The other two hooks return nothing and so cannot report failure.
    hooks.screenshot = [&](const std::string& path) {
        calls.push_back("shot " + path);
        return path != "bad.png";
    };
    hooks.background = [&] { calls.push_back("background"); };
    hooks.foreground = [&] { calls.push_back("foreground"); };
    ScriptRunner runner(hooks);
    std::string error;
    EXPECT_TRUE(runner.runLine("screenshot out.png", error));
    EXPECT_TRUE(runner.runLine("background", error));
    EXPECT_TRUE(runner.runLine("foreground", error));
    EXPECT_FALSE(runner.runLine("screenshot bad.png", error));
    EXPECT_EQ(error, "cannot write screenshot bad.png");
    EXPECT_EQ(calls, (std::vector<std::string>{"shot out.png", "background", "foreground", "shot bad.png"}));
}

} // namespace
