// A running scene on a fresh director, touch helpers and plain-colour item pictures for ui tests.
#pragma once

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/render/LayerColor.h"

#include <gtest/gtest.h>

namespace engine::testing {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_liveAtStart = Ref::liveObjectCount();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->runFrame();
    }

    void TearDown() override {
        Director::destroyInstance();
        AutoreleasePool::current().drain();
        // Menus, items, listeners and scroll views must not outlive the scene.
        EXPECT_EQ(Ref::liveObjectCount(), m_liveAtStart);
    }

    EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }
    void down(Vec2 p, int id = 0) { dispatcher()->dispatchTouchBegan(id, p); }
    void move(Vec2 p, int id = 0) { dispatcher()->dispatchTouchMoved(id, p); }
    void up(Vec2 p, int id = 0) { dispatcher()->dispatchTouchEnded(id, p); }
    void tap(Vec2 p) {
        down(p);
        up(p);
    }

    // A solid block to stand in for a button picture.
    static LayerColor* block(float width, float height, Color4B color = Color4B{200, 50, 50, 255}) {
        return LayerColor::create(color, width, height);
    }

    Scene* scene = nullptr;
    std::int64_t m_liveAtStart = 0;
};

} // namespace engine::testing
