/*
 * Tests the fixture itself: a scene it runs can be read back by pixel and tapped, and a case
 * starts with an empty writable folder and virtual time at zero.
 */
#include "tests/support/GameTestFixture.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/LayerColor.h"

#include <filesystem>

namespace {

class FixtureTest : public GameTestFixture {};

TEST_F(FixtureTest, DrawsTheRunningSceneAndDeliversTaps) {
    engine::Scene* scene = engine::Scene::create();
    auto* red = engine::LayerColor::create(engine::Color4B{255, 0, 0, 255}, 100, 100);
    // The square spans 200 to 300 across and 100 to 200 up, so (250, 150) lies inside it and (50,
    // 50) outside.
    red->setPosition(200, 100);
    scene->addChild(red);
    int taps = 0;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](engine::Touch*) { return true; };
    listener->onTouchEnded = [&taps](engine::Touch*) { ++taps; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, red);
    runScene(scene);

    ASSERT_TRUE(render());
    engine::Color4B inside = pixel(250, 150);
    engine::Color4B outside = pixel(50, 50);
    EXPECT_EQ(inside.r, 255);
    EXPECT_EQ(inside.g, 0);
    EXPECT_EQ(outside.r, 0);
    tap(250, 150);
    EXPECT_EQ(taps, 1);
}

TEST_F(FixtureTest, EachTestGetsAnEmptyWritableDirectory) {
    std::string dir = engine::FileUtils::getInstance()->getWritablePath();
    EXPECT_EQ(dir, writableDir());
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    advance(1.0f);
    // The second is made of float steps of about 1/60 plus a remainder, which need not add up to
    // exactly 1, hence the tolerance.
    EXPECT_NEAR(engine::Director::getInstance()->getTotalTime(), 1.0, 1e-6);
}

} // namespace
