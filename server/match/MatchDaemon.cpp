#include "server/match/MatchDaemon.h"

#include "server/match/BrokerNotice.h"
#include "server/match/ClusterAccounts.h"
#include "server/match/PlayerAccounts.h"
#include "server/match/Registration.h"

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

namespace match {

namespace {

constexpr int kKeepAliveSeconds = 10;
constexpr int kQos = 1;
// How long start-up waits for the broker (it is usually started a moment before).
constexpr double kStartupWaitSeconds = 10;
constexpr double kDisconnectDelaySeconds = 0.2;
// How long the nodes of a cluster take to reload their users, at most (measured: well under 0.1 s).
constexpr double kClusterReloadSeconds = 0.5;

// Every line starts with the UTC time to the millisecond: an operator lines it up with the broker's log.
void log(const std::string& line) {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
    std::fprintf(stderr, "%s.%03dZ %s\n", stamp, static_cast<int>(millis), line.c_str());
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

std::string metricsLine(const Referee::Stats& stats) {
    std::string line = "MATCHD: metrics players=" + std::to_string(stats.present) +
                       " rooms=" + std::to_string(stats.rooms) + " playing=" + std::to_string(stats.playing) +
                       " waiting=" + std::to_string(stats.waiting) +
                       " matches=" + std::to_string(stats.matchesStarted) + " refused=" + std::to_string(stats.dropped);
    // One key per reason, spaces made dashes, so that a log shipper can split the line on blanks.
    for (const auto& [reason, count] : stats.refused) {
        std::string key = reason;
        for (char& c : key)
            c = c == ' ' ? '-' : c;
        line += " refused." + key + "=" + std::to_string(count);
    }
    return line;
}

// Setting the system time does not move this clock. Its zero point is arbitrary, so only the
// difference between two readings means anything.
double monotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

MatchDaemon::MatchDaemon(Options options)
    : m_options(std::move(options)), m_referee(m_options.limits, log),
      m_accounts(m_options.cluster ? std::unique_ptr<LoginStore>(std::make_unique<ClusterAccounts>(m_options.runDir))
                                   : std::make_unique<PlayerAccounts>(m_options.runDir + "/passwd",
                                                                      m_options.runDir + "/mosquitto.pid")) {
    mosquitto_lib_init();
    m_brokers.emplace_back(m_options.host, m_options.port);
    m_brokers.insert(m_brokers.end(), m_options.otherBrokers.begin(), m_options.otherBrokers.end());
    // Offered with the prefix every client must use; the broker names the connection "matchd", the login.
    m_clientId = kOfferedIdPrefix + randomHex(128);
    m_client = mosquitto_new(m_clientId.c_str(), true, this);
    if (!m_client)
        return;
    // Version 5 for "retain as published": a retained request is seen as one even while matchd runs.
    // A cluster speaks 3.1.1 only: there a retained request is seen as one when matchd subscribes.
    mosquitto_int_option(m_client, MOSQ_OPT_PROTOCOL_VERSION,
                         m_options.cluster ? MQTT_PROTOCOL_V311 : MQTT_PROTOCOL_V5);
    mosquitto_username_pw_set(m_client, kDaemonUser, m_options.secret.c_str());
    // matchd publishes for every player: no cap on messages awaiting the broker's ack.
    mosquitto_max_inflight_messages_set(m_client, 0);
    mosquitto_int_option(m_client, MOSQ_OPT_TCP_NODELAY, 1);
    std::string down = serviceNotice(false);
    mosquitto_will_set(m_client, kServiceTopic, static_cast<int>(down.size()), down.data(), kQos, true);
    mosquitto_connect_callback_set(m_client, &MatchDaemon::onConnect);
    mosquitto_message_callback_set(m_client, &MatchDaemon::onMessage);
    // A cluster node still electing its storage's leader after a node was lost may refuse a
    // subscription: matchd would be deaf, so it drops the connection and makes it again.
    mosquitto_subscribe_callback_set(m_client, [](mosquitto* client, void*, int, int count, const int* granted) {
        for (int i = 0; i < count; ++i) {
            if (granted[i] == 0x80) {
                log("MATCHD: the broker refused a subscription; connecting again");
                mosquitto_disconnect(client);
                return;
            }
        }
    });
}

MatchDaemon::~MatchDaemon() {
    if (m_client)
        mosquitto_destroy(m_client);
    mosquitto_lib_cleanup();
}

void MatchDaemon::onConnect(mosquitto* client, void* self, int result) {
    auto* daemon = static_cast<MatchDaemon*>(self);
    daemon->m_connectResult = result;
    if (result != 0) {
        log(std::string("MATCHD: the broker refused the login: ") + mosquitto_reason_string(result));
        return;
    }
    daemon->m_connected = true;
    std::string topic = std::string(kUpPrefix) + "+";
    if (daemon->m_options.cluster) {
        mosquitto_subscribe(client, nullptr, topic.c_str(), kQos);
    } else {
        mosquitto_subscribe_v5(client, nullptr, topic.c_str(), kQos, MQTT_SUB_OPT_RETAIN_AS_PUBLISHED, nullptr);
        mosquitto_subscribe(client, nullptr, kBrokerNoticeTopic, kQos);
    }
    std::string registrations = std::string(kRegisterPrefix) + "+";
    mosquitto_subscribe(client, nullptr, registrations.c_str(), kQos);
    daemon->announce(true);
    const auto& [host, port] = daemon->m_brokers[daemon->m_broker];
    log("MATCHD: serving on " + host + ":" + std::to_string(port));
}

void MatchDaemon::announce(bool up) {
    std::string notice = serviceNotice(up);
    mosquitto_publish(m_client, nullptr, kServiceTopic, static_cast<int>(notice.size()), notice.data(), kQos, true);
}

void MatchDaemon::onMessage(mosquitto* client, void* self, const mosquitto_message* message) {
    auto* daemon = static_cast<MatchDaemon*>(self);
    std::string topic = message->topic ? message->topic : "";
    std::string payload(static_cast<const char*>(message->payload), static_cast<std::size_t>(message->payloadlen));
    Referee::Output out;
    if (topic.compare(0, std::string(kRegisterPrefix).size(), kRegisterPrefix) == 0) {
        if (!message->retain)
            daemon->onRegister(topic.substr(std::string(kRegisterPrefix).size()), payload, monotonicSeconds());
        return;
    }
    if (topic == kBrokerNoticeTopic) {
        if (std::string leaving = clientOfLeaveNotice(payload); !leaving.empty())
            daemon->m_referee.connectionClosed(leaving, out);
        return daemon->publish(out);
    }
    std::string clientId = clientOfUpTopic(topic);
    if (clientId.empty())
        return;
    if (message->retain) {
        // A retained request would be replayed at every restart of matchd, and the broker would keep
        // it for the client: it is cleared (an empty retained message), never handled.
        // (Our own clearing comes back as one, empty.)
        if (payload.empty())
            return;
        ++daemon->m_retainedCleared;
        log("MATCHD: dropped from " + clientId.substr(0, 8) + ": a retained message (cleared)");
        mosquitto_publish(client, nullptr, topic.c_str(), 0, nullptr, kQos, true);
        return;
    }
    daemon->m_referee.handle(clientId, payload, monotonicSeconds(), out);
    daemon->publish(out);
}

void MatchDaemon::publish(const Referee::Output& out) {
    for (const Referee::Outbound& outbound : out.messages) {
        std::string topic = downTopic(outbound.clientId);
        std::string payload = encode(outbound.message);
        mosquitto_publish(m_client, nullptr, topic.c_str(), static_cast<int>(payload.size()), payload.data(), kQos,
                          false);
    }
    for (const std::string& clientId : out.disconnect)
        m_suspensions.emplace_back(monotonicSeconds() + kDisconnectDelaySeconds, clientId);
}

void MatchDaemon::suspendDue(double now) {
    for (auto it = m_suspensions.begin(); it != m_suspensions.end();) {
        if (it->first > now) {
            ++it;
            continue;
        }
        // Without its login the broker drops the connection at the reload; the login comes back after the ban.
        m_accounts->suspend(it->second);
        m_restores.emplace_back(now + m_options.limits.banSeconds, it->second);
        it = m_suspensions.erase(it);
    }
    for (auto it = m_restores.begin(); it != m_restores.end();) {
        if (it->first > now) {
            ++it;
            continue;
        }
        m_accounts->restore(it->second);
        it = m_restores.erase(it);
    }
}

void MatchDaemon::onRegister(const std::string& asker, const std::string& payload, double now) {
    std::optional<Message> request = decode(payload);
    if (asker.size() > 80 || asker.compare(0, std::string(kOfferedIdPrefix).size(), kOfferedIdPrefix) != 0 ||
        !request || request->op != "register")
        return;
    // A new id costs its asker a place in this queue: fresh ids cannot be had in bulk.
    if (!m_registrations.take(now, m_options.limits.registerBurst, m_options.limits.registersPerSecond)) {
        ++m_registrationsRefused;
        if (!m_registrationRefusalLogged)
            log("MATCHD: registrations come too fast; refusing some");
        m_registrationRefusalLogged = true;
        return;
    }
    m_registrationRefusalLogged = false;
    Issue issue{asker, randomHex(128), randomHex(128)};
    if (m_options.cluster) {
        // Other newcomers can read the answer there: the asker proposes the secret, the id follows from it.
        if (!isClientId(request->secret)) {
            log("MATCHD: dropped a registration without a proposed secret");
            return;
        }
        issue.secret = request->secret;
        issue.id = clusterPlayerId(issue.secret);
    }
    m_accounts->add(issue.id, issue.secret);
    m_issuing.push_back(std::move(issue));
}

void MatchDaemon::flushAccounts(double now) {
    if (!m_accounts->pending() || now - m_lastFlush < m_options.limits.reloadSeconds)
        return;
    m_lastFlush = now;
    std::string error;
    if (!m_accounts->flush(error)) {
        log("MATCHD: " + error);
        m_issuing.clear();
        return;
    }
    if (!m_issuing.empty())
        log("MATCHD: " + std::to_string(m_issuing.size()) + " new player(s) registered");
    m_issued.insert(m_issued.end(), m_issuing.begin(), m_issuing.end());
    m_issuing.clear();
    m_issueAt = now + (m_options.cluster ? kClusterReloadSeconds : 0);
}

void MatchDaemon::answerIssued(double now) {
    if (m_issued.empty() || now < m_issueAt)
        return;
    for (Issue& issue : m_issued) {
        Message issued;
        issued.op = "issued";
        issued.player = issue.id;
        if (!m_options.cluster)
            issued.secret = issue.secret;
        std::string payload = encode(issued);
        std::string topic = kIssuedPrefix + issue.asker;
        mosquitto_publish(m_client, nullptr, topic.c_str(), static_cast<int>(payload.size()), payload.data(), kQos,
                          false);
        issue.secret.assign(issue.secret.size(), '\0');
    }
    m_issued.clear();
}

bool MatchDaemon::connectNext() {
    if (m_brokers.size() == 1)
        return mosquitto_reconnect(m_client) == MOSQ_ERR_SUCCESS;
    m_broker = (m_broker + 1) % m_brokers.size();
    const auto& [host, port] = m_brokers[m_broker];
    return mosquitto_connect(m_client, host.c_str(), port, kKeepAliveSeconds) == MOSQ_ERR_SUCCESS;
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
        if (m_brokers.size() > 1 && connectNext())
            break;
        if (monotonicSeconds() - start > kStartupWaitSeconds) {
            log("MATCHD: no broker at " + m_options.host + ":" + std::to_string(m_options.port));
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    double lastTick = monotonicSeconds();
    double lastStats = lastTick;
    double lastBeat = lastTick;
    int beatShard = 0;
    const std::string beat = [] {
        Message message;
        message.op = "beat";
        return encode(message);
    }();
    while (!stop) {
        // Short enough for the beats' spacing (about 31 ms).
        int result = mosquitto_loop(m_client, 10, 1);
        if (m_connectResult > 0)
            return 1; // login refused: retrying cannot help
        if (m_connected)
            reachedOnce = true;
        if (result != MOSQ_ERR_SUCCESS) {
            if (m_connected)
                log("MATCHD: lost the broker; reconnecting");
            m_connected = false;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            connectNext();
            continue;
        }
        double now = monotonicSeconds();
        // One shard's beat at a time, spread over the period. QoS 0: a late beat is worth nothing.
        if (m_connected && now - lastBeat >= kHeartbeatSeconds / kHeartbeatShards) {
            std::string topic = heartbeatTopic(beatShard);
            mosquitto_publish(m_client, nullptr, topic.c_str(), static_cast<int>(beat.size()), beat.data(), 0, false);
            beatShard = (beatShard + 1) % kHeartbeatShards;
            lastBeat = now;
        }
        suspendDue(now);
        flushAccounts(now);
        answerIssued(now);
        if (now - lastTick >= 1) {
            Referee::Output out;
            m_referee.tick(now, out);
            publish(out);
            lastTick = now;
        }
        if (m_options.statsSeconds > 0 && now - lastStats >= m_options.statsSeconds) {
            Referee::Stats stats = m_referee.stats();
            if (m_retainedCleared > 0) {
                stats.refused["retained"] = m_retainedCleared;
                stats.dropped += m_retainedCleared;
            }
            if (m_registrationsRefused > 0) {
                stats.refused["register"] = m_registrationsRefused;
                stats.dropped += m_registrationsRefused;
            }
            log(metricsLine(stats));
            lastStats = now;
        }
    }
    // A ban must not outlast matchd: the logins come back.
    for (const auto& [when, clientId] : m_restores)
        m_accounts->restore(clientId);
    if (m_accounts->pending()) {
        std::string error;
        if (!m_accounts->flush(error))
            log("MATCHD: " + error);
    }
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
