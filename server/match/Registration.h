// A new player's first step: an id and a secret of its own from matchd, asked
// for on the broker's registration listener, where anonymous clients may only
// write their request and read the answer to it.
#pragma once

#include "server/match/MatchProtocol.h"

#include <atomic>
#include <optional>
#include <string>

namespace match {

struct Credentials {
    std::string id;     // the player's client id, also its broker user name
    std::string secret; // its password; kept by the player only (the broker holds a hash)
};

struct RegistrationOptions {
    std::string host = "127.0.0.1";
    int port = 1884;                         // the registration listener: the play port + 1
    std::string caFile;                      // TLS with this certificate authority when not empty
    double seconds = 5;                      // the longest the whole exchange may take
    const std::atomic<bool>* stop = nullptr; // checked every 50 ms
};

struct RegistrationResult {
    std::optional<Credentials> credentials;
    bool reachedBroker = false; // the broker took the request: matchd did not answer it
};

// Blocks until matchd answers; no credentials (and a reason in error) when it does not in time.
RegistrationResult registerPlayer(const RegistrationOptions& options, std::string& error);

// The id a cluster gives the player that proposed this secret: the first 32 hex digits of its
// SHA-256. On a cluster the answer to a registration can be read by other newcomers, so it carries
// no secret, and an id made for someone else's proposal cannot match ours.
std::string clusterPlayerId(const std::string& secret);

// The registration listener's port for a play port.
inline int registrationPort(int playPort) {
    return playPort + 1;
}

// The request a new player publishes to kRegisterPrefix + its MQTT client id.
inline std::string registrationRequest(const std::string& proposedSecret = {}) {
    Message request;
    request.op = "register";
    request.version = kProtocolVersion;
    request.secret = proposedSecret;
    return encode(request);
}

// matchd's answer on kIssuedPrefix + the client id, when it is a usable id and secret.
inline std::optional<Credentials> issuedCredentials(const std::string& payload) {
    std::optional<Message> answer = decode(payload, kMaxDownPayloadBytes);
    if (answer && answer->op == "issued" && isClientId(answer->player) && answer->secret.size() >= 32)
        return Credentials{answer->player, answer->secret};
    return std::nullopt;
}

} // namespace match
