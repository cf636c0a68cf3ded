// Internal to the software rasteriser: a fixed set of threads that draw bands of a frame.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class RasterWorkers {
public:
    // helpers threads besides the caller of run; they start here and are joined by the destructor.
    explicit RasterWorkers(int helpers);
    ~RasterWorkers();
    RasterWorkers(const RasterWorkers&) = delete;
    RasterWorkers& operator=(const RasterWorkers&) = delete;

    // Work is coming soon (a frame has started): the helpers wake now and watch for it for a
    // short while, so run does not wait for sleeping threads to be scheduled.
    void expectWork();
    // Calls job(i) once for every i in [0, count), spread over the helpers and the caller;
    // returns when all calls have returned. Jobs must not call run.
    void run(int count, const std::function<void(int)>& job);

private:
    void work();
    // Takes indices until none are left.
    void drain();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    std::vector<std::thread> m_threads;
    const std::function<void(int)>* m_job = nullptr;
    int m_count = 0;
    std::atomic<int> m_next{0};    // next index to hand out
    std::atomic<int> m_running{0}; // helpers still inside the current round
    // Written under m_mutex; also read without it by helpers watching for work.
    std::atomic<std::uint64_t> m_round{0};
    std::atomic<std::uint64_t> m_alerts{0};
    std::atomic<bool> m_stopping{false};
};

} // namespace engine
