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
};

// Writes mosquitto.conf, acl, passwd (hashed with mosquitto_passwd) and
// matchd.secret; false with a one-line reason on error.
bool writeBrokerConfig(const BrokerConfig& config, std::string& error);
// matchd's password from the run directory; empty (with a reason) when it
// cannot be read or the file is readable by others.
std::string readSecret(const std::string& secretPath, std::string& error);

} // namespace match
