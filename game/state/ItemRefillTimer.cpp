// The thread only counts and sleeps; it never touches the item count or the
// data files, so the grant and its save are the main thread's alone.
#include "game/state/ItemRefillTimer.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/MonotonicClock.h"

ItemRefillTimer::~ItemRefillTimer() {
    stop();
}

void ItemRefillTimer::start(std::function<void()> onZero) {
    stop();
    m_director = engine::Director::getInstance();
    m_stopRequested = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_started = false;
    }
    double startTime = engine::MonotonicClock::shared().now();
    m_thread = std::thread(&ItemRefillTimer::run, this, std::move(onZero), startTime);
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_started; });
}

void ItemRefillTimer::stop() {
    m_stopRequested = true;
    engine::MonotonicClock::shared().wakeAll();
    join();
}

void ItemRefillTimer::join() {
    if (m_thread.joinable())
        m_thread.join();
}

void ItemRefillTimer::run(std::function<void()> onZero, double startTime) {
    engine::MonotonicClock::Sleeper sleeper(engine::MonotonicClock::shared());
    ENGINE_LOG_DEBUG("test =");
    // Deadlines count from the start, so a late wake-up (a busy machine) is
    // caught up by the next ones instead of slowing the countdown.
    for (int second = 0;; ++second) {
        bool first = second == 0;
        int left = --m_counter;
        ENGINE_LOG_DEBUG("m_nItemDelayTime = %d", left);
        // A countdown that was already 0 or less (a damaged file) ends too
        // instead of counting down forever.
        bool done = left <= 0;
        if (done)
            m_director->runOnMainThread(onZero);
        if (first) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_started = true;
            }
            m_changed.notify_all();
        }
        if (done)
            return;
        if (!sleeper.sleepUntil(startTime + second + 1, m_stopRequested))
            return;
    }
}
