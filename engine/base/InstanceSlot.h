// Where an engine singleton lives, so that all of them behave alike:
// getInstance() makes it on first use (from any thread), peekInstance() looks
// without making one, and destroyInstance() takes it out and deletes it, the
// next getInstance() starting fresh.
#pragma once

#include <atomic>
#include <mutex>

namespace engine {

template <typename T> class InstanceSlot {
public:
    constexpr InstanceSlot() = default;
    InstanceSlot(const InstanceSlot&) = delete;
    InstanceSlot& operator=(const InstanceSlot&) = delete;

    // The instance, made by make() under a lock the first time.
    template <typename Make> T* get(Make&& make) {
        T* instance = m_instance.load(std::memory_order_acquire);
        if (instance)
            return instance;
        std::lock_guard<std::mutex> lock(m_creationMutex);
        instance = m_instance.load(std::memory_order_relaxed);
        if (!instance) {
            instance = make();
            m_instance.store(instance, std::memory_order_release);
        }
        return instance;
    }

    T* peek() const { return m_instance.load(std::memory_order_acquire); }

    // Empties the slot and hands its instance (or null) to the caller to
    // delete: what the instance's destructor frees no longer finds it.
    T* take() {
        std::lock_guard<std::mutex> lock(m_creationMutex);
        return m_instance.exchange(nullptr, std::memory_order_acq_rel);
    }

private:
    std::atomic<T*> m_instance{nullptr};
    std::mutex m_creationMutex;
};

} // namespace engine
