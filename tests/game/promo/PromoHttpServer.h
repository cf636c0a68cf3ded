// A loopback HTTP server for the promotion suites: serves the files of a
// folder and a few broken routes, and records every request line.
//   /hang/...         reads the request, never answers (until stop)
//   /big/...          200 with Content-Length and that many bytes (?bytes=N)
//   /truncated/...    Content-Length 100, sends 10 bytes, closes
//   anything else     200 with the bytes of <folder><path>, 404 when there is none
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace promotest {

class PromoHttpServer {
public:
    explicit PromoHttpServer(std::string folder);
    ~PromoHttpServer();
    PromoHttpServer(const PromoHttpServer&) = delete;
    PromoHttpServer& operator=(const PromoHttpServer&) = delete;

    // "http://127.0.0.1:<port><path>"
    std::string url(const std::string& path) const;
    std::string origin() const;
    // "GET /files/a.webp" lines, in arrival order.
    std::vector<std::string> requests();
    void clearRequests();
    void stop();

private:
    void acceptLoop();
    void serve(int client);

    std::string m_folder;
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

} // namespace promotest
