/*
 * Drives the director frame by frame and checks what each frame does and in which order. Scene
 * changes, posted tasks and input are queued first and take effect in a later runFrame() or
 * advance(), so the cases compare state before and after that call. Order is checked through a
 * shared log of strings, while timers and actions are checked through tick counts and node
 * positions. The last case builds a full set of engine objects and expects destroying the director
 * to free them all.
 */
#include "CoreTestFixture.h"

#include "engine/action/MoveBy.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Layer.h"
#include "engine/core/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

using engine::testing::CoreTest;
using Names = std::vector<std::string>;

// Writes each lifecycle step to a log owned by the case, after the base class has handled that
// step. The destructor writes too, so the log has to outlive the scene.
class LoggingScene : public Scene {
public:
    static LoggingScene* create(std::string name, Names* log) {
        auto* scene = new LoggingScene(std::move(name), log);
        // A scene whose init fails is released directly and never reaches the pool, so the caller
        // gets null and has nothing to free.
        if (!scene->init()) {
            scene->release();
            return nullptr;
        }
        scene->autorelease();
        return scene;
    }
    void onEnter() override {
        Scene::onEnter();
        m_log->push_back(m_name + " enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        m_log->push_back(m_name + " enterFinished");
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        m_log->push_back(m_name + " exitStart");
    }
    void onExit() override {
        Scene::onExit();
        m_log->push_back(m_name + " exit");
    }
    void cleanup() override {
        Scene::cleanup();
        m_log->push_back(m_name + " cleanup");
    }
    ~LoggingScene() override { m_log->push_back(m_name + " destroyed"); }

private:
    LoggingScene(std::string name, Names* log) : m_name(std::move(name)), m_log(log) {}
    std::string m_name;
    Names* m_log;
};

// One run of advance() calls: the frame length and the steps in seconds, and the total number of
// frames they should produce.
struct AdvanceCase {
    float interval;
    std::vector<float> steps;
    unsigned long frames;
};

class DirectorAdvance : public ::testing::TestWithParam<AdvanceCase> {
protected:
    // Each parameter set needs a new director, since the frame count and the carried remainder
    // would otherwise run on into the next set.
    void TearDown() override { Director::destroyInstance(); }
};

TEST_P(DirectorAdvance, RunsWholeFramesAndCarriesTheRest) {
    const AdvanceCase& c = GetParam();
    Director* director = Director::getInstance();
    director->setAnimationInterval(c.interval);
    for (float step : c.steps)
        director->advance(step);
    EXPECT_EQ(director->getTotalFrames(), c.frames);
    // Total time counts whole frames only. Two steps of 0.01 s make 0.02 s, which gives one frame
    // and a total of 1/60 s, with the rest carried over. The tolerance grows with the frame count
    // to absorb rounding, and the constant keeps it above zero when no frame ran.
    EXPECT_NEAR(director->getTotalTime(), static_cast<double>(c.frames) * c.interval, 1e-6 * c.frames + 1e-9);
}

// The single 0.01 s step is shorter than a frame and gives none, while 300 s in one call has to
// give all 18000 frames without a cap.
INSTANTIATE_TEST_SUITE_P(Cases, DirectorAdvance,
                         ::testing::Values(AdvanceCase{1.0f / 60, {1.0f}, 60},
                                           AdvanceCase{1.0f / 60, {0.01f, 0.01f}, 1},
                                           AdvanceCase{1.0f / 60, {0.01f}, 0}, AdvanceCase{1.0f / 60, {300.0f}, 18000},
                                           AdvanceCase{1.0f / 60, {0.5f, 0.5f, 0.5f, 0.5f}, 120},
                                           AdvanceCase{1.0f / 30, {1.0f}, 30}));

TEST_F(CoreTest, OneSecondTimerTicksOncePerSecondOfAdvance) {
    Scene* scene = runScene();
    int ticks = 0;
    scene->schedule([&](float) { ++ticks; }, 1.0f, "tick");
    // Checked after every second, so rounding that pushed even one tick into the neighbouring
    // second would fail here and not average out over the 300.
    for (int second = 1; second <= 300; ++second) {
        director()->advance(1.0f);
        ASSERT_EQ(ticks, second);
    }
}

TEST_F(CoreTest, FrameRunsTasksSceneChangeInputTimersActionsAndDrawInOrder) {
    Names log;
    Scene* scene = Scene::create();
    Node* mover = Node::create();
    scene->addChild(mover);
    mover->runAction(MoveBy::create(1.0f, {60, 0}));
    scene->scheduleOnce([&](float) { log.push_back("timer"); }, 0, "once");
    director()->runWithScene(scene);
    // The text depends on whether the scene is running yet, so a plain "task" proves that tasks
    // run before the scene change. The input entry below works the other way round and proves that
    // input comes after it.
    director()->runOnMainThread([&] { log.push_back(scene->isRunning() ? "task after enter" : "task"); });
    director()->queueInput([&] { log.push_back(scene->isRunning() ? "input" : "input before enter"); });
    director()->setDrawHook([&](Scene* drawn) {
        log.push_back(drawn == scene ? "draw" : "draw other");
        // Read inside the draw hook, so "moved" shows that actions have already been stepped when
        // drawing starts.
        log.push_back(mover->getPositionX() > 0 ? "moved" : "not moved");
    });
    director()->runFrame();
    EXPECT_EQ(log, (Names{"task", "input", "timer", "draw", "moved"}));
    // 60 units in one second is 1 unit for a frame of 1/60 s.
    EXPECT_NEAR(mover->getPositionX(), 1.0f, 1e-3);
    director()->advance(1.0f);
    // Together with the first frame this is more than the action's one second, so the position has
    // to stop at 60 and not overshoot to 61.
    EXPECT_NEAR(mover->getPositionX(), 60.0f, 1e-3);
}

TEST_F(CoreTest, RunOnMainThreadFromAnotherThread) {
    runScene();
    std::thread::id ranOn;
    int runs = 0;
    std::thread poster([&] {
        director()->runOnMainThread([&] {
            ranOn = std::this_thread::get_id();
            ++runs;
        });
    });
    // Joining first makes the read of runs below free of a race, and shows that posting alone does
    // not run the task.
    poster.join();
    EXPECT_EQ(runs, 0);
    director()->runFrame();
    // A second frame shows that the task is taken off the queue and not run again.
    director()->runFrame();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(CoreTest, ManyThreadsPostingLoseNoTask) {
    // No director yet: the posting threads race to create it.
    Director::destroyInstance();
    int runs = 0;
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t) {
        posters.emplace_back([&] {
            for (int i = 0; i < 250; ++i)
                director()->runOnMainThread([&] { ++runs; });
        });
    }
    for (auto& poster : posters)
        poster.join();
    director()->runFrame();
    EXPECT_EQ(runs, 1000);
}

TEST_F(CoreTest, ReplaceSceneExitsAndCleansTheOldBeforeEnteringTheNew) {
    Names log;
    LoggingScene* first = LoggingScene::create("first", &log);
    director()->runWithScene(first);
    EXPECT_TRUE(log.empty()); // takes effect at the next frame
    director()->runFrame();
    EXPECT_EQ(log, (Names{"first enter", "first enterFinished"}));
    EXPECT_EQ(director()->getRunningScene(), first);

    int ticks = 0;
    first->schedule([&](float) { ++ticks; }, "tick");
    log.clear();
    director()->replaceScene(LoggingScene::create("second", &log));
    director()->runFrame();
    // The old scene is destroyed before the new one enters, so first must not be used after this
    // frame. Its timer never fires either, as the change comes before timers in a frame.
    EXPECT_EQ(log, (Names{"first exitStart", "first exit", "first cleanup", "first destroyed", "second enter",
                          "second enterFinished"}));
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(director()->getRunningScene()->getContentSize(), Size(1280, 720));

    // Teardown exits the running scene the same way (and before log goes away).
    log.clear();
    Director::destroyInstance();
    EXPECT_EQ(log, (Names{"second exitStart", "second exit", "second cleanup", "second destroyed"}));
}

TEST_F(CoreTest, StoppedAnimationRunsNoTimersActionsOrInput) {
    Scene* scene = runScene();
    int ticks = 0, inputs = 0, draws = 0;
    scene->schedule([&](float) { ++ticks; }, "tick");
    Node* mover = Node::create();
    scene->addChild(mover);
    mover->runAction(MoveBy::create(1.0f, {60, 0}));
    director()->setDrawHook([&](Scene*) { ++draws; });
    director()->stopAnimation();
    director()->queueInput([&] { ++inputs; });
    director()->advance(1.0f);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(inputs, 0);
    EXPECT_EQ(draws, 0);
    EXPECT_EQ(mover->getPositionX(), 0.0f);
    director()->startAnimation();
    director()->runFrame();
    // One tick for the one frame; the second spent stopped is not made up afterwards.
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(inputs, 0); // stale input was dropped
}

TEST_F(CoreTest, EndOnlyRaisesTheFlag) {
    runScene();
    EXPECT_FALSE(director()->isEnding());
    director()->end();
    EXPECT_TRUE(director()->isEnding());
}

TEST_F(CoreTest, NodeActionsPauseWhileOffTheScene) {
    Scene* scene = runScene();
    // The node has no parent yet, so this pointer keeps it alive when the pool drains.
    RefPtr<Node> mover(Node::create());
    mover->runAction(MoveBy::create(1.0f, {60, 0}));
    EXPECT_EQ(mover->getNumberOfRunningActions(), 1u);
    director()->advance(0.5f);
    EXPECT_EQ(mover->getPositionX(), 0.0f);
    scene->addChild(mover);
    director()->advance(0.5f);
    // Half of the 60 units for the half second on the scene. The earlier half second did not count
    // towards the action.
    EXPECT_NEAR(mover->getPositionX(), 30.0f, 1e-3);
    mover->removeFromParentAndCleanup(true);
    EXPECT_EQ(mover->getNumberOfRunningActions(), 0u);
}

// Does without the shared fixture and takes its own baseline, after removing any director and
// pooled objects that other tests left.
TEST(DirectorTeardown, DestroyInstanceReleasesEveryEngineObject) {
    Director::destroyInstance();
    AutoreleasePool::current().drain();
    const std::int64_t before = Ref::liveObjectCount();
    {
        Director* director = Director::getInstance();
        Scene* scene = Scene::create();
        Layer* layer = Layer::create();
        scene->addChild(layer, 0, 5);
        Node* child = Node::create();
        layer->addChild(child);
        child->runAction(MoveBy::create(10.0f, {100, 0}));
        layer->scheduleUpdate();
        child->schedule([](float) {}, 0.5f, "tick");
        auto* touch = EventListenerTouchOneByOne::create();
        touch->onTouchBegan = [](Touch*) { return true; };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, child);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [](KeyCode) {};
        // Fixed priority ties this listener to no node, so freeing the scene tree cannot be what
        // releases it.
        director->getEventDispatcher()->addEventListenerWithFixedPriority(keys, -1);
        director->runWithScene(scene);
        director->advance(0.5f);
        // A claimed touch that is still down keeps its Touch object alive.
        director->getEventDispatcher()->dispatchTouchBegan(0, {1, 1});
        director->replaceScene(Scene::create());
        // Neither of these two scenes gets a frame, so both are still waiting or pooled at
        // teardown and have to be freed there.
        director->runWithScene(Scene::create()); // pending scene replaced before it ran
        EXPECT_GT(Ref::liveObjectCount(), before);
    }
    Director::destroyInstance();
    // The case does not drain the pool itself, so objects that destroyInstance() left in it would
    // show up in this count.
    EXPECT_EQ(Ref::liveObjectCount(), before);
    EXPECT_EQ(Director::peekInstance(), nullptr);
}

} // namespace
} // namespace engine
