// The desktop host's MQTT connection to the match service: one network
// thread that connects, reconnects and reads; everything it reports is
// posted to the main thread, in arrival order. send() is for the main thread.
#pragma once

#include "server/match/MatchProtocol.h"
#include "server/match/Registration.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct mosquitto;
struct mosquitto_message;

class MatchConnection {
public:
    struct Options {
        std::string host = "127.0.0.1";
        int port = 1883;
        // More nodes of the same cluster: a lost or unreachable node is replaced by the next of
        // host:port and these, with the same login. With any, registration is on the play port
        // (a cluster's nodes take newcomers on the one listener), else on the play port + 1.
        std::vector<std::pair<std::string, int>> otherServers;
        match::Credentials credentials; // none yet: registers first
        std::string caFile;             // TLS with this certificate authority when not empty
        // Short, so that the broker notices a vanished player (and sends its will) within seconds.
        int keepAliveSeconds = 5;
    };
    struct Events {
        // The broker took us in; session is this connection's (its will carries it).
        std::function<void(const std::string& session)> connected;
        // The broker cannot be reached, or refused us (reason for the log and the toast).
        std::function<void(const std::string& reason)> failed;
        // An established connection ended.
        std::function<void()> lost;
        std::function<void(const match::Message& message)> message;
        std::function<void(bool up)> service;
        // matchd issued this player's id and secret (to be kept for the next start).
        std::function<void(const match::Credentials& credentials)> registered;
    };
    // Runs a task on the main thread (the Director's queue in the app).
    using Poster = std::function<void(std::function<void()>)>;

    MatchConnection(Options options, Events events, Poster poster);
    // Sends "bye" when connected, disconnects and joins the thread.
    ~MatchConnection();
    MatchConnection(const MatchConnection&) = delete;
    MatchConnection& operator=(const MatchConnection&) = delete;

    // Starts the network thread once; later calls do nothing.
    void start();
    bool isStarted() const { return m_thread.joinable(); }
    // Publishes to our up topic; false when not connected (nothing is queued).
    bool send(const match::Message& message);
    // Listens to matchd's beat (in a room) or stops; the clock starts again at each start.
    void watchHeartbeat(bool on);
    // Seconds since the last beat (or since watching began); main thread.
    double secondsSinceBeat() const;

private:
    friend struct MatchConnectionWebEvents; // the browser build's socket callbacks
    void run();
    // The node in use, and the move to the next one (network thread only).
    std::pair<std::string, int> server() const;
    void nextServer();
    // Registers when there are no credentials yet; false when it did not work (retry later).
    bool ensureCredentials();

    // What both transports share (MatchConnectionDeliver.cpp).
    void post(std::function<void()> task);
    void postFailed(const std::string& reason);
    // A message the broker delivered on topic: a beat is counted, anything else decoded and
    // posted as a service or match event.
    void deliver(const std::string& topic, const std::string& payload);
    // A new session for the next connection; returns its will ("gone" for that session).
    std::string beginSession();
    // "bye" for the current session.
    std::string byePayload();
    std::string upTopic();
    // Keeps issued credentials for the next logins and posts them as registered.
    void adoptCredentials(const match::Credentials& issued);
    // reached: the broker took the request and matchd did not answer (as good as its "down").
    void registrationFailed(bool reached, const std::string& error);
    // The broker's answer to a login that was not 0.
    void loginRefused(int returnCode, const std::string& reason);
    // The broker took the login: posts connected with the session.
    void loggedIn();
    // Before each new connection: refused for long, the service has forgotten us and the
    // credentials go (the next connection registers anew).
    void forgetAfterLongRefusal();
    // The transport's own subscription to our beat topic (only called while connected).
    void subscribeBeats(bool on);

    static void onConnect(mosquitto* client, void* self, int result);
    static void onMessage(mosquitto* client, void* self, const mosquitto_message* message);

    Options m_options;
    std::size_t m_server = 0; // 0: host:port, else otherServers[m_server - 1]
    Events m_events;
    Poster m_poster;
    // Posted tasks check it on the main thread: none runs after the connection is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    mosquitto* m_client = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_refused{false}; // the broker refused our login (set where its answer is read)
    std::atomic<bool> m_watchingBeat{false};
    std::atomic<std::int64_t> m_lastBeat{0}; // steady clock, nanoseconds
    // When the refusals began; read and written where connections are opened.
    std::optional<std::chrono::steady_clock::time_point> m_refusedSince;
    std::mutex m_sessionMutex;
    std::string m_session;
    std::string m_playerId; // under m_sessionMutex: the network thread sets it when registered
};
