#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests of the HTTP client and its users. It listens on a
// free port of its own, answers each connection on its own thread from the route of the request's
// path, and records every request it read. Answers can be delayed, dribbled out slowly, cut short or
// withheld, so that time-outs and broken answers can be tested against a real socket. Thread-safe.

#include <atomic>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace e2d::test {

class LoopbackHttpServer {
  public:
    struct Request {
        std::string method;
        std::string path;  // with the query, as sent
        std::string body;
        std::map<std::string, std::string> headers;  // names in lower case
    };

    struct Reply {
        Reply() = default;
        Reply(int status_, std::string body_) : status(status_), body(std::move(body_)) {}

        int status = 200;
        std::string body;
        std::string contentType = "text/plain";
        // Further header lines, such as "Location: /elsewhere".
        std::vector<std::string> headers;
        // Waits this long before answering.
        int delayMs = 0;
        // When > 0, sends the body this many bytes at a time, waiting dribbleMs between the pieces.
        size_t dribbleBytes = 0;
        int dribbleMs = 0;
        // Announces this Content-Length instead of the body's (a truncated answer when larger).
        long long announcedLength = -1;
        // Closes the connection without a word.
        bool hangUp = false;
    };

    using Handler = std::function<Reply(const Request&)>;

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // False when no socket could be bound (the test should then skip or fail).
    bool ok() const { return _listener >= 0; }
    int port() const { return _port; }
    // "http://127.0.0.1:PORT" followed by path (which should start with '/').
    std::string url(const std::string& path = "/") const;

    // The answer for one exact path (the query excluded); the fallback answers every other path.
    void route(const std::string& path, Reply reply);
    void route(const std::string& path, Handler handler);
    void fallback(Handler handler);

    std::vector<Request> requests() const;
    size_t requestCount() const;

  private:
    void acceptLoop();
    void serve(int socket);
    void joinFinished();
    Reply replyFor(const Request& request);
    bool sleepUnlessStopping(int milliseconds);

    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _stopping{false};
    mutable std::mutex _mutex;
    std::map<std::string, Handler> _routes;
    Handler _fallback;
    std::vector<Request> _requests;
    struct Connection {
        std::thread thread;
        std::atomic<bool> done{false};
    };
    // Finished connections are joined by the acceptor, so a long run does not pile up threads.
    std::list<Connection> _connections;
    std::vector<int> _sockets;
    std::thread _acceptor;
};

}  // namespace e2d::test
