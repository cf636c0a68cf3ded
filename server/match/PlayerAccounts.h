// The players' broker logins, kept in the broker's password file (hashed by
// mosquitto_passwd): matchd adds new players, takes a flooder's login away for
// its ban (the broker then drops the connection) and gives it back. Every
// change is followed by a reload of the broker (SIGHUP to its pid file's
// process); changes are gathered so that the broker reloads at most once per
// flush. One thread only.
#pragma once

#include "server/match/LoginStore.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace match {

class PlayerAccounts : public LoginStore {
public:
    PlayerAccounts(std::string passwordPath, std::string pidPath);

    // Queues a new login; it works after the next flush.
    void add(const std::string& id, const std::string& secret) override;
    bool pending() const override { return !m_added.empty() || m_changed; }
    // Writes the password file and reloads the broker; false with a reason.
    bool flush(std::string& error) override;

private:
    bool reloadBroker(std::string& error) const;

    std::string m_passwordPath;
    std::string m_pidPath;
    std::vector<std::pair<std::string, std::string>> m_added; // id, secret: only until the flush hashes them
};

} // namespace match
