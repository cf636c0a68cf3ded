// A broker and matchd of our own on a free loopback port, for tests and the
// benchmark: writes the configuration into a fresh run directory, starts
// mosquitto and diffaro-matchd as child processes and stops them again.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace match {

class LocalMatchServer {
public:
    struct Options {
        std::string matchdPath; // the diffaro-matchd executable
        std::string brokerPath = "/usr/sbin/mosquitto";
        std::string runDir; // empty: a new folder under /tmp
        bool startMatchd = true;
        std::vector<std::string> matchdArgs; // more options for matchd (--limit NAME=VALUE)
        bool tls = false;                    // TLS listeners too, on tlsPort() and the one after
    };

    LocalMatchServer() = default;
    ~LocalMatchServer();
    LocalMatchServer(const LocalMatchServer&) = delete;
    LocalMatchServer& operator=(const LocalMatchServer&) = delete;

    // Starts both and waits until matchd serves; false with a reason (and nothing left running).
    bool start(const Options& options, std::string& error);
    void stop();
    // Stops matchd only (SIGKILL when hard), leaving the broker up.
    void stopMatchd(bool hard = false);
    bool startMatchd(std::string& error);
    // Kills the broker (SIGKILL): what clients see when the service's machine goes away.
    void killBroker();

    int port() const { return m_port; }
    int registrationPort() const { return m_port + 1; }
    int tlsPort() const { return m_tlsPort; }
    std::string certificatePath() const { return m_runDir + "/tls.crt"; }
    const std::string& runDir() const { return m_runDir; }
    pid_t matchdPid() const { return m_matchd; }
    std::string secret() const;
    // What matchd wrote to its log so far.
    std::string matchdLog() const;

    // A loopback port that was free a moment ago.
    static int freePort();
    // A loopback port that was free a moment ago, with the next one free too (play and registration).
    static int freePortPair();

private:
    static void stopProcess(pid_t& pid, int signal);

    Options m_options;
    std::string m_runDir;
    int m_port = 0;
    int m_tlsPort = 0;
    pid_t m_broker = -1;
    pid_t m_matchd = -1;
};

} // namespace match
