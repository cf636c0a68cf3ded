/*
 * Checks that touches put in the input queue reach a scene's touch listener one frame later. The
 * fixture runs a scene with a listener that turns each callback into a line of text holding phase,
 * finger id and point. The test queues one touch at a time, confirms that nothing has arrived,
 * runs a frame and compares the text. The Director is shared by the process, so it is destroyed
 * after each test.
 */
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/platform/TouchInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Director;
using engine::TouchPhase;

class TouchInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Scene* scene = engine::Scene::create();
        engine::Layer* layer = engine::Layer::create();
        scene->addChild(layer);
        auto* touches = engine::EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](engine::Touch* t) {
            record("began", t);
            // Accepts the finger, whose moved, ended or cancelled phase the test then expects
            // here.
            return true;
        };
        touches->onTouchMoved = [this](engine::Touch* t) { record("moved", t); };
        touches->onTouchEnded = [this](engine::Touch* t) { record("ended", t); };
        touches->onTouchCancelled = [this](engine::Touch* t) { record("cancelled", t); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, layer);
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->runFrame();
    }
    void TearDown() override { Director::destroyInstance(); }

    void record(const char* phase, engine::Touch* t) {
        // Coordinates are cut to whole numbers, so finger 3 at (70, 80) reads "began 3 at 70,80".
        m_events.push_back(std::string(phase) + " " + std::to_string(t->getId()) + " at " +
                           std::to_string(static_cast<int>(t->getLocation().x)) + "," +
                           std::to_string(static_cast<int>(t->getLocation().y)));
    }

    std::vector<std::string> m_events;
};

// Each phase reaches its own callback, with the finger and the point it was queued with, and
// only when the next frame takes its input.
TEST_F(TouchInputTest, EachPhaseArrivesAtTheNextFrame) {
    struct Step {
        TouchPhase phase;
        engine::Vec2 point;
        int id;
        const char* expected;
    };
    // The steps depend on each other: a finger must begin before it can move, end or be cancelled.
    const Step steps[] = {
        {TouchPhase::Began, {10, 20}, engine::kScriptTouchId, "began 0 at 10,20"},
        {TouchPhase::Moved, {30, 40}, engine::kScriptTouchId, "moved 0 at 30,40"},
        {TouchPhase::Ended, {50, 60}, engine::kScriptTouchId, "ended 0 at 50,60"},
        {TouchPhase::Began, {70, 80}, 3, "began 3 at 70,80"},
        {TouchPhase::Cancelled, {90, 100}, 3, "cancelled 3 at 90,100"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.expected);
        // Clearing first means the comparison below also catches a phase delivered twice or to a
        // second callback.
        m_events.clear();
        engine::queueTouch(step.phase, step.point, step.id);
        EXPECT_TRUE(m_events.empty());
        Director::getInstance()->runFrame();
        EXPECT_EQ(m_events, std::vector<std::string>{step.expected});
    }
}

} // namespace
