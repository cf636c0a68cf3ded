// The broker's configuration for the match service, written into a run
// directory: listener, access control and the matchd login, whose password is
// made fresh each time and kept only there (mode 0600).
#pragma once

#include "server/match/MatchProtocol.h"

#include <string>
#include <vector>

namespace match {

struct BrokerConfig {
    std::string runDir; // created (0700) when missing
    std::string address = "127.0.0.1";
    int port = 1883;
    // TLS listeners (play and PORT + 1 for registration) when tlsPort > 0, with a certificate made
    // at the first start for localhost, 127.0.0.1 and tlsNames (the names clients use).
    std::string tlsAddress = "0.0.0.0";
    int tlsPort = 0;
    std::vector<std::string> tlsNames;

    std::string configPath() const { return runDir + "/mosquitto.conf"; }
    std::string aclPath() const { return runDir + "/acl"; }
    std::string passwordPath() const { return runDir + "/passwd"; }
    std::string secretPath() const { return runDir + "/matchd.secret"; }
    std::string registrationAclPath() const { return runDir + "/register.acl"; }
    std::string pidPath() const { return runDir + "/mosquitto.pid"; }
    std::string certificatePath() const { return runDir + "/tls.crt"; }
    std::string keyPath() const { return runDir + "/tls.key"; }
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
