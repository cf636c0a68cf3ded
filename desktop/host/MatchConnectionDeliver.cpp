// What both transports share (libmosquitto's thread on the desktop, the page's socket
// callbacks in a browser): reading what the broker delivers, sessions and their wills,
// registration's outcome, refused logins and matchd's beat. Each side only moves the bytes.
#include "desktop/host/MatchConnection.h"

#include "engine/base/Log.h"

#include <cstring>

namespace {

// Refused logins for this long mean the service no longer knows us (a new run directory): register anew.
constexpr double kForgottenAfterSeconds = 90;

std::int64_t steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

void MatchConnection::post(std::function<void()> task) {
    std::weak_ptr<bool> alive = m_alive;
    m_poster([alive, task = std::move(task)] {
        if (auto flag = alive.lock(); flag && *flag)
            task();
    });
}

void MatchConnection::postFailed(const std::string& reason) {
    post([this, reason] {
        if (m_events.failed)
            m_events.failed(reason);
    });
}

void MatchConnection::deliver(const std::string& topic, const std::string& payload) {
    // Beats are counted on arrival: a stalled frame loop must not look like a dead service.
    if (topic.compare(0, std::strlen(match::kHeartbeatPrefix), match::kHeartbeatPrefix) == 0) {
        m_lastBeat = steadyNanoseconds();
        return;
    }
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

std::string MatchConnection::beginSession() {
    // A new session for each connection: a late will of the last one cannot end this one.
    match::Message gone;
    gone.op = "gone";
    gone.session = match::randomHex(64);
    std::lock_guard<std::mutex> lock(m_sessionMutex);
    m_session = gone.session;
    return match::encode(gone);
}

std::string MatchConnection::byePayload() {
    match::Message bye;
    bye.op = "bye";
    std::lock_guard<std::mutex> lock(m_sessionMutex);
    bye.session = m_session;
    return match::encode(bye);
}

std::string MatchConnection::upTopic() {
    std::lock_guard<std::mutex> lock(m_sessionMutex);
    return match::upTopic(m_playerId);
}

void MatchConnection::adoptCredentials(const match::Credentials& issued) {
    m_options.credentials = issued;
    {
        std::lock_guard<std::mutex> lock(m_sessionMutex);
        m_playerId = issued.id;
    }
    ENGINE_LOG_INFO("MATCH: registered with the match service");
    post([this, issued] {
        if (m_events.registered)
            m_events.registered(issued);
    });
}

void MatchConnection::registrationFailed(bool reached, const std::string& error) {
    post([this, error, reached] {
        if (reached && m_events.service)
            m_events.service(false);
        else if (m_events.failed)
            m_events.failed("no registration: " + error);
    });
}

void MatchConnection::loginRefused(int returnCode, const std::string& reason) {
    // 4, 5: bad user name or password, not authorised.
    if (returnCode == 4 || returnCode == 5)
        m_refused = true;
    postFailed("the broker refused us: " + reason);
}

void MatchConnection::loggedIn() {
    m_refusedSince.reset();
    // The beat's clock starts again with the subscription the transport just renewed.
    if (m_watchingBeat)
        m_lastBeat = steadyNanoseconds();
    m_connected = true;
    std::string session;
    {
        std::lock_guard<std::mutex> lock(m_sessionMutex);
        session = m_session;
    }
    post([this, session] {
        if (m_events.connected)
            m_events.connected(session);
    });
}

void MatchConnection::forgetAfterLongRefusal() {
    if (!m_refused.exchange(false))
        return;
    // Refused for a ban lasts a minute; refused for much longer, the service has forgotten us.
    auto now = std::chrono::steady_clock::now();
    if (!m_refusedSince)
        m_refusedSince = now;
    if (std::chrono::duration<double>(now - *m_refusedSince).count() > kForgottenAfterSeconds) {
        ENGINE_LOG_WARN("MATCH: the match service no longer knows this player; registering anew");
        m_options.credentials = {};
        m_refusedSince.reset();
    }
}

void MatchConnection::watchHeartbeat(bool on) {
    m_lastBeat = steadyNanoseconds();
    if (m_watchingBeat.exchange(on) == on || !m_connected)
        return;
    subscribeBeats(on);
}

double MatchConnection::secondsSinceBeat() const {
    return static_cast<double>(steadyNanoseconds() - m_lastBeat) / 1e9;
}
