/*
 * Runs HTTP transfers with libcurl on one worker thread and delivers the answers on whichever
 * thread calls dispatchResponseCallbacks. send puts a Transfer into _inbox; workerLoop takes it,
 * drives it through the curl multi handle and calls finish, which queues the callback with its
 * response in _outbox until the next dispatch. The mutex guards both queues and the stop flag,
 * while transfers in flight belong to the worker alone. Unless dispatch is called regularly,
 * answers pile up and no callback runs.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <unordered_map>

#include "engine/base/Log.h"

namespace e2d {

namespace {
HttpClient* g_client = nullptr;

// Only the text is lowered, so the prefix must be given in lower case.
bool startsWithNoCase(const std::string& text, const char* prefix) {
    size_t n = std::char_traits<char>::length(prefix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        // The cast matters: tolower is undefined for negative char values.
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

bool isWebAddress(const std::string& url) {
    return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://");
}
}  // namespace

// One request with everything curl needs while it runs. curl keeps pointers to this object, its
// error buffer, header list and request body, so it stays at one heap address and is passed around
// by unique_ptr.
struct HttpClient::Transfer {
    HttpRequest request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    size_t cap = 0;
    bool overCap = false;
    long connectTimeout = 0;
    long readTimeout = 0;
    char error[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (headers) curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }

    static size_t write(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t n = size * count;
        // The body never exceeds cap, so the subtraction can't wrap, and no sum can overflow. With
        // cap 10 and 8 bytes held, a chunk of 3 is refused and one of 2 still fits.
        if (n > t->cap - t->body.size()) {
            t->overCap = true;
            return 0;  // makes curl stop with a write error
        }
        t->body.append(data, n);
        return n;
    }

    // False with the reason in `error` when the request cannot be sent at all.
    bool setUp() {
        if (!isWebAddress(request.url)) {
            std::snprintf(error, sizeof error, "not an http or https address");
            return false;
        }
        easy = curl_easy_init();
        if (!easy) {
            std::snprintf(error, sizeof error, "cannot make a transfer");
            return false;
        }
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        // Keeps curl from using signals for timeouts, which don't suit a worker thread.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, connectTimeout);
        // Limits the whole transfer, not the pause between two reads.
        curl_easy_setopt(easy, CURLOPT_TIMEOUT, readTimeout);
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 3L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirects are held to the same two schemes as the first address.
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "e2d-http/1");
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::write);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        // Lets curl give up early when the server announces a longer body; write() enforces the
        // cap while data arrives.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(cap));
        for (const auto& line : request.headers)
            headers = curl_slist_append(headers, line.c_str());
        if (headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        if (request.type == HttpRequest::Type::POST) {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            // An explicit size lets the body contain zero bytes. curl doesn't copy the body, so it
            // must outlive the transfer.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.c_str());
        } else {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        }
        return true;
    }

    HttpResponse answer(CURLcode result) {
        HttpResponse response;
        response.tag = request.tag;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.responseCode);
        // Tested first, because a refused chunk also reaches here as a plain write error.
        if (overCap || result == CURLE_FILESIZE_EXCEEDED) {
            response.errorText = "answer longer than " + std::to_string(cap) + " bytes";
        } else if (result != CURLE_OK) {
            response.errorText = error[0] ? error : curl_easy_strerror(result);
        } else {
            // Success means that the exchange completed, whatever the status: a 404 page arrives
            // as succeed with responseCode 404.
            response.succeed = true;
            response.body = std::move(body);
        }
        return response;
    }
};

HttpClient* HttpClient::getInstance() {
    if (!g_client) {
        // A function-local static, so curl's global setup runs once even if the client is
        // destroyed and made again.
        static bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (!curlReady) logError("http: libcurl could not start");
        g_client = new HttpClient();
    }
    return g_client;
}

HttpClient* HttpClient::peekInstance() {
    return g_client;
}

void HttpClient::destroyInstance() {
    delete g_client;
    g_client = nullptr;
}

HttpClient::HttpClient() : _multi(curl_multi_init()) {}

// Requests not yet answered, and answers not yet dispatched, are dropped without their callbacks
// being run.
HttpClient::~HttpClient() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    if (_multi) curl_multi_wakeup(static_cast<CURLM*>(_multi));
    // The worker uses the multi handle until it returns, so the join has to precede the cleanup
    // below.
    if (_worker.joinable()) _worker.join();
    _inbox.clear();
    _outbox.clear();
    if (_multi) curl_multi_cleanup(static_cast<CURLM*>(_multi));
}

void HttpClient::setTimeoutForConnect(int seconds) {
    _connectTimeout = std::max(0, seconds);
}

void HttpClient::setTimeoutForRead(int seconds) {
    _readTimeout = std::max(0, seconds);
}

void HttpClient::send(HttpRequest request) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    size_t cap = transfer->request.maxResponseBytes;
    // A request's own limit wins; 0 selects the client's. Limit and timeouts are fixed now, so
    // later changes affect only later requests.
    transfer->cap = cap ? cap : _maxResponseBytes.load();
    transfer->connectTimeout = _connectTimeout.load();
    transfer->readTimeout = _readTimeout.load();
    ++_pending;
    if (!_multi) {
        // Even this failure goes through _outbox, so a callback never runs inside send.
        finish(std::move(transfer), HttpResponse{false, 0, {}, "no http client", {}});
        return;
    }
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _inbox.push_back(std::move(transfer));
    }
    // The thread starts with the first request. The check is made outside the lock, so it relies
    // on send being called from one thread at a time.
    if (!_worker.joinable()) _worker = std::thread([this] { workerLoop(); });
    curl_multi_wakeup(static_cast<CURLM*>(_multi));
}

void HttpClient::finish(std::unique_ptr<Transfer> transfer, HttpResponse response) {
    response.tag = transfer->request.tag;
    std::lock_guard<std::mutex> lock(_mutex);
    _outbox.emplace_back(std::move(transfer->request.callback), std::move(response));
    _finished.notify_all();
}

void HttpClient::workerLoop() {
    auto* multi = static_cast<CURLM*>(_multi);
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;
    for (;;) {
        std::deque<std::unique_ptr<Transfer>> incoming;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (_stopping) break;
            // Taking the whole queue at once keeps the lock short; the curl calls below run
            // without it.
            incoming.swap(_inbox);
        }
        for (auto& transfer : incoming) {
            if (!transfer->setUp()) {
                HttpResponse failed;
                failed.errorText = transfer->error;
                finish(std::move(transfer), std::move(failed));
                continue;
            }
            CURL* easy = transfer->easy;
            curl_multi_add_handle(multi, easy);
            active.emplace(easy, std::move(transfer));
        }
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            // Both values are copied out now because removing the handle invalidates the message.
            CURL* easy = message->easy_handle;
            CURLcode result = message->data.result;
            auto it = active.find(easy);
            if (it == active.end()) continue;
            std::unique_ptr<Transfer> transfer = std::move(it->second);
            active.erase(it);
            curl_multi_remove_handle(multi, easy);
            HttpResponse response = transfer->answer(result);
            finish(std::move(transfer), std::move(response));
        }
        // Sleeps until a socket is ready, a wakeup comes or a second passes. A wakeup sent before
        // the call still ends it at once, so a request queued since the swap isn't left waiting.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Handles must leave the multi handle before the map's destruction cleans them up.
    for (auto& entry : active)
        curl_multi_remove_handle(multi, entry.first);
}

size_t HttpClient::dispatchResponseCallbacks() {
    std::unique_lock<std::mutex> lock(_mutex);
    if (_outbox.empty()) return 0;
    // Made only when there is something to hand over: a deque allocates as it is made, and this runs
    // every frame.
    std::deque<std::pair<HttpRequest::Callback, HttpResponse>> ready;
    ready.swap(_outbox);
    // Callbacks run unlocked, so they may call send. Answers that arrive meanwhile wait for the
    // next call.
    lock.unlock();
    for (auto& [callback, response] : ready) {
        // Counted down first, so a callback no longer sees its own request as pending.
        --_pending;
        if (callback) callback(response);
    }
    return ready.size();
}

size_t HttpClient::readyCount() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _outbox.size();
}

bool HttpClient::waitForResponse(int milliseconds) {
    std::unique_lock<std::mutex> lock(_mutex);
    // Only waits and delivers nothing. The predicate covers answers already queued and spurious
    // wakeups; false means the time ran out with none.
    return _finished.wait_for(lock, std::chrono::milliseconds(milliseconds),
                              [this] { return !_outbox.empty(); });
}

}  // namespace e2d
