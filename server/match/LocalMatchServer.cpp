/*
 * Runs a broker and matchd as child processes and tracks each by a pid that is -1 while there is
 * none. start() picks ports, writes the configuration, spawns the broker and polls it with
 * connections; startMatchd() then waits for a line in matchd's log. Every stop goes through
 * stopProcess(), which reaps the child and resets its pid, so stopping twice does no harm.
 * stopMatchd() followed by startMatchd() restarts matchd against the same broker and run
 * directory.
 */
#include "server/match/LocalMatchServer.h"

#include "server/match/BrokerConfig.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace match {

namespace {

// Starts program with args, standard error (and output) appended to logPath.
pid_t spawnLogged(const std::string& program, const std::vector<std::string>& args, const std::string& logPath) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // O_APPEND keeps the output of earlier runs, and startMatchd() counts on that when it skips
    // the old text.
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    // argv only borrows the strings' buffers, so program and args must outlive the spawn call; the
    // list has to end in a null pointer.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// A file that cannot be opened reads as empty, so a log not yet created has size 0.
std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// waitpid gives 0 only while the child runs. A child that has exited is reaped here, and later
// calls fail, which also counts as not alive.
bool alive(pid_t pid) {
    return pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0;
}

} // namespace

LocalMatchServer::~LocalMatchServer() {
    stop();
    std::error_code ignored;
    // Only a directory made by start() is deleted; one named by the caller stays, with its logs.
    if (m_options.runDir.empty() && !m_runDir.empty())
        std::filesystem::remove_all(m_runDir, ignored);
}

int LocalMatchServer::freePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, which getsockname then reports; the result is 0
    // on failure.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

int LocalMatchServer::freePortPair() {
    for (int attempt = 0; attempt < 50; ++attempt) {
        int port = freePort();
        // 65535 has no port after it to pair with.
        if (port <= 0 || port >= 65535)
            continue;
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port + 1));
        bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        if (free)
            return port;
    }
    return 0;
}

bool LocalMatchServer::start(const Options& options, std::string& error) {
    m_options = options;
    m_runDir = options.runDir;
    if (m_runDir.empty()) {
        // mkdtemp overwrites the X's in place, so this must be a writable array.
        char pattern[] = "/tmp/diffaro-match-XXXXXX";
        if (!::mkdtemp(pattern)) {
            error = "cannot make a run directory";
            return false;
        }
        m_runDir = pattern;
    }
    // A port can be taken between the probe and the broker's bind: try a few.
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_port = freePortPair();
        BrokerConfig config;
        config.runDir = m_runDir;
        config.port = m_port;
        if (options.tls) {
            // Each listener pair takes a port and the next one. With m_port 40000, a TLS port of
            // 39999, 40000 or 40001 would overlap; 39998 and 40002 do not. 0 (no pair found) ends
            // the search.
            do
                m_tlsPort = freePortPair();
            while (m_tlsPort != 0 && m_tlsPort >= m_port - 1 && m_tlsPort <= m_port + 1);
            config.tlsAddress = "127.0.0.1";
            config.tlsPort = m_tlsPort;
        }
        if (!writeBrokerConfig(config, error))
            return false;
        m_broker = spawnLogged(options.brokerPath, {"-c", config.configPath()}, m_runDir + "/broker.log");
        if (m_broker < 0) {
            error = "cannot start " + options.brokerPath;
            return false;
        }
        // The broker is up once it accepts a connection.
        bool listening = false;
        // Waits about 2 s (100 tries, 20 ms apart), less when the broker exits early.
        for (int i = 0; i < 100 && alive(m_broker) && !listening; ++i) {
            int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(static_cast<std::uint16_t>(m_port));
            listening = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            ::close(fd);
            if (!listening)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (listening)
            break;
        // Resets m_broker to -1, which the check after the loop reads as failure once all five
        // attempts are spent.
        stopProcess(m_broker, SIGKILL);
    }
    if (m_broker < 0) {
        error = "the broker did not start: " + readAll(m_runDir + "/broker.log");
        return false;
    }
    if (options.startMatchd && !startMatchd(error)) {
        stop();
        return false;
    }
    return true;
}

bool LocalMatchServer::startMatchd(std::string& error) {
    std::string log = m_runDir + "/matchd.log";
    // The log may hold "MATCHD: serving" from an earlier run; searching from the old size finds
    // only the new one.
    std::size_t before = readAll(log).size();
    std::vector<std::string> args = {"--run-dir", m_runDir, "--broker", "127.0.0.1:" + std::to_string(m_port),
                                     "--stats",   "0"};
    args.insert(args.end(), m_options.matchdArgs.begin(), m_options.matchdArgs.end());
    m_matchd = spawnLogged(m_options.matchdPath, args, log);
    if (m_matchd < 0) {
        error = "cannot start " + m_options.matchdPath;
        return false;
    }
    // Up to 5 s (250 times 20 ms). The line appears once the broker has accepted matchd's login.
    for (int i = 0; i < 250; ++i) {
        if (readAll(log).find("MATCHD: serving", before) != std::string::npos)
            return true;
        if (!alive(m_matchd))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    error = "matchd did not start: " + readAll(log);
    stopProcess(m_matchd, SIGKILL);
    return false;
}

void LocalMatchServer::stopProcess(pid_t& pid, int signal) {
    if (pid <= 0)
        return;
    ::kill(pid, signal);
    // A clean stop takes milliseconds; a stuck child is killed after 3 s.
    for (int i = 0; i < 300; ++i) {
        // Nonzero means reaped just now or already reaped by alive(); either way the child is
        // gone.
        if (::waitpid(pid, nullptr, WNOHANG) != 0) {
            pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
}

void LocalMatchServer::stopMatchd(bool hard) {
    stopProcess(m_matchd, hard ? SIGKILL : SIGTERM);
}

void LocalMatchServer::killBroker() {
    stopProcess(m_broker, SIGKILL);
}

void LocalMatchServer::stop() {
    // matchd goes first: its shutdown still publishes a notice through the broker.
    stopProcess(m_matchd, SIGTERM);
    stopProcess(m_broker, SIGTERM);
}

std::string LocalMatchServer::secret() const {
    std::string error;
    // The reason is dropped; callers see an empty string on failure.
    return readSecret(m_runDir + "/matchd.secret", error);
}

std::string LocalMatchServer::matchdLog() const {
    return readAll(m_runDir + "/matchd.log");
}

} // namespace match
