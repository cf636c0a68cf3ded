// What both transports do with a message from the broker (libmosquitto's thread on the
// desktop, the page's socket callback in a browser): decode it, then post it in arrival order.
#include "desktop/host/MatchConnection.h"

#include "engine/base/Log.h"

void MatchConnection::post(std::function<void()> task) {
    std::weak_ptr<bool> alive = m_alive;
    m_poster([alive, task = std::move(task)] {
        if (auto flag = alive.lock(); flag && *flag)
            task();
    });
}

void MatchConnection::deliver(const std::string& topic, const std::string& payload) {
    std::optional<match::Message> message = match::decode(payload, match::kMaxDownPayloadBytes);
    if (!message) {
        ENGINE_LOG_WARN("MATCH: unreadable message on %s (%zu bytes)", topic.c_str(), payload.size());
        return;
    }
    if (topic == match::kServiceTopic) {
        bool up = message->reason == "up";
        post([this, up] {
            if (m_events.service)
                m_events.service(up);
        });
        return;
    }
    post([this, message = std::move(*message)] {
        if (m_events.message)
            m_events.message(message);
    });
}
