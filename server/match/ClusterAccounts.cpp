// Secrets are hashed the moment they arrive; only hashes reach a file.
#include "server/match/ClusterAccounts.h"

#include "server/match/BrokerConfig.h"
#include "server/match/MatchProtocol.h"

#include <crypt.h>
#include <glob.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace match {

namespace {

std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

bool replaceFile(const std::string& path, const std::string& content, std::string& error) {
    std::string temporary = path + ".tmp";
    if (!writePrivate(temporary, content, error))
        return false;
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path;
        return false;
    }
    return true;
}

// A line of the players file is `id:hash`; anything else (a hand edit gone wrong) is left out.
bool validLine(const std::string& line) {
    std::size_t colon = line.find(':');
    return colon != std::string::npos && isClientId(line.substr(0, colon)) && line.compare(colon + 1, 4, "$2b$") == 0 &&
           line.find_first_of("\"\\ ", colon) == std::string::npos;
}

} // namespace

std::string bcryptHash(const std::string& secret) {
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    if (!crypt_gensalt_rn("$2b$", 6, nullptr, 0, salt, sizeof salt))
        return {};
    crypt_data data{};
    const char* hash = crypt_r(secret.c_str(), salt, &data);
    std::string out = hash && hash[0] == '$' ? hash : "";
    std::fill(std::begin(data.input), std::end(data.input), '\0');
    return out;
}

ClusterAccounts::ClusterAccounts(std::string runDir) : m_runDir(std::move(runDir)) {}

void ClusterAccounts::add(const std::string& id, const std::string& secret) {
    std::string hash = bcryptHash(secret);
    if (!hash.empty())
        m_added.push_back(id + ":" + hash);
}

bool ClusterAccounts::flush(std::string& error) {
    if (!pending())
        return true;
    std::string playersPath = m_runDir + "/players";
    std::vector<std::string> lines = readLines(playersPath);
    // NATS refuses a configuration that names a user twice: a repeated registration adds nothing.
    for (const std::string& added : m_added)
        if (std::none_of(lines.begin(), lines.end(),
                         [&](const std::string& line) { return userOf(line) == userOf(added); }))
            lines.push_back(added);
    m_added.clear();
    applySuspensions(lines);
    std::string content;
    for (const std::string& line : lines)
        content += line + "\n";
    return replaceFile(playersPath, content, error) && render(m_runDir, lines, error) && reloadNodes(error);
}

bool ClusterAccounts::writeAuth(const std::string& runDir, std::string& error) {
    std::string secret = randomHex(128);
    std::string hash = bcryptHash(secret);
    bool written = !hash.empty() && writePrivate(runDir + "/matchd.secret", secret + "\n", error) &&
                   writePrivate(runDir + "/matchd.hash", hash + "\n", error);
    secret.assign(secret.size(), '\0');
    if (hash.empty())
        error = "cannot hash matchd's secret";
    return written && render(runDir, readLines(runDir + "/players"), error);
}

bool ClusterAccounts::render(const std::string& runDir, const std::vector<std::string>& lines, std::string& error) {
    std::vector<std::string> hash = readLines(runDir + "/matchd.hash");
    if (hash.empty()) {
        error = "no " + runDir + "/matchd.hash (made with --write-cluster-auth)";
        return false;
    }
    // Subjects are MQTT topics with dots for slashes; QoS 1 deliveries need $MQTT.sub.>, which an
    // MQTT client cannot subscribe to itself, and no login may use the NATS protocol.
    const std::string mqttOnly = "allowed_connection_types: [\"MQTT\"]";
    std::string out = "# Written by diffaro-matchd at every change of the players' logins.\n"
                      "authorization {\n"
                      "  users: [\n";
    out += "    { user: matchd, password: \"" + hash.front() + "\", " + mqttOnly +
           ", permissions: { publish: [\"diffaro.>\"], subscribe: [\"diffaro.>\", \"$MQTT.sub.>\"] } }\n";
    // A newcomer without a login may only ask for one and read answers, which carry no secret.
    // No password: nothing but a connection without a user name gets this user (mqtt.no_auth_user).
    out += "    { user: register, " + mqttOnly +
           ", permissions: { publish: [\"diffaro.register.*\"], subscribe: [\"diffaro.issued.*\", "
           "\"$MQTT.sub.>\"] } }\n";
    for (const std::string& line : lines) {
        if (!validLine(line)) {
            std::fprintf(stderr, "MATCHD: left out a malformed line of %s/players\n", runDir.c_str());
            continue;
        }
        std::string id = userOf(line);
        out += "    { user: \"" + id + "\", password: \"" + line.substr(id.size() + 1) + "\", " + mqttOnly +
               ", permissions: { publish: [\"diffaro.up." + id + "\"], subscribe: [\"diffaro.down." + id +
               "\", \"diffaro.service\", \"diffaro.heartbeat.*\", \"$MQTT.sub.>\"] } }\n";
    }
    out += "  ]\n}\n";
    return replaceFile(runDir + "/auth.conf", out, error);
}

bool ClusterAccounts::reloadNodes(std::string& error) const {
    glob_t found{};
    std::string pattern = m_runDir + "/node-*.pid";
    int reloaded = 0;
    if (glob(pattern.c_str(), 0, nullptr, &found) == 0) {
        for (std::size_t i = 0; i < found.gl_pathc; ++i) {
            std::ifstream in(found.gl_pathv[i]);
            long pid = 0;
            in >> pid;
            // A stale pid file must not make matchd signal some other program.
            std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
            std::string name;
            std::getline(comm, name);
            if (pid > 1 && name == "nats-server" && ::kill(static_cast<pid_t>(pid), SIGHUP) == 0)
                ++reloaded;
        }
    }
    globfree(&found);
    if (reloaded == 0) {
        error = "no node at the pid files " + pattern + "; new logins work after the nodes' next start";
        return false;
    }
    return true;
}

} // namespace match
