// Bands are handed out one at a time so a thread that drew light bands takes more of them.
#include "engine/render/RasterWorkers.h"

#include <chrono>

namespace engine {

namespace {

// How long helpers watch for the next frame before going back to sleep: longer than recording a
// busy frame takes, and than frames drawn back to back (captures, headless runs) are apart.
constexpr std::chrono::microseconds kWatch{2000};

} // namespace

RasterWorkers::RasterWorkers(int helpers) {
    m_threads.reserve(static_cast<std::size_t>(helpers));
    for (int i = 0; i < helpers; ++i)
        m_threads.emplace_back([this] { work(); });
}

RasterWorkers::~RasterWorkers() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void RasterWorkers::expectWork() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_alerts;
    }
    m_wake.notify_all();
}

void RasterWorkers::run(int count, const std::function<void(int)>& job) {
    if (count <= 0)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_job = &job;
        m_count = count;
        m_next.store(0);
        m_running = static_cast<int>(m_threads.size());
        ++m_round;
    }
    m_wake.notify_all();
    drain();
    // The helpers are on their last bands by now: watch for them to finish rather than be put
    // to sleep and woken again.
    auto until = std::chrono::steady_clock::now() + kWatch;
    while (m_running.load() != 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    std::unique_lock<std::mutex> lock(m_mutex);
    m_finished.wait(lock, [this] { return m_running == 0; });
    m_job = nullptr;
}

void RasterWorkers::drain() {
    // m_job and m_count stay as they are until every helper has left the round.
    for (int index = m_next.fetch_add(1); index < m_count; index = m_next.fetch_add(1))
        (*m_job)(index);
}

void RasterWorkers::work() {
    std::uint64_t seenRound = 0;
    std::uint64_t seenAlerts = 0;
    bool watch = false;
    for (;;) {
        if (watch) {
            // Told a frame is being recorded: watch for its round without the lock, yielding to
            // other work meanwhile, rather than pay for a sleep and a wake-up on top.
            auto until = std::chrono::steady_clock::now() + kWatch;
            while (m_round.load() == seenRound && !m_stopping.load() && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
            watch = false;
        }
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stopping || m_round != seenRound || m_alerts != seenAlerts; });
            if (m_stopping)
                return;
            seenAlerts = m_alerts;
            if (m_round == seenRound) {
                watch = true;
                continue;
            }
            seenRound = m_round;
        }
        drain();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            --m_running;
        }
        m_finished.notify_one();
    }
}

} // namespace engine
