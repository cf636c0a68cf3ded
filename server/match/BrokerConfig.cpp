// Clients are anonymous to the broker and known by their client id: the
// access list lets each one write only its own up topic and read only its own
// down topic (and the service notice). Only the "matchd" login, checked
// against the hashed password file, reads and writes the rest.
#include "server/match/BrokerConfig.h"

#include "server/match/BrokerNotice.h"
#include "server/match/MatchProtocol.h"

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

extern char** environ;

namespace match {

namespace {

// Creates or truncates path with mode 0600 before anything is written into it.
bool writePrivate(const std::string& path, const std::string& content, std::string& error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 || ::fchmod(fd, 0600) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return false;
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

// Hashes the plain "user:password" file in place; the password never appears on a command line.
bool hashPasswordFile(const std::string& path, std::string& error) {
    const char* program = "mosquitto_passwd";
    char* argv[] = {const_cast<char*>(program), const_cast<char*>("-U"), const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        error = "cannot run mosquitto_passwd (is mosquitto installed?)";
        return false;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "mosquitto_passwd could not hash " + path;
        return false;
    }
    return true;
}

} // namespace

bool writeBrokerConfig(const BrokerConfig& config, std::string& error) {
    if (::mkdir(config.runDir.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot create " + config.runDir + ": " + std::strerror(errno);
        return false;
    }
    // Fresh each start: a password that was never written anywhere else.
    std::string secret = randomHex(128);
    if (!writePrivate(config.secretPath(), secret + "\n", error))
        return false;
    if (!writePrivate(config.passwordPath(), std::string(kDaemonUser) + ":" + secret + "\n", error))
        return false;
    if (!hashPasswordFile(config.passwordPath(), error))
        return false;

    std::ostringstream acl;
    acl << "# Anonymous players: their own topics only, named by their client id.\n"
        << "topic read " << kServiceTopic << "\n"
        << "pattern write " << kUpPrefix << "%c\n"
        << "pattern read " << kDownPrefix << "%c\n"
        << "\n# The match service.\n"
        << "user " << kDaemonUser << "\n"
        << "topic readwrite diffaro/#\n"
        // The broker's notices of clients leaving: presence follows the connection.
        << "topic read " << kBrokerNoticeTopic << "\n";
    if (!writePrivate(config.aclPath(), acl.str(), error))
        return false;

    // Started as root, the broker would change to its own user, which cannot read these 0600 files.
    const passwd* owner = ::getpwuid(::geteuid());
    std::ostringstream conf;
    conf << "# Written by diffaro-matchd --write-config; rewritten at every start.\n"
         << "user " << (owner ? owner->pw_name : "root") << "\n"
         << "per_listener_settings false\n"
         << "listener " << config.port << " " << config.address << "\n"
         << "allow_anonymous true\n"
         << "password_file " << config.passwordPath() << "\n"
         << "acl_file " << config.aclPath() << "\n"
         << "persistence false\n"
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
         << "connection_messages true\n";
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
