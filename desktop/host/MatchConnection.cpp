// The thread drives libmosquitto itself (connect without blocking, then short
// loop steps), so a host that does not answer never holds up the game or its
// exit: every wait is at most a tenth of a second before the stop flag is seen.
#include "desktop/host/MatchConnection.h"

#include "engine/base/Log.h"

#include <mosquitto.h>

#include <chrono>

namespace {

constexpr int kQos = 1;
constexpr int kLoopMilliseconds = 100;
constexpr double kRetrySeconds[] = {1, 2, 3, 5};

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

void MatchConnection::start() {
    if (m_thread.joinable())
        return;
    std::call_once(g_libraryInit, [] { mosquitto_lib_init(); });
    m_client = mosquitto_new(m_options.clientId.c_str(), true, this);
    if (!m_client) {
        ENGINE_LOG_ERROR("MATCH: cannot create the broker client");
        return;
    }
    mosquitto_threaded_set(m_client, true);
    // A total is a few dozen bytes: send it now rather than wait to fill a segment.
    mosquitto_int_option(m_client, MOSQ_OPT_TCP_NODELAY, 1);
    mosquitto_connect_callback_set(m_client, &MatchConnection::onConnect);
    mosquitto_message_callback_set(m_client, &MatchConnection::onMessage);
    m_thread = std::thread([this] { run(); });
}

bool MatchConnection::send(const match::Message& message) {
    if (!m_connected || !m_client)
        return false;
    std::string topic = match::upTopic(m_options.clientId);
    std::string payload = match::encode(message);
    return mosquitto_publish(m_client, nullptr, topic.c_str(), static_cast<int>(payload.size()), payload.data(), kQos,
                             false) == MOSQ_ERR_SUCCESS;
}

void MatchConnection::onConnect(mosquitto* client, void* self, int result) {
    auto* connection = static_cast<MatchConnection*>(self);
    if (result != 0) {
        std::string reason = mosquitto_connack_string(result);
        connection->post([connection, reason] {
            if (connection->m_events.failed)
                connection->m_events.failed("the broker refused us: " + reason);
        });
        return;
    }
    std::string down = match::downTopic(connection->m_options.clientId);
    mosquitto_subscribe(client, nullptr, down.c_str(), kQos);
    mosquitto_subscribe(client, nullptr, match::kServiceTopic, kQos);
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
    connection->deliver(raw->topic,
                        std::string(static_cast<const char*>(raw->payload), static_cast<std::size_t>(raw->payloadlen)));
}

void MatchConnection::run() {
    std::size_t failures = 0;
    bool socketOpen = false;
    auto pause = [this](double seconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!m_stop && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    };
    while (!m_stop) {
        if (!socketOpen) {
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
            std::string up = match::upTopic(m_options.clientId);
            mosquitto_will_set(m_client, up.c_str(), static_cast<int>(will.size()), will.data(), kQos, false);
            int result =
                mosquitto_connect_async(m_client, m_options.host.c_str(), m_options.port, m_options.keepAliveSeconds);
            if (result != MOSQ_ERR_SUCCESS) {
                std::string reason = result == MOSQ_ERR_ERRNO ? "cannot connect" : mosquitto_strerror(result);
                post([this, reason] {
                    if (m_events.failed)
                        m_events.failed(reason);
                });
                pause(kRetrySeconds[std::min(failures++, std::size(kRetrySeconds) - 1)]);
                continue;
            }
            socketOpen = true;
        }
        int result = mosquitto_loop(m_client, kLoopMilliseconds, 1);
        if (result == MOSQ_ERR_SUCCESS) {
            if (m_connected)
                failures = 0;
            continue;
        }
        socketOpen = false;
        if (m_connected.exchange(false)) {
            ENGINE_LOG_WARN("MATCH: lost the connection to %s:%d", m_options.host.c_str(), m_options.port);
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
        pause(kRetrySeconds[std::min(failures++, std::size(kRetrySeconds) - 1)]);
    }
    if (m_connected) {
        match::Message bye;
        bye.op = "bye";
        {
            std::lock_guard<std::mutex> lock(m_sessionMutex);
            bye.session = m_session;
        }
        std::string topic = match::upTopic(m_options.clientId);
        std::string payload = match::encode(bye);
        mosquitto_publish(m_client, nullptr, topic.c_str(), static_cast<int>(payload.size()), payload.data(), kQos,
                          false);
        mosquitto_disconnect(m_client);
        for (int i = 0; i < 5 && mosquitto_loop(m_client, 20, 1) == MOSQ_ERR_SUCCESS; ++i) {
        }
        m_connected = false;
    }
}
