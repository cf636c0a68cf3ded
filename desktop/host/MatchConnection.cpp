// The thread drives libmosquitto itself (connect without blocking, then short
// loop steps), so a host that does not answer never holds up the game or its
// exit: every wait is at most a tenth of a second before the stop flag is seen.
#include "desktop/host/MatchConnection.h"

#include "engine/base/Log.h"

#include <mosquitto.h>

#include <chrono>
#include <cstring>

namespace {

constexpr int kQos = 1;
constexpr int kLoopMilliseconds = 100;
constexpr double kRetrySeconds[] = {1, 2, 3, 5};
// Refused logins for this long mean the service no longer knows us (a new run directory): register anew.
constexpr double kForgottenAfterSeconds = 90;

std::once_flag g_libraryInit;

} // namespace

MatchConnection::MatchConnection(Options options, Events events, Poster poster)
    : m_options(std::move(options)), m_events(std::move(events)), m_poster(std::move(poster)) {}

MatchConnection::~MatchConnection() {
    if (m_thread.joinable()) {
        m_stop = true;
        m_thread.join();
    }
    *m_alive = false;
    if (m_client)
        mosquitto_destroy(m_client);
}

void MatchConnection::post(std::function<void()> task) {
    std::weak_ptr<bool> alive = m_alive;
    m_poster([alive, task = std::move(task)] {
        if (auto flag = alive.lock(); flag && *flag)
            task();
    });
}

void MatchConnection::start() {
    if (m_thread.joinable())
        return;
    std::call_once(g_libraryInit, [] { mosquitto_lib_init(); });
    // Any id with the offered prefix: the broker names a logged-in connection by its user name.
    std::string offered = std::string(match::kOfferedIdPrefix) + match::randomHex(128);
    m_client = mosquitto_new(offered.c_str(), true, this);
    if (!m_client) {
        ENGINE_LOG_ERROR("MATCH: cannot create the broker client");
        return;
    }
    mosquitto_threaded_set(m_client, true);
    if (!m_options.caFile.empty() &&
        mosquitto_tls_set(m_client, m_options.caFile.c_str(), nullptr, nullptr, nullptr, nullptr) != MOSQ_ERR_SUCCESS)
        ENGINE_LOG_ERROR("MATCH: cannot use the certificate authority %s", m_options.caFile.c_str());
    m_playerId = m_options.credentials.id;
    // A total is a few dozen bytes: send it now rather than wait to fill a segment.
    mosquitto_int_option(m_client, MOSQ_OPT_TCP_NODELAY, 1);
    mosquitto_connect_callback_set(m_client, &MatchConnection::onConnect);
    mosquitto_message_callback_set(m_client, &MatchConnection::onMessage);
    // A cluster node that cannot set a subscription up (its storage still electing a leader after a
    // node was lost) refuses it: deaf, the connection is worth nothing, so it is dropped and made anew.
    mosquitto_subscribe_callback_set(m_client, [](mosquitto* client, void*, int, int count, const int* granted) {
        for (int i = 0; i < count; ++i) {
            if (granted[i] == 0x80) {
                ENGINE_LOG_WARN("MATCH: the broker refused a subscription; connecting again");
                mosquitto_disconnect(client);
                return;
            }
        }
    });
    m_thread = std::thread([this] { run(); });
}

bool MatchConnection::send(const match::Message& message) {
    if (!m_connected || !m_client)
        return false;
    std::string topic;
    {
        std::lock_guard<std::mutex> lock(m_sessionMutex);
        topic = match::upTopic(m_playerId);
    }
    std::string payload = match::encode(message);
    return mosquitto_publish(m_client, nullptr, topic.c_str(), static_cast<int>(payload.size()), payload.data(), kQos,
                             false) == MOSQ_ERR_SUCCESS;
}

namespace {

std::int64_t steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

void MatchConnection::watchHeartbeat(bool on) {
    m_lastBeat = steadyNanoseconds();
    if (m_watchingBeat.exchange(on) == on || !m_client || !m_connected)
        return;
    std::string topic;
    {
        std::lock_guard<std::mutex> lock(m_sessionMutex);
        topic = match::heartbeatTopic(m_playerId);
    }
    if (on)
        mosquitto_subscribe(m_client, nullptr, topic.c_str(), 0);
    else
        mosquitto_unsubscribe(m_client, nullptr, topic.c_str());
}

double MatchConnection::secondsSinceBeat() const {
    return static_cast<double>(steadyNanoseconds() - m_lastBeat) / 1e9;
}

void MatchConnection::onConnect(mosquitto* client, void* self, int result) {
    auto* connection = static_cast<MatchConnection*>(self);
    if (result != 0) {
        std::string reason = mosquitto_connack_string(result);
        // 4, 5: bad user name or password, not authorised.
        if (result == 4 || result == 5)
            connection->m_refused = true;
        connection->post([connection, reason] {
            if (connection->m_events.failed)
                connection->m_events.failed("the broker refused us: " + reason);
        });
        return;
    }
    std::string down = match::downTopic(connection->m_options.credentials.id);
    mosquitto_subscribe(client, nullptr, down.c_str(), kQos);
    mosquitto_subscribe(client, nullptr, match::kServiceTopic, kQos);
    if (connection->m_watchingBeat) {
        connection->m_lastBeat = steadyNanoseconds();
        std::string beats = match::heartbeatTopic(connection->m_options.credentials.id);
        mosquitto_subscribe(client, nullptr, beats.c_str(), 0);
    }
    connection->m_connected = true;
    std::string session;
    {
        std::lock_guard<std::mutex> lock(connection->m_sessionMutex);
        session = connection->m_session;
    }
    connection->post([connection, session] {
        if (connection->m_events.connected)
            connection->m_events.connected(session);
    });
}

void MatchConnection::onMessage(mosquitto*, void* self, const mosquitto_message* raw) {
    auto* connection = static_cast<MatchConnection*>(self);
    // Beats are counted here, on the network thread: a stalled frame loop must not look like a dead service.
    if (raw->topic && std::strncmp(raw->topic, match::kHeartbeatPrefix, std::strlen(match::kHeartbeatPrefix)) == 0) {
        connection->m_lastBeat = steadyNanoseconds();
        return;
    }
    std::string payload(static_cast<const char*>(raw->payload), static_cast<std::size_t>(raw->payloadlen));
    std::optional<match::Message> message = match::decode(payload, match::kMaxDownPayloadBytes);
    if (!message) {
        ENGINE_LOG_WARN("MATCH: unreadable message on %s (%zu bytes)", raw->topic, payload.size());
        return;
    }
    if (std::string(raw->topic) == match::kServiceTopic) {
        bool up = message->reason == "up";
        connection->post([connection, up] {
            if (connection->m_events.service)
                connection->m_events.service(up);
        });
        return;
    }
    connection->post([connection, message = std::move(*message)] {
        if (connection->m_events.message)
            connection->m_events.message(message);
    });
}

bool MatchConnection::ensureCredentials() {
    if (!m_options.credentials.secret.empty())
        return true;
    match::RegistrationOptions registration;
    const auto& [host, port] = server();
    registration.host = host;
    registration.port = m_options.otherServers.empty() ? match::registrationPort(port) : port;
    registration.caFile = m_options.caFile;
    registration.stop = &m_stop;
    // Within the time the host waits for an answer to a request.
    registration.seconds = 3;
    std::string error;
    match::RegistrationResult result = match::registerPlayer(registration, error);
    std::optional<match::Credentials> issued = result.credentials;
    if (!issued) {
        bool reached = result.reachedBroker;
        post([this, error, reached] {
            // The broker is there and matchd is not: as good as its "down" notice.
            if (reached && m_events.service)
                m_events.service(false);
            else if (m_events.failed)
                m_events.failed("no registration: " + error);
        });
        return false;
    }
    m_options.credentials = *issued;
    {
        std::lock_guard<std::mutex> lock(m_sessionMutex);
        m_playerId = issued->id;
    }
    ENGINE_LOG_INFO("MATCH: registered with the match service");
    post([this, credentials = *issued] {
        if (m_events.registered)
            m_events.registered(credentials);
    });
    return true;
}

std::pair<std::string, int> MatchConnection::server() const {
    if (m_server == 0)
        return {m_options.host, m_options.port};
    return m_options.otherServers[m_server - 1];
}

void MatchConnection::nextServer() {
    m_server = (m_server + 1) % (m_options.otherServers.size() + 1);
}

void MatchConnection::run() {
    std::size_t failures = 0;
    bool socketOpen = false;
    std::optional<std::chrono::steady_clock::time_point> refusedSince;
    auto pause = [this](double seconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!m_stop && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    };
    while (!m_stop) {
        if (!socketOpen && m_refused.exchange(false)) {
            // Refused for a ban lasts a minute; refused for much longer, the service has forgotten us.
            auto now = std::chrono::steady_clock::now();
            if (!refusedSince)
                refusedSince = now;
            if (std::chrono::duration<double>(now - *refusedSince).count() > kForgottenAfterSeconds) {
                ENGINE_LOG_WARN("MATCH: the match service no longer knows this player; registering anew");
                m_options.credentials = {};
                refusedSince.reset();
            }
        }
        if (!socketOpen && !ensureCredentials()) {
            pause(kRetrySeconds[std::min(failures++, std::size(kRetrySeconds) - 1)]);
            continue;
        }
        if (!socketOpen) {
            mosquitto_username_pw_set(m_client, m_options.credentials.id.c_str(), m_options.credentials.secret.c_str());
            // A new session for each connection: a late will of the last one cannot end this one.
            std::string session = match::randomHex(64);
            {
                std::lock_guard<std::mutex> lock(m_sessionMutex);
                m_session = session;
            }
            match::Message gone;
            gone.op = "gone";
            gone.session = session;
            std::string will = match::encode(gone);
            std::string up = match::upTopic(m_options.credentials.id);
            mosquitto_will_set(m_client, up.c_str(), static_cast<int>(will.size()), will.data(), kQos, false);
            const auto& [host, port] = server();
            int result = mosquitto_connect_async(m_client, host.c_str(), port, m_options.keepAliveSeconds);
            if (result != MOSQ_ERR_SUCCESS) {
                std::string reason = result == MOSQ_ERR_ERRNO ? "cannot connect" : mosquitto_strerror(result);
                post([this, reason] {
                    if (m_events.failed)
                        m_events.failed(reason);
                });
                nextServer();
                pause(kRetrySeconds[std::min(failures++, std::size(kRetrySeconds) - 1)]);
                continue;
            }
            socketOpen = true;
        }
        int result = mosquitto_loop(m_client, kLoopMilliseconds, 1);
        if (result == MOSQ_ERR_SUCCESS) {
            if (m_connected) {
                failures = 0;
                refusedSince.reset();
            }
            continue;
        }
        socketOpen = false;
        if (m_connected.exchange(false)) {
            ENGINE_LOG_WARN("MATCH: lost the connection to %s:%d", server().first.c_str(), server().second);
            post([this] {
                if (m_events.lost)
                    m_events.lost();
            });
        } else {
            std::string reason = result == MOSQ_ERR_ERRNO ? "no answer" : mosquitto_strerror(result);
            post([this, reason] {
                if (m_events.failed)
                    m_events.failed(reason);
            });
        }
        nextServer();
        pause(kRetrySeconds[std::min(failures++, std::size(kRetrySeconds) - 1)]);
    }
    if (m_connected) {
        match::Message bye;
        bye.op = "bye";
        {
            std::lock_guard<std::mutex> lock(m_sessionMutex);
            bye.session = m_session;
        }
        std::string topic = match::upTopic(m_options.credentials.id);
        std::string payload = match::encode(bye);
        mosquitto_publish(m_client, nullptr, topic.c_str(), static_cast<int>(payload.size()), payload.data(), kQos,
                          false);
        mosquitto_disconnect(m_client);
        for (int i = 0; i < 5 && mosquitto_loop(m_client, 20, 1) == MOSQ_ERR_SUCCESS; ++i) {
        }
        m_connected = false;
    }
}
