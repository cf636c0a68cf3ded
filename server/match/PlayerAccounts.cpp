// The password file is rewritten whole (a temporary file, then a rename), so
// the broker never reads half of it. Plain secrets exist only in a 0600
// temporary file for as long as mosquitto_passwd takes to hash them.
#include "server/match/PlayerAccounts.h"

#include "server/match/BrokerConfig.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace match {

PlayerAccounts::PlayerAccounts(std::string passwordPath, std::string pidPath)
    : m_passwordPath(std::move(passwordPath)), m_pidPath(std::move(pidPath)) {}

void PlayerAccounts::add(const std::string& id, const std::string& secret) {
    m_added.emplace_back(id, secret);
}

bool PlayerAccounts::flush(std::string& error) {
    if (!pending())
        return true;
    std::vector<std::string> lines;
    {
        std::ifstream in(m_passwordPath);
        for (std::string line; std::getline(in, line);)
            if (!line.empty())
                lines.push_back(line);
    }
    if (!m_added.empty()) {
        std::string plainPath = m_passwordPath + ".new";
        std::string plain;
        for (const auto& [id, secret] : m_added)
            plain += id + ":" + secret + "\n";
        m_added.clear();
        bool hashed = writePrivate(plainPath, plain, error) && hashPasswordFile(plainPath, error);
        plain.assign(plain.size(), '\0');
        if (hashed) {
            std::ifstream in(plainPath);
            for (std::string line; std::getline(in, line);)
                if (!line.empty())
                    lines.push_back(line);
        }
        ::unlink(plainPath.c_str());
        if (!hashed)
            return false;
    }
    applySuspensions(lines);
    std::string content;
    for (const std::string& line : lines)
        content += line + "\n";
    std::string temporary = m_passwordPath + ".tmp";
    if (!writePrivate(temporary, content, error))
        return false;
    if (std::rename(temporary.c_str(), m_passwordPath.c_str()) != 0) {
        error = "cannot replace " + m_passwordPath;
        return false;
    }
    return reloadBroker(error);
}

bool PlayerAccounts::reloadBroker(std::string& error) const {
    std::ifstream in(m_pidPath);
    long pid = 0;
    in >> pid;
    // A stale pid file must not make matchd signal some other program.
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    if (pid <= 1 || name != "mosquitto") {
        error = "no broker at the pid in " + m_pidPath + "; new logins work after its next start";
        return false;
    }
    if (::kill(static_cast<pid_t>(pid), SIGHUP) != 0) {
        error = "cannot make the broker reload its logins";
        return false;
    }
    return true;
}

} // namespace match
