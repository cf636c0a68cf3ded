// The item refill countdown: a worker thread that takes one off a shared
// counter per second of the engine's monotonic clock (which runs whether or
// not frames run, so also while the app is in the background) and hands the
// end of the countdown back to the main thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {
class Director;
}

class ItemRefillTimer {
public:
    // counter outlives the timer (it is a field of the same owner).
    explicit ItemRefillTimer(std::atomic<int>& counter) : m_counter(counter) {}
    // Stops the thread without granting anything and waits for it.
    ~ItemRefillTimer();
    ItemRefillTimer(const ItemRefillTimer&) = delete;
    ItemRefillTimer& operator=(const ItemRefillTimer&) = delete;

    // Main thread. Starts the thread, which takes one off the counter at
    // once and then one per clock second; when the counter reaches 0, onZero
    // is posted to the main thread and runs at the start of the next frame
    // (frames that stand still hold it). Returns once the first decrement is
    // done, so callers see a consistent counter.
    void start(std::function<void()> onZero);
    // Main thread: ends a running countdown without onZero and joins it.
    void stop();
    // Main thread: waits for a finished thread (called when onZero runs).
    void join();

private:
    void run(std::function<void()> onZero, double startTime);

    std::atomic<int>& m_counter;
    engine::Director* m_director = nullptr; // where onZero is posted; outlives the countdown
    std::thread m_thread;
    std::atomic<bool> m_stopRequested{false};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_started = false;
};
