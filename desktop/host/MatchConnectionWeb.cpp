// The browser build's MatchConnection: a page cannot open TCP, so it speaks MQTT 3.1.1 over a
// WebSocket to a bridge in front of the broker (websockify, started by scripts/web-match). The
// browser calls back between frames on the main thread; every event is still posted, so the
// game sees them at the start of a frame and in arrival order, as from the desktop's thread.
// There is no thread: isStarted() reads false, and the destructor says "bye" and closes.
#include "desktop/host/MatchConnection.h"

#include "desktop/host/MqttPacket.h"
#include "engine/base/Log.h"

#include <emscripten.h>
#include <emscripten/websocket.h>

#include <algorithm>
#include <map>

namespace {

constexpr int kQos = 1;
constexpr double kRetrySeconds[] = {1, 2, 3, 5};

// The socket and reader of a connection, kept out of the shared header (the desktop has none).
struct WebLink {
    EMSCRIPTEN_WEBSOCKET_T socket = 0;
    MqttPacket reader;
    bool open = false;
    bool accepted = false;
    std::uint16_t nextId = 1;
    std::size_t failures = 0;
    long pingTimer = 0;
    long retryTimer = 0;
};

std::map<const MatchConnection*, WebLink>& links() {
    static std::map<const MatchConnection*, WebLink> all;
    return all;
}

std::string socketUrl(const std::string& host, int port) {
    return "ws://" + host + ":" + std::to_string(port) + "/";
}

void sendBytes(WebLink& link, const MqttPacket::Bytes& bytes) {
    if (link.socket > 0 && link.open)
        emscripten_websocket_send_binary(link.socket, const_cast<std::uint8_t*>(bytes.data()),
                                         static_cast<std::uint32_t>(bytes.size()));
}

} // namespace

// The socket's callbacks, a friend of the connection.
struct MatchConnectionWebEvents {
    static EM_BOOL opened(int, const EmscriptenWebSocketOpenEvent*, void* self);
    static EM_BOOL received(int, const EmscriptenWebSocketMessageEvent* event, void* self);
    static EM_BOOL closed(int, const EmscriptenWebSocketCloseEvent*, void* self);
    static EM_BOOL failed(int, const EmscriptenWebSocketErrorEvent*, void* self);
};

MatchConnection::MatchConnection(Options options, Events events, Poster poster)
    : m_options(std::move(options)), m_events(std::move(events)), m_poster(std::move(poster)) {}

MatchConnection::~MatchConnection() {
    auto found = links().find(this);
    if (found != links().end()) {
        WebLink& link = found->second;
        if (link.accepted) {
            match::Message bye;
            bye.op = "bye";
            bye.session = m_session;
            sendBytes(link,
                      MqttPacket::publish(match::upTopic(m_options.clientId), match::encode(bye), kQos, link.nextId++));
            sendBytes(link, MqttPacket::disconnect());
        }
        if (link.pingTimer)
            emscripten_clear_interval(link.pingTimer);
        if (link.retryTimer)
            emscripten_clear_timeout(link.retryTimer);
        if (link.socket > 0) {
            emscripten_websocket_close(link.socket, 1000, "bye");
            emscripten_websocket_delete(link.socket);
        }
        links().erase(found);
    }
    *m_alive = false;
}

void MatchConnection::start() {
    if (links().count(this))
        return;
    links()[this];
    run();
}

// Opens one socket; its callbacks carry the connection on, and a failure retries after a pause.
void MatchConnection::run() {
    WebLink& link = links()[this];
    link.reader = MqttPacket();
    link.open = link.accepted = false;
    if (!emscripten_websocket_is_supported()) {
        post([this] {
            if (m_events.failed)
                m_events.failed("this browser has no WebSockets");
        });
        return;
    }
    std::string url = socketUrl(m_options.host, m_options.port);
    // websockify takes only a lone "binary" (it does not read a list of offers).
    const char* protocols = "binary";
    EmscriptenWebSocketCreateAttributes attributes{url.c_str(), protocols, EM_TRUE};
    link.socket = emscripten_websocket_new(&attributes);
    if (link.socket <= 0) {
        ENGINE_LOG_WARN("MATCH: cannot open a WebSocket to %s", url.c_str());
        MatchConnectionWebEvents::closed(0, nullptr, this);
        return;
    }
    emscripten_websocket_set_onopen_callback(link.socket, this, &MatchConnectionWebEvents::opened);
    emscripten_websocket_set_onmessage_callback(link.socket, this, &MatchConnectionWebEvents::received);
    emscripten_websocket_set_onerror_callback(link.socket, this, &MatchConnectionWebEvents::failed);
    emscripten_websocket_set_onclose_callback(link.socket, this, &MatchConnectionWebEvents::closed);
}

bool MatchConnection::send(const match::Message& message) {
    auto found = links().find(this);
    if (found == links().end() || !found->second.accepted)
        return false;
    WebLink& link = found->second;
    sendBytes(link,
              MqttPacket::publish(match::upTopic(m_options.clientId), match::encode(message), kQos, link.nextId++));
    if (link.nextId == 0)
        link.nextId = 1;
    return true;
}

EM_BOOL MatchConnectionWebEvents::opened(int, const EmscriptenWebSocketOpenEvent*, void* self) {
    auto* connection = static_cast<MatchConnection*>(self);
    WebLink& link = links()[connection];
    link.open = true;
    // A new session for each connection: a late will of the last one cannot end this one.
    connection->m_session = match::randomHex(64);
    match::Message gone;
    gone.op = "gone";
    gone.session = connection->m_session;
    sendBytes(link, MqttPacket::connect(connection->m_options.clientId, connection->m_options.keepAliveSeconds,
                                        match::upTopic(connection->m_options.clientId), match::encode(gone)));
    return EM_TRUE;
}

EM_BOOL MatchConnectionWebEvents::received(int, const EmscriptenWebSocketMessageEvent* event, void* self) {
    auto* connection = static_cast<MatchConnection*>(self);
    WebLink& link = links()[connection];
    if (event->isText) {
        ENGINE_LOG_WARN("MATCH: the bridge sent text, not MQTT; closing");
        emscripten_websocket_close(link.socket, 1002, "text frame");
        return EM_TRUE;
    }
    link.reader.feed(event->data, event->numBytes);
    while (std::optional<MqttPacket::Received> packet = link.reader.next()) {
        switch (packet->type) {
        case MqttPacket::ConnAck: {
            if (packet->returnCode != 0) {
                std::string reason = "the broker refused us: code " + std::to_string(packet->returnCode);
                connection->post([connection, reason] {
                    if (connection->m_events.failed)
                        connection->m_events.failed(reason);
                });
                emscripten_websocket_close(link.socket, 1000, "refused");
                return EM_TRUE;
            }
            link.accepted = true;
            link.failures = 0;
            sendBytes(link,
                      MqttPacket::subscribe(
                          link.nextId++,
                          {match::downTopic(connection->m_options.clientId), std::string(match::kServiceTopic)}, kQos));
            // The broker drops a client silent for one and a half keep-alives.
            const double everyMs = std::max(1, connection->m_options.keepAliveSeconds) * 1000.0 / 2;
            link.pingTimer = emscripten_set_interval(
                [](void* user) {
                    auto found = links().find(static_cast<MatchConnection*>(user));
                    if (found != links().end())
                        sendBytes(found->second, MqttPacket::pingReq());
                },
                everyMs, connection);
            connection->m_connected = true;
            std::string session = connection->m_session;
            connection->post([connection, session] {
                if (connection->m_events.connected)
                    connection->m_events.connected(session);
            });
            break;
        }
        case MqttPacket::Publish: {
            if (packet->qos == 1)
                sendBytes(link, MqttPacket::pubAck(packet->packetId));
            connection->deliver(packet->topic, packet->payload);
            break;
        }
        default:
            break; // acknowledgements and ping answers need nothing
        }
    }
    if (link.reader.isDamaged()) {
        ENGINE_LOG_WARN("MATCH: unreadable MQTT from %s:%d; reconnecting", connection->m_options.host.c_str(),
                        connection->m_options.port);
        emscripten_websocket_close(link.socket, 1002, "damaged");
    }
    return EM_TRUE;
}

EM_BOOL MatchConnectionWebEvents::failed(int, const EmscriptenWebSocketErrorEvent*, void*) {
    // The close event follows and does the rest.
    return EM_TRUE;
}

EM_BOOL MatchConnectionWebEvents::closed(int, const EmscriptenWebSocketCloseEvent*, void* self) {
    auto* connection = static_cast<MatchConnection*>(self);
    auto found = links().find(connection);
    if (found == links().end())
        return EM_TRUE;
    WebLink& link = found->second;
    if (link.pingTimer) {
        emscripten_clear_interval(link.pingTimer);
        link.pingTimer = 0;
    }
    if (link.socket > 0)
        emscripten_websocket_delete(link.socket);
    link.socket = 0;
    const bool wasConnected = connection->m_connected.exchange(false);
    link.open = link.accepted = false;
    if (wasConnected) {
        ENGINE_LOG_WARN("MATCH: lost the connection to %s:%d", connection->m_options.host.c_str(),
                        connection->m_options.port);
        connection->post([connection] {
            if (connection->m_events.lost)
                connection->m_events.lost();
        });
    } else {
        connection->post([connection] {
            if (connection->m_events.failed)
                connection->m_events.failed("cannot connect");
        });
    }
    const double pause = kRetrySeconds[std::min(link.failures++, std::size(kRetrySeconds) - 1)];
    link.retryTimer = emscripten_set_timeout(
        [](void* user) {
            auto* again = static_cast<MatchConnection*>(user);
            auto retry = links().find(again);
            if (retry == links().end())
                return;
            retry->second.retryTimer = 0;
            again->run();
        },
        pause * 1000.0, connection);
    return EM_TRUE;
}
