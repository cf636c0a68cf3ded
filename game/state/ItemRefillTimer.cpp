// The thread only counts and waits; it never touches the item count or the
// data files. Its seconds are handed over once per frame of the Director, so
// the countdown follows the same clock as the rest of the game (and runs in
// milliseconds under Director::advance in tests). The frames come through the
// Director's task queue, which runs also while the animation is stopped (app
// in the background), as the countdown must.
#include "game/state/ItemRefillTimer.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"

namespace {
// Frame clocks add up floats; a second is due once this close to whole.
constexpr double kSecondTolerance = 1e-4;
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
    m_elapsed = 0;
    m_pump = std::make_shared<FramePump>();
    m_pump->owner = this;
    postFrame();
}

void ItemRefillTimer::stop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopRequested = true;
    }
    m_changed.notify_all();
    join();
    stopFrames();
}

void ItemRefillTimer::join() {
    if (m_thread.joinable()) m_thread.join();
}

bool ItemRefillTimer::isCounting() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_started && !m_finished;
}

void ItemRefillTimer::stopFrames() {
    if (m_pump) m_pump->owner = nullptr;
    m_pump.reset();
    m_director = nullptr;
}

void ItemRefillTimer::postFrame() {
    std::shared_ptr<FramePump> pump = m_pump;
    engine::Director::getInstance()->runOnMainThread([pump] {
        if (pump->owner) pump->owner->onFrame();
    });
}

void ItemRefillTimer::onFrame() {
    // The Director running this frame may not be the one the countdown began
    // on (tests make a new one); it is the clock now.
    engine::Director* director = engine::Director::getInstance();
    m_elapsed += director->getAnimationInterval();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_finished) {
            stopFrames();
            return;
        }
    }
    while (m_elapsed + kSecondTolerance >= static_cast<double>(m_secondsGiven) + 1.0) {
        giveSecond();
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_finished) {
            stopFrames();
            return;
        }
    }
    postFrame();
}

void ItemRefillTimer::giveSecond() {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_finished) return;
    ++m_secondsGiven;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_secondsCounted >= m_secondsGiven || m_finished; });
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
        // frame right after the one that ended the countdown.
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
