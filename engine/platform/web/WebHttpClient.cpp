// HttpClient in the browser: each request is one fetch() (js/http.js); the page's event loop brings the
// answer, which waits in the same queue as on the desktop until the Director dispatches it. The
// browser follows redirects itself and speaks only http and https; the read time-out bounds the whole
// exchange, and the connect time-out cannot be told apart from it there. A server of another origin
// answers only if it allows this page's (CORS).
#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>

#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"

// js/http.js
extern "C" {
void e2d_http_send(int id, int post, const char* url, const char* headers, const char* body, int bodyLength,
                   double timeoutMs, double cap);
void e2d_http_abandon_all();
}

namespace e2d {

namespace {
HttpClient* g_client = nullptr;

bool isWebAddress(const std::string& url) {
    std::string head = url.substr(0, 8);
    std::transform(head.begin(), head.end(), head.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

// The client's state in the browser (its desktop members for the worker thread stay unused): the
// requests out, by the id the page answers with, and the answers waiting for dispatch, in the order
// they came.
struct Web {
    std::map<int, HttpRequest> inFlight;
    std::deque<std::pair<HttpRequest::Callback, HttpResponse>> answered;
    int nextId = 1;
};
Web& web() {
    static Web w;
    return w;
}

void answer(HttpRequest request, HttpResponse response) {
    response.tag = request.tag;
    web().answered.emplace_back(std::move(request.callback), std::move(response));
}
}  // namespace

// The desktop's libcurl transfer; its queues stay empty here.
struct HttpClient::Transfer {};

HttpClient* HttpClient::getInstance() {
    if (!g_client) g_client = new HttpClient();
    return g_client;
}

HttpClient* HttpClient::peekInstance() {
    return g_client;
}

void HttpClient::destroyInstance() {
    delete g_client;
    g_client = nullptr;
}

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
    e2d_http_abandon_all();
    web().inFlight.clear();
    web().answered.clear();
}

void HttpClient::setTimeoutForConnect(int seconds) {
    _connectTimeout = std::max(0, seconds);
}

void HttpClient::setTimeoutForRead(int seconds) {
    _readTimeout = std::max(0, seconds);
}

void HttpClient::send(HttpRequest request) {
    const size_t cap = request.maxResponseBytes ? request.maxResponseBytes : _maxResponseBytes.load();
    ++_pending;
    if (!isWebAddress(request.url)) {
        answer(std::move(request), HttpResponse{false, 0, {}, "not an http or https address", {}});
        return;
    }
    std::string headers;
    for (const auto& line : request.headers)
        headers += line + "\n";
    const int id = web().nextId++;
    const bool post = request.type == HttpRequest::Type::POST;
    const std::string url = request.url, body = request.body;
    web().inFlight[id] = std::move(request);
    // A time-out of 0 is no limit, as for libcurl.
    e2d_http_send(id, post ? 1 : 0, url.c_str(), headers.c_str(), body.data(), int(body.size()),
                  double(_readTimeout.load()) * 1000.0, double(cap));
}

size_t HttpClient::dispatchResponseCallbacks() {
    if (web().answered.empty()) return 0;
    std::deque<std::pair<HttpRequest::Callback, HttpResponse>> ready;
    ready.swap(web().answered);
    for (auto& [callback, response] : ready) {
        --_pending;
        if (callback) callback(response);
    }
    return ready.size();
}

bool HttpClient::waitForResponse(int) {
    // A page cannot wait: answers arrive between frames, from the browser's event loop.
    return !web().answered.empty();
}

}  // namespace e2d

// Called by http.js with the answer of request `id`.
extern "C" EMSCRIPTEN_KEEPALIVE void e2dHttpDone(int id, int status, int ok, const uint8_t* data, int length,
                                                 const char* error) {
    auto it = e2d::web().inFlight.find(id);
    if (it == e2d::web().inFlight.end()) return;  // the client went meanwhile
    e2d::HttpRequest request = std::move(it->second);
    e2d::web().inFlight.erase(it);
    e2d::HttpResponse response;
    response.responseCode = status;
    response.succeed = ok != 0;
    if (response.succeed)
        response.body.assign(reinterpret_cast<const char*>(data), size_t(length));
    else
        response.errorText = error ? error : "";
    e2d::answer(std::move(request), std::move(response));
}
