// Runs the scene and the frame loop on a clock of its own.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class ActionManager;
class EventDispatcher;
class Scene;
class Scheduler;

class Director {
public:
    // Safe to call from any thread (posting tasks); everything else is main-thread only.
    static Director* getInstance();
    // The director if one exists, without creating one (destructors use it).
    static Director* peekInstance();
    // Tears the director down (scene, timers, actions, listeners) and drains
    // the autorelease pool; the next getInstance() makes a fresh one. Tests
    // call it between cases. Main thread only.
    static void destroyInstance();

    // The first scene; takes effect at the start of the next frame.
    void runWithScene(Scene* scene);
    // Replaces the running scene at the start of the next frame: the old
    // scene exits and is cleaned up. One scene at a time, no transitions.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return m_runningScene.get(); }
    // Asks the main loop to end after this frame.
    void end();
    bool isEnding() const { return m_ending; }

    // Stopped animation: frames run no timers, actions or input.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return m_animating; }
    void setAnimationInterval(float seconds) { m_frameInterval = seconds; }
    float getAnimationInterval() const { return m_frameInterval; }

    // Design resolution (1280 x 720 by default), stretched to the window.
    void setDesignResolutionSize(const Size& size) { m_designSize = size; }
    Size getWinSize() const { return m_designSize; }
    Size getVisibleSize() const { return m_designSize; }
    Vec2 getVisibleOrigin() const { return {}; }

    // Runs as many whole frames of the frame interval as fit in seconds
    // (the remainder carries over to the next call).
    void advance(float seconds);
    // One frame: posted tasks, queued input, scheduler timers and actions,
    // the draw hook, then the autorelease pool is drained.
    void runFrame();
    // Virtual time since start, in seconds, and frames run.
    double getTotalTime() const { return m_totalTime; }
    unsigned long getTotalFrames() const { return m_totalFrames; }

    // Callable from any thread: runs task on the main thread at the start of the next frame.
    void runOnMainThread(std::function<void()> task);
    // Input from the backends, dispatched in the next frame.
    void queueInput(std::function<void()> input);
    // Called once per frame after the update when set (window backends draw there).
    void setDrawHook(std::function<void(Scene*)> hook) { m_drawHook = std::move(hook); }

    Scheduler* getScheduler() const { return m_scheduler.get(); }
    ActionManager* getActionManager() const { return m_actionManager.get(); }
    EventDispatcher* getEventDispatcher() const { return m_eventDispatcher.get(); }

private:
    Director();
    ~Director();
    void applySceneChange();

    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<ActionManager> m_actionManager;
    std::unique_ptr<EventDispatcher> m_eventDispatcher;
    RefPtr<Scene> m_runningScene;
    RefPtr<Scene> m_nextScene;
    bool m_ending = false;
    bool m_animating = true;
    float m_frameInterval = 1.0f / 60.0f;
    float m_carry = 0;
    double m_totalTime = 0;
    unsigned long m_totalFrames = 0;
    Size m_designSize{1280, 720};
    std::function<void(Scene*)> m_drawHook;
    std::mutex m_tasksMutex;
    std::vector<std::function<void()>> m_tasks;
    std::vector<std::function<void()>> m_input;
};

} // namespace engine
