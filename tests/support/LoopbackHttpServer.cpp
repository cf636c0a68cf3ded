/*
 * Answers HTTP requests on a loopback port with good, endless, oversized or broken responses
 * chosen by path. An acceptor thread takes connections and starts a thread for each, which reads
 * one request, records its method and target, wakes waiting tests, replies and closes the socket.
 * m_mutex guards the request log, the open sockets, the connection threads and the stop flag;
 * m_changed signals both new requests and stopping. Stopping shuts the sockets down first, so that
 * blocked threads return and can be joined.
 */
#include "tests/support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace testsupport {

namespace {

bool sendAll(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that
        // has hung up into an error return; otherwise SIGPIPE could end the whole test process.
        ssize_t count = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        sent += static_cast<std::size_t>(count);
    }
    return true;
}

std::string reply(int status, const std::string& reason, const std::string& body) {
    // Content-Length counts the body alone, and the connection is announced as closing because
    // serve() handles a single request per socket.
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

std::string headerValue(const std::string& head, const std::string& name) {
    std::string lowerHead = head;
    std::string lowerName = name;
    std::transform(lowerHead.begin(), lowerHead.end(), lowerHead.begin(), ::tolower);
    std::transform(lowerName.begin(), lowerName.end(), lowerName.begin(), ::tolower);
    // The leading line break ties the name to the start of a line, so X-Test is not found inside
    // My-X-Test. The request line comes first, so even the first header has a break before it.
    std::size_t at = lowerHead.find("\r\n" + lowerName + ":");
    if (at == std::string::npos)
        return {};
    // Skips the line break, the name and the colon: for X-Test found at 0 the value starts at 2 +
    // 6 + 1 = 9.
    std::size_t start = at + 2 + name.size() + 1;
    std::size_t end = head.find("\r\n", start);
    std::string value = head.substr(start, end - start);
    value.erase(0, value.find_first_not_of(' '));
    return value;
}

std::size_t bytesParameter(const std::string& target) {
    std::size_t at = target.find("bytes=");
    // The 6 is the length of "bytes=". A missing parameter or one without digits gives 0.
    return at == std::string::npos ? 0 : std::strtoul(target.c_str() + at + 6, nullptr, 10);
}

// True for the route itself and the paths below it ("/hang", "/hang/more.json").
bool isRoute(const std::string& path, const std::string& route) {
    // Searching backwards from position 0 is a prefix test. The added slash keeps /okay from
    // matching /ok.
    return path == route || path.rfind(route + "/", 0) == 0;
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer() {
    listenOnLoopback();
}

LoopbackHttpServer::LoopbackHttpServer(std::string folder) : m_folder(std::move(folder)) {
    listenOnLoopback();
}

void LoopbackHttpServer::listenOnLoopback() {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0)
        throw std::runtime_error("socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname then reads back which one it was.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    // The promotion suites fire a burst of picture downloads at once.
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 64) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(m_listener);
        // A throwing constructor gets no destructor call, so the listener has to be closed by hand
        // before this.
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    m_port = ntohs(address.sin_port);
    // Started last, because the thread uses the listener as soon as it runs.
    m_acceptor = std::thread([this] { acceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    stop();
}

std::string LoopbackHttpServer::origin() const {
    return "http://127.0.0.1:" + std::to_string(m_port);
}

std::string LoopbackHttpServer::url(const std::string& path) const {
    return origin() + path;
}

void LoopbackHttpServer::stop() {
    {
        std::lock_guard lock(m_mutex);
        // A second call does nothing, so the destructor can follow an explicit stop().
        if (m_stopping)
            return;
        m_stopping = true;
        // Only shut down here, which ends a blocked recv; the serving thread still owns the
        // descriptor and closes it itself.
        for (int client : m_clients)
            ::shutdown(client, SHUT_RDWR);
    }
    m_changed.notify_all();
    // Wakes the blocked accept().
    ::shutdown(m_listener, SHUT_RDWR);
    if (m_acceptor.joinable())
        m_acceptor.join();
    ::close(m_listener);
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(m_mutex);
        connections.swap(m_connections);
    }
    // The acceptor has ended, so no thread can be added any more. Joining happens outside the lock
    // because serve() needs m_mutex to finish, and holding it here would deadlock.
    for (std::thread& connection : connections)
        connection.join();
}

bool LoopbackHttpServer::waitForRequests(int count, double seconds) {
    std::unique_lock lock(m_mutex);
    // Requests recorded before the call count too, so a test may send first and wait afterwards.
    return m_changed.wait_for(lock, std::chrono::duration<double>(seconds),
                              [&] { return static_cast<int>(m_requests.size()) >= count; });
}

int LoopbackHttpServer::requestCount() {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_requests.size());
}

std::vector<std::string> LoopbackHttpServer::requests() {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void LoopbackHttpServer::clearRequests() {
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

void LoopbackHttpServer::acceptLoop() {
    for (;;) {
        int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        std::lock_guard lock(m_mutex);
        // A client accepted while stop() was under way missed its shutdown pass, so it is closed
        // here and never served.
        if (client < 0 || m_stopping) {
            if (client >= 0)
                ::close(client);
            if (m_stopping || (errno != EINTR && errno != ECONNABORTED))
                return;
            continue;
        }
        // Added under the same lock as the stop check, so stop() is sure to find this socket.
        // Finished threads stay in m_connections until stop() joins them.
        m_clients.push_back(client);
        m_connections.emplace_back([this, client] { serve(client); });
    }
}

void LoopbackHttpServer::waitUntilStopped() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_stopping; });
}

bool LoopbackHttpServer::fileBytes(const std::string& path, std::string& out) const {
    // Any ".." is refused because it could climb out of the folder, even when it is only part of a
    // name such as a..b.
    if (m_folder.empty() || path.find("..") != std::string::npos)
        return false;
    std::ifstream file(m_folder + path, std::ios::binary);
    // Opening a directory as a stream can succeed on some systems, so the path must also be a
    // regular file.
    if (!std::filesystem::is_regular_file(m_folder + path) || !file)
        return false;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    out = bytes.str();
    return true;
}

std::string LoopbackHttpServer::fileReply(const std::string& path) const {
    std::string bytes;
    if (!fileBytes(path, bytes))
        return reply(404, "Not Found", "not found");
    return reply(200, "OK", bytes);
}

void LoopbackHttpServer::serve(int client) {
    std::string request;
    char buffer[4096];
    std::size_t headEnd = std::string::npos;
    std::size_t contentLength = 0;
    for (;;) {
        // The 4 is the blank line that ends the head. With headEnd at 50 and a body of 10 bytes,
        // reading stops once 64 bytes are in. Without a Content-Length the body counts as empty.
        if (headEnd != std::string::npos && request.size() >= headEnd + 4 + contentLength)
            break;
        ssize_t count = ::recv(client, buffer, sizeof buffer, 0);
        if (count < 0 && errno == EINTR)
            continue;
        // The client closed or stop() shut the socket down. A complete head is still answered
        // below, even if its body came up short.
        if (count <= 0)
            break;
        request.append(buffer, static_cast<std::size_t>(count));
        if (headEnd == std::string::npos) {
            // Searches everything received so far, since the blank line may be split across two
            // reads.
            headEnd = request.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                contentLength =
                    std::strtoul(headerValue(request.substr(0, headEnd + 2), "Content-Length").c_str(), nullptr, 10);
            }
        }
    }
    if (headEnd != std::string::npos) {
        // Keeps the line break of the last header, so each header line in head is terminated.
        std::string head = request.substr(0, headEnd + 2);
        std::string body = request.substr(headEnd + 4);
        std::string method = head.substr(0, head.find(' '));
        std::size_t targetStart = head.find(' ') + 1;
        std::string target = head.substr(targetStart, head.find(' ', targetStart) - targetStart);
        std::string path = target.substr(0, target.find('?'));
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(method + " " + target);
        }
        // Signalled before the reply is sent, so a test woken by waitForRequests() cannot assume
        // the client has its answer yet.
        m_changed.notify_all();

        if (isRoute(path, "/ok")) {
            sendAll(client, reply(200, "OK", "hello"));
        } else if (isRoute(path, "/echo")) {
            sendAll(client, reply(200, "OK", method + " " + body + " " + headerValue(head, "X-Test")));
        } else if (isRoute(path, "/hang")) {
            waitUntilStopped();
        } else if (isRoute(path, "/big")) {
            sendAll(client, reply(200, "OK", std::string(bytesParameter(target), 'b')));
        } else if (isRoute(path, "/stream")) {
            // With no length given, the client learns where the body ends only from the close at
            // the end of this function.
            sendAll(client, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(bytesParameter(target), 's'));
        } else if (isRoute(path, "/truncated")) {
            sendAll(client, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n0123456789");
        } else if (isRoute(path, "/cut")) {
            std::string bytes;
            // Dropping the 4 characters of "/cut" keeps the slash that fileBytes expects:
            // /cut/a.webp becomes /a.webp.
            if (!fileBytes(path.substr(4), bytes)) {
                sendAll(client, reply(404, "Not Found", "not found"));
            } else {
                // The minimum matters because resize would pad a shorter file with zero bytes.
                bytes.resize(std::min(bytes.size(), bytesParameter(target)));
                sendAll(client, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + bytes);
            }
        } else if (isRoute(path, "/redirect-file")) {
            sendAll(client, "HTTP/1.1 302 Found\r\nLocation: file:///etc/hostname\r\nContent-Length: 0\r\n\r\n");
        } else {
            sendAll(client, fileReply(path));
        }
    }
    std::lock_guard lock(m_mutex);
    // Removal and close share one lock, so stop() cannot shut down a descriptor number that has
    // been closed and reused.
    m_clients.erase(std::remove(m_clients.begin(), m_clients.end(), client), m_clients.end());
    ::close(client);
}

} // namespace testsupport
