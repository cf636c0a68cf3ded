// Timers per target. Callbacks may schedule and unschedule freely: during an
// update removals only mark timers dead and the sweep after the walk frees them.
#include "engine/core/Scheduler.h"

#include "engine/base/Log.h"
#include "engine/core/Node.h"

#include <algorithm>

namespace engine {

namespace {
// Frame steps of 1/60 s summed in floats land a hair short of whole seconds;
// a tolerance far below one frame keeps a 1 s timer on its 60th frame.
constexpr double kTimeTolerance = 1e-5;
} // namespace

// One scheduled callback. elapsed first counts towards delay and then towards interval, and calls
// is compared with repeat to end the timer. A dead timer stays in its list until it is swept, so
// loops must check the flag.
struct Scheduler::Timer {
    std::string key;
    Callback callback;
    float interval = 0;
    unsigned repeat = 0;
    float delay = 0;
    double elapsed = 0;
    unsigned calls = 0;
    bool waitingForDelay = false;
    bool dead = false;
    bool fresh = false; // added during the current update: runs from the next one
};

struct Scheduler::TargetEntry {
    std::vector<std::unique_ptr<Timer>> timers;
    bool paused = false;

    // Skips dead timers, so a callback can unschedule its key and schedule it again in the same
    // update: the new timer is added beside the dying one.
    Timer* find(const std::string& key) const {
        for (const auto& timer : timers) {
            if (!timer->dead && timer->key == key)
                return timer.get();
        }
        return nullptr;
    }
};

Scheduler::Scheduler() = default;

// Defined here because destroying the owned entries needs the complete TargetEntry and Timer
// types.
Scheduler::~Scheduler() = default;

// The target serves only as a lookup key and is neither retained nor dereferenced here. The paused
// argument counts only when this call creates the target's entry; an existing entry keeps its own
// state.
void Scheduler::schedule(const Callback& callback, void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    if (!callback || !target) {
        ENGINE_LOG_ERROR("SCHEDULER: schedule \"%s\" without a callback or a target", key.c_str());
        return;
    }
    if (interval < 0 || delay < 0) {
        ENGINE_LOG_WARN("SCHEDULER: negative interval or delay for \"%s\" taken as 0", key.c_str());
        interval = std::max(interval, 0.0f);
        delay = std::max(delay, 0.0f);
    }
    auto& entry = m_targets[target];
    if (!entry) {
        entry = std::make_unique<TargetEntry>();
        entry->paused = paused;
        m_targetOrder.push_back(target);
    }
    if (Timer* existing = entry->find(key)) {
        // Same key again: the running timer keeps its phase and count.
        ENGINE_LOG_DEBUG("SCHEDULER: \"%s\" already scheduled, interval set to %.4f", key.c_str(),
                         static_cast<double>(interval));
        // Only the interval changes; the callback, repeat and delay passed with this call are
        // dropped.
        existing->interval = interval;
        return;
    }
    auto timer = std::make_unique<Timer>();
    timer->key = key;
    timer->callback = callback;
    timer->interval = interval;
    timer->repeat = repeat;
    timer->delay = delay;
    // Without a delay the first call comes after one full interval, or on the next eligible update
    // when the interval is 0.
    timer->waitingForDelay = delay > 0;
    timer->fresh = m_updating;
    entry->timers.push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, void* target) {
    auto it = m_targets.find(target);
    if (it == m_targets.end())
        return;
    TargetEntry& entry = *it->second;
    Timer* timer = entry.find(key);
    if (!timer)
        return;
    timer->dead = true;
    // During an update the timer must stay in place, since the walk goes by index and this very
    // callback may be running.
    if (!m_updating) {
        std::erase_if(entry.timers, [](const auto& t) { return t->dead; });
        if (entry.timers.empty()) {
            m_targets.erase(it);
            std::erase(m_targetOrder, target);
        }
    }
}

void Scheduler::unscheduleAllForTarget(void* target) {
    auto it = m_targets.find(target);
    if (it == m_targets.end())
        return;
    if (m_updating) {
        for (auto& timer : it->second->timers)
            timer->dead = true;
        return;
    }
    m_targets.erase(it);
    std::erase(m_targetOrder, target);
}

void Scheduler::unscheduleAll() {
    if (m_updating) {
        for (auto& [target, entry] : m_targets) {
            for (auto& timer : entry->timers)
                timer->dead = true;
        }
        return;
    }
    m_targets.clear();
    m_targetOrder.clear();
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    auto it = m_targets.find(target);
    return it != m_targets.end() && it->second->find(key) != nullptr;
}

// Does nothing for a target without timers, so a pause made before the first schedule is not
// remembered.
void Scheduler::pauseTarget(void* target) {
    auto it = m_targets.find(target);
    if (it != m_targets.end())
        it->second->paused = true;
}

void Scheduler::resumeTarget(void* target) {
    auto it = m_targets.find(target);
    if (it != m_targets.end())
        it->second->paused = false;
}

bool Scheduler::isTargetPaused(void* target) const {
    auto it = m_targets.find(target);
    return it != m_targets.end() && it->second->paused;
}

void Scheduler::update(float dt) {
    if (m_updating) {
        ENGINE_LOG_ERROR("SCHEDULER: update called from inside a callback; ignored");
        return;
    }
    m_updating = true;
    // Targets and timers are only appended during the walk, so indices stay
    // valid; timers live in their own allocations, so a running callback's
    // timer never moves.
    const std::size_t targetCount = m_targetOrder.size();
    for (std::size_t t = 0; t < targetCount; ++t) {
        auto it = m_targets.find(m_targetOrder[t]);
        if (it == m_targets.end())
            continue;
        TargetEntry& entry = *it->second;
        const std::size_t timerCount = entry.timers.size();
        // The pause flag is read again for each timer, so a callback that pauses its own target
        // also holds back the timers after it.
        for (std::size_t i = 0; i < timerCount && !entry.paused; ++i) {
            Timer& timer = *entry.timers[i];
            // The count taken above doesn't exclude timers added to a target the walk has yet to
            // reach; the fresh flag does.
            if (timer.dead || timer.fresh)
                continue;
            auto call = [&](float delta) {
                ++timer.calls;
                // repeat excludes the first call: with repeat 2, the third call makes calls 3,
                // which exceeds 2 and ends the timer.
                if (timer.repeat != kRepeatForever && timer.calls > timer.repeat)
                    timer.dead = true;
                // Mark before calling: the callback may schedule the same key anew.
                timer.callback(delta);
            };
            timer.elapsed += dt;
            bool calledThisUpdate = false;
            if (timer.waitingForDelay) {
                if (timer.elapsed + kTimeTolerance < timer.delay)
                    continue;
                // The overshoot counts towards the first interval: a delay of 0.5 reached at 0.6
                // leaves 0.1.
                timer.elapsed -= timer.delay;
                timer.waitingForDelay = false;
                calledThisUpdate = true;
                call(timer.delay);
            }
            if (timer.interval <= 0) {
                timer.elapsed = 0;
                // The end of a delay may already have made this frame's call, and an every-frame
                // timer gets just one per update.
                if (!calledThisUpdate && !timer.dead)
                    call(dt);
                continue;
            }
            // Catches up after a long frame: with interval 0.5 and elapsed 1.2 it calls twice,
            // passing 0.5 each time, and keeps 0.2. Both flags are tested on each pass because the
            // callback may unschedule or pause.
            while (!timer.dead && !entry.paused && timer.elapsed + kTimeTolerance >= timer.interval) {
                timer.elapsed -= timer.interval;
                call(timer.interval);
            }
        }
    }
    m_updating = false;

    // Frees what was marked dead during the walk and lets fresh timers run from the next update.
    for (auto it = m_targets.begin(); it != m_targets.end();) {
        TargetEntry& entry = *it->second;
        std::erase_if(entry.timers, [](const auto& timer) { return timer->dead; });
        for (auto& timer : entry.timers)
            timer->fresh = false;
        if (entry.timers.empty()) {
            // The order list must be updated first, as erasing the map entry invalidates the
            // iterator that supplies the key.
            std::erase(m_targetOrder, it->first);
            it = m_targets.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine
