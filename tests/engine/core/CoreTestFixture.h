// Shared fixture: a running scene on a fresh director, torn down after each case;
// no engine object made by the case may outlive it.
#pragma once

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace engine::testing {

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override { m_liveAtStart = Ref::liveObjectCount(); }
    void TearDown() override {
        Director::destroyInstance();
        AutoreleasePool::current().drain();
        EXPECT_EQ(Ref::liveObjectCount(), m_liveAtStart) << "engine objects left alive after the case";
    }

    Director* director() { return Director::getInstance(); }

    // Runs a fresh scene and one frame so that it is entered.
    Scene* runScene() {
        Scene* scene = Scene::create();
        director()->runWithScene(scene);
        director()->runFrame();
        return scene;
    }

private:
    std::int64_t m_liveAtStart = 0;
};

} // namespace engine::testing
