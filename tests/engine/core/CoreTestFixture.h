// Shared fixture: a running scene on a fresh director, torn down after each case.
#pragma once

#include "engine/core/Director.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

namespace engine::testing {

class CoreTest : public ::testing::Test {
protected:
    void TearDown() override { Director::destroyInstance(); }

    Director* director() { return Director::getInstance(); }

    // Runs a fresh scene and one frame so that it is entered.
    Scene* runScene() {
        Scene* scene = Scene::create();
        director()->runWithScene(scene);
        director()->runFrame();
        return scene;
    }
};

} // namespace engine::testing
