// The director: one scene at a time and the fixed-step frame loop.
#include "engine/core/Director.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/InstanceSlot.h"
#include "engine/base/Log.h"
#include "engine/core/ActionManager.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

namespace {
// Other threads reach the director through getInstance() to post tasks,
// possibly before the main thread made it.
InstanceSlot<Director> g_director;

// advance(1.0) at 1/60 s must run 60 frames although 1.0 / (1/60.f) is a hair
// under 60; the relative part covers the float interval's error over long runs.
constexpr double kFrameTolerance = 1e-4;
constexpr double kRelativeFrameTolerance = 1e-6;
} // namespace

Director* Director::getInstance() {
    return g_director.get([] { return new Director(); });
}

Director* Director::peekInstance() {
    return g_director.peek();
}

// Main thread only, with no other thread posting at the same time.
void Director::destroyInstance() {
    Director* director = g_director.peek();
    if (!director) {
        AutoreleasePool::current().drain(); // objects made without a director still go
        return;
    }
    director->m_nextScene = nullptr;
    if (RefPtr<Scene> scene = director->m_runningScene) {
        director->m_runningScene = nullptr;
        if (scene->isRunning()) {
            scene->onExitTransitionDidStart();
            scene->onExit();
        }
        scene->cleanup();
    }
    director->m_scheduler->unscheduleAll();
    director->m_actionManager->removeAllActions();
    director->m_eventDispatcher->removeAllEventListeners();
    {
        std::lock_guard<std::mutex> lock(director->m_tasksMutex);
        director->m_tasks.clear();
    }
    director->m_input.clear();
    director->m_drawHook = nullptr;
    // Objects freed here may still reach the director from their destructors.
    AutoreleasePool::current().drain();
    delete g_director.take();
}

Director::Director()
    : m_scheduler(std::make_unique<Scheduler>()), m_actionManager(std::make_unique<ActionManager>()),
      m_eventDispatcher(std::make_unique<EventDispatcher>()) {}

Director::~Director() = default;

void Director::runWithScene(Scene* scene) {
    if (m_runningScene) {
        ENGINE_LOG_WARN("DIRECTOR: runWithScene while a scene runs; replacing it");
    }
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        ENGINE_LOG_ERROR("DIRECTOR: cannot run a null scene");
        return;
    }
    m_nextScene = scene;
}

void Director::end() {
    m_ending = true;
}

void Director::stopAnimation() {
    m_animating = false;
}

void Director::startAnimation() {
    m_animating = true;
}

void Director::applySceneChange() {
    if (!m_nextScene)
        return;
    RefPtr<Scene> next = std::move(m_nextScene);
    m_nextScene = nullptr;
    if (next == m_runningScene)
        return;
    RefPtr<Scene> old = std::move(m_runningScene);
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
        old = nullptr; // free the old scene before the new one builds up
    }
    m_runningScene = next;
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

void Director::advance(float seconds) {
    if (seconds < 0 || m_frameInterval <= 0) {
        ENGINE_LOG_WARN("DIRECTOR: advance(%f) with frame interval %f ignored", static_cast<double>(seconds),
                        static_cast<double>(m_frameInterval));
        return;
    }
    double total = static_cast<double>(m_carry) + seconds;
    double interval = m_frameInterval;
    double exact = total / interval;
    auto frames = static_cast<long>(std::floor(exact + std::max(kFrameTolerance, exact * kRelativeFrameTolerance)));
    m_carry = static_cast<float>(std::max(0.0, total - static_cast<double>(frames) * interval));
    for (long i = 0; i < frames; ++i) {
        runFrame();
    }
}

void Director::runFrame() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(m_tasksMutex);
        tasks.swap(m_tasks);
    }
    for (auto& task : tasks)
        task();

    applySceneChange();

    std::vector<std::function<void()>> input;
    input.swap(m_input);
    if (m_animating) {
        for (auto& event : input)
            event();
        m_scheduler->update(m_frameInterval);
        m_actionManager->update(m_frameInterval);
        if (m_drawHook)
            m_drawHook(m_runningScene.get());
    } else if (!input.empty()) {
        // Input that arrives while stopped (app in the background) is stale by the time we resume.
        ENGINE_LOG_DEBUG("DIRECTOR: %zu input events dropped while animation is stopped", input.size());
    }

    AutoreleasePool::current().drain();
    m_totalTime += m_frameInterval;
    ++m_totalFrames;
}

void Director::runOnMainThread(std::function<void()> task) {
    if (!task)
        return;
    std::lock_guard<std::mutex> lock(m_tasksMutex);
    m_tasks.push_back(std::move(task));
}

void Director::queueInput(std::function<void()> input) {
    if (input)
        m_input.push_back(std::move(input));
}

} // namespace engine
