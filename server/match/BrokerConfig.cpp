// Two listeners. Play: every client logs in with its id and secret (checked
// against the hashed password file), the broker names the connection by the
// user name, and the access list lets each one write only its own up topic and
// read only its own down topic (and the service notice); only the "matchd"
// login reads and writes the rest. Registration (the play port + 1): anonymous,
// each client may only ask for an id and read the answer on topics named by
// its own MQTT client id. The broker takes no client id that is not offered
// with the "n-" prefix, so nobody can offer (and take over) a player's id.
#include "server/match/BrokerConfig.h"

#include "server/match/BrokerNotice.h"
#include "server/match/MatchProtocol.h"
#include "server/match/Registration.h"

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

extern char** environ;

namespace match {

// Creates or truncates path with mode 0600 before anything is written into it.
bool writePrivate(const std::string& path, const std::string& content, std::string& error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 || ::fchmod(fd, 0600) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    // Root writes for the broker's own user: a file belongs to whoever owns its folder.
    if (::geteuid() == 0) {
        std::string folder = path.substr(0, path.rfind('/') == std::string::npos ? 0 : path.rfind('/'));
        struct stat parent {};
        if (::stat(folder.empty() ? "." : folder.c_str(), &parent) == 0 && parent.st_uid != 0 &&
            ::fchown(fd, parent.st_uid, parent.st_gid) != 0) {
            error = "cannot give " + path + " to the broker's user: " + std::strerror(errno);
            ::close(fd);
            return false;
        }
    }
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            error = "cannot write " + path + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    if (::close(fd) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

namespace {

// Runs a program (found on PATH) with args, its output to /dev/null; true when it exits with 0.
bool run(const std::vector<std::string>& args, std::string& error) {
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        error = "cannot run " + args[0];
        return false;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = args[0] + " failed";
        return false;
    }
    return true;
}

// A self-signed certificate for the TLS listeners, made once: clients trust it with --match-ca.
bool makeCertificate(const BrokerConfig& config, std::string& error) {
    struct stat info {};
    if (::stat(config.certificatePath().c_str(), &info) == 0 && ::stat(config.keyPath().c_str(), &info) == 0)
        return true;
    std::string names = "subjectAltName=DNS:localhost,IP:127.0.0.1";
    for (const std::string& name : config.tlsNames) {
        bool address = name.find_first_not_of("0123456789.:") == std::string::npos;
        names += (address ? ",IP:" : ",DNS:") + name;
    }
    // The key file exists (0600) before openssl writes into it, so it is never readable by others.
    if (!writePrivate(config.keyPath(), "", error))
        return false;
    if (!run({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-sha256", "-days", "825", "-nodes", "-keyout",
              config.keyPath(), "-out", config.certificatePath(), "-subj", "/CN=diffaro match service", "-addext",
              names},
             error)) {
        ::unlink(config.keyPath().c_str());
        error = "cannot make a certificate (is openssl installed?): " + error;
        return false;
    }
    return true;
}

} // namespace

bool hashPasswordFile(const std::string& path, std::string& error) {
    if (run({"mosquitto_passwd", "-U", path}, error))
        return true;
    error = "mosquitto_passwd could not hash " + path + " (is mosquitto installed?)";
    return false;
}

namespace {

// The players' lines of an earlier password file: their accounts outlive a restart.
std::string playerLines(const std::string& path) {
    std::ifstream in(path);
    std::string line, kept;
    const std::string daemon = std::string(kDaemonUser) + ":";
    while (std::getline(in, line))
        if (!line.empty() && line.compare(0, daemon.size(), daemon) != 0)
            kept += line + "\n";
    return kept;
}

} // namespace

bool writeBrokerConfig(const BrokerConfig& config, std::string& error) {
    if (::mkdir(config.runDir.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot create " + config.runDir + ": " + std::strerror(errno);
        return false;
    }
    // Never a broker running as root: started by root, it changes to the "mosquitto" user, which
    // then owns the run directory (and every file written into it) so that it can read them.
    std::string brokerUser;
    if (const passwd* owner = ::getpwuid(::geteuid()))
        brokerUser = owner->pw_name;
    if (::geteuid() == 0) {
        const passwd* broker = ::getpwnam("mosquitto");
        if (!broker) {
            error = "started as root, but there is no \"mosquitto\" user for the broker to run as";
            return false;
        }
        if (::chown(config.runDir.c_str(), broker->pw_uid, broker->pw_gid) != 0) {
            error = "cannot give " + config.runDir + " to the broker's user: " + std::strerror(errno);
            return false;
        }
        brokerUser = broker->pw_name;
    }
    // Fresh each start: a password that was never written anywhere else.
    std::string secret = randomHex(128);
    if (!writePrivate(config.secretPath(), secret + "\n", error))
        return false;
    std::string players = playerLines(config.passwordPath());
    std::string daemonLine = config.runDir + "/matchd.passwd";
    if (!writePrivate(daemonLine, std::string(kDaemonUser) + ":" + secret + "\n", error) ||
        !hashPasswordFile(daemonLine, error))
        return false;
    std::ifstream hashed(daemonLine);
    std::string hashedLine;
    std::getline(hashed, hashedLine);
    ::unlink(daemonLine.c_str());
    if (!writePrivate(config.passwordPath(), hashedLine + "\n" + players, error))
        return false;

    std::ostringstream acl;
    acl << "# Players: their own topics only, named by their user name (their id).\n"
        << "pattern read " << kServiceTopic << "\n"
        << "pattern read " << kHeartbeatPrefix << "+\n"
        << "pattern write " << kUpPrefix << "%u\n"
        << "pattern read " << kDownPrefix << "%u\n"
        << "\n# The match service.\n"
        << "user " << kDaemonUser << "\n"
        << "topic readwrite diffaro/#\n"
        // The broker's notices of clients leaving: presence follows the connection.
        << "topic read " << kBrokerNoticeTopic << "\n";
    if (!writePrivate(config.aclPath(), acl.str(), error))
        return false;
    std::ostringstream registration;
    registration << "# New players, anonymous: a request and its answer, named by the MQTT client id.\n"
                 << "pattern write " << kRegisterPrefix << "%c\n"
                 << "pattern read " << kIssuedPrefix << "%c\n";
    if (!writePrivate(config.registrationAclPath(), registration.str(), error))
        return false;

    std::ostringstream conf;
    conf << "# Written by diffaro-matchd --write-config; rewritten at every start.\n"
         << "user " << brokerUser << "\n"
         << "per_listener_settings true\n"
         << "pid_file " << config.pidPath() << "\n"
         << "persistence false\n"
         << "clientid_prefixes " << kOfferedIdPrefix
         << "\n"
         // A client's message is a few hundred bytes (matchd drops longer ones); matchd's lists of
         // players are the biggest packets. A bigger packet ends the connection.
         << "max_packet_size " << kMaxDownPayloadBytes + 1024
         << "\n"
         // Small messages both ways: waiting to fill a segment costs tens of milliseconds per hop.
         << "set_tcp_nodelay true\n"
         << "max_keepalive 120\n"
         // matchd takes every player's messages: a burst of a few thousand must be held, not dropped.
         << "max_inflight_messages 1000\n"
         << "max_queued_messages 20000\n"
         << "log_dest stderr\n"
         // matchd reads the notices of connections that end from $SYS/broker/log/N.
         << "log_dest topic\n"
         << "log_type error\nlog_type warning\nlog_type notice\n"
         << "connection_messages true\n"
         << "\nlistener " << config.port << " " << config.address << "\n"
         << "allow_anonymous false\n"
         << "use_username_as_clientid true\n"
         << "password_file " << config.passwordPath() << "\n"
         << "acl_file " << config.aclPath() << "\n"
         << "\nlistener " << registrationPort(config.port) << " " << config.address << "\n"
         << "allow_anonymous true\n"
         << "acl_file " << config.registrationAclPath() << "\n";
    if (config.tlsPort > 0) {
        if (!makeCertificate(config, error))
            return false;
        // The same two listeners again, behind TLS: for play beyond this machine.
        conf << "\nlistener " << config.tlsPort << " " << config.tlsAddress << "\n"
             << "certfile " << config.certificatePath() << "\nkeyfile " << config.keyPath() << "\n"
             << "allow_anonymous false\n"
             << "use_username_as_clientid true\n"
             << "password_file " << config.passwordPath() << "\n"
             << "acl_file " << config.aclPath() << "\n"
             << "\nlistener " << registrationPort(config.tlsPort) << " " << config.tlsAddress << "\n"
             << "certfile " << config.certificatePath() << "\nkeyfile " << config.keyPath() << "\n"
             << "allow_anonymous true\n"
             << "acl_file " << config.registrationAclPath() << "\n";
    }
    return writePrivate(config.configPath(), conf.str(), error);
}

std::string readSecret(const std::string& secretPath, std::string& error) {
    struct stat info {};
    if (::stat(secretPath.c_str(), &info) != 0) {
        error = "cannot read " + secretPath + ": " + std::strerror(errno);
        return {};
    }
    if ((info.st_mode & 077) != 0) {
        error = secretPath + " is readable by others; refusing it";
        return {};
    }
    std::ifstream in(secretPath);
    std::string secret;
    std::getline(in, secret);
    if (secret.empty())
        error = secretPath + " is empty";
    return secret;
}

} // namespace match
