// The item refill countdown: a worker thread that takes one off a shared
// counter per second of the Director's frame clock (which keeps running
// while the app is in the background) and hands the end of the countdown
// back to the main thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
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
    // once and then one per second; when the counter reaches 0, onZero runs
    // on the main thread at the start of the next frame. Returns once the
    // first decrement is done, so callers see a consistent counter.
    void start(std::function<void()> onZero);
    // Main thread: ends a running countdown without onZero and joins it.
    void stop();
    // Main thread: waits for a finished thread (called when onZero runs).
    void join();
    bool isCounting() const;

private:
    // Outlives the timer in the Director's task queue; owner is cleared when
    // the countdown stops, so a queued frame never reaches a stopped timer.
    struct FramePump {
        ItemRefillTimer* owner = nullptr;
    };

    void run(std::function<void()> onZero);
    // Once per frame (main thread), through the Director's task queue rather
    // than the scheduler, which stands still while the app is in the background.
    void postFrame();
    void onFrame();
    // Gives the thread one second and waits until it has counted it, so the
    // counter moves in step with the clock.
    void giveSecond();
    void stopFrames();

    std::atomic<int>& m_counter;
    engine::Director* m_director = nullptr; // the clock the countdown follows
    std::shared_ptr<FramePump> m_pump;
    double m_elapsed = 0; // frame time since the start, main thread only
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    unsigned m_secondsGiven = 0;
    unsigned m_secondsCounted = 0;
    bool m_started = false;
    bool m_finished = false;
    bool m_stopRequested = false;
};
