// One short-lived connection: subscribe to our own answer topic, then ask. The
// MQTT client id is fresh and starts with the offered-id prefix, so it can never
// be a player's id (the broker refuses any other) and nobody else can read the answer.
#include "server/match/Registration.h"

#include "server/match/MatchProtocol.h"

#include <mosquitto.h>
#include <openssl/sha.h>

#include <chrono>
#include <mutex>

namespace match {

namespace {

constexpr int kQos = 1;
// The longest one turn of the network loop waits, and so roughly how late a stop request or the
// deadline is noticed.
constexpr int kLoopMilliseconds = 50;

// Shared between registerPlayer and its callbacks through the client's user pointer. The callbacks
// run inside mosquitto_loop on the calling thread, so no lock is needed.
struct Exchange {
    std::string clientId;
    std::string proposed; // our secret, should matchd be on a cluster (the single broker makes its own)
    bool subscribed = false;
    bool refusedAtConnect = false;
    std::optional<Credentials> issued;
};

std::once_flag g_libraryInit;

} // namespace

// The id is the first 16 bytes of the secret's SHA-256 as 32 lower-case hex digits, high half
// first: a byte 0x3f becomes "3f". The same secret gives the same id, so both sides can compute it
// on their own.
std::string clusterPlayerId(const std::string& secret) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), digest);
    static const char kDigits[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 16; ++i) {
        id += kDigits[digest[i] >> 4];
        id += kDigits[digest[i] & 15];
    }
    return id;
}

RegistrationResult registerPlayer(const RegistrationOptions& options, std::string& error) {
    // The library's global setup must run once before any client is made and is not thread-safe,
    // hence the once flag.
    std::call_once(g_libraryInit, [] { mosquitto_lib_init(); });
    Exchange exchange;
    exchange.clientId = std::string(kOfferedIdPrefix) + randomHex(128);
    exchange.proposed = randomHex(128);
    // The client keeps a pointer to exchange, a local variable, so every path out of this function
    // destroys the client before returning.
    mosquitto* client = mosquitto_new(exchange.clientId.c_str(), true, &exchange);
    if (!client) {
        error = "cannot create a broker client";
        return {};
    }
    if (!options.caFile.empty() &&
        mosquitto_tls_set(client, options.caFile.c_str(), nullptr, nullptr, nullptr, nullptr) != MOSQ_ERR_SUCCESS) {
        error = "cannot use the certificate authority " + options.caFile;
        mosquitto_destroy(client);
        return {};
    }
    mosquitto_connect_callback_set(client, [](mosquitto* mosq, void* self, int result) {
        auto* state = static_cast<Exchange*>(self);
        if (result != 0) {
            state->refusedAtConnect = true;
            return;
        }
        std::string answers = kIssuedPrefix + state->clientId;
        mosquitto_subscribe(mosq, nullptr, answers.c_str(), kQos);
    });
    mosquitto_subscribe_callback_set(client, [](mosquitto* mosq, void* self, int, int, const int*) {
        auto* state = static_cast<Exchange*>(self);
        state->subscribed = true;
        // The request waits for the broker's confirmation of the subscription; published earlier,
        // it could be answered before we are listening.
        std::string payload = registrationRequest(state->proposed);
        std::string topic = kRegisterPrefix + state->clientId;
        mosquitto_publish(mosq, nullptr, topic.c_str(), static_cast<int>(payload.size()), payload.data(), kQos, false);
    });
    mosquitto_message_callback_set(client, [](mosquitto*, void* self, const mosquitto_message* raw) {
        auto* state = static_cast<Exchange*>(self);
        std::string payload(static_cast<const char*>(raw->payload), static_cast<std::size_t>(raw->payloadlen));
        if (std::optional<Credentials> issued = issuedCredentials(payload)) {
            state->issued = issued;
            return;
        }
        // A cluster's matchd answers with the id of the secret we proposed, and no secret.
        std::optional<Message> answer = decode(payload, kMaxDownPayloadBytes);
        // The id is computed again from our own secret, so an answer meant for another secret is
        // ignored and the pair we keep belongs together.
        if (answer && answer->op == "issued" && isClientId(answer->player) && answer->secret.empty() &&
            answer->player == clusterPlayerId(state->proposed))
            state->issued = Credentials{answer->player, state->proposed};
    });

    // The clock starts before the blocking connect, so time spent there comes off the wait for an
    // answer.
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(options.seconds);
    if (mosquitto_connect(client, options.host.c_str(), options.port, 10) != MOSQ_ERR_SUCCESS) {
        error = "cannot reach the registration listener at " + options.host + ":" + std::to_string(options.port);
        mosquitto_destroy(client);
        return {};
    }
    while (!exchange.issued && !exchange.refusedAtConnect && std::chrono::steady_clock::now() < until &&
           !(options.stop && *options.stop)) {
        // A failed turn is not returned at once: the code below still closes the client and picks
        // the error text.
        if (mosquitto_loop(client, kLoopMilliseconds, 1) != MOSQ_ERR_SUCCESS)
            break;
    }
    mosquitto_disconnect(client);
    mosquitto_loop(client, 10, 1);
    mosquitto_destroy(client);
    exchange.proposed.assign(exchange.proposed.size(), '\0');
    // The text names how far the exchange got: refused at connect, subscribed but without an id,
    // or not even subscribed. A timeout, a stop request and a lost connection all end here too.
    if (!exchange.issued)
        error = exchange.refusedAtConnect ? "the registration listener refused us"
                : exchange.subscribed     ? "the match server issued no id"
                                          : "no answer from the registration listener";
    return {exchange.issued, exchange.subscribed};
}

} // namespace match
