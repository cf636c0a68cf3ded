// The browser build's ItemRefillTimer: a page has no threads, so the countdown is a schedule of
// the Director that reads the engine's monotonic clock. Its deadlines count from the start, as
// the thread's do, so a tab whose frames the browser held back catches up when it comes back.
// stop() and join() have no thread to wait for; the rest of the contract is the thread's.
#include "game/state/ItemRefillTimer.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/MonotonicClock.h"

#include <cmath>
#include <memory>

namespace {
const char* const kScheduleKey = "item-refill";
// Often enough that a second's decrement is seen within a quarter of a second.
constexpr float kCheckSeconds = 0.25f;
} // namespace

ItemRefillTimer::~ItemRefillTimer() {
    stop();
}

void ItemRefillTimer::start(std::function<void()> onZero) {
    stop();
    m_director = engine::Director::getInstance();
    m_started = true;
    const double startTime = engine::MonotonicClock::shared().now();
    // Decrements made so far, the first one at once.
    auto counted = std::make_shared<long>(1);
    int left = --m_counter;
    ENGINE_LOG_DEBUG("m_nItemDelayTime = %d", left);
    // A countdown that was already 0 or less (a damaged file) ends too instead of counting forever.
    if (left <= 0) {
        m_started = false;
        m_director->runOnMainThread(onZero);
        return;
    }
    m_director->getScheduler()->schedule(
        [this, startTime, counted, onZero = std::move(onZero)](float) {
            const double elapsed = engine::MonotonicClock::shared().now() - startTime;
            const long due = static_cast<long>(std::floor(elapsed)) + 1;
            while (*counted < due) {
                ++*counted;
                int remaining = --m_counter;
                ENGINE_LOG_DEBUG("m_nItemDelayTime = %d", remaining);
                if (remaining <= 0) {
                    // The schedule ends here; onZero runs at the start of the next frame.
                    m_director->runOnMainThread(onZero);
                    stop();
                    return;
                }
            }
        },
        this, kCheckSeconds, engine::kRepeatForever, 0, false, kScheduleKey);
}

void ItemRefillTimer::stop() {
    if (!m_started)
        return;
    m_started = false;
    if (engine::Director* director = engine::Director::peekInstance())
        director->getScheduler()->unschedule(kScheduleKey, this);
}

void ItemRefillTimer::join() {}
