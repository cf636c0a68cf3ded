/*
 * Sends real requests to a small local server and checks what the callbacks receive, on which
 * thread, and when they must stay silent. The client's workers hand finished replies to a poster,
 * which puts them into a queue. The test thread then waits for the queue and drains it, so a
 * callback runs at a moment the test chooses. This gap between posting and running is also what
 * the shutdown tests use.
 */
#include "engine/platform/HttpClient.h"

#include "tests/engine/platform/PlatformTestSupport.h"
#include "tests/support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

using engine::HttpClient;
using engine::HttpResponse;
using testsupport::LoopbackHttpServer;

namespace {

std::string text(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Stands in for the director: tasks posted from the worker wait here until
// the test thread, playing the main thread, runs them.
class MainThreadQueue {
public:
    // The returned function keeps a pointer to this queue, so the queue must outlive each client
    // that holds it.
    HttpClient::Poster poster() {
        return [this](std::function<void()> task) {
            std::lock_guard lock(m_mutex);
            m_tasks.push_back(std::move(task));
            m_posted.notify_all();
        };
    }
    // Waits for at least count posted tasks; a guard against hanging, not a speed check.
    bool waitFor(std::size_t count, double seconds = 20) {
        std::unique_lock lock(m_mutex);
        // The condition is tested before sleeping and after each wakeup, so a task posted early is
        // not missed. It counts tasks still waiting, not those already drained, and the result is
        // false on timeout.
        return m_posted.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return m_tasks.size() >= count; });
    }
    std::size_t size() {
        std::lock_guard lock(m_mutex);
        return m_tasks.size();
    }
    void drain() {
        // The tasks are moved out under the lock and run without it. A task may therefore post
        // another one without deadlock, and that one waits for the next drain.
        std::deque<std::function<void()>> tasks;
        {
            std::lock_guard lock(m_mutex);
            tasks.swap(m_tasks);
        }
        for (auto& task : tasks)
            task();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_tasks;
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { client.setPoster(mainThread.poster()); }

    // Sends a GET and runs its reply on this thread.
    HttpResponse fetch(const std::string& url) {
        // The callback writes to these locals by reference. Being empty before the drain and
        // filled after it proves that the callback ran in drain on this thread and not on a
        // worker.
        std::optional<HttpResponse> reply;
        std::thread::id callbackThread;
        client.get(url, [&](const HttpResponse& response) {
            reply = response;
            callbackThread = std::this_thread::get_id();
        });
        EXPECT_TRUE(mainThread.waitFor(1)) << url;
        EXPECT_FALSE(reply.has_value()) << "the callback must wait for the main thread";
        mainThread.drain();
        EXPECT_TRUE(reply.has_value()) << url;
        EXPECT_EQ(callbackThread, std::this_thread::get_id());
        return reply.value_or(HttpResponse{});
    }

    // Members are destroyed in reverse order, so the client stops before the queue it posts to and
    // the server it talks to.
    LoopbackHttpServer server;
    MainThreadQueue mainThread;
    HttpClient client;
    platformtest::LogCapture log;
};

TEST_F(HttpClientTest, GetDeliversTheBodyOnTheMainThread) {
    HttpResponse response = fetch(server.url("/ok"));
    EXPECT_TRUE(response.succeeded);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(text(response.body), "hello");
    EXPECT_EQ(response.error, "");
}

TEST_F(HttpClientTest, PostSendsTheBodyAndHeaders) {
    std::optional<HttpResponse> reply;
    client.post(server.url("/echo"), "os=aos&id=7", [&](const HttpResponse& response) { reply = response; },
                {"X-Test: 한글"});
    ASSERT_TRUE(mainThread.waitFor(1));
    mainThread.drain();
    ASSERT_TRUE(reply.has_value());
    EXPECT_TRUE(reply->succeeded);
    // The echo page answers with method, body and the X-Test header, separated by spaces, so one
    // comparison covers all three and shows that the non-ASCII header arrives unchanged.
    EXPECT_EQ(text(reply->body), "POST os=aos&id=7 한글");
}

TEST_F(HttpClientTest, PostWithoutBodyIsStillAPost) {
    std::optional<HttpResponse> reply;
    client.post(server.url("/echo?os=aos"), "", [&](const HttpResponse& response) { reply = response; });
    ASSERT_TRUE(mainThread.waitFor(1));
    mainThread.drain();
    ASSERT_TRUE(reply.has_value());
    // Two spaces remain because body and header are both empty. The method has to stay POST even
    // with nothing to send.
    EXPECT_EQ(text(reply->body), "POST  ");
}

TEST_F(HttpClientTest, ErrorStatusIsReportedWithItsBody) {
    HttpResponse response = fetch(server.url("/nothing-here"));
    EXPECT_FALSE(response.succeeded);
    EXPECT_EQ(response.status, 404);
    // An error status still counts as a complete reply, so its body is kept, unlike in the broken
    // transfers below.
    EXPECT_EQ(text(response.body), "not found");
    EXPECT_EQ(response.error, "HTTP status 404");
}

TEST_F(HttpClientTest, BrokenTransfersFail) {
    client.setMaxBodySize(1000);
    client.setTimeout(0.5f);
    struct Case {
        std::string path;
        std::string errorFragment;
    };
    // The sizes lie above the cap of 1000 bytes, the first by a single byte with the length
    // announced, the second without one. A refused reply must not hand over the part already read.
    const Case cases[] = {
        {"/hang", "imed out"},
        {"/big?bytes=1001", "reply larger than 1000 bytes"},
        {"/stream?bytes=50000", "reply larger than 1000 bytes"}, // no length: caught while reading
        {"/truncated", ""},
        {"/redirect-file", ""}, // a redirect may not leave http and https
    };
    for (const Case& c : cases) {
        HttpResponse response = fetch(server.url(c.path));
        EXPECT_FALSE(response.succeeded) << c.path;
        EXPECT_NE(response.error, "") << c.path;
        // The first letter is left out to match either case. An empty fragment is found in any
        // text, so for those cases the check above, that there is some error, is the one that
        // counts.
        EXPECT_NE(response.error.find(c.errorFragment), std::string::npos) << c.path << ": " << response.error;
        EXPECT_TRUE(response.body.empty()) << c.path;
    }
    EXPECT_TRUE(log.contains("HTTP: "));
}

TEST_F(HttpClientTest, BodiesUpToTheCapArrive) {
    client.setMaxBodySize(1000);
    // Exactly 1000 bytes must pass, with and without an announced length: the cap itself is still
    // allowed.
    for (const char* path : {"/big?bytes=1000", "/stream?bytes=1000"}) {
        HttpResponse response = fetch(server.url(path));
        EXPECT_TRUE(response.succeeded) << path << ": " << response.error;
        EXPECT_EQ(response.body.size(), 1000u) << path;
    }
}

TEST_F(HttpClientTest, DefaultCapRefusesReplyOverEightMegabytes) {
    EXPECT_EQ(client.getMaxBodySize(), 8u * 1024u * 1024u);
    EXPECT_EQ(client.getConnectTimeout(), 10.0f);
    EXPECT_EQ(client.getTimeout(), 30.0f);
    // 8 * 1024 * 1024 + 1 is 8388609 bytes, one more than the default cap.
    HttpResponse response = fetch(server.url("/stream?bytes=" + std::to_string(8 * 1024 * 1024 + 1)));
    EXPECT_FALSE(response.succeeded);
}

TEST_F(HttpClientTest, OnlyWebSchemesAreAllowed) {
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "gopher://127.0.0.1/"}) {
        HttpResponse response = fetch(url);
        EXPECT_FALSE(response.succeeded) << url;
        // Status 0 means that no HTTP reply was received; the refusal still reaches the callback.
        EXPECT_EQ(response.status, 0) << url;
    }
}

TEST_F(HttpClientTest, RequestsRunSideBySide) {
    client.setTimeout(5.0f);
    std::optional<HttpResponse> hung;
    std::optional<HttpResponse> quick;
    client.get(server.url("/hang"), [&](const HttpResponse& response) { hung = response; });
    // Waits until the server has the hanging request, so that it is really in progress when the
    // second one is sent.
    ASSERT_TRUE(server.waitForRequests(1, 20));
    client.get(server.url("/ok"), [&](const HttpResponse& response) { quick = response; });
    ASSERT_TRUE(mainThread.waitFor(1));
    mainThread.drain();
    ASSERT_TRUE(quick.has_value()) << "a hanging request must not hold up the others";
    EXPECT_TRUE(quick->succeeded);
    EXPECT_FALSE(hung.has_value());
}

TEST_F(HttpClientTest, ShutdownWithARequestInFlightStaysSilent) {
    bool called = false;
    client.get(server.url("/hang"), [&](const HttpResponse&) { called = true; });
    ASSERT_TRUE(server.waitForRequests(1, 20));
    client.shutdown();
    mainThread.drain();
    EXPECT_FALSE(called);
    // The aborted request must not even post a task, so the queue stays empty, not just the
    // callback uncalled.
    EXPECT_EQ(mainThread.size(), 0u);

    // Later requests are dropped, not queued for a worker that is gone.
    client.get(server.url("/ok"), [&](const HttpResponse&) { called = true; });
    mainThread.drain();
    EXPECT_FALSE(called);
    EXPECT_TRUE(log.contains("HTTP: client is shut down"));
    client.shutdown(); // twice is harmless
}

TEST_F(HttpClientTest, RepliesPostedBeforeShutdownAreDropped) {
    bool called = false;
    client.get(server.url("/ok"), [&](const HttpResponse&) { called = true; });
    ASSERT_TRUE(mainThread.waitFor(1));
    // The reply is already in the queue, so shutdown cannot stop it from being posted. Draining
    // afterwards must still not reach the callback.
    client.shutdown();
    mainThread.drain();
    EXPECT_FALSE(called);
}

TEST(HttpClientLifetime, DestroyingTheClientMidRequestIsClean) {
    LoopbackHttpServer server;
    MainThreadQueue mainThread;
    bool called = false;
    {
        HttpClient client;
        client.setPoster(mainThread.poster());
        for (int i = 0; i < 4; ++i)
            client.get(server.url("/hang"), [&](const HttpResponse&) { called = true; });
        // All four requests must be at the server together before the scope ends. The destructor
        // then has to stop them, while the queue and the flag outside the scope stay valid for a
        // late reply.
        ASSERT_TRUE(server.waitForRequests(4, 20));
    }
    mainThread.drain();
    EXPECT_FALSE(called);
}

} // namespace
