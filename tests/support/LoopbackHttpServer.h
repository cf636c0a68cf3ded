// A small HTTP/1.1 server on 127.0.0.1 for client tests. Routes:
//   /ok                       200 "hello"
//   /echo                     200 "<method> <body> <X-Test header>"
//   /hang                     reads the request, never answers (until stop)
//   /big?bytes=N              200 with Content-Length N
//   /stream?bytes=N           200 with N bytes and no length, ends by closing
//   /truncated                Content-Length 100, sends 10 bytes, closes
//   /redirect-file            302 to file:///etc/hostname
//   anything else             404 "not found"
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class LoopbackHttpServer {
public:
    // Listens on a free port of 127.0.0.1 at once.
    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return m_port; }
    // "http://127.0.0.1:<port><path>"
    std::string url(const std::string& path) const;
    // Closes every connection, hanging ones included, and joins the threads.
    void stop();
    // Waits until this many requests have been read (or seconds pass).
    bool waitForRequests(int count, double seconds);
    int requestCount();

private:
    void acceptLoop();
    void serve(int client);
    bool waitUntilStopped(); // for /hang

    int m_listener = -1;
    int m_port = 0;
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::thread> m_connections;
    std::vector<int> m_clients;
    bool m_stopping = false;
    int m_requests = 0;
};

} // namespace testsupport
