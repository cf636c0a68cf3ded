// A small HTTP/1.1 server on 127.0.0.1 for client tests; it records every
// request line. Routes (a route also takes the paths below it, "/hang/x"):
//   /ok                       200 "hello"
//   /echo                     200 "<method> <body> <X-Test header>"
//   /hang                     reads the request, never answers (until stop)
//   /big?bytes=N              200 with Content-Length N
//   /stream?bytes=N           200 with N bytes and no length, ends by closing
//   /truncated                Content-Length 100, sends 10 bytes, closes
//   /cut/<file>?bytes=N       200, the first N bytes of the served file, no length, ends by closing
//   /redirect-file            302 to file:///etc/hostname
//   anything else             200 with the bytes of <folder><path> when a folder
//                             is served and the file is there, else 404 "not found"
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class LoopbackHttpServer {
public:
    // Listens on a free port of 127.0.0.1 at once; serves the routes only.
    LoopbackHttpServer();
    // The same, and serves the files below folder (no trailing "/").
    explicit LoopbackHttpServer(std::string folder);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>"
    std::string origin() const;
    // "http://127.0.0.1:<port><path>"
    std::string url(const std::string& path) const;
    // Closes every connection, hanging ones included, and joins the threads.
    void stop();
    // Waits until this many requests have been read since the last clear (or seconds pass).
    bool waitForRequests(int count, double seconds);
    int requestCount();
    // "GET /files/a.webp" lines (method and target), in arrival order.
    std::vector<std::string> requests();
    void clearRequests();

private:
    void listenOnLoopback();
    void acceptLoop();
    void serve(int client);
    std::string fileReply(const std::string& path) const;
    // The bytes of the served file at path; false when there is none.
    bool fileBytes(const std::string& path, std::string& out) const;
    void waitUntilStopped(); // for /hang

    std::string m_folder; // empty: no files served
    int m_listener = -1;
    int m_port = 0;
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::thread> m_connections;
    std::vector<int> m_clients;
    std::vector<std::string> m_requests;
    bool m_stopping = false;
};

} // namespace testsupport
