// The thread only counts and waits; it never touches the item count or the
// data files. Its seconds are handed over by a one-second schedule on the
// Director, so the countdown follows the same clock as the rest of the game
// (and runs in milliseconds under Director::advance in tests).
#include "game/state/ItemRefillTimer.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scheduler.h"

namespace {
const char* const kTickKey = "ItemRefillTimer.tick";
}

ItemRefillTimer::~ItemRefillTimer() { stop(); }

void ItemRefillTimer::start(std::function<void()> onZero) {
    stop();
    m_director = engine::Director::getInstance();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_secondsGiven = 0;
        m_secondsCounted = 0;
        m_started = false;
        m_finished = false;
        m_stopRequested = false;
    }
    m_thread = std::thread(&ItemRefillTimer::run, this, std::move(onZero));
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_started; });
    if (m_finished) return;
    lock.unlock();
    m_director->getScheduler()->schedule([this](float delta) { tick(delta); }, this, 1.0f, engine::kRepeatForever,
                                         0.0f, false, kTickKey);
}

void ItemRefillTimer::stop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopRequested = true;
    }
    m_changed.notify_all();
    join();
    unscheduleTick();
}

void ItemRefillTimer::join() {
    if (m_thread.joinable()) m_thread.join();
}

bool ItemRefillTimer::isCounting() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_started && !m_finished;
}

void ItemRefillTimer::unscheduleTick() {
    // The Director may have been torn down and made anew (tests); unscheduling
    // from the current one is harmless either way.
    if (m_director) engine::Director::getInstance()->getScheduler()->unschedule(kTickKey, this);
    m_director = nullptr;
}

void ItemRefillTimer::tick(float) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_finished) {
        ++m_secondsGiven;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_secondsCounted >= m_secondsGiven || m_finished; });
    }
    if (m_finished) {
        lock.unlock();
        m_director->getScheduler()->unschedule(kTickKey, this);
    }
}

void ItemRefillTimer::run(std::function<void()> onZero) {
    ENGINE_LOG_DEBUG("test =");
    bool first = true;
    for (;;) {
        int left = --m_counter;
        ENGINE_LOG_DEBUG("m_nItemDelayTime = %d", left);
        // A countdown that was already 0 or less (a damaged file) ends too
        // instead of counting down forever.
        bool done = left <= 0;
        // Posted before the second is acknowledged, so the grant runs in the
        // frame right after the tick that ended the countdown.
        if (done) m_director->runOnMainThread(onZero);
        std::unique_lock<std::mutex> lock(m_mutex);
        if (first)
            m_started = true;
        else
            ++m_secondsCounted;
        first = false;
        if (done) m_finished = true;
        m_changed.notify_all();
        if (done) return;
        m_changed.wait(lock, [this] { return m_secondsGiven > m_secondsCounted || m_stopRequested; });
        if (m_stopRequested) {
            m_finished = true;
            m_changed.notify_all();
            return;
        }
    }
}
