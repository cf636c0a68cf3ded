// The broker's configuration for the match service, written into a run
// directory: listener, access control and the matchd login, whose password is
// made fresh each time and kept only there (mode 0600).
#pragma once

#include "server/match/MatchProtocol.h"

#include <string>

namespace match {

struct BrokerConfig {
    std::string runDir; // created (0700) when missing
    std::string address = "127.0.0.1";
    int port = 1883;

    std::string configPath() const { return runDir + "/mosquitto.conf"; }
    std::string aclPath() const { return runDir + "/acl"; }
    std::string passwordPath() const { return runDir + "/passwd"; }
    std::string secretPath() const { return runDir + "/matchd.secret"; }
    std::string registrationAclPath() const { return runDir + "/register.acl"; }
    std::string pidPath() const { return runDir + "/mosquitto.pid"; }
};

// Writes mosquitto.conf, acl, register.acl, passwd (hashed with mosquitto_passwd;
// the players' lines of an earlier one are kept) and matchd.secret; false with a
// one-line reason on error.
bool writeBrokerConfig(const BrokerConfig& config, std::string& error);
// matchd's password from the run directory; empty (with a reason) when it
// cannot be read or the file is readable by others.
std::string readSecret(const std::string& secretPath, std::string& error);
// Creates or truncates path (mode 0600) with content.
bool writePrivate(const std::string& path, const std::string& content, std::string& error);
// Hashes a plain "user:password" file in place; the passwords never appear on a command line.
bool hashPasswordFile(const std::string& path, std::string& error);

} // namespace match
