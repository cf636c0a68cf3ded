// The match service's wire format, shared by diffaro-matchd, the desktop
// host's match client and the benchmark: topics, one JSON object per message,
// and the checks both ends apply to names, nations and ids.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace match {

constexpr int kProtocolVersion = 1;
constexpr const char* kUpPrefix = "diffaro/up/";         // + client id: a client's messages to matchd
constexpr const char* kDownPrefix = "diffaro/down/";     // + client id: matchd's messages to one client
constexpr const char* kServiceTopic = "diffaro/service"; // retained: is matchd up
// matchd's beat, every kHeartbeatSeconds on each of 16 topics (+ a hex digit), one after
// the other, so that the broker never sends every player a beat at once. A player in a room
// listens to the topic of its id's first digit; hearing none for kHeartbeatTimeoutSeconds, it
// has lost the service (a frozen matchd or broker, a cut link).
constexpr const char* kHeartbeatPrefix = "diffaro/heartbeat/";
constexpr int kHeartbeatShards = 16;
constexpr double kHeartbeatSeconds = 0.5;
constexpr double kHeartbeatTimeoutSeconds = 1.5;
// The registration listener (the play port + 1): a new player asks for an id and a secret.
constexpr const char* kRegisterPrefix = "diffaro/register/"; // + the asker's MQTT client id
constexpr const char* kIssuedPrefix = "diffaro/issued/";     // + the same: matchd's answer
// Every MQTT client id a client offers starts so; the broker then names a signed-in
// connection by its user name (the player's id), so no one can offer a player's id.
constexpr const char* kOfferedIdPrefix = "n-";
constexpr const char* kDaemonUser = "matchd";
constexpr int kWinningTotal = 20;
constexpr int kFindsPerPicture = 5; // four pictures of five make the 20
constexpr std::size_t kMaxNameCharacters = 32;
constexpr std::size_t kMaxPayloadBytes = 512;       // a client's message to matchd
constexpr std::size_t kMaxDownPayloadBytes = 16384; // matchd's to a client: player lists are the big ones
constexpr std::size_t kMaxListedPlayers = 50;

// One message either way. Fields that an op does not use stay empty or zero.
struct Message {
    std::string op;
    std::string room;    // room id (matchd's)
    std::string session; // the sender's connection session (hello, bye, gone, welcome)
    std::string name;
    std::string nation;
    std::string handle; // a player's public handle (never a client id)
    std::string invite; // invitation id
    std::string reason;
    std::string player; // issued: the new player's id
    std::string secret; // issued: the new player's secret (only ever on its own issued topic)
    int total = 0;
    int version = 0;
    std::uint32_t seed = 0; // start: both devices draw the match's pictures from it (0: none)
    struct Entry {
        std::string handle; // players list: the player; invitations list: the invitation id
        std::string name;
        std::string nation;
    };
    std::vector<Entry> entries;
};

std::string encode(const Message& message);
// Nothing when the payload is not one JSON object with a text "op" no longer than maxBytes.
std::optional<Message> decode(const std::string& payload, std::size_t maxBytes = kMaxPayloadBytes);

std::string upTopic(const std::string& clientId);
// The beat topic a client listens to: shard 0..15 by the first digit of its id.
std::string heartbeatTopic(const std::string& clientId);
std::string heartbeatTopic(int shard);
std::string downTopic(const std::string& clientId);
// The client id of an up topic, or empty when the topic is not one.
std::string clientOfUpTopic(const std::string& topic);

// 32 lower-case hexadecimal digits (128 random bits): the form of every client id.
bool isClientId(const std::string& text);
// bits / 4 lower-case hexadecimal digits from the system's random source.
std::string randomHex(int bits);
// Valid UTF-8 without control characters, cut to kMaxNameCharacters; fallback when nothing is left.
std::string cleanName(const std::string& name, const std::string& fallback = "Player");
// Two lower-case ASCII letters, or "zz" (the unknown flag).
std::string cleanNation(const std::string& nation);
// "HOST:PORT" ("[::1]:PORT" for IPv6) into its parts; false when it is not one (port 1..65535).
bool parseHostPort(const std::string& text, std::string& host, int& port);

} // namespace match
