// Seconds that run whether or not frames run: the system's steady clock for a
// window, a virtual clock that the headless backend and tests move by hand.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>

namespace engine {

class MonotonicClock {
public:
    // The one clock of the process; any thread. System time until made virtual.
    static MonotonicClock& shared();

    // Seconds from an arbitrary origin; never goes back, also across a switch of source.
    double now() const;
    // From now on only advance() moves the clock (headless backend, tests).
    void useVirtualTime();
    // From now on the system's steady clock moves it (window backend).
    void useSystemTime();
    bool isVirtual() const;
    // Virtual time only (logged and ignored otherwise). Returns once every
    // worker sleeping on the clock whose time has come has woken and gone back
    // to sleep or left, so the caller sees what the workers did meanwhile.
    void advance(double seconds);
    // Wakes every sleeper, so it sees a stop flag that was just set.
    void wakeAll();

    // A worker thread's registration with the clock. Made before the worker
    // starts sleeping (on any thread), a virtual step waits for the worker
    // until it sleeps or the registration is dropped.
    class Sleeper {
    public:
        explicit Sleeper(MonotonicClock& clock);
        ~Sleeper();
        Sleeper(const Sleeper&) = delete;
        Sleeper& operator=(const Sleeper&) = delete;
        // Blocks until the clock reads deadline or later (true), or until stop
        // is set and wakeAll() called (false).
        bool sleepUntil(double deadline, const std::atomic<bool>& stop);

    private:
        MonotonicClock& m_clock;
    };

private:
    MonotonicClock() = default;
    using Nanoseconds = long long;
    Nanoseconds nowLocked() const;
    static Nanoseconds systemNow();
    static Nanoseconds fromSeconds(double seconds);
    bool settledLocked() const;

    mutable std::mutex m_mutex;
    std::condition_variable m_tick;    // sleepers wait for their time
    std::condition_variable m_settled; // advance waits for the sleepers it woke
    bool m_virtual = false;
    // Whole nanoseconds, so that many small steps add up exactly.
    Nanoseconds m_virtualNow = 0;
    Nanoseconds m_systemOffset = 0; // added to the steady clock in system time
    int m_awake = 0;                // registered sleepers not sleeping now
    std::multiset<Nanoseconds> m_deadlines;
};

} // namespace engine
