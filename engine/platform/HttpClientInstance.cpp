// The parts of HttpClient that both transports share: the instance and the two shorthands.
#include "engine/platform/HttpClient.h"

#include "engine/base/InstanceSlot.h"

namespace engine {

namespace {
InstanceSlot<HttpClient> g_instance;
} // namespace

HttpClient* HttpClient::getInstance() {
    return g_instance.get([] { return new HttpClient(); });
}

HttpClient* HttpClient::peekInstance() {
    return g_instance.peek();
}

void HttpClient::destroyInstance() {
    delete g_instance.take();
}

void HttpClient::get(const std::string& url, Callback callback, std::vector<std::string> headers) {
    send(HttpRequest{HttpRequest::Method::Get, url, std::move(headers), {}}, std::move(callback));
}

void HttpClient::post(const std::string& url, std::string body, Callback callback, std::vector<std::string> headers) {
    send(HttpRequest{HttpRequest::Method::Post, url, std::move(headers), std::move(body)}, std::move(callback));
}

} // namespace engine
