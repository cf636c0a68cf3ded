// The browser build's MatchConnection: a page cannot open TCP, so it speaks MQTT 3.1.1 over a
// WebSocket to a bridge in front of the broker (websockify, started by scripts/web-match, on
// the play port and the next one for registration, as the broker itself). The browser calls
// back between frames on the main thread; every event is still posted, so the game sees them
// at the start of a frame and in arrival order, as from the desktop's thread. There is no
// thread: isStarted() reads false, and the destructor says "bye" and closes.
#include "desktop/host/MatchConnection.h"

#include "desktop/host/MqttPacket.h"
#include "engine/base/Log.h"

#include <emscripten.h>
#include <emscripten/websocket.h>

#include <algorithm>
#include <map>

namespace {

constexpr int kQos = 1;
// Indexed by WebLink::failures, held at the last entry: pauses of 1, 2, 3 and then 5 seconds.
constexpr double kRetrySeconds[] = {1, 2, 3, 5};
// Within the time the host waits for an answer to a request (as the desktop's registration).
constexpr double kRegistrationSeconds = 3;
constexpr int kRegistrationKeepAliveSeconds = 10;

// One WebSocket and the MQTT read from it.
struct WebSocketLink {
    // 0 means no socket; code that uses the handle tests for greater than 0.
    EMSCRIPTEN_WEBSOCKET_T socket = 0;
    // Frame borders need not match MQTT packets, so bytes are fed in here and taken out packet by
    // packet. Each new socket gets a new reader, or the rest of a broken packet would spoil the
    // next stream.
    MqttPacket reader;
    // Set once the browser reports the socket open; sendBytes() drops what comes earlier.
    bool open = false;
};

// The sockets and timers of a connection, kept out of the shared header (the desktop has none).
struct WebLink {
    WebSocketLink play;
    // The broker took the login, which is later than play.open: between the two only the login
    // itself may be sent.
    bool accepted = false;
    bool refusalReported = false; // the broker's refusal is the reason, not the closed socket
    // Shared by the play and the registration socket; ids only have to differ among the unfinished
    // exchanges of one connection, so sharing does no harm.
    std::uint16_t nextId = 1;
    // Counts failed registrations and ended play connections alike; an accepted login sets it back
    // to 0.
    std::size_t failures = 0;
    long pingTimer = 0;
    long retryTimer = 0;
    // A registration under way: its own socket to the registration listener.
    WebSocketLink registration;
    // Also the last part of the topics on which the request goes out and the answer comes back.
    std::string offeredId;
    // Tells the two kinds of failure apart: once true, the broker works and it is the match
    // service that did not answer.
    bool registrationSubscribed = false;
    // Rewritten at each step, so that whenever the socket closes it already names the step that
    // was not passed.
    std::string registrationError;
    long registrationTimer = 0;
};

// An entry exists from start() to the destructor, so having one is what "started" means here.
// References into a std::map stay valid while other entries come and go, so callers may hold on to
// theirs.
std::map<const MatchConnection*, WebLink>& links() {
    static std::map<const MatchConnection*, WebLink> all;
    return all;
}

// Null once the connection is destroyed. Timers and close callbacks look the connection up here
// before they touch it, since the pointer they were given may be stale.
WebLink* linkOf(const MatchConnection* connection) {
    auto found = links().find(connection);
    return found == links().end() ? nullptr : &found->second;
}

std::string socketUrl(const std::string& host, int port) {
    return "ws://" + host + ":" + std::to_string(port) + "/";
}

// Drops the bytes silently when the socket is not open; callers that need to know check accepted
// first.
void sendBytes(const WebSocketLink& link, const MqttPacket::Bytes& bytes) {
    if (link.socket > 0 && link.open)
        emscripten_websocket_send_binary(link.socket, const_cast<std::uint8_t*>(bytes.data()),
                                         static_cast<std::uint32_t>(bytes.size()));
}

// MQTT forbids packet id 0: after 65535 the 16-bit counter wraps to 0 and is moved on to 1.
std::uint16_t takeId(WebLink& link) {
    std::uint16_t id = link.nextId++;
    if (link.nextId == 0)
        link.nextId = 1;
    return id;
}

// For the destructor, where no close event is waited for. Elsewhere the socket is only asked to
// close, and the close callback deletes it and plans what comes next.
void closeSocket(WebSocketLink& link, unsigned short code, const char* why) {
    if (link.socket > 0) {
        emscripten_websocket_close(link.socket, code, why);
        emscripten_websocket_delete(link.socket);
    }
    link.socket = 0;
    link.open = false;
}

std::string refusalReason(int code) {
    static const char* const kReasons[] = {
        "", "protocol version", "client id", "unavailable", "bad user name or password", "not authorised"};
    // Codes 1 to 5 have a text, so 5 gives "not authorised"; others give their number, as in "code
    // 6".
    return code > 0 && code < 6 ? kReasons[code] : "code " + std::to_string(code);
}

} // namespace

// The socket's callbacks, a friend of the connection.
struct MatchConnectionWebEvents {
    using Opened = EM_BOOL (*)(int, const EmscriptenWebSocketOpenEvent*, void*);
    using Received = EM_BOOL (*)(int, const EmscriptenWebSocketMessageEvent*, void*);
    using Closed = EM_BOOL (*)(int, const EmscriptenWebSocketCloseEvent*, void*);
    // A WebSocket to host:port with these callbacks; 0 when the browser would not open one.
    static EMSCRIPTEN_WEBSOCKET_T open(MatchConnection* connection, int port, Opened opened, Received received,
                                       Closed closed);
    static void openPlay(MatchConnection* connection);
    static void openRegistration(MatchConnection* connection);
    static void retryLater(MatchConnection* connection);

    static EM_BOOL opened(int, const EmscriptenWebSocketOpenEvent*, void* self);
    static EM_BOOL received(int, const EmscriptenWebSocketMessageEvent* event, void* self);
    static EM_BOOL closed(int, const EmscriptenWebSocketCloseEvent*, void* self);
    static EM_BOOL registrationOpened(int, const EmscriptenWebSocketOpenEvent*, void* self);
    static EM_BOOL registrationReceived(int, const EmscriptenWebSocketMessageEvent* event, void* self);
    static EM_BOOL registrationClosed(int, const EmscriptenWebSocketCloseEvent*, void* self);
    static EM_BOOL failed(int, const EmscriptenWebSocketErrorEvent*, void* self);
};

MatchConnection::MatchConnection(Options options, Events events, Poster poster)
    : m_options(std::move(options)), m_events(std::move(events)), m_poster(std::move(poster)) {}

// The goodbye goes out while the socket is still open, and only after an accepted login, as there
// is no session to end before that. Timers are cleared before the entry goes, for they carry this
// pointer.
MatchConnection::~MatchConnection() {
    if (WebLink* link = linkOf(this)) {
        if (link->accepted) {
            sendBytes(link->play, MqttPacket::publish(upTopic(), byePayload(), kQos, takeId(*link)));
            sendBytes(link->play, MqttPacket::disconnect());
        }
        for (long timer : {link->retryTimer, link->registrationTimer})
            if (timer)
                emscripten_clear_timeout(timer);
        if (link->pingTimer)
            emscripten_clear_interval(link->pingTimer);
        closeSocket(link->play, 1000, "bye");
        closeSocket(link->registration, 1000, "bye");
        // From here linkOf() gives null for this connection, so a close callback that still
        // arrives returns at once.
        links().erase(this);
    }
    *m_alive = false;
}

// The entry in links() takes the place of the desktop's joinable thread as the mark that start()
// has already run.
void MatchConnection::start() {
    if (links().count(this))
        return;
    links()[this];
    {
        std::lock_guard<std::mutex> lock(m_sessionMutex);
        m_playerId = m_options.credentials.id;
    }
    run();
}

// One attempt: a registration first when there are no credentials (or they were forgotten),
// then the login; the sockets' callbacks carry it on, and a failure retries after a pause.
void MatchConnection::run() {
    // No retry is planned here: a browser without WebSockets will not gain them while the page is
    // open.
    if (!emscripten_websocket_is_supported()) {
        postFailed("this browser has no WebSockets");
        return;
    }
    // Has to precede ensureCredentials(), so that credentials dropped after a long refusal lead to
    // a registration in this same attempt.
    forgetAfterLongRefusal();
    if (!ensureCredentials())
        return;
    MatchConnectionWebEvents::openPlay(this);
}

// Starts a registration when there are no credentials; true when there are (log in now).
bool MatchConnection::ensureCredentials() {
    // False does not mean failure here, only that the login has to wait: registrationClosed()
    // opens the play socket once credentials have been adopted.
    if (!m_options.credentials.secret.empty())
        return true;
    MatchConnectionWebEvents::openRegistration(this);
    return false;
}

// True means the bytes were handed to the socket; the broker's acknowledgement is read by
// received() but not followed up.
bool MatchConnection::send(const match::Message& message) {
    WebLink* link = linkOf(this);
    if (!link || !link->accepted)
        return false;
    sendBytes(link->play, MqttPacket::publish(upTopic(), match::encode(message), kQos, takeId(*link)));
    return true;
}

// Does nothing before the login is accepted; received() subscribes then if the beat is being
// watched.
void MatchConnection::subscribeBeats(bool on) {
    WebLink* link = linkOf(this);
    if (!link || !link->accepted)
        return;
    std::string topic = match::heartbeatTopic(m_options.credentials.id);
    sendBytes(link->play,
              on ? MqttPacket::subscribe(takeId(*link), {topic}, 0) : MqttPacket::unsubscribe(takeId(*link), {topic}));
}

EMSCRIPTEN_WEBSOCKET_T MatchConnectionWebEvents::open(MatchConnection* connection, int port, Opened opened,
                                                      Received received, Closed closed) {
    std::string url = socketUrl(connection->m_options.host, port);
    // websockify takes only a lone "binary" (it does not read a list of offers).
    const char* protocols = "binary";
    EmscriptenWebSocketCreateAttributes attributes{url.c_str(), protocols, EM_TRUE};
    EMSCRIPTEN_WEBSOCKET_T socket = emscripten_websocket_new(&attributes);
    // Emscripten reports errors as zero or negative values; they become 0, so callers have one
    // value to test.
    if (socket <= 0) {
        ENGINE_LOG_WARN("MATCH: cannot open a WebSocket to %s", url.c_str());
        return 0;
    }
    emscripten_websocket_set_onopen_callback(socket, connection, opened);
    emscripten_websocket_set_onmessage_callback(socket, connection, received);
    emscripten_websocket_set_onerror_callback(socket, connection, &MatchConnectionWebEvents::failed);
    emscripten_websocket_set_onclose_callback(socket, connection, closed);
    return socket;
}

void MatchConnectionWebEvents::openPlay(MatchConnection* connection) {
    WebLink& link = links()[connection];
    link.play.reader = MqttPacket();
    // The flags belong to one socket. A refusalReported left from the last attempt would keep
    // closed() from reporting that this one failed.
    link.play.open = link.accepted = link.refusalReported = false;
    link.play.socket = open(connection, connection->m_options.port, &opened, &received, &closed);
    // No socket means no close event, so closed() is called by hand to report the failure and plan
    // the retry.
    if (!link.play.socket)
        closed(0, nullptr, connection);
}

void MatchConnectionWebEvents::openRegistration(MatchConnection* connection) {
    WebLink& link = links()[connection];
    link.registration.reader = MqttPacket();
    link.registration.open = link.registrationSubscribed = false;
    link.registrationError = "cannot reach the registration listener at " + connection->m_options.host + ":" +
                             std::to_string(match::registrationPort(connection->m_options.port));
    link.registration.socket = open(connection, match::registrationPort(connection->m_options.port),
                                    &registrationOpened, &registrationReceived, &registrationClosed);
    // As in openPlay(), the close handler is called by hand. The return matters: it has already
    // planned the retry, and no time limit may be set for a socket that does not exist.
    if (!link.registration.socket) {
        registrationClosed(0, nullptr, connection);
        return;
    }
    // The time limit covers the whole registration, from opening the socket to the issued
    // credentials. It only asks the socket to close; registrationClosed() then reports the step
    // reached and retries.
    link.registrationTimer = emscripten_set_timeout(
        [](void* user) {
            WebLink* late = linkOf(static_cast<MatchConnection*>(user));
            if (!late)
                return;
            late->registrationTimer = 0;
            if (late->registration.socket > 0)
                emscripten_websocket_close(late->registration.socket, 1000, "no answer");
        },
        kRegistrationSeconds * 1000.0, connection);
}

// Goes through run() again rather than reopening a socket, so each retry decides afresh between
// registering and logging in. Its callers have no play or registration socket left at this point.
void MatchConnectionWebEvents::retryLater(MatchConnection* connection) {
    WebLink& link = links()[connection];
    const double pause = kRetrySeconds[std::min(link.failures++, std::size(kRetrySeconds) - 1)];
    link.retryTimer = emscripten_set_timeout(
        [](void* user) {
            auto* again = static_cast<MatchConnection*>(user);
            WebLink* retry = linkOf(again);
            if (!retry)
                return;
            retry->retryTimer = 0;
            again->run();
        },
        pause * 1000.0, connection);
}

EM_BOOL MatchConnectionWebEvents::registrationOpened(int, const EmscriptenWebSocketOpenEvent*, void* self) {
    auto* connection = static_cast<MatchConnection*>(self);
    WebLink& link = links()[connection];
    link.registration.open = true;
    link.registrationError = "no answer from the registration listener";
    // A fresh id with the offered prefix: never a player's, and nobody else reads its answer.
    link.offeredId = std::string(match::kOfferedIdPrefix) + match::randomHex(128);
    // The empty arguments leave out the will and the login: a newcomer has no id to log in with
    // yet.
    sendBytes(link.registration, MqttPacket::connect(link.offeredId, kRegistrationKeepAliveSeconds, {}, {}));
    return EM_TRUE;
}

// Takes the registration through its steps, each set off by the broker's answer to the last: login
// accepted, subscribe to the answer's topic; subscribed, publish the request; answer received,
// keep the credentials and close.
EM_BOOL MatchConnectionWebEvents::registrationReceived(int, const EmscriptenWebSocketMessageEvent* event, void* self) {
    auto* connection = static_cast<MatchConnection*>(self);
    WebLink& link = links()[connection];
    WebSocketLink& registration = link.registration;
    if (event->isText) {
        emscripten_websocket_close(registration.socket, 1002, "text frame");
        return EM_TRUE;
    }
    registration.reader.feed(event->data, event->numBytes);
    while (std::optional<MqttPacket::Received> packet = registration.reader.next()) {
        if (packet->type == MqttPacket::ConnAck) {
            if (packet->returnCode != 0) {
                link.registrationError = "the registration listener refused us";
                emscripten_websocket_close(registration.socket, 1000, "refused");
                return EM_TRUE;
            }
            sendBytes(registration,
                      MqttPacket::subscribe(takeId(link), {std::string(match::kIssuedPrefix) + link.offeredId}, kQos));
        } else if (packet->type == MqttPacket::SubAck && !link.registrationSubscribed) {
            // The request waits for the subscription's acknowledgement: an answer published before
            // the subscription stands could be missed. The flag also keeps a second
            // acknowledgement from sending a second request.
            link.registrationSubscribed = true;
            link.registrationError = "the match server issued no id";
            sendBytes(registration, MqttPacket::publish(match::kRegisterPrefix + link.offeredId,
                                                        match::registrationRequest(), kQos, takeId(link)));
        } else if (packet->type == MqttPacket::Publish) {
            // A level 1 message has to be acknowledged whether or not its content is of use.
            if (packet->qos == 1)
                sendBytes(registration, MqttPacket::pubAck(packet->packetId));
            std::optional<match::Credentials> issued;
            // Messages on other topics, and answers that do not read as credentials, leave issued
            // empty; the loop then waits for more until the time limit.
            if (packet->topic == match::kIssuedPrefix + link.offeredId)
                issued = match::issuedCredentials(packet->payload);
            if (issued) {
                // Adopted before the socket closes, because registrationClosed() looks at the
                // stored secret to tell success from failure.
                connection->adoptCredentials(*issued);
                sendBytes(registration, MqttPacket::disconnect());
                emscripten_websocket_close(registration.socket, 1000, "registered");
                return EM_TRUE;
            }
        }
    }
    if (registration.reader.isDamaged())
        emscripten_websocket_close(registration.socket, 1002, "damaged");
    return EM_TRUE;
}

// Each registration ends here, good or bad: refused, timed out, damaged, done, or never opened. It
// frees the socket, then either logs in or reports and retries.
EM_BOOL MatchConnectionWebEvents::registrationClosed(int, const EmscriptenWebSocketCloseEvent*, void* self) {
    auto* connection = static_cast<MatchConnection*>(self);
    WebLink* link = linkOf(connection);
    if (!link)
        return EM_TRUE;
    // The timer would otherwise outlive its registration and could close the socket of a later
    // one.
    if (link->registrationTimer) {
        emscripten_clear_timeout(link->registrationTimer);
        link->registrationTimer = 0;
    }
    if (link->registration.socket > 0)
        emscripten_websocket_delete(link->registration.socket);
    link->registration.socket = 0;
    link->registration.open = false;
    if (!connection->m_options.credentials.secret.empty()) {
        openPlay(connection);
        return EM_TRUE;
    }
    // With the subscription made, this is reported as the service being down; without it, as a
    // failure with the text of the last step.
    connection->registrationFailed(link->registrationSubscribed, link->registrationError);
    retryLater(connection);
    return EM_TRUE;
}

EM_BOOL MatchConnectionWebEvents::opened(int, const EmscriptenWebSocketOpenEvent*, void* self) {
    auto* connection = static_cast<MatchConnection*>(self);
    WebLink& link = links()[connection];
    link.play.open = true;
    const match::Credentials& login = connection->m_options.credentials;
    // Any id with the offered prefix: the broker names a logged-in connection by its user name.
    std::string offered = std::string(match::kOfferedIdPrefix) + match::randomHex(128);
    // Each opened socket begins its own session, and the login carries that session's will to the
    // broker.
    std::string will = connection->beginSession();
    sendBytes(link.play, MqttPacket::connect(offered, connection->m_options.keepAliveSeconds, match::upTopic(login.id),
                                             will, login.id, login.secret));
    return EM_TRUE;
}

// One frame may complete several packets or none, so it is fed to the reader and the loop takes
// out what is whole.
EM_BOOL MatchConnectionWebEvents::received(int, const EmscriptenWebSocketMessageEvent* event, void* self) {
    auto* connection = static_cast<MatchConnection*>(self);
    WebLink& link = links()[connection];
    if (event->isText) {
        ENGINE_LOG_WARN("MATCH: the bridge sent text, not MQTT; closing");
        emscripten_websocket_close(link.play.socket, 1002, "text frame");
        return EM_TRUE;
    }
    link.play.reader.feed(event->data, event->numBytes);
    while (std::optional<MqttPacket::Received> packet = link.play.reader.next()) {
        switch (packet->type) {
        case MqttPacket::ConnAck: {
            if (packet->returnCode != 0) {
                // Set before closing, so that closed() does not add "cannot connect" to the reason
                // just reported.
                link.refusalReported = true;
                connection->loginRefused(packet->returnCode, refusalReason(packet->returnCode));
                emscripten_websocket_close(link.play.socket, 1000, "refused");
                return EM_TRUE;
            }
            // Has to come before the code that relies on it: send() and subscribeBeats() do
            // nothing until it is true.
            link.accepted = true;
            link.failures = 0;
            const std::string& id = connection->m_options.credentials.id;
            sendBytes(link.play, MqttPacket::subscribe(
                                     takeId(link), {match::downTopic(id), std::string(match::kServiceTopic)}, kQos));
            // Beats use level 0: a missed one is soon followed by another, so repeating it would
            // be of no use.
            if (connection->m_watchingBeat)
                sendBytes(link.play, MqttPacket::subscribe(takeId(link), {match::heartbeatTopic(id)}, 0));
            // The broker drops a client silent for one and a half keep-alives.
            const double everyMs = std::max(1, connection->m_options.keepAliveSeconds) * 1000.0 / 2;
            // Pings go out at half the keep-alive: 5 s gives one every 2500 ms. A setting of 0
            // counts as 1 and gives 500 ms.
            link.pingTimer = emscripten_set_interval(
                [](void* user) {
                    if (WebLink* alive = linkOf(static_cast<MatchConnection*>(user)))
                        sendBytes(alive->play, MqttPacket::pingReq());
                },
                everyMs, connection);
            // Comes after the subscriptions are sent, so what the game sends on hearing of the
            // connection follows them and its answers have a topic to arrive on.
            connection->loggedIn();
            break;
        }
        case MqttPacket::Publish: {
            if (packet->qos == 1)
                sendBytes(link.play, MqttPacket::pubAck(packet->packetId));
            connection->deliver(packet->topic, packet->payload);
            break;
        }
        default:
            break; // acknowledgements and ping answers need nothing
        }
    }
    // Whole packets before the damage have been handled by now. MQTT has no mark to find the next
    // packet by, so the stream cannot be picked up again and needs a new socket.
    if (link.play.reader.isDamaged()) {
        ENGINE_LOG_WARN("MATCH: unreadable MQTT from %s:%d; reconnecting", connection->m_options.host.c_str(),
                        connection->m_options.port);
        emscripten_websocket_close(link.play.socket, 1002, "damaged");
    }
    return EM_TRUE;
}

EM_BOOL MatchConnectionWebEvents::failed(int, const EmscriptenWebSocketErrorEvent*, void*) {
    // The close event follows and does the rest.
    return EM_TRUE;
}

// The one way out of a play connection, whether refused, damaged, dropped or never opened: it
// stops the pings, frees the socket, reports at most one event and plans the retry.
EM_BOOL MatchConnectionWebEvents::closed(int, const EmscriptenWebSocketCloseEvent*, void* self) {
    auto* connection = static_cast<MatchConnection*>(self);
    WebLink* link = linkOf(connection);
    if (!link)
        return EM_TRUE;
    // The next accepted login sets a new interval; left running, the old one would go on pinging
    // beside it.
    if (link->pingTimer) {
        emscripten_clear_interval(link->pingTimer);
        link->pingTimer = 0;
    }
    if (link->play.socket > 0)
        emscripten_websocket_delete(link->play.socket);
    link->play.socket = 0;
    link->play.open = link->accepted = false;
    // An accepted connection counts as lost; one that never got that far as failed, unless the
    // refusal was already reported.
    if (connection->m_connected.exchange(false)) {
        ENGINE_LOG_WARN("MATCH: lost the connection to %s:%d", connection->m_options.host.c_str(),
                        connection->m_options.port);
        connection->post([connection] {
            if (connection->m_events.lost)
                connection->m_events.lost();
        });
    } else if (!link->refusalReported) {
        connection->postFailed("cannot connect");
    }
    // The failure count went back to 0 at the login, so after a lost connection the first retry
    // comes in 1 s.
    retryLater(connection);
    return EM_TRUE;
}
