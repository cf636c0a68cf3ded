// Where the players' broker logins live: the single broker's password file
// (PlayerAccounts) or a NATS cluster's users (ClusterAccounts). matchd adds new
// players, takes a flooder's login away for its ban and gives it back; changes
// are gathered and reach the broker at the next flush. One thread only.
#pragma once

#include <string>

namespace match {

class LoginStore {
public:
    virtual ~LoginStore() = default;
    // Queues a new login; it works after the next flush.
    virtual void add(const std::string& id, const std::string& secret) = 0;
    // Takes the login away (at the next flush); restore gives it back.
    virtual void suspend(const std::string& id) = 0;
    virtual void restore(const std::string& id) = 0;
    virtual bool pending() const = 0;
    // Writes the logins and makes the broker reload them; false with a reason.
    virtual bool flush(std::string& error) = 0;
};

} // namespace match
