// The desktop host's side of online Multi: turns the game's match request
// codes into messages to the match service and the service's answers into
// the game's letters and inbound calls, on the main thread, in arrival order.
// Connects on first need (sign-in or a Multi request), never at start.
#pragma once

#include "desktop/host/MatchConnection.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MatchClient {
public:
    struct Options {
        std::string server = "127.0.0.1:1883"; // HOST:PORT of the broker
        std::string playerName = "Player";
        std::string nation = "us";
        std::string loginPath; // where the player's id and secret are kept (0600; issued at the first sign-in)
        std::string caFile;    // TLS to the broker, verified with this certificate authority, when not empty
        int keepAliveSeconds = 5;
        // A request that the service has not taken up by then is given up with a toast.
        double answerSeconds = 4;
    };
    struct Hooks {
        std::function<void(const std::string& text)> toast;
        // A list to pick one line from; picked gets the line's index.
        std::function<void(const std::string& title, const std::vector<std::string>& lines,
                           std::function<void(int index)> picked)>
            choose;
    };

    MatchClient(Options options, Hooks hooks);
    ~MatchClient();
    MatchClient(const MatchClient&) = delete;
    MatchClient& operator=(const MatchClient&) = delete;

    // The games-service sign-in: the player shows up in friends' lists.
    void signIn();
    void signOut();
    // Handles one request code of a match (52..66); false when code is none of them.
    bool request(int code, int value);

    const std::string& clientId() const { return m_credentials.id; }
    bool isServing() const { return m_welcomed; }
    const std::string& room() const { return m_room; }

    // The id and secret kept at path (two lines), nothing when missing or damaged.
    static std::optional<match::Credentials> loadCredentials(const std::string& path);
    // Keeps them at path, readable by this user only; false (logged) when it cannot.
    static bool saveCredentials(const std::string& path, const match::Credentials& credentials);

private:
    void ensureConnection();
    // Sends now when the service has welcomed us, else once it does (or toasts after answerSeconds).
    void sendWhenServing(match::Message message);
    void sendInRoom(const char* op, int total = 0);
    void onConnected(const std::string& session);
    void onFailed(const std::string& reason);
    void onLost();
    void onService(bool up);
    void onMessage(const match::Message& message);
    // A list of players (handles) or invitations (ids) to pick one from; picked gets its key.
    void showList(const std::string& title, const std::string& empty, const match::Message& message,
                  std::function<void(const std::string& key)> picked);
    void accept(const std::string& invitation);
    // The room is over for us: the game hears kind (a departure letter).
    void endRoom(char kind);
    // In a room, matchd's beat is watched every frame (against the real clock).
    void setRoom(const std::string& room);
    void checkHeartbeat();
    void watchAnswer();
    void checkAnswer(float);
    void giveUp(const std::string& text);
    static void deliver(char kind, int value = 0);

    Options m_options;
    Hooks m_hooks;
    std::string m_host;
    int m_port = 0;
    std::vector<std::pair<std::string, int>> m_otherServers; // the rest of a cluster's nodes
    match::Credentials m_credentials;
    std::unique_ptr<MatchConnection> m_connection;
    bool m_signedIn = false;
    bool m_welcomed = false;
    bool m_serviceDown = false;
    std::string m_session;
    std::string m_lastFailure;
    std::vector<match::Message> m_pending;
    std::chrono::steady_clock::time_point m_pendingSince;
    std::chrono::steady_clock::time_point m_lastAnswerCheck;
    bool m_watching = false;
    std::string m_room;
    std::string m_popupInvitation; // the invitation the game's popup was told about ('i')
};
