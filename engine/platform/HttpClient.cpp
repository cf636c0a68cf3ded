// One worker thread drives a curl multi handle, so transfers run side by side
// and shutdown can interrupt a wait at once through curl_multi_wakeup.
#include "engine/platform/HttpClient.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"

#include <curl/curl.h>

#include <cstdio>

namespace engine {

namespace {

std::once_flag g_curlInit;

// Rounds to the nearest millisecond: 2.5 s gives 2500, while 0.0004 s comes to 0.9 and is cut to
// 0. Zero, negative and NaN inputs give 0 too, which curl takes as no limit for the total timeout
// and as its own default for connecting.
long milliseconds(float seconds) {
    return seconds > 0 ? static_cast<long>(seconds * 1000.0f + 0.5f) : 0;
}

} // namespace

// Everything one transfer needs. curl holds raw pointers to the job, its error buffer, header list
// and request body, so the job stays at one address behind a shared_ptr and must outlive the
// transfer.
struct HttpClient::Job {
    HttpRequest request;
    Callback callback;
    // Copied when the request is made, so later setter calls never race the worker.
    long connectTimeoutMs = 0;
    long totalTimeoutMs = 0;
    std::size_t maxBodySize = 0;
    Poster poster;

    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::vector<std::uint8_t> body;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};

    // The easy handle must already be out of the multi handle here; workerLoop() and shutdown()
    // both remove it before letting the job go.
    ~Job() {
        if (headers)
            curl_slist_free_all(headers);
        if (easy)
            curl_easy_cleanup(easy);
    }

    static std::size_t onData(char* data, std::size_t size, std::size_t count, void* user) {
        auto* job = static_cast<Job*>(user);
        std::size_t bytes = size * count;
        // A body of exactly maxBodySize passes. With a cap of 8388608 and 8388600 bytes held, a
        // chunk of 8 is stored, but one of 16 would make 8388616 and ends the transfer. The flag
        // lets finishJob() tell this from other write errors.
        if (job->body.size() + bytes > job->maxBodySize) {
            job->tooLarge = true;
            return 0; // makes curl abort the transfer with a write error
        }
        job->body.insert(job->body.end(), data, data + bytes);
        return bytes;
    }
};

HttpClient::HttpClient() : m_alive(std::make_shared<std::atomic_bool>(true)) {
    // Global curl set-up happens once per process, even when the client is destroyed and created
    // again.
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpClient::~HttpClient() {
    shutdown();
}

void HttpClient::setPoster(Poster poster) {
    // Requests already made keep the poster they copied in send(); only later ones use the new
    // one.
    std::lock_guard lock(m_mutex);
    m_poster = std::move(poster);
}

void HttpClient::send(HttpRequest request, Callback callback) {
    auto job = std::make_shared<Job>();
    job->request = std::move(request);
    job->callback = std::move(callback);
    job->connectTimeoutMs = milliseconds(m_connectTimeout);
    job->totalTimeoutMs = milliseconds(m_totalTimeout);
    job->maxBodySize = m_maxBodySize;

    std::lock_guard lock(m_mutex);
    // A dropped request never calls its callback, so callers can't count on a reply after
    // shutdown.
    if (m_stopping) {
        ENGINE_LOG_WARN("HTTP: client is shut down, dropping request to %s", job->request.url.c_str());
        return;
    }
    if (m_poster) {
        job->poster = m_poster;
    } else {
        // Resolved here on the main thread: the director is not safe to create
        // or look up from the worker. It must outlive the request (shut the
        // client down before the director goes).
        job->poster = [director = Director::getInstance()](std::function<void()> task) {
            director->runOnMainThread(std::move(task));
        };
    }
    m_queue.push_back(std::move(job));
    // The worker and multi handle are made by the first request. The job is queued first and the
    // lock is still held, so the new thread finds it as soon as it gets the mutex.
    if (!m_worker.joinable()) {
        m_multi = curl_multi_init();
        if (!m_multi) {
            ENGINE_LOG_ERROR("HTTP: cannot start the transfer engine");
            // Without a multi handle the client counts as shut down from here on: the queued job
            // goes without a callback and later requests are dropped.
            m_stopping = true;
            m_queue.clear();
            return;
        }
        m_worker = std::thread([this] { workerLoop(); });
    } else {
        // The worker may be waiting in curl_multi_poll or on m_wake, depending on whether
        // transfers are running, so both are signalled. A wakeup sent just before the poll isn't
        // lost; it makes that poll return at once.
        curl_multi_wakeup(static_cast<CURLM*>(m_multi));
    }
    m_wake.notify_one();
}

void HttpClient::shutdown() {
    {
        std::lock_guard lock(m_mutex);
        // Makes a repeated call harmless, such as the destructor's after an explicit shutdown().
        if (m_stopping && !m_worker.joinable())
            return;
        m_stopping = true;
        // Replies already posted to the main thread check this and stay silent.
        m_alive->store(false);
        if (m_multi)
            curl_multi_wakeup(static_cast<CURLM*>(m_multi));
    }
    m_wake.notify_all();
    // Joined with the mutex released, because the worker needs it to see m_stopping and to hand
    // over its running jobs. Once joined, no worker can touch the lists or the multi handle, so
    // the rest runs without the lock.
    if (m_worker.joinable())
        m_worker.join();
    // Order matters: easy handles leave the multi handle first, then the jobs free them, and the
    // multi handle is cleaned up last.
    for (const std::shared_ptr<Job>& job : m_abandoned) {
        if (job->easy)
            curl_multi_remove_handle(static_cast<CURLM*>(m_multi), job->easy);
    }
    m_abandoned.clear();
    m_queue.clear();
    if (m_multi) {
        curl_multi_cleanup(static_cast<CURLM*>(m_multi));
        m_multi = nullptr;
    }
}

bool HttpClient::startJob(Job& job) {
    job.easy = curl_easy_init();
    if (!job.easy)
        return false;
    CURL* easy = job.easy;
    const HttpRequest& request = job.request;
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    // Lets workerLoop() get from a finished easy handle back to its job.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &job);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job.errorText);
    // Keeps curl from using signals for timeouts, which isn't safe in a program with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Only the web: no file://, ftp:// or anything else, not even through a redirect.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, job.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, job.totalTimeoutMs);
    // A declared length over the cap is refused before any byte is read;
    // onData enforces the cap on bodies of unknown length and decoded ones.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.maxBodySize));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Job::onData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &job);
    for (const std::string& header : request.headers) {
        // A failed append returns null and leaves the old list intact, so job.headers is replaced
        // only on success and the destructor can still free it.
        curl_slist* extended = curl_slist_append(job.headers, header.c_str());
        if (!extended)
            return false;
        job.headers = extended;
    }
    if (job.headers)
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, job.headers);
    if (request.method == HttpRequest::Method::Post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The explicit size lets a body contain zero bytes. curl doesn't copy the data given as
        // POSTFIELDS, so request.body must stay unchanged until the transfer ends.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.c_str());
    }
    // Adding only registers the transfer; the next curl_multi_perform in workerLoop() gets it
    // moving.
    return curl_multi_add_handle(static_cast<CURLM*>(m_multi), easy) == CURLM_OK;
}

void HttpClient::finishJob(const std::shared_ptr<Job>& job, int code) {
    auto result = static_cast<CURLcode>(code);
    HttpResponse response;
    curl_easy_getinfo(job->easy, CURLINFO_RESPONSE_CODE, &response.status);
    // Tested first because an abort from onData reaches here as a plain write error, which would
    // hide the real cause.
    if (job->tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        response.error = "reply larger than " + std::to_string(job->maxBodySize) + " bytes";
    } else if (result != CURLE_OK) {
        // The buffer holds curl's detailed message when there is one; otherwise the general text
        // for the code is used.
        response.error = job->errorText[0] ? job->errorText : curl_easy_strerror(result);
    } else if (response.status < 200 || response.status > 299) {
        // A complete 404 reply is CURLE_OK for curl, yet is reported with succeeded false, status
        // 404 and its body.
        response.error = "HTTP status " + std::to_string(response.status);
    } else {
        response.succeeded = true;
    }
    // An error page still reaches the caller, marked as not succeeded.
    if (result == CURLE_OK)
        response.body = std::move(job->body);
    if (!response.succeeded) {
        ENGINE_LOG_WARN("HTTP: %s failed: %s", job->request.url.c_str(), response.error.c_str());
    }

    // Moved out of the job so that objects held by the callback travel with the posted task and
    // aren't released when the worker drops the job. The moved-from function is then cleared, as
    // its state is unspecified.
    Callback callback = std::move(job->callback);
    job->callback = nullptr;
    if (!callback)
        return;
    // The task captures the shared flag and not the client, so it can still run after the client
    // is deleted. The flag is read when the task runs, not when it is posted.
    job->poster([alive = m_alive, callback = std::move(callback), response = std::move(response)] {
        if (alive->load())
            callback(response);
    });
}

void HttpClient::workerLoop() {
    auto* multi = static_cast<CURLM*>(m_multi);
    std::vector<std::shared_ptr<Job>> running;
    for (;;) {
        std::deque<std::shared_ptr<Job>> incoming;
        {
            std::unique_lock lock(m_mutex);
            // Blocks only when idle; with transfers running, the wait is in curl_multi_poll below.
            if (running.empty())
                m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                break;
            // Takes the whole queue at once, so set-up and transfers run without the lock and
            // send() isn't held up.
            incoming.swap(m_queue);
        }
        for (std::shared_ptr<Job>& job : incoming) {
            if (startJob(*job)) {
                running.push_back(std::move(job));
            } else {
                finishJob(job, CURLE_FAILED_INIT);
            }
        }

        int active = 0;
        curl_multi_perform(multi, &active);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            Job* done = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &done);
            // Copied before the handle is removed, since removal invalidates the message.
            CURLcode result = message->data.result;
            curl_multi_remove_handle(multi, message->easy_handle);
            for (auto it = running.begin(); it != running.end(); ++it) {
                if (it->get() != done)
                    continue;
                // This reference keeps the job alive after it leaves the running list, until
                // finishJob() is done with it.
                std::shared_ptr<Job> job = std::move(*it);
                running.erase(it);
                finishJob(job, result);
                break;
            }
        }
        if (!running.empty())
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Shut down: the transfers are abandoned without a word to their callers.
    // Their callbacks may hold engine objects, so shutdown() frees them on its own thread.
    std::lock_guard lock(m_mutex);
    for (std::shared_ptr<Job>& job : running)
        m_abandoned.push_back(std::move(job));
}

} // namespace engine
