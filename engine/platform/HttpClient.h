// Asynchronous HTTP GET and POST on libcurl. Transfers run on one worker
// thread; callbacks run on the main thread through the poster.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

struct HttpResponse {
    bool succeeded = false; // transfer completed (any HTTP status)
    long status = 0;        // HTTP status, 0 when no reply arrived
    std::vector<std::uint8_t> body;
    std::string error; // why the transfer failed, empty on success
};

struct HttpRequest {
    enum class Method { Get, Post };
    Method method = Method::Get;
    std::string url;
    std::vector<std::string> headers; // "Name: value"
    std::string body;                 // POST only
};

class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;
    // Runs a task on the main thread; called from the worker. Without one set,
    // replies go through Director::runOnMainThread of the director current
    // when the request was made, so shut the client down before the director.
    using Poster = std::function<void(std::function<void()>)>;

    static HttpClient* getInstance();
    // The client if one exists, without creating one.
    static HttpClient* peekInstance();
    // Shuts down and drops the instance.
    static void destroyInstance();

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void get(const std::string& url, Callback callback, std::vector<std::string> headers = {});
    void post(const std::string& url, std::string body, Callback callback, std::vector<std::string> headers = {});
    void send(HttpRequest request, Callback callback);

    // Settings apply to requests started afterwards.
    void setConnectTimeout(float seconds) { m_connectTimeout = seconds; }
    void setTimeout(float seconds) { m_totalTimeout = seconds; }
    float getConnectTimeout() const { return m_connectTimeout; }
    float getTimeout() const { return m_totalTimeout; }
    // Replies larger than this fail.
    void setMaxBodySize(std::size_t bytes) { m_maxBodySize = bytes; }
    std::size_t getMaxBodySize() const { return m_maxBodySize; }
    void setPoster(Poster poster);

    // Cancels queued and running transfers and joins the worker; no callback
    // runs for them, not even one already posted. Further requests fail at once.
    void shutdown();

private:
    struct Job;
    void workerLoop();
    // Worker thread: sets up the transfer and adds it to the multi handle.
    bool startJob(Job& job);
    // Worker thread: builds the response from the curl result and posts the callback.
    void finishJob(const std::shared_ptr<Job>& job, int curlCode);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<Job>> m_queue;
    std::vector<std::shared_ptr<Job>> m_abandoned; // left running at shutdown
    void* m_multi = nullptr;                       // the curl multi handle
    std::thread m_worker;
    bool m_stopping = false;
    // Shared with posted tasks: set to false on shutdown so late deliveries are dropped.
    std::shared_ptr<std::atomic_bool> m_alive;
    Poster m_poster;
    float m_connectTimeout = 10.0f;
    float m_totalTimeout = 30.0f;
    std::size_t m_maxBodySize = 8u * 1024u * 1024u;
};

} // namespace engine
