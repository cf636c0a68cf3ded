// What the game asks (request codes) and what the service answers (ops) meet
// here; the table in server/match/README.md lists both directions. Letters go
// into the game through its native methods right away: this code runs on the
// main thread, in the order the network thread received the messages.
#include "desktop/host/MatchClient.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scheduler.h"
#include "game/bridge/BridgeTypes.h"
#include "game/bridge/NativeMethods.h"

#ifdef __EMSCRIPTEN__
#include "engine/platform/WebStorage.h"
#endif

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <tuple>
#include <utility>

namespace {

constexpr const char* kAnswerKey = "MatchClient.answer";
constexpr const char* kBeatKey = "MatchClient.beat";
constexpr const char* kHelloKey = "MatchClient.hello";
// Connected this long without a welcome: the hello or its answer was lost (a cluster settling after a
// node died loses QoS 1 messages), so it goes again.
constexpr float kHelloAgainSeconds = 3;
// Longer between two frames than any frame takes: the game stalled.
constexpr double kStallSeconds = 0.5;

} // namespace

MatchClient::MatchClient(Options options, Hooks hooks) : m_options(std::move(options)), m_hooks(std::move(hooks)) {
    // HOST:PORT, or a cluster's nodes comma-separated: the first is used, the others when it is lost
    // (whoever hands out the list orders it to spread the players).
    std::vector<std::pair<std::string, int>> servers;
    for (std::size_t begin = 0; begin <= m_options.server.size();) {
        std::size_t comma = std::min(m_options.server.find(',', begin), m_options.server.size());
        std::string host;
        int port = 0;
        if (match::parseHostPort(m_options.server.substr(begin, comma - begin), host, port))
            servers.emplace_back(host, port);
        else
            ENGINE_LOG_WARN("MATCH: %s is not HOST:PORT; left out",
                            m_options.server.substr(begin, comma - begin).c_str());
        begin = comma + 1;
    }
    if (servers.empty()) {
        ENGINE_LOG_WARN("MATCH: no HOST:PORT in %s; using 127.0.0.1:1883", m_options.server.c_str());
        servers.emplace_back("127.0.0.1", 1883);
    }
    std::tie(m_host, m_port) = servers.front();
    m_otherServers.assign(servers.begin() + 1, servers.end());
    m_options.playerName = match::cleanName(m_options.playerName);
    m_options.nation = match::cleanNation(m_options.nation);
    if (std::optional<match::Credentials> kept = loadCredentials(m_options.loginPath))
        m_credentials = *kept;
}

// The scheduled answer watch captures this, so it has to go before the object does.
MatchClient::~MatchClient() {
    if (engine::Director* director = engine::Director::peekInstance())
        director->getScheduler()->unscheduleAllForTarget(this);
}

std::optional<match::Credentials> MatchClient::loadCredentials(const std::string& path) {
    if (path.empty())
        return std::nullopt;
    std::ifstream in(path);
    match::Credentials credentials;
    std::getline(in, credentials.id);
    std::getline(in, credentials.secret);
    if (!in)
        return std::nullopt;
    if (!match::isClientId(credentials.id) || credentials.secret.size() < 32) {
        ENGINE_LOG_WARN("MATCH: %s holds no login; the match service will issue a new one", path.c_str());
        return std::nullopt;
    }
    // The secret is the player's: a file others could read is made private again.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && (info.st_mode & 077) != 0) {
        ENGINE_LOG_WARN("MATCH: %s was readable by others; now it is not", path.c_str());
        ::chmod(path.c_str(), 0600);
    }
    return credentials;
}

bool MatchClient::saveCredentials(const std::string& path, const match::Credentials& credentials) {
    if (path.empty())
        return false;
    // Written whole under another name (0600 from the start), then renamed over the old one.
    std::string temporary = path + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0)
        ::fchmod(fd, 0600);
    std::string text = credentials.id + "\n" + credentials.secret + "\n";
    bool written =
        fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        ENGINE_LOG_WARN("MATCH: cannot keep the login in %s; it lasts for this run only", path.c_str());
        return false;
    }
#ifdef __EMSCRIPTEN__
    // A page's data folder lasts only as IndexedDB's copy: the login must reach it, as saves do.
    engine::WebStorage::scheduleSync();
#endif
    return true;
}

void MatchClient::ensureConnection() {
    if (m_connection)
        return;
    MatchConnection::Options options;
    options.host = m_host;
    options.port = m_port;
    options.otherServers = m_otherServers;
    options.credentials = m_credentials;
    options.caFile = m_options.caFile;
    options.keepAliveSeconds = m_options.keepAliveSeconds;
    MatchConnection::Events events;
    events.connected = [this](const std::string& session) { onConnected(session); };
    events.failed = [this](const std::string& reason) { onFailed(reason); };
    events.lost = [this] { onLost(); };
    events.service = [this](bool up) { onService(up); };
    events.message = [this](const match::Message& message) { onMessage(message); };
    events.registered = [this](const match::Credentials& credentials) {
        m_credentials = credentials;
        saveCredentials(m_options.loginPath, credentials);
    };
    auto poster = [](std::function<void()> task) { engine::Director::getInstance()->runOnMainThread(std::move(task)); };
    ENGINE_LOG_INFO("MATCH: connecting to %s:%d", m_host.c_str(), m_port);
    m_connection = std::make_unique<MatchConnection>(options, events, poster);
    m_connection->start();
}

void MatchClient::signIn() {
    m_signedIn = true;
    ensureConnection();
}

// The game hears 'e' while the connection still exists, and the queue is emptied so that nothing
// asked for before the sign-out is sent after a later sign-in.
void MatchClient::signOut() {
    if (!m_room.empty())
        endRoom('e');
    m_signedIn = false;
    m_welcomed = false;
    m_pending.clear();
    m_connection.reset(); // says bye and disconnects
}

bool MatchClient::request(int code, int value) {
    switch (code) {
    case eRequest_QuickMatch: {
        match::Message quick;
        quick.op = "quick";
        sendWhenServing(quick);
        return true;
    }
    case eRequest_WaitEnemy:
        sendInRoom("ready");
        return true;
    case eRequest_MyScore:
        sendInRoom("score", value);
        return true;
    case eRequest_Rematch:
        sendInRoom("rematch");
        return true;
    case eRequest_LeaveInPlay:
    case eRequest_Leave:
        if (!m_room.empty()) {
            sendInRoom("leave");
            setRoom({});
        } else if (code == eRequest_Leave && !m_popupInvitation.empty()) {
            // The invitation popup closed without accepting.
            match::Message decline;
            decline.op = "decline";
            decline.invite = m_popupInvitation;
            m_popupInvitation.clear();
            if (m_connection)
                m_connection->send(decline);
        }
        return true;
    case eRequest_EnemyLeft:
        // The service closed the room when it told us; nothing is left to send.
        setRoom({});
        return true;
    case eRequest_InviteFriends:
    case eRequest_Invitations: {
        match::Message list;
        list.op = code == eRequest_InviteFriends ? "players" : "invitations";
        sendWhenServing(list);
        return true;
    }
    case eRequest_AcceptInvitation:
        if (m_popupInvitation.empty()) {
            ENGINE_LOG_WARN("MATCH: accept without an invitation");
            return true;
        }
        accept(m_popupInvitation);
        return true;
    case eRequest_WaitTimeout:
        // The service keeps the seat in the queue; the player may keep waiting or go back.
        if (m_hooks.toast)
            m_hooks.toast("Still looking for an opponent...");
        return true;
    default:
        return false;
    }
}

// The argument may be m_popupInvitation itself, as in request(), so the id is copied into the
// message before the member is cleared. Accepting another invitation from the list leaves the
// popup's one in place.
void MatchClient::accept(const std::string& invitation) {
    match::Message accept;
    accept.op = "accept";
    accept.invite = invitation;
    if (invitation == m_popupInvitation)
        m_popupInvitation.clear();
    sendWhenServing(accept);
}

// Room messages are sent now or dropped, never queued, so none can turn up late in another room.
// The total matters for "score"; other ops leave it at 0.
void MatchClient::sendInRoom(const char* op, int total) {
    if (m_room.empty() || !m_connection) {
        ENGINE_LOG_INFO("MATCH: %s outside a room; not sent", op);
        return;
    }
    match::Message message;
    message.op = op;
    message.room = m_room;
    message.total = total;
    if (!m_connection->send(message))
        ENGINE_LOG_WARN("MATCH: %s not sent: no connection", op);
}

void MatchClient::sendWhenServing(match::Message message) {
    m_signedIn = true;
    ensureConnection();
    if (m_welcomed && m_connection->send(message))
        return;
    if (m_serviceDown) {
        // The broker told us matchd is down: no point in waiting for it.
        m_pending.push_back(std::move(message));
        return giveUp("The match server is not answering");
    }
    // Connected and still not welcomed: the hello or its answer may have been lost (a cluster settling
    // after a node died). The same session's hello again only brings another welcome.
    if (m_pending.empty() && !m_session.empty())
        onConnected(m_session);
    if (m_pending.empty())
        m_pendingSince = m_lastAnswerCheck = std::chrono::steady_clock::now();
    m_pending.push_back(std::move(message));
    watchAnswer();
}

void MatchClient::watchAnswer() {
    if (m_watching)
        return;
    m_watching = true;
    // Every frame, against the real clock: the answer takes real time even when frames run on a virtual one.
    engine::Director::getInstance()->getScheduler()->schedule([this](float delta) { checkAnswer(delta); }, this, 0,
                                                              engine::kRepeatForever, 0, false, kAnswerKey);
}

void MatchClient::checkAnswer(float) {
    if (m_pending.empty()) {
        m_watching = false;
        engine::Director::getInstance()->getScheduler()->unschedule(kAnswerKey, this);
        return;
    }
    auto now = std::chrono::steady_clock::now();
    // A frame that came long after the last one (a stall) does not count as waiting: the answer may
    // be among the tasks that stall held back, and they run only in the next frames.
    if (std::chrono::duration<double>(now - m_lastAnswerCheck).count() > kStallSeconds)
        m_pendingSince += now - m_lastAnswerCheck;
    m_lastAnswerCheck = now;
    std::chrono::duration<double> waited = now - m_pendingSince;
    if (waited.count() < m_options.answerSeconds)
        return;
    // Connected but never welcomed: the broker is there, matchd is not.
    if (m_session.empty())
        giveUp("Cannot reach the match server at " + m_host + ":" + std::to_string(m_port));
    else
        giveUp("The match server is not answering");
}

// Drops the whole queue with a single toast. The connection is left alone and goes on retrying, so
// a later request can still succeed.
void MatchClient::giveUp(const std::string& text) {
    ENGINE_LOG_WARN("MATCH: %zu request(s) given up: %s", m_pending.size(), text.c_str());
    m_pending.clear();
    if (m_hooks.toast)
        m_hooks.toast(text);
}

void MatchClient::onConnected(const std::string& session) {
    m_session = session;
    m_lastFailure.clear();
    m_welcomed = false;
    if (!m_signedIn)
        return;
    match::Message hello;
    hello.op = "hello";
    hello.version = match::kProtocolVersion;
    hello.session = session;
    hello.name = m_options.playerName;
    hello.nation = m_options.nation;
    m_connection->send(hello);
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    if (!scheduler->isScheduled(kHelloKey, this))
        scheduler->schedule(
            [this](float) {
                if (m_welcomed || m_session.empty() || !m_signedIn || !m_connection) {
                    engine::Director::getInstance()->getScheduler()->unschedule(kHelloKey, this);
                    return;
                }
                ENGINE_LOG_WARN("MATCH: no welcome yet; saying hello again");
                onConnected(m_session);
            },
            this, kHelloAgainSeconds, engine::kRepeatForever, kHelloAgainSeconds, false, kHelloKey);
}

void MatchClient::onFailed(const std::string& reason) {
    if (m_lastFailure != reason)
        ENGINE_LOG_WARN("MATCH: %s:%d: %s", m_host.c_str(), m_port, reason.c_str());
    m_lastFailure = reason;
    // Refused at once (no broker on that port): no need to wait out answerSeconds. With a cluster's
    // other nodes to try, the connection moves on and the request waits for its answer as usual.
    if (!m_pending.empty() && m_otherServers.empty())
        giveUp("Cannot reach the match server at " + m_host + ":" + std::to_string(m_port));
}

// Queued requests stay: a quick reconnect can still deliver them, and checkAnswer() gives them up
// if it takes too long.
void MatchClient::onLost() {
    m_session.clear();
    m_welcomed = false;
    if (!m_room.empty()) {
        if (m_hooks.toast)
            m_hooks.toast("Lost the connection to the match server");
        endRoom('e');
    }
}

void MatchClient::onService(bool up) {
    bool wasDown = m_serviceDown;
    m_serviceDown = !up;
    // An "up" while the service was not known to be down changes nothing, since onConnected() has
    // already sent hello. With no session there is no one to greet yet, and the next connect does
    // it.
    if (up) {
        // A restarted matchd knows nobody: sign in again.
        if (wasDown && !m_session.empty())
            onConnected(m_session);
        return;
    }
    ENGINE_LOG_WARN("MATCH: the match service is down");
    m_welcomed = false;
    if (!m_room.empty()) {
        if (m_hooks.toast)
            m_hooks.toast("The match server stopped");
        endRoom('e');
    }
    if (!m_pending.empty())
        giveUp("The match server is not answering");
}

void MatchClient::setRoom(const std::string& room) {
    m_room = room;
    if (m_connection)
        m_connection->watchHeartbeat(!room.empty());
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    if (room.empty()) {
        scheduler->unschedule(kBeatKey, this);
        return;
    }
    if (!scheduler->isScheduled(kBeatKey, this))
        scheduler->schedule([this](float) { checkHeartbeat(); }, this, 0, engine::kRepeatForever, 0, false, kBeatKey);
}

void MatchClient::checkHeartbeat() {
    if (m_room.empty() || !m_connection || m_connection->secondsSinceBeat() <= match::kHeartbeatTimeoutSeconds)
        return;
    // No beat from matchd: a frozen service, or a link that went quiet without closing.
    ENGINE_LOG_WARN("MATCH: no beat from the match service for %.1f s; the room is over",
                    m_connection->secondsSinceBeat());
    if (m_hooks.toast)
        m_hooks.toast("Lost the connection to the match server");
    endRoom('e');
}

void MatchClient::endRoom(char kind) {
    setRoom({});
    deliver(kind);
}

// The game gets two bytes, the letter and a value: a score of 3 goes in as 'p' (112) and 3.
// Letters without a value carry 0.
void MatchClient::deliver(char kind, int value) {
    std::int8_t bytes[2] = {static_cast<std::int8_t>(kind), static_cast<std::int8_t>(value)};
    doneGooPlayMessage(bytes, sizeof bytes);
}

void MatchClient::onMessage(const match::Message& message) {
    const std::string& op = message.op;
    ENGINE_LOG_DEBUG("MATCH: %s", op.c_str());
    bool inRoom = !message.room.empty() && message.room == m_room;
    if (op == "welcome") {
        if (message.session != m_session)
            return;
        m_welcomed = true;
        m_serviceDown = false;
        ENGINE_LOG_INFO("MATCH: signed in to the match service as %s", message.name.c_str());
        std::vector<match::Message> pending;
        pending.swap(m_pending);
        for (const match::Message& queued : pending)
            m_connection->send(queued);
    } else if (op == "room") {
        setRoom(message.room);
        deliver('w');
    } else if (op == "opponent" && inRoom) {
        // The order the game relies on: own nation, then the name, then the nation that shows both.
        doneGooPlayNation(m_options.nation);
        doneGooPlayEnemyName(match::cleanName(message.name));
        doneGooPlayEnemyNation(match::cleanNation(message.nation));
    } else if (op == "start" && inRoom) {
        // The service's seed first: the game draws the match's pictures from it when 's' starts it.
        if (message.seed != 0)
            doneGooPlayMatchSeed(message.seed);
        deliver('s');
    } else if (op == "score" && inRoom) {
        if (message.total >= 1 && message.total <= match::kWinningTotal)
            deliver('p', message.total);
    } else if (op == "rematch" && inRoom) {
        deliver('r');
    } else if (op == "left" && inRoom) {
        endRoom('z');
    } else if (op == "ended" && inRoom) {
        if (message.reason == "declined" && m_hooks.toast)
            m_hooks.toast("Your friend declined the invitation");
        endRoom('e');
    } else if (op == "invited") {
        m_popupInvitation = message.invite;
        deliver('i');
    } else if (op == "withdrawn") {
        if (message.invite == m_popupInvitation) {
            m_popupInvitation.clear();
            deliver('d');
        }
    } else if (op == "players") {
        showList("Invite friends", "No other player is online", message, [this](const std::string& handle) {
            match::Message invite;
            invite.op = "invite";
            invite.handle = handle;
            sendWhenServing(invite);
        });
    } else if (op == "invitations") {
        // Accepting from the list is the popup's OK for that invitation.
        showList("Invitations", "No invitations", message,
                 [this](const std::string& invitation) { accept(invitation); });
    } else if (op == "refused") {
        const std::string& why = message.reason;
        std::string text = why == "offline"       ? "That player is no longer online"
                           : why == "withdrawn"   ? "That invitation is no longer open"
                           : why == "version"     ? "The match server needs another version of the game"
                           : why == "flood"       ? "The match server closed the connection"
                           : why == "invitations" ? "Too many invitations: try again in a minute"
                           : why == "busy"        ? "That player has too many invitations right now"
                                                  : "The match server refused the request";
        ENGINE_LOG_WARN("MATCH: refused (%s)", why.c_str());
        if (m_hooks.toast)
            m_hooks.toast(text);
    } else {
        ENGINE_LOG_DEBUG("MATCH: %s ignored (room %s)", op.c_str(), inRoom ? "ours" : "not ours");
    }
}

// Lines and keys are filled in step, so the index of the picked line finds its key. The key comes
// from the entry's handle, which in the "invitations" answer holds the invitation id.
void MatchClient::showList(const std::string& title, const std::string& empty, const match::Message& message,
                           std::function<void(const std::string& key)> picked) {
    if (message.entries.empty()) {
        if (m_hooks.toast)
            m_hooks.toast(empty);
        return;
    }
    std::vector<std::string> lines, keys;
    for (const match::Message::Entry& entry : message.entries) {
        lines.push_back(match::cleanName(entry.name) + " (" + match::cleanNation(entry.nation) + ")");
        keys.push_back(entry.handle);
    }
    if (!m_hooks.choose)
        return;
    // The keys are copied into the callback because the pick comes later, when message may be
    // gone. An index outside the list, such as -1, picks nothing.
    m_hooks.choose(title, lines, [keys, picked = std::move(picked)](int index) {
        if (index >= 0 && index < static_cast<int>(keys.size()))
            picked(keys[static_cast<std::size_t>(index)]);
    });
}
