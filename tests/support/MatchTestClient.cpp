#include "tests/support/MatchTestClient.h"

#include <mosquitto.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {
// Shared by every client in the process, so the library is initialised once however many clients a
// test creates.
std::once_flag g_init;
}

// Leaves the session unset; hello, bye and gone get theirs from the caller.
match::Message op(const std::string& name, const std::string& room, int total) {
    match::Message message;
    message.op = name;
    message.room = room;
    message.total = total;
    return message;
}

// When registration fails, the reason goes to stderr and the login comes back without a user, so
// setUp() sets no password and the connection is anonymous.
MatchTestClient::Login MatchTestClient::registered(int port, const std::string& caFile) {
    match::RegistrationOptions options;
    options.port = match::registrationPort(port);
    options.caFile = caFile;
    std::string error;
    std::optional<match::Credentials> issued = match::registerPlayer(options, error).credentials;
    MatchTestClient::Login login;
    login.caFile = caFile;
    if (!issued) {
        std::fprintf(stderr, "MatchTestClient: no registration: %s\n", error.c_str());
        return login;
    }
    login.user = login.playerId = issued->id;
    login.password = issued->secret;
    return login;
}

namespace {

// Sets no caFile, so this connection runs without TLS. The offered id is drawn afresh for each
// Login, so two connections of one player offer different ids.
MatchTestClient::Login loginOf(const match::Credentials& credentials) {
    MatchTestClient::Login login;
    login.user = login.playerId = credentials.id;
    login.password = credentials.secret;
    return login;
}

} // namespace

MatchTestClient::MatchTestClient(int port) : MatchTestClient(port, registered(port)) {
    m_registered = true;
}

MatchTestClient::MatchTestClient(int port, const match::Credentials& credentials)
    : MatchTestClient(port, loginOf(credentials)) {}

// m_clientId reads m_login and not the parameter, which has already been moved from; this relies
// on m_login being declared first.
MatchTestClient::MatchTestClient(int port, Login login)
    : m_login(std::move(login)), m_clientId(m_login.playerId), m_port(port) {
    setUp();
}

void MatchTestClient::setUp() {
    std::call_once(g_init, [] { mosquitto_lib_init(); });
    // Passing this as user data is how the static callbacks find their object again.
    m_client = mosquitto_new(m_login.offeredId.c_str(), true, this);
    if (!m_login.user.empty())
        mosquitto_username_pw_set(m_client, m_login.user.c_str(), m_login.password.c_str());
    if (!m_login.caFile.empty())
        mosquitto_tls_set(m_client, m_login.caFile.c_str(), nullptr, nullptr, nullptr, nullptr);
    mosquitto_connect_callback_set(m_client, &MatchTestClient::onConnect);
    mosquitto_disconnect_callback_set(m_client, &MatchTestClient::onDisconnect);
    mosquitto_message_callback_set(m_client, &MatchTestClient::onMessage);
    mosquitto_subscribe_callback_set(m_client, &MatchTestClient::onSubscribe);
    // The will travels inside the CONNECT packet, so it has to be set before connect(). It carries
    // the same session as the later hello.
    match::Message gone = op("gone");
    gone.session = m_session;
    std::string will = match::encode(gone);
    std::string up = match::upTopic(m_clientId);
    mosquitto_will_set(m_client, up.c_str(), static_cast<int>(will.size()), will.data(), 1, false);
}

MatchTestClient::~MatchTestClient() {
    // As the desktop client does: a clean disconnect sends no will, so the service is told first.
    match::Message bye = op("bye");
    bye.session = m_session;
    int mid = 0;
    std::string payload = match::encode(bye);
    std::string up = match::upTopic(m_clientId);
    if (mosquitto_publish(m_client, &mid, up.c_str(), static_cast<int>(payload.size()), payload.data(), 1, false) ==
        MOSQ_ERR_SUCCESS)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The order matters: the disconnect lets the network thread finish, the unforced stop waits
    // for that, and only then can the client be destroyed with no callback still using this
    // object.
    mosquitto_disconnect(m_client);
    mosquitto_loop_stop(m_client, false);
    mosquitto_destroy(m_client);
}

// Runs on the network thread after each connection attempt, so a retry that succeeds also
// subscribes and replaces the earlier refusal code.
void MatchTestClient::onConnect(mosquitto* client, void* self, int result) {
    auto* test = static_cast<MatchTestClient*>(self);
    if (result == 0) {
        std::string down = match::downTopic(test->m_clientId);
        mosquitto_subscribe(client, nullptr, down.c_str(), 1);
    }
    std::lock_guard<std::mutex> lock(test->m_mutex);
    test->m_connack = result;
    test->m_changed.notify_all();
}

// The flag stays set once raised, so waitDisconnected() returns at once after an earlier
// disconnect.
void MatchTestClient::onDisconnect(mosquitto*, void* self, int) {
    auto* test = static_cast<MatchTestClient*>(self);
    std::lock_guard<std::mutex> lock(test->m_mutex);
    test->m_disconnected = true;
    test->m_changed.notify_all();
}

// Counts answers without looking at the granted levels, so a refused subscription counts too.
void MatchTestClient::onSubscribe(mosquitto*, void* self, int, int, const int*) {
    auto* test = static_cast<MatchTestClient*>(self);
    std::lock_guard<std::mutex> lock(test->m_mutex);
    ++test->m_subscriptions;
    test->m_changed.notify_all();
}

// A payload that does not decode is kept for payloads() but never reaches the inbox.
void MatchTestClient::onMessage(mosquitto*, void* self, const mosquitto_message* raw) {
    auto* test = static_cast<MatchTestClient*>(self);
    std::string payload(static_cast<const char*>(raw->payload), static_cast<std::size_t>(raw->payloadlen));
    std::optional<match::Message> message = match::decode(payload, match::kMaxDownPayloadBytes);
    std::lock_guard<std::mutex> lock(test->m_mutex);
    test->m_payloads.push_back(payload);
    if (message)
        test->m_inbox.push_back(*message);
    test->m_changed.notify_all();
}

// With a fresh login the code may first be 5, then 0 after the retry, and 0 is returned; if it
// stays 5, the caller gets 5. Each wait releases the mutex so that the callbacks can store their
// results.
int MatchTestClient::connect() {
    if (mosquitto_connect(m_client, "127.0.0.1", m_port, 5) != MOSQ_ERR_SUCCESS)
        return -1;
    mosquitto_loop_start(m_client);
    std::unique_lock<std::mutex> lock(m_mutex);
    // A broker that drops the connection (TLS spoken to in the clear, or the other way) answers nothing.
    m_changed.wait_for(lock, std::chrono::seconds(3), [this] { return m_connack >= 0 || m_disconnected; });
    // A login issued a moment ago works once the broker has reloaded its logins: the network
    // thread tries again by itself a second later.
    if (m_connack == 5 && m_registered)
        m_changed.wait_for(lock, std::chrono::milliseconds(2500), [this] { return m_connack == 0; });
    // Answers to our first message must not race the subscription to the down topic.
    if (m_connack == 0)
        m_changed.wait_for(lock, std::chrono::seconds(3), [this] { return m_subscriptions > 0; });
    return m_connack;
}

// The time limit covers only the wait for the welcome, not the connecting. Messages that arrive
// before the welcome are discarded.
std::optional<match::Message> MatchTestClient::signIn(const std::string& name, const std::string& nation,
                                                      double seconds) {
    if (m_connack != 0 && connect() != 0)
        return std::nullopt;
    match::Message hello = op("hello");
    hello.version = match::kProtocolVersion;
    hello.session = m_session;
    hello.name = name;
    hello.nation = nation;
    send(hello);
    return waitFor("welcome", seconds);
}

void MatchTestClient::crash() {
    // The socket drops before any DISCONNECT can go out, so the broker sends the will. The
    // network thread is then stopped, not cancelled: a cancel that lands while it holds the
    // library's locks hangs the next call on this client (seen on a loaded machine).
    ::shutdown(mosquitto_socket(m_client), SHUT_RDWR);
    // Also tells the library not to reconnect, without which the network thread would not end.
    mosquitto_disconnect(m_client);
    mosquitto_loop_stop(m_client, false);
}

void MatchTestClient::leaveWithoutBye() {
    mosquitto_disconnect(m_client);
    mosquitto_loop_stop(m_client, false);
}

void MatchTestClient::send(const match::Message& message) {
    sendRaw(match::upTopic(m_clientId), match::encode(message));
}

// The publish result is not checked, so a failure shows only as a missing answer.
void MatchTestClient::sendRaw(const std::string& topic, const std::string& payload, bool retain) {
    mosquitto_publish(m_client, nullptr, topic.c_str(), static_cast<int>(payload.size()), payload.data(), 1, retain);
}

void MatchTestClient::subscribe(const std::string& topic) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Counted before the request goes out so that a quick answer is not missed: with 1 before, the
    // wait ends at 2. The lock is released meanwhile because onSubscribe() needs it.
    int before = m_subscriptions;
    lock.unlock();
    mosquitto_subscribe(m_client, nullptr, topic.c_str(), 1);
    lock.lock();
    m_changed.wait_for(lock, std::chrono::seconds(3), [this, before] { return m_subscriptions > before; });
}

// A message already queued is returned without waiting.
std::optional<match::Message> MatchTestClient::next(double seconds) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_changed.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return !m_inbox.empty(); }))
        return std::nullopt;
    match::Message message = m_inbox.front();
    m_inbox.pop_front();
    if (message.op == "room")
        room = message.room;
    return message;
}

std::optional<match::Message> MatchTestClient::waitFor(const std::string& wanted, double seconds) {
    // One deadline covers all skipped messages: with 3 seconds and another op arriving after 2,
    // about 1 second is left. Skipped messages are gone for later calls, though a skipped "room"
    // still updates the room.
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        std::chrono::duration<double> left = until - std::chrono::steady_clock::now();
        if (left.count() <= 0)
            return std::nullopt;
        std::optional<match::Message> message = next(left.count());
        if (!message || message->op == wanted)
            return message;
    }
}

bool MatchTestClient::waitDisconnected(double seconds) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return m_disconnected; });
}

// Returns a copy, since the network thread may append at any time.
std::deque<std::string> MatchTestClient::payloads() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_payloads;
}
