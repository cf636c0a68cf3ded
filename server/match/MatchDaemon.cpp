/*
 * Connects the Referee to an MQTT broker through libmosquitto. The callbacks run inside
 * mosquitto_loop(), which run() calls in its own loop, so the Referee needs no locks here. A
 * request arrives in onMessage(), passes through Referee::handle(), and publish() sends the
 * answers left in the Output; about once a second run() handles the Referee's tick() the same way.
 * Clients to be thrown off wait in m_disconnects until disconnectDue() finds their time has come.
 * The retained service notice is kept current by onConnect(), by a clean stop and by the MQTT
 * will.
 */
#include "server/match/MatchDaemon.h"

#include <mosquitto.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace match {

namespace {

// An MQTT broker gives up on a connection that stays silent for one and a half times this, here 15
// s, and then publishes its will.
constexpr int kKeepAliveSeconds = 10;
// At least once: a message may arrive twice. A repeated score does no harm, since the Referee
// accepts only rising totals.
constexpr int kQos = 1;
// How long start-up waits for the broker (it is usually started a moment before).
constexpr double kStartupWaitSeconds = 10;
constexpr double kDisconnectDelaySeconds = 0.2;

void log(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

// The will and announce() share this text, so a lost daemon and a stopped one read alike:
// {"op":"service","reason":"down","v":1}.
std::string serviceNotice(bool up) {
    Message notice;
    notice.op = "service";
    notice.reason = up ? "up" : "down";
    notice.version = kProtocolVersion;
    return encode(notice);
}

} // namespace

// Setting the system time does not move this clock. Its zero point is arbitrary, so only the
// difference between two readings means anything.
double monotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// m_referee takes its limits from m_options, not from the moved-from parameter; this relies on the
// header declaring m_options first. If mosquitto_new() fails, m_client stays null and run()
// returns 1.
MatchDaemon::MatchDaemon(Options options) : m_options(std::move(options)), m_referee(m_options.limits, log) {
    mosquitto_lib_init();
    // Random, never published: a client that knew it could take matchd's connection over.
    m_clientId = "matchd-" + randomHex(128);
    m_client = mosquitto_new(m_clientId.c_str(), true, this);
    if (!m_client)
        return;
    mosquitto_username_pw_set(m_client, kDaemonUser, m_options.secret.c_str());
    // matchd publishes for every player: no cap on messages awaiting the broker's ack.
    mosquitto_max_inflight_messages_set(m_client, 0);
    mosquitto_int_option(m_client, MOSQ_OPT_TCP_NODELAY, 1);
    std::string down = serviceNotice(false);
    // The will travels in the CONNECT packet, so it must be set before run() connects. It is
    // retained so that clients arriving later still read "down".
    mosquitto_will_set(m_client, kServiceTopic, static_cast<int>(down.size()), down.data(), kQos, true);
    mosquitto_connect_callback_set(m_client, &MatchDaemon::onConnect);
    mosquitto_message_callback_set(m_client, &MatchDaemon::onMessage);
}

MatchDaemon::~MatchDaemon() {
    if (m_client)
        mosquitto_destroy(m_client);
    mosquitto_lib_cleanup();
}

// Runs again after a reconnect. The session is a clean one, so the broker has forgotten the
// subscription and it must be made anew; the fresh "up" also replaces the "down" the will may have
// left.
void MatchDaemon::onConnect(mosquitto* client, void* self, int result) {
    auto* daemon = static_cast<MatchDaemon*>(self);
    daemon->m_connectResult = result;
    if (result != 0) {
        log(std::string("MATCHD: the broker refused the login: ") + mosquitto_connack_string(result));
        return;
    }
    daemon->m_connected = true;
    std::string topic = std::string(kUpPrefix) + "+";
    mosquitto_subscribe(client, nullptr, topic.c_str(), kQos);
    daemon->announce(true);
    log("MATCHD: serving on " + daemon->m_options.host + ":" + std::to_string(daemon->m_options.port));
}

void MatchDaemon::announce(bool up) {
    std::string notice = serviceNotice(up);
    mosquitto_publish(m_client, nullptr, kServiceTopic, static_cast<int>(notice.size()), notice.data(), kQos, true);
}

void MatchDaemon::onMessage(mosquitto*, void* self, const mosquitto_message* message) {
    auto* daemon = static_cast<MatchDaemon*>(self);
    // The sender is taken from the topic alone; nothing in the payload can change it.
    std::string clientId = clientOfUpTopic(message->topic ? message->topic : "");
    // A retained request would be replayed at every restart of matchd.
    if (clientId.empty() || message->retain)
        return;
    std::string payload(static_cast<const char*>(message->payload), static_cast<std::size_t>(message->payloadlen));
    Referee::Output out;
    daemon->m_referee.handle(clientId, payload, monotonicSeconds(), out);
    daemon->publish(out);
}

void MatchDaemon::publish(const Referee::Output& out) {
    for (const Referee::Outbound& outbound : out.messages) {
        std::string topic = downTopic(outbound.clientId);
        std::string payload = encode(outbound.message);
        // Not retained, or a client subscribing later would be handed a message from an old match.
        mosquitto_publish(m_client, nullptr, topic.c_str(), static_cast<int>(payload.size()), payload.data(), kQos,
                          false);
    }
    for (const std::string& clientId : out.disconnect)
        m_disconnects.emplace_back(monotonicSeconds() + kDisconnectDelaySeconds, clientId);
}

void MatchDaemon::disconnectDue(double now) {
    std::vector<std::pair<double, std::string>> due;
    for (auto it = m_disconnects.begin(); it != m_disconnects.end();) {
        if (it->first <= now) {
            due.push_back(*it);
            it = m_disconnects.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& [when, clientId] : due)
        disconnect(clientId);
}

// Holds up run()'s loop: the wait for an answer alone may take 20 rounds of 50 ms, about 1 s,
// during which m_client is not served.
void MatchDaemon::disconnect(const std::string& clientId) {
    // MQTT lets only one connection hold a client id: connecting with it ends the other.
    bool answered = false;
    // The callback writes through this pointer, so answered has to outlive kicker.
    mosquitto* kicker = mosquitto_new(clientId.c_str(), true, &answered);
    if (!kicker)
        return;
    mosquitto_username_pw_set(kicker, kDaemonUser, m_options.secret.c_str());
    mosquitto_connect_callback_set(kicker, [](mosquitto*, void* flag, int) { *static_cast<bool*>(flag) = true; });
    if (mosquitto_connect(kicker, m_options.host.c_str(), m_options.port, kKeepAliveSeconds) == MOSQ_ERR_SUCCESS) {
        // The broker answers once the old connection is closed.
        for (int i = 0; i < 20 && !answered && mosquitto_loop(kicker, 50, 1) == MOSQ_ERR_SUCCESS; ++i) {
        }
        mosquitto_disconnect(kicker);
        mosquitto_loop(kicker, 10, 1);
    }
    if (!answered)
        log("MATCHD: could not disconnect a flooding client");
    mosquitto_destroy(kicker);
}

int MatchDaemon::run(const std::atomic<bool>& stop) {
    if (!m_client) {
        log("MATCHD: cannot create the broker client");
        return 1;
    }
    double start = monotonicSeconds();
    bool reachedOnce = false;
    while (!stop) {
        if (mosquitto_connect(m_client, m_options.host.c_str(), m_options.port, kKeepAliveSeconds) == MOSQ_ERR_SUCCESS)
            break;
        if (monotonicSeconds() - start > kStartupWaitSeconds) {
            log("MATCHD: no broker at " + m_options.host + ":" + std::to_string(m_options.port));
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    double lastTick = monotonicSeconds();
    double lastStats = lastTick;
    while (!stop) {
        int result = mosquitto_loop(m_client, 100, 1);
        // -1 means no answer yet and 0 an accepted login, so only a refusal is above zero.
        if (m_connectResult > 0)
            return 1; // login refused: retrying cannot help
        if (m_connected)
            reachedOnce = true;
        if (result != MOSQ_ERR_SUCCESS) {
            if (m_connected)
                log("MATCHD: lost the broker; reconnecting");
            m_connected = false;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            // The result can be ignored: if this fails, the next mosquitto_loop() fails too and
            // leads back here after another pause.
            mosquitto_reconnect(m_client);
            continue;
        }
        double now = monotonicSeconds();
        if (!m_disconnects.empty())
            disconnectDue(now);
        if (now - lastTick >= 1) {
            Referee::Output out;
            m_referee.tick(now, out);
            publish(out);
            lastTick = now;
        }
        if (m_options.statsSeconds > 0 && now - lastStats >= m_options.statsSeconds) {
            Referee::Stats stats = m_referee.stats();
            log("MATCHD: " + std::to_string(stats.present) + " signed in, " + std::to_string(stats.rooms) + " rooms (" +
                std::to_string(stats.playing) + " playing, " + std::to_string(stats.waiting) + " waiting), " +
                std::to_string(stats.matchesStarted) + " matches started, " + std::to_string(stats.dropped) +
                " messages dropped");
            lastStats = now;
        }
    }
    // A proper MQTT disconnect makes the broker discard the will, so "down" has to be published by
    // hand first. The rounds after it, at most 10 of 20 ms, let both packets go out.
    if (reachedOnce && m_connected) {
        announce(false);
        mosquitto_disconnect(m_client);
        for (int i = 0; i < 10 && mosquitto_loop(m_client, 20, 1) == MOSQ_ERR_SUCCESS; ++i) {
        }
    }
    log("MATCHD: stopped");
    return 0;
}

} // namespace match
