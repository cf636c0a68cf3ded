/*
 * Suspending or restoring only queues an id; a derived store's flush passes its lines through
 * applySuspensions(), which moves them out to m_suspended or back.
 */
#include "server/match/LoginStore.h"

#include <algorithm>

namespace match {

void LoginStore::suspend(const std::string& id) {
    m_toSuspend.push_back(id);
    m_changed = true;
}

void LoginStore::restore(const std::string& id) {
    m_toRestore.push_back(id);
    m_changed = true;
}

void LoginStore::applySuspensions(std::vector<std::string>& lines) {
    for (const std::string& id : m_toSuspend) {
        auto found =
            std::find_if(lines.begin(), lines.end(), [&](const std::string& line) { return userOf(line) == id; });
        // An id without a line is skipped, so a repeated suspension keeps the line saved first.
        if (found != lines.end()) {
            m_suspended[id] = *found;
            lines.erase(found);
        }
    }
    // Restorations run second: an id queued for both keeps its login.
    for (const std::string& id : m_toRestore) {
        if (auto found = m_suspended.find(id); found != m_suspended.end()) {
            lines.push_back(found->second);
            m_suspended.erase(found);
        }
    }
    m_toSuspend.clear();
    m_toRestore.clear();
    m_changed = false;
}

} // namespace match
