// A player's connection to the match service as the tests see it: raw MQTT
// through libmosquitto, every message on its down topic kept in arrival order.
#pragma once

#include "server/match/MatchProtocol.h"
#include "server/match/Registration.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

struct mosquitto;

class MatchTestClient {
public:
    // How a connection logs in: the MQTT client id it offers, user and password (empty: anonymous),
    // and the player id its topics are named by.
    struct Login {
        std::string offeredId = match::kOfferedIdPrefix + match::randomHex(128);
        std::string user;
        std::string password;
        std::string playerId;
        std::string caFile; // TLS, trusting this certificate authority, when not empty
    };
    // A new player's login, registered on the registration listener of port (port + 1).
    static Login registered(int port, const std::string& caFile = {});
    // A login with user and password; playerId names its topics (empty: none of a player's).
    static Login as(std::string user, std::string password, std::string playerId = {}) {
        Login login;
        login.user = std::move(user);
        login.password = std::move(password);
        login.playerId = std::move(playerId);
        return login;
    }
    // A new player: registers first (on the registration listener, port + 1) for an id and a secret.
    explicit MatchTestClient(int port);
    // The same player again (its credentials), on a new connection.
    MatchTestClient(int port, const match::Credentials& credentials);
    MatchTestClient(int port, Login login);
    ~MatchTestClient();
    MatchTestClient(const MatchTestClient&) = delete;
    MatchTestClient& operator=(const MatchTestClient&) = delete;

    // Connects, subscribes to the own down topic and waits for the broker's answer:
    // the CONNACK code (0 accepted), -1 when none came.
    int connect();
    // Connects and signs in (hello, welcome); the welcome, or nothing.
    std::optional<match::Message> signIn(const std::string& name, const std::string& nation = "us", double seconds = 3);
    // Ends the connection the way a crash does (no DISCONNECT): the broker sends our will.
    void crash();
    // A clean MQTT disconnect without "bye": the broker sends no will.
    void leaveWithoutBye();
    void send(const match::Message& message);
    void sendRaw(const std::string& topic, const std::string& payload, bool retain = false);
    void subscribe(const std::string& topic);

    // The next message (of any op) within seconds, or nothing.
    std::optional<match::Message> next(double seconds = 3);
    // The next message with op, skipping others; nothing when none comes within seconds.
    std::optional<match::Message> waitFor(const std::string& op, double seconds = 3);
    // True when the broker closes our connection within seconds.
    bool waitDisconnected(double seconds = 3);
    // Every payload received so far, in order (for checks on what a client may learn).
    std::deque<std::string> payloads() const;

    const std::string& clientId() const { return m_clientId; }
    match::Credentials credentials() const { return {m_clientId, m_login.password}; }
    const std::string& session() const { return m_session; }
    std::string room; // the room of the last "room" message seen by waitFor/next

private:
    static void onConnect(mosquitto*, void* self, int result);
    static void onDisconnect(mosquitto*, void* self, int result);
    static void onSubscribe(mosquitto*, void* self, int mid, int count, const int* granted);
    static void onMessage(mosquitto*, void* self, const struct mosquitto_message* message);

    void setUp();

    Login m_login;
    std::string m_clientId;
    std::string m_session = match::randomHex(64);
    mosquitto* m_client = nullptr;
    int m_port;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_connack = -1;
    bool m_registered = false; // a login just issued, which the broker may take a moment to know
    bool m_disconnected = false;
    int m_subscriptions = 0;
    std::deque<match::Message> m_inbox;
    std::deque<std::string> m_payloads;
};

// A message with op and room.
match::Message op(const std::string& name, const std::string& room = {}, int total = 0);
