#pragma once
// The engine's HTTP client: requests over libcurl on one worker thread, answers on the main thread.
//
// send() hands a request to the worker, which runs every transfer at once (a slow server holds up
// nobody else). Each finished transfer waits in a queue until dispatchResponseCallbacks(), which the
// Director calls at the start of every frame, runs its callback on the main thread, in the order the
// transfers finished; a callback never runs inside send(). The connect and read time-outs are global
// to the client: a request takes the values set when it is sent. The read time-out bounds the whole
// exchange, so a server that dribbles its answer cannot hold a request longer. Bodies are capped
// (maxResponseBytes), so a hostile answer cannot grow memory without bound. Only http and https are
// spoken, also across redirects; certificates are checked.
//
// send(), the setters and dispatchResponseCallbacks() are for the main thread; the getters may be read
// from any thread. destroyInstance() stops the worker, abandons what is in flight and drops callbacks
// that have not run.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/net/HttpRequest.h"

namespace e2d {

class HttpClient {
  public:
    static constexpr int kDefaultTimeoutSeconds = 30;
    static constexpr size_t kDefaultMaxResponseBytes = 4 * 1024 * 1024;

    static HttpClient* getInstance();
    // The instance if one exists, without creating it.
    static HttpClient* peekInstance();
    static void destroyInstance();

    void send(HttpRequest request);

    void setTimeoutForConnect(int seconds);
    int getTimeoutForConnect() const { return _connectTimeout.load(); }
    void setTimeoutForRead(int seconds);
    int getTimeoutForRead() const { return _readTimeout.load(); }
    void setMaxResponseBytes(size_t bytes) { _maxResponseBytes = bytes; }
    size_t getMaxResponseBytes() const { return _maxResponseBytes.load(); }

    // Runs the callbacks of the transfers finished so far; returns how many ran.
    size_t dispatchResponseCallbacks();
    // Blocks the calling thread until a finished transfer waits for dispatch or the milliseconds
    // have passed; true when one waits. For hosts and tests without a frame loop.
    bool waitForResponse(int milliseconds);
    // Requests sent whose callbacks have not run yet.
    size_t pendingCount() const { return _pending.load(); }
    // Finished transfers waiting for dispatchResponseCallbacks.
    size_t readyCount();

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

  private:
    struct Transfer;

    HttpClient();
    ~HttpClient();
    void workerLoop();
    void finish(std::unique_ptr<Transfer> transfer, HttpResponse response);

    std::atomic<int> _connectTimeout{kDefaultTimeoutSeconds};
    std::atomic<int> _readTimeout{kDefaultTimeoutSeconds};
    std::atomic<size_t> _maxResponseBytes{kDefaultMaxResponseBytes};
    std::atomic<size_t> _pending{0};

    std::mutex _mutex;
    std::condition_variable _finished;
    std::deque<std::unique_ptr<Transfer>> _inbox;
    std::deque<std::pair<HttpRequest::Callback, HttpResponse>> _outbox;
    bool _stopping = false;
    void* _multi = nullptr;  // CURLM*, owned by the worker once it runs
    std::thread _worker;
};

}  // namespace e2d
