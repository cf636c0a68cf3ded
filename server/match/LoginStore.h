// Where the players' broker logins live: the single broker's password file
// (PlayerAccounts) or a NATS cluster's users (ClusterAccounts), both kept as
// `id:hash` lines. matchd adds new players, takes a flooder's login away for its
// ban and gives it back; changes are gathered and reach the broker at the next
// flush. One thread only.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace match {

class LoginStore {
public:
    virtual ~LoginStore() = default;
    // Queues a new login; it works after the next flush.
    virtual void add(const std::string& id, const std::string& secret) = 0;
    // Takes the login away (at the next flush); restore gives it back.
    void suspend(const std::string& id);
    void restore(const std::string& id);
    virtual bool pending() const = 0;
    // Writes the logins and makes the broker reload them; false with a reason.
    virtual bool flush(std::string& error) = 0;

protected:
    // Applies the queued suspensions and restorations to the `id:hash` lines.
    void applySuspensions(std::vector<std::string>& lines);
    static std::string userOf(const std::string& line) { return line.substr(0, line.find(':')); }

    bool m_changed = false;

private:
    std::unordered_map<std::string, std::string> m_suspended; // id -> its line, while banned
    std::vector<std::string> m_toSuspend;
    std::vector<std::string> m_toRestore;
};

} // namespace match
