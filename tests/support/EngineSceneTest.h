// Engine tests on a running scene of a fresh Director; the tear-down checks that
// no engine object made by the case is left alive.
#pragma once

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace engine::testing {

class EngineSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_liveAtStart = Ref::liveObjectCount();
        m_scene = Scene::create();
        Director::getInstance()->runWithScene(m_scene);
        Director::getInstance()->runFrame();
    }
    void TearDown() override {
        Director::destroyInstance();
        AutoreleasePool::current().drain();
        EXPECT_EQ(Ref::liveObjectCount(), m_liveAtStart) << "engine objects left alive after the case";
    }

    Scene* scene() const { return m_scene; }

private:
    std::int64_t m_liveAtStart = 0;
    Scene* m_scene = nullptr; // owned by the Director
};

} // namespace engine::testing
