// The thread drives libmosquitto itself (connect without blocking, then short
// loop steps), so a host that does not answer never holds up the game or its
// exit: every wait is at most a tenth of a second before the stop flag is seen.
#include "desktop/host/MatchConnection.h"

#include "engine/base/Log.h"

#include <mosquitto.h>

#include <chrono>

namespace {

// At least once: a message whose acknowledgement went missing is sent again, so the same one can
// arrive twice.
constexpr int kQos = 1;
constexpr int kLoopMilliseconds = 100;
// Indexed by the failures in a row, held at the last entry: the first failure waits 1 s, then 2 s,
// 3 s, and 5 s from the fourth on.
constexpr double kRetrySeconds[] = {1, 2, 3, 5};

std::once_flag g_libraryInit;

} // namespace

MatchConnection::MatchConnection(Options options, Events events, Poster poster)
    : m_options(std::move(options)), m_events(std::move(events)), m_poster(std::move(poster)) {}

// The order matters. run() still uses m_client for its "bye" after it sees m_stop, so the thread
// is joined before the client is destroyed. Tasks already posted outlive this object; clearing
// m_alive makes them do nothing when the main thread reaches them.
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
    // Any id with the offered prefix: the broker names a logged-in connection by its user name.
    std::string offered = std::string(match::kOfferedIdPrefix) + match::randomHex(128);
    // The true asks for a clean session: the broker keeps no subscriptions between connections,
    // which is why onConnect makes them anew each time. The last argument comes back to the
    // callbacks as self.
    m_client = mosquitto_new(offered.c_str(), true, this);
    // Without a client no thread is started, so isStarted() stays false and a later start() tries
    // again.
    if (!m_client) {
        ENGINE_LOG_ERROR("MATCH: cannot create the broker client");
        return;
    }
    // send() and subscribeBeats() use the client from the main thread while run() loops on it, and
    // libmosquitto has to be told so when its own thread is not used.
    mosquitto_threaded_set(m_client, true);
    if (!m_options.caFile.empty() &&
        mosquitto_tls_set(m_client, m_options.caFile.c_str(), nullptr, nullptr, nullptr, nullptr) != MOSQ_ERR_SUCCESS)
        ENGINE_LOG_ERROR("MATCH: cannot use the certificate authority %s", m_options.caFile.c_str());
    // No lock is needed yet: the network thread that shares this id starts at the end of this
    // method.
    m_playerId = m_options.credentials.id;
    // A total is a few dozen bytes: send it now rather than wait to fill a segment.
    mosquitto_int_option(m_client, MOSQ_OPT_TCP_NODELAY, 1);
    mosquitto_connect_callback_set(m_client, &MatchConnection::onConnect);
    mosquitto_message_callback_set(m_client, &MatchConnection::onMessage);
    // A cluster node that cannot set a subscription up (its storage still electing a leader after a
    // node was lost) refuses it: deaf, the connection is worth nothing, so it is dropped and made anew.
    mosquitto_subscribe_callback_set(m_client, [](mosquitto* client, void*, int, int count, const int* granted) {
        for (int i = 0; i < count; ++i) {
            // In a subscription's answer 0 to 2 is the granted level and 0x80 is MQTT's code for a
            // failure.
            if (granted[i] == 0x80) {
                ENGINE_LOG_WARN("MATCH: the broker refused a subscription; connecting again");
                // The loop in run() then ends with an error, which takes the usual path of a lost
                // connection: report, next node, pause, connect.
                mosquitto_disconnect(client);
                return;
            }
        }
    });
    m_thread = std::thread([this] { run(); });
}

// True means that libmosquitto took the message, not that the broker has it; delivery goes on in
// the network thread's loop.
bool MatchConnection::send(const match::Message& message) {
    if (!m_connected || !m_client)
        return false;
    std::string topic = upTopic();
    std::string payload = match::encode(message);
    return mosquitto_publish(m_client, nullptr, topic.c_str(), static_cast<int>(payload.size()), payload.data(), kQos,
                             false) == MOSQ_ERR_SUCCESS;
}

void MatchConnection::subscribeBeats(bool on) {
    if (!m_client)
        return;
    std::string topic;
    {
        // The network thread replaces the id when it registers, so it is copied under the lock and
        // used after it.
        std::lock_guard<std::mutex> lock(m_sessionMutex);
        topic = match::heartbeatTopic(m_playerId);
    }
    if (on)
        mosquitto_subscribe(m_client, nullptr, topic.c_str(), 0);
    else
        mosquitto_unsubscribe(m_client, nullptr, topic.c_str());
}

// Runs on the network thread, inside mosquitto_loop. The subscriptions are requested before
// loggedIn() sets m_connected, so they go ahead of whatever send() publishes on this connection.
void MatchConnection::onConnect(mosquitto* client, void* self, int result) {
    auto* connection = static_cast<MatchConnection*>(self);
    if (result != 0) {
        connection->loginRefused(result, mosquitto_connack_string(result));
        return;
    }
    std::string down = match::downTopic(connection->m_options.credentials.id);
    mosquitto_subscribe(client, nullptr, down.c_str(), kQos);
    mosquitto_subscribe(client, nullptr, match::kServiceTopic, kQos);
    // watchHeartbeat() while offline only sets the flag; this is where such a request, or one from
    // before a reconnect, takes effect.
    if (connection->m_watchingBeat) {
        std::string beats = match::heartbeatTopic(connection->m_options.credentials.id);
        mosquitto_subscribe(client, nullptr, beats.c_str(), 0);
    }
    connection->loggedIn();
}

void MatchConnection::onMessage(mosquitto*, void* self, const mosquitto_message* raw) {
    auto* connection = static_cast<MatchConnection*>(self);
    connection->deliver(raw->topic ? raw->topic : "",
                        std::string(static_cast<const char*>(raw->payload), static_cast<std::size_t>(raw->payloadlen)));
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
    if (!result.credentials) {
        registrationFailed(result.reachedBroker, error);
        return false;
    }
    adoptCredentials(*result.credentials);
    return true;
}

std::pair<std::string, int> MatchConnection::server() const {
    if (m_server == 0)
        return {m_options.host, m_options.port};
    return m_options.otherServers[m_server - 1];
}

// Goes round the list: with two other servers m_server runs 0, 1, 2 and back to 0. With none it
// stays 0, so the same node is tried again.
void MatchConnection::nextServer() {
    m_server = (m_server + 1) % (m_options.otherServers.size() + 1);
}

void MatchConnection::run() {
    std::size_t failures = 0;
    bool socketOpen = false;
    // Sleeps in steps of 50 ms so that a pause of 5 s does not hold up the destructor's join.
    auto pause = [this](double seconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!m_stop && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    };
    while (!m_stop) {
        // Comes before ensureCredentials(): when it drops the credentials, the same pass registers
        // for new ones.
        if (!socketOpen)
            forgetAfterLongRefusal();
        if (!socketOpen && !ensureCredentials()) {
            pause(kRetrySeconds[std::min(failures++, std::size(kRetrySeconds) - 1)]);
            continue;
        }
        if (!socketOpen) {
            mosquitto_username_pw_set(m_client, m_options.credentials.id.c_str(), m_options.credentials.secret.c_str());
            std::string will = beginSession();
            std::string up = match::upTopic(m_options.credentials.id);
            // The will is part of the login, so it has to be set before connecting, and again for
            // each connection because the session in it is new.
            mosquitto_will_set(m_client, up.c_str(), static_cast<int>(will.size()), will.data(), kQos, false);
            const auto& [host, port] = server();
            int result = mosquitto_connect_async(m_client, host.c_str(), port, m_options.keepAliveSeconds);
            if (result != MOSQ_ERR_SUCCESS) {
                postFailed(result == MOSQ_ERR_ERRNO ? "cannot connect" : mosquitto_strerror(result));
                nextServer();
                pause(kRetrySeconds[std::min(failures++, std::size(kRetrySeconds) - 1)]);
                continue;
            }
            socketOpen = true;
        }
        int result = mosquitto_loop(m_client, kLoopMilliseconds, 1);
        if (result == MOSQ_ERR_SUCCESS) {
            // A good loop step alone proves little, as it also succeeds while the login is
            // pending. Only an accepted login resets the pauses; otherwise a broker that keeps
            // refusing would be tried every second.
            if (m_connected)
                failures = 0;
            continue;
        }
        socketOpen = false;
        // Taking the old value decides the report: an accepted connection is lost, one that never
        // got that far has failed.
        if (m_connected.exchange(false)) {
            ENGINE_LOG_WARN("MATCH: lost the connection to %s:%d", server().first.c_str(), server().second);
            post([this] {
                if (m_events.lost)
                    m_events.lost();
            });
        } else {
            postFailed(result == MOSQ_ERR_ERRNO ? "no answer" : mosquitto_strerror(result));
        }
        nextServer();
        pause(kRetrySeconds[std::min(failures++, std::size(kRetrySeconds) - 1)]);
    }
    if (m_connected) {
        std::string topic = upTopic();
        std::string payload = byePayload();
        mosquitto_publish(m_client, nullptr, topic.c_str(), static_cast<int>(payload.size()), payload.data(), kQos,
                          false);
        // After a proper disconnect the broker discards the will, so the "bye" published just
        // before is what tells of the departure.
        mosquitto_disconnect(m_client);
        // Gives "bye" and the disconnect up to 5 steps of 20 ms, about 100 ms, to leave; an error,
        // as when the socket has closed, ends it sooner.
        for (int i = 0; i < 5 && mosquitto_loop(m_client, 20, 1) == MOSQ_ERR_SUCCESS; ++i) {
        }
        m_connected = false;
    }
}
