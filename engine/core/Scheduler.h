// Per-target timers: interval, repeat count, delay; once; every frame; pause.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Scheduler {
public:
    using Callback = std::function<void(float)>;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Schedules callback on target under key (a new schedule with the same
    // key and target replaces the interval of the old one). interval 0 calls
    // every frame; repeat is the number of calls after the first one
    // (kRepeatForever: until unscheduled); delay postpones the first call.
    // A schedule added during a callback first runs on a later frame.
    void schedule(const Callback& callback, void* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);
    // Safe from inside any callback, including the one being unscheduled.
    void unschedule(const std::string& key, void* target);
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, void* target) const;

    // A paused target's callbacks don't run; they resume where they were.
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Runs due callbacks for dt seconds of time.
    void update(float dt);

private:
    struct Timer;
    struct TargetEntry;
    std::unordered_map<void*, std::unique_ptr<TargetEntry>> m_targets;
    std::vector<void*> m_targetOrder; // targets in the order they were first scheduled
    bool m_updating = false;
};

} // namespace engine
