// The browser build's HttpClient: the page's own fetch (emscripten's fetch API) instead of
// libcurl's thread. The browser calls back between frames; replies are posted to the main
// queue as on the desktop, so callers see them at the start of a frame, with the same cap on
// the body, the same timeout and the same http/https-only rule.
#include "engine/platform/HttpClient.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

bool isWebUrl(const std::string& url) {
    auto startsWith = [&url](const char* prefix) {
        const std::size_t length = std::strlen(prefix);
        if (url.size() <= length)
            return false;
        for (std::size_t i = 0; i < length; ++i)
            if (static_cast<char>(url[i] | 0x20) != prefix[i])
                return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

} // namespace

struct HttpClient::Job {
    HttpRequest request;
    Callback callback;
    std::size_t maxBodySize = 0;
    Poster poster;
    std::shared_ptr<std::atomic_bool> alive;
    HttpClient* owner = nullptr;
    emscripten_fetch_t* fetch = nullptr;
    // Name, value, ..., null: the layout the fetch API reads.
    std::vector<std::string> headerTexts;
    std::vector<const char*> headerList;
    bool tooLarge = false;

    // Builds the reply of a finished, failed or given-up fetch, closes it and posts the callback.
    static void complete(emscripten_fetch_t* fetch);
};

HttpClient::HttpClient() : m_alive(std::make_shared<std::atomic_bool>(true)) {}

HttpClient::~HttpClient() {
    shutdown();
}

void HttpClient::setPoster(Poster poster) {
    m_poster = std::move(poster);
}

void HttpClient::send(HttpRequest request, Callback callback) {
    if (m_stopping) {
        ENGINE_LOG_WARN("HTTP: client is shut down, dropping request to %s", request.url.c_str());
        return;
    }
    auto job = std::make_shared<Job>();
    job->request = std::move(request);
    job->callback = std::move(callback);
    job->maxBodySize = m_maxBodySize;
    job->alive = m_alive;
    job->owner = this;
    if (m_poster) {
        job->poster = m_poster;
    } else {
        job->poster = [director = Director::getInstance()](std::function<void()> task) {
            director->runOnMainThread(std::move(task));
        };
    }
    // Only the web: the page's fetch would also read data: and blob: addresses.
    if (!isWebUrl(job->request.url)) {
        HttpResponse response;
        response.error = "not an http or https address";
        ENGINE_LOG_WARN("HTTP: %s failed: %s", job->request.url.c_str(), response.error.c_str());
        if (job->callback)
            job->poster([alive = m_alive, callback = std::move(job->callback), response] {
                if (alive->load())
                    callback(response);
            });
        return;
    }
    for (const std::string& header : job->request.headers) {
        std::size_t colon = header.find(':');
        if (colon == std::string::npos)
            continue;
        std::size_t valueStart = header.find_first_not_of(' ', colon + 1);
        job->headerTexts.push_back(header.substr(0, colon));
        job->headerTexts.push_back(valueStart == std::string::npos ? std::string() : header.substr(valueStart));
    }
    for (const std::string& text : job->headerTexts)
        job->headerList.push_back(text.c_str());
    job->headerList.push_back(nullptr);

    emscripten_fetch_attr_t attributes;
    emscripten_fetch_attr_init(&attributes);
    std::strcpy(attributes.requestMethod, job->request.method == HttpRequest::Method::Post ? "POST" : "GET");
    attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attributes.timeoutMSecs = m_totalTimeout > 0 ? static_cast<unsigned>(m_totalTimeout * 1000.0f + 0.5f) : 0;
    attributes.requestHeaders = job->headerList.size() > 1 ? job->headerList.data() : nullptr;
    if (job->request.method == HttpRequest::Method::Post) {
        attributes.requestData = job->request.body.data();
        attributes.requestDataSize = job->request.body.size();
    }
    attributes.userData = job.get();
    attributes.onsuccess = [](emscripten_fetch_t* fetch) { Job::complete(fetch); };
    attributes.onerror = [](emscripten_fetch_t* fetch) { Job::complete(fetch); };
    attributes.onprogress = [](emscripten_fetch_t* fetch) {
        auto* job = static_cast<Job*>(fetch->userData);
        // A declared length over the cap, or more bytes than it: given up at once.
        if (fetch->totalBytes > job->maxBodySize || fetch->dataOffset + fetch->numBytes > job->maxBodySize) {
            job->tooLarge = true;
            Job::complete(fetch);
        }
    };
    m_queue.push_back(job);
    job->fetch = emscripten_fetch(&attributes, job->request.url.c_str());
}

void HttpClient::Job::complete(emscripten_fetch_t* fetch) {
    std::deque<std::shared_ptr<Job>>& queue = static_cast<Job*>(fetch->userData)->owner->m_queue;
    auto running = std::find_if(queue.begin(), queue.end(),
                                [fetch](const std::shared_ptr<Job>& job) { return job->fetch == fetch; });
    if (running == queue.end())
        return; // given up before (too large), now closed
    std::shared_ptr<Job> job = std::move(*running);
    queue.erase(running);

    HttpResponse response;
    response.status = fetch->status;
    const bool received = fetch->readyState == 4 && !job->tooLarge;
    if (job->tooLarge || (received && fetch->numBytes > job->maxBodySize)) {
        response.error = "reply larger than " + std::to_string(job->maxBodySize) + " bytes";
    } else if (!received || fetch->status == 0) {
        response.error = fetch->statusText[0] ? fetch->statusText : "no reply";
    } else if (response.status < 200 || response.status > 299) {
        response.error = "HTTP status " + std::to_string(response.status);
    } else {
        response.succeeded = true;
    }
    // An error page still reaches the caller, marked as not succeeded.
    if (received && response.error.rfind("reply larger", 0) != 0 && fetch->data)
        response.body.assign(reinterpret_cast<const std::uint8_t*>(fetch->data),
                             reinterpret_cast<const std::uint8_t*>(fetch->data) + fetch->numBytes);
    if (!response.succeeded)
        ENGINE_LOG_WARN("HTTP: %s failed: %s", job->request.url.c_str(), response.error.c_str());
    emscripten_fetch_close(fetch);

    if (!job->callback)
        return;
    job->poster([alive = job->alive, callback = std::move(job->callback), response = std::move(response)] {
        if (alive->load())
            callback(response);
    });
}

void HttpClient::shutdown() {
    if (m_stopping && m_queue.empty())
        return;
    m_stopping = true;
    m_alive->store(false);
    // Closing a running fetch aborts it without calling back.
    std::deque<std::shared_ptr<Job>> running;
    running.swap(m_queue);
    for (const std::shared_ptr<Job>& job : running)
        if (job->fetch)
            emscripten_fetch_close(job->fetch);
}

} // namespace engine
