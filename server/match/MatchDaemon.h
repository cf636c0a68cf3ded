// diffaro-matchd on the broker: the one privileged client. Reads every
// client's up topic, runs the Referee and publishes its answers on the
// clients' down topics; announces itself on the retained service topic.
#pragma once

#include "server/match/Referee.h"

#include <atomic>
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
        std::string secret; // the matchd login's password
        Referee::Limits limits;
        double statsSeconds = 60; // a stats line this often (0: never)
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
    // Throws a client off the broker by taking over its client id for a moment.
    void disconnect(const std::string& clientId);
    void announce(bool up);
    void disconnectDue(double now);

    Options m_options;
    Referee m_referee;
    mosquitto* m_client = nullptr;
    std::string m_clientId;
    // Flooders are thrown off a moment after their "refused" went out, so that it reaches them first.
    std::vector<std::pair<double, std::string>> m_disconnects;
    unsigned long long m_retainedCleared = 0;
    bool m_connected = false;
    int m_connectResult = -1;
};

// The figures of one stats line: "MATCHD: metrics players=N rooms=N ... refused.<reason>=N".
std::string metricsLine(const Referee::Stats& stats);

// Seconds of the monotonic clock.
double monotonicSeconds();

} // namespace match
