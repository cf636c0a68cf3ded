/*
 * Answers HTTP requests on a loopback port with one accepting thread and one thread per
 * connection. The acceptor registers each client socket and starts its thread, which reads one
 * request, records its method and target, sends the answer for its route and closes the socket.
 * The socket list, the thread list, the recorded requests and the stop flag are shared under one
 * mutex. Stopping sets the flag, wakes the blocked threads, joins the acceptor and then joins the
 * connection threads, in that order, so that no thread is started after the last join.
 */
#include "tests/game/promo/PromoHttpServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace promotest {

namespace {

// One send may take only part of the data, so the loop goes on from the count already sent.
// MSG_NOSIGNAL turns a write to a closed peer into an error return, where SIGPIPE would end the
// whole test process. On such an error the rest of the data is dropped without a report.
void sendAll(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        ssize_t count = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return;
        sent += static_cast<std::size_t>(count);
    }
}

// Any status other than 200 gets the text "Not Found". The connection is announced as closing
// because each one carries a single request.
std::string reply(int status, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Not Found") +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

} // namespace

PromoHttpServer::PromoHttpServer(std::string folder) : m_folder(std::move(folder)) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0) throw std::runtime_error("socket failed");
    // Zero initialisation leaves the port at 0, which asks the system for any free port.
    // getsockname() then fetches the number that was chosen, so servers in parallel runs do not
    // collide.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 64) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(m_listener);
        // The destructor does not run when a constructor throws, so the socket is closed by hand
        // just before this.
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    m_port = ntohs(address.sin_port);
    // Started last, when the listener is ready and all the members the thread uses have been
    // constructed.
    m_acceptor = std::thread([this] { acceptLoop(); });
}

PromoHttpServer::~PromoHttpServer() { stop(); }

std::string PromoHttpServer::origin() const { return "http://127.0.0.1:" + std::to_string(m_port); }
std::string PromoHttpServer::url(const std::string& path) const { return origin() + path; }

// Returns a copy made under the lock, so the caller can walk it while new requests come in.
std::vector<std::string> PromoHttpServer::requests() {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void PromoHttpServer::clearRequests() {
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

void PromoHttpServer::stop() {
    {
        std::lock_guard lock(m_mutex);
        // A second call returns here, so the destructor may follow an explicit stop().
        if (m_stopping) return;
        // Changed under the mutex so that a /hang thread cannot miss the wake-up between testing
        // the flag and going to sleep.
        m_stopping = true;
        // Only shut down, not closed: this wakes a thread blocked in recv or send, and each thread
        // closes its own socket in serve().
        for (int client : m_clients) ::shutdown(client, SHUT_RDWR);
    }
    m_changed.notify_all();
    ::shutdown(m_listener, SHUT_RDWR);
    // Shutting down the listener makes the blocked accept4 return. Once the acceptor is joined
    // nothing can add to m_connections, so the swap below takes every thread.
    if (m_acceptor.joinable()) m_acceptor.join();
    ::close(m_listener);
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(m_mutex);
        connections.swap(m_connections);
    }
    // Joined without holding the mutex, because serve() needs it to finish.
    for (std::thread& connection : connections) connection.join();
}

void PromoHttpServer::acceptLoop() {
    for (;;) {
        int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        std::lock_guard lock(m_mutex);
        // A client accepted after stop() has gone through m_clients would never be shut down by
        // it, so it is closed here and gets no thread.
        if (client < 0 || m_stopping) {
            if (client >= 0) ::close(client);
            // EINTR and ECONNABORTED concern only this one call, so accepting goes on. Any other
            // error ends the thread.
            if (m_stopping || (errno != EINTR && errno != ECONNABORTED)) return;
            continue;
        }
        m_clients.push_back(client);
        m_connections.emplace_back([this, client] { serve(client); });
    }
}

void PromoHttpServer::serve(int client) {
    std::string request;
    char buffer[4096];
    // Reads up to the blank line that ends the headers, which may arrive in several pieces. A
    // request body is not waited for.
    while (request.find("\r\n\r\n") == std::string::npos) {
        ssize_t count = ::recv(client, buffer, sizeof buffer, 0);
        if (count < 0 && errno == EINTR) continue;
        // The peer closed or the read failed. If a complete first line has arrived, it is still
        // handled below.
        if (count <= 0) break;
        request.append(buffer, static_cast<std::size_t>(count));
    }
    std::size_t lineEnd = request.find("\r\n");
    if (lineEnd != std::string::npos) {
        std::string line = request.substr(0, lineEnd);
        // For "GET /files/a.webp?v=1 HTTP/1.1" the method is "GET", the target "/files/a.webp?v=1"
        // and the path "/files/a.webp".
        std::string method = line.substr(0, line.find(' '));
        std::size_t targetStart = line.find(' ') + 1;
        std::string target = line.substr(targetStart, line.find(' ', targetStart) - targetStart);
        std::string path = target.substr(0, target.find('?'));
        {
            // Recorded before any answer is sent, so a client that has its reply can already find
            // the request in the list.
            std::lock_guard lock(m_mutex);
            m_requests.push_back(method + " " + target);
        }
        if (path.rfind("/hang", 0) == 0) {
            std::unique_lock lock(m_mutex);
            // Waiting releases the mutex, so other connections are served while this one hangs.
            m_changed.wait(lock, [this] { return m_stopping; });
        } else if (path.rfind("/big", 0) == 0) {
            std::size_t at = target.find("bytes=");
            // The 6 is the length of "bytes=". A target with "bytes=70000" gets a body of 70000
            // characters, one without the parameter an empty body.
            std::size_t bytes = at == std::string::npos ? 0 : std::strtoul(target.c_str() + at + 6, nullptr, 10);
            sendAll(client, reply(200, std::string(bytes, 'b')));
        } else if (path.rfind("/truncated", 0) == 0) {
            // Written out by hand because reply() would compute a length that matches the body.
            sendAll(client, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n0123456789");
        } else {
            std::ifstream file(m_folder + path, std::ios::binary);
            // A path containing "..", a folder and a file that cannot be opened all get the 404.
            if (path.find("..") == std::string::npos && std::filesystem::is_regular_file(m_folder + path) && file) {
                std::ostringstream bytes;
                bytes << file.rdbuf();
                sendAll(client, reply(200, bytes.str()));
            } else {
                sendAll(client, reply(404, "not found"));
            }
        }
    }
    std::lock_guard lock(m_mutex);
    // Removed from the list and closed under one lock, so stop() never shuts down a descriptor
    // number that has already been given to something else.
    m_clients.erase(std::remove(m_clients.begin(), m_clients.end(), client), m_clients.end());
    ::close(client);
}

} // namespace promotest
