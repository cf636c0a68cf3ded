// A running scene on a fresh director, touch helpers and plain-colour item pictures for ui tests.
#pragma once

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/render/LayerColor.h"
#include "tests/support/EngineSceneTest.h"

namespace engine::testing {

// Menus, items, listeners and scroll views must not outlive the scene (the base checks).
class UiTest : public EngineSceneTest {
protected:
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
};

} // namespace engine::testing
