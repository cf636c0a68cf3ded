/*
 * Keeps one time line in whole nanoseconds, read either from the steady clock plus an offset or
 * from a counter moved by hand. One mutex guards the source, the count of awake workers and the
 * deadlines of sleeping ones. In virtual time, advance() moves the counter, wakes the sleepers and
 * waits until they have settled. A worker must hold a Sleeper registration for that wait to take
 * it into account.
 */
#include "engine/platform/MonotonicClock.h"

#include "engine/base/Log.h"

#include <chrono>
#include <cmath>

namespace engine {

namespace {
// Deadlines come as seconds in doubles, which carry rounding: within a
// microsecond of the deadline counts as reached.
constexpr long long kDeadlineToleranceNs = 1000;
} // namespace

MonotonicClock& MonotonicClock::shared() {
    static MonotonicClock clock;
    return clock;
}

MonotonicClock::Nanoseconds MonotonicClock::systemNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

MonotonicClock::Nanoseconds MonotonicClock::fromSeconds(double seconds) {
    return std::llround(seconds * 1e9);
}

MonotonicClock::Nanoseconds MonotonicClock::nowLocked() const {
    return m_virtual ? m_virtualNow : systemNow() + m_systemOffset;
}

double MonotonicClock::now() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<double>(nowLocked()) / 1e9;
}

bool MonotonicClock::isVirtual() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_virtual;
}

void MonotonicClock::useVirtualTime() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_virtual)
        return;
    // The virtual counter starts at the current reading, so the switch causes no jump.
    m_virtualNow = nowLocked();
    m_virtual = true;
    m_tick.notify_all();
}

void MonotonicClock::useSystemTime() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_virtual)
        return;
    // Continues from the virtual reading: at virtual 5 s with the steady clock at 100 s, the
    // offset is -95 s and now() carries on from 5.
    m_systemOffset = m_virtualNow - systemNow();
    m_virtual = false;
    m_tick.notify_all();
}

bool MonotonicClock::settledLocked() const {
    // A deadline already due keeps the clock unsettled even with no worker awake, because its
    // sleeper has been notified but hasn't run yet.
    return m_awake == 0 && (m_deadlines.empty() || *m_deadlines.begin() > m_virtualNow + kDeadlineToleranceNs);
}

void MonotonicClock::advance(double seconds) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The negated comparison also rejects NaN.
    if (!m_virtual || !(seconds >= 0)) {
        ENGINE_LOG_WARN("CLOCK: advance(%f) needs virtual time and a step of 0 or more", seconds);
        return;
    }
    m_virtualNow += fromSeconds(seconds);
    m_tick.notify_all();
    // A worker that stays awake holds this up until it sleeps or drops its registration; a switch
    // to system time ends the wait too.
    m_settled.wait(lock, [this] { return !m_virtual || settledLocked(); });
}

void MonotonicClock::wakeAll() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tick.notify_all();
}

MonotonicClock::Sleeper::Sleeper(MonotonicClock& clock) : m_clock(clock) {
    std::lock_guard<std::mutex> lock(m_clock.m_mutex);
    ++m_clock.m_awake;
}

MonotonicClock::Sleeper::~Sleeper() {
    std::lock_guard<std::mutex> lock(m_clock.m_mutex);
    --m_clock.m_awake;
    m_clock.m_settled.notify_all();
}

bool MonotonicClock::Sleeper::sleepUntil(double deadline, const std::atomic<bool>& stop) {
    Nanoseconds due = fromSeconds(deadline);
    std::unique_lock<std::mutex> lock(m_clock.m_mutex);
    // Going to sleep and listing the deadline happen under one lock, so advance() never sees one
    // without the other.
    --m_clock.m_awake;
    auto entry = m_clock.m_deadlines.insert(due);
    m_clock.m_settled.notify_all();
    bool reached = false;
    for (;;) {
        // Checked before the deadline, so a set stop flag gives false even when the time has come.
        if (stop.load())
            break;
        if (m_clock.nowLocked() + kDeadlineToleranceNs >= due) {
            reached = true;
            break;
        }
        if (m_clock.m_virtual) {
            m_clock.m_tick.wait(lock);
        } else {
            // A switch to virtual time also wakes this wait, through m_tick.
            std::chrono::steady_clock::time_point wake{std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::nanoseconds(due - m_clock.m_systemOffset))};
            m_clock.m_tick.wait_until(lock, wake);
        }
    }
    // Erasing by iterator removes just this entry when several workers share a deadline. The
    // worker counts as awake again under the same lock, so advance() keeps waiting for it.
    m_clock.m_deadlines.erase(entry);
    ++m_clock.m_awake;
    return reached;
}

} // namespace engine
