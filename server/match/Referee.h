// matchd's rules, without the network: presence, the quick-match queue,
// rooms of two, invitations, rematches, the referee checks on every message
// and the per-client rate limit. Fed one message at a time; answers with the
// messages to send and the clients to disconnect. One thread only.
#pragma once

#include "server/match/MatchProtocol.h"
#include "server/match/TokenBucket.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace match {

class Referee {
public:
    struct Limits {
        double burst = 40;          // messages a client may send at once
        double perSecond = 20;      // and then per second
        double banSeconds = 60;     // a disconnected flooder's messages are dropped this long
        double readySeconds = 60;   // a paired room whose players do not both get ready closes
        double forgetSeconds = 120; // records of clients that are not signed in are dropped after this
        double openSeconds = 300;   // an open room nobody joins closes
        // What a person can do in a match: totals faster than this are refused.
        double findSeconds = 0.4;    // between two finds, on average
        double findBurst = 3;        // finds that may arrive together (a network stall bunches them)
        double pictureSeconds = 4;   // the fastest a picture of five is cleared, its panels included
        double matchSeconds = 135;   // the 120 s gauge, the ready and between panels, and slack
        double inviteBurst = 5;      // invitations a player may send at once
        double invitesPerMinute = 6; // and then per minute
        double invitedBurst = 3;     // invitations a player may receive at once
        double invitedPerMinute = 3; // and then per minute
        // matchd's, not the referee's: new players and the broker reloads that let them in.
        double registerBurst = 20;
        double registersPerSecond = 2;
        double reloadSeconds = 0.2; // the broker reloads its logins at most this often
    };
    struct Outbound {
        std::string clientId;
        Message message;
    };
    struct Output {
        std::vector<Outbound> messages;
        std::vector<std::string> disconnect; // client ids to throw off the broker
    };
    struct Stats {
        std::size_t present = 0;
        std::size_t rooms = 0;
        std::size_t playing = 0;
        std::size_t waiting = 0; // open rooms: the quick-match queue and invitations
        unsigned long long dropped = 0;
        unsigned long long matchesStarted = 0;
        std::map<std::string, unsigned long long> refused; // dropped messages by reason
    };
    using LogSink = std::function<void(const std::string& line)>;

    explicit Referee(Limits limits, LogSink log);
    Referee();

    // One message from a client (the id comes from the topic, which the broker's
    // access control ties to the sender). now: seconds of a monotonic clock.
    void handle(const std::string& clientId, const std::string& payload, double now, Output& out);
    // The broker says the client's connection is gone (with or without "bye", will or not).
    void connectionClosed(const std::string& clientId, Output& out);
    // Timeouts and housekeeping; call about once a second.
    void tick(double now, Output& out);
    Stats stats() const;

private:
    enum class RoomState { Open, Paired, Playing, Ended };
    struct Seat {
        std::string client;
        bool ready = false;
        bool rematch = false;
        int total = 0;
        TokenBucket finds;
    };
    struct Room {
        std::string id;
        RoomState state = RoomState::Open;
        bool invitationOnly = false;
        std::string invitation; // the pending invitation of an invitation-only room
        Seat seats[2];
        int seatCount = 0;
        double openedAt = 0;
        double pairedAt = 0;
        double startedAt = 0;
    };
    struct Player {
        bool present = false;
        std::string session, handle, name, nation, room;
        TokenBucket messages;
        TokenBucket invitesSent;
        TokenBucket invitesReceived;
        double bannedUntil = -1;
        double lastSeen = 0;
        bool banLogged = false;
    };
    struct Invitation {
        std::string from, to, room;
    };

    bool admit(const std::string& clientId, Player& player, double now, Output& out);
    void dispatch(const std::string& clientId, Player& player, const Message& message, double now, Output& out);
    void hello(const std::string& clientId, Player& player, const Message& message, Output& out);
    void signOff(const std::string& clientId, Player& player, Output& out);
    void quickMatch(const std::string& clientId, Player& player, double now, Output& out);
    void invite(const std::string& clientId, Player& player, const Message& message, double now, Output& out);
    void accept(const std::string& clientId, Player& player, const Message& message, double now, Output& out);
    void decline(const std::string& clientId, const Message& message, Output& out);
    // The sender's room when the message names it, else null (logged).
    Room* ownRoom(const std::string& clientId, const Player& player, const Message& message);
    void ready(Room& room, const std::string& clientId, double now, Output& out);
    void score(Room& room, const std::string& clientId, int total, double now, Output& out);
    // Why a total is not one the player can have reached now; empty when it is.
    std::string implausible(Room& room, Seat& seat, int total, double now, std::string& reason) const;
    void rematch(Room& room, const std::string& clientId, double now, Output& out);
    Room& openRoom(const std::string& clientId, Player& player, bool invitationOnly, double now, Output& out);
    void join(Room& room, const std::string& clientId, Player& player, double now, Output& out);
    void startMatch(Room& room, double now, Output& out);
    void refuse(Output& out, const std::string& clientId, const char* reason);
    // Takes the client out of its room: the other seat hears reason ("left", or "ended" with a reason).
    void leaveRoom(const std::string& clientId, Player& player, Output& out, const std::string& endReason = "");
    void closeRoom(const std::string& roomId, Output& out);
    void send(Output& out, const std::string& clientId, Message message);
    // Counts a dropped message under reason (a short key for the figures) and logs why.
    void drop(const std::string& clientId, const std::string& reason, const std::string& why);
    int seatOf(const Room& room, const std::string& clientId) const;

    Limits m_limits;
    LogSink m_log;
    std::unordered_map<std::string, Player> m_players;      // by client id
    std::unordered_map<std::string, std::string> m_handles; // public handle -> client id
    std::unordered_map<std::string, Room> m_rooms;
    std::deque<std::string> m_queue; // open public rooms, oldest first
    std::unordered_map<std::string, Invitation> m_invitations;
    std::map<std::string, unsigned long long> m_refused;
    unsigned long long m_matchesStarted = 0;
};

} // namespace match
