// The players' logins on a NATS cluster: each one a NATS user of its own whose
// permissions name its own subjects only (NATS cannot tie a subject to the MQTT
// client id, so the user is what binds a player to its topics). Kept as
// `id:bcrypt hash` lines in RUN_DIR/players; every flush renders RUN_DIR/auth.conf
// (which each node's configuration includes) and makes every node of
// RUN_DIR/node-*.pid reload it.
#pragma once

#include "server/match/LoginStore.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace match {

class ClusterAccounts : public LoginStore {
public:
    explicit ClusterAccounts(std::string runDir);

    void add(const std::string& id, const std::string& secret) override;
    bool pending() const override { return !m_added.empty() || m_changed; }
    bool flush(std::string& error) override;

    // Before the nodes start: a fresh matchd secret (RUN_DIR/matchd.secret, 0600), its hash, and
    // auth.conf with the players kept from the last run.
    static bool writeAuth(const std::string& runDir, std::string& error);

private:
    // auth.conf from matchd's hash and these players' lines.
    static bool render(const std::string& runDir, const std::vector<std::string>& lines, std::string& error);
    bool reloadNodes(std::string& error) const;

    std::string m_runDir;
    std::vector<std::string> m_added; // hashed lines, until the flush writes them
};

// A bcrypt hash of secret (cost 6: the secrets are 128 random bits, so the cost only slows logins).
std::string bcryptHash(const std::string& secret);

} // namespace match
