// diffaro-matchd on the broker: the one privileged client. Reads every
// client's up topic, runs the Referee and publishes its answers on the
// clients' down topics; announces itself on the retained service topic.
#pragma once

#include "server/match/LoginStore.h"
#include "server/match/Referee.h"

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct mosquitto;
struct mosquitto_message;

namespace match {

class MatchDaemon {
public:
    struct Options {
        std::string host = "127.0.0.1";
        int port = 1883;
        // More nodes of the same cluster: a lost broker is replaced by the next of host:port and these.
        std::vector<std::pair<std::string, int>> otherBrokers;
        std::string secret; // the matchd login's password
        std::string runDir; // the broker's password and pid files (written by --write-config)
        Referee::Limits limits;
        double statsSeconds = 60; // a stats line this often (0: never)
        // On a NATS cluster's MQTT listeners: MQTT 3.1.1 (NATS speaks no 5), no broker log notices
        // (presence follows the wills alone) and no registration (logins are the cluster's own).
        bool cluster = false;
    };

    explicit MatchDaemon(Options options);
    ~MatchDaemon();
    MatchDaemon(const MatchDaemon&) = delete;
    MatchDaemon& operator=(const MatchDaemon&) = delete;

    // Serves until stop becomes true; 0 after a clean stop, 1 when the broker
    // refused the login or could not be reached at start (reason on stderr).
    int run(const std::atomic<bool>& stop);

private:
    static void onConnect(mosquitto* client, void* self, int result);
    static void onMessage(mosquitto* client, void* self, const mosquitto_message* message);
    void publish(const Referee::Output& out);
    void announce(bool up);
    // Flooders lose their login for the ban (the broker then drops them) and get it back after.
    void suspendDue(double now);
    // A new player's request on the registration listener: an id and a secret, issued at the next flush.
    void onRegister(const std::string& asker, const std::string& payload, double now);
    void flushAccounts(double now);
    void answerIssued(double now);

    struct Issue {
        std::string asker; // the MQTT client id that asked (its answer topic)
        std::string id;
        std::string secret;
    };

    Options m_options;
    Referee m_referee;
    mosquitto* m_client = nullptr;
    std::string m_clientId;
    std::unique_ptr<LoginStore> m_accounts;
    // Flooders are thrown off a moment after their "refused" went out, so that it reaches them first.
    std::vector<std::pair<double, std::string>> m_suspensions;
    std::vector<std::pair<double, std::string>> m_restores;
    std::vector<Issue> m_issuing;
    // Answered once the broker has had time to reload (a cluster reloads in the background).
    std::vector<Issue> m_issued;
    double m_issueAt = 0;
    TokenBucket m_registrations;
    double m_lastFlush = -1e9;
    unsigned long long m_registrationsRefused = 0;
    bool m_registrationRefusalLogged = false;
    unsigned long long m_retainedCleared = 0;
    // Connects to the broker after the current one (the first at start); true once the socket is open.
    bool connectNext();

    std::vector<std::pair<std::string, int>> m_brokers;
    std::size_t m_broker = 0;
    bool m_connected = false;
    int m_connectResult = -1;
};

// The figures of one stats line: "MATCHD: metrics players=N rooms=N ... refused.<reason>=N".
std::string metricsLine(const Referee::Stats& stats);

// Seconds of the monotonic clock.
double monotonicSeconds();

} // namespace match
