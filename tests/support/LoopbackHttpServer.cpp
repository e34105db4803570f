/*
 * Serves scripted HTTP answers over real loopback sockets. The constructor binds the listener and
 * starts an acceptor thread, which gives each accepted connection a thread of its own running
 * serve(). There the request is read and parsed, replyFor() records it and picks the answer, and
 * the answer is written with its delays or cuts. _mutex guards the routes, the recorded requests,
 * the connections and the open sockets. The waiting loops poll in short slices and recheck
 * _stopping, which is how the destructor gets the threads to end.
 */
#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>

namespace e2d::test {

namespace {
// send() may take only part of the data, so the loop moves on by what was accepted. MSG_NOSIGNAL
// makes a write to a closed peer return an error; without it SIGPIPE would end the test process.
bool sendAll(int socket, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::send(socket, data, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

const char* reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

std::string lower(std::string text) {
    // tolower() is undefined for negative values, which a plain char above 127 can be, hence the
    // detour through unsigned char.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
}  // namespace

// On any failure _listener stays -1, so ok() is false and no acceptor thread is started.
LoopbackHttpServer::LoopbackHttpServer() {
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return;
    int yes = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname() then reads back which one it was.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(s, 64) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(s);
        return;
    }
    // Both fields are set before the acceptor starts, because acceptLoop() reads _listener without
    // a lock.
    _listener = s;
    _port = ntohs(address.sin_port);
    _acceptor = std::thread([this] { acceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    _stopping = true;
    // The acceptor goes first, so no connection or socket can be added once the lists are taken
    // below.
    if (_acceptor.joinable()) _acceptor.join();
    std::list<Connection> connections;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (int s : _sockets)
            ::shutdown(s, SHUT_RDWR);
        // The joins must happen without the lock, since serve() needs _mutex to finish. Swapping
        // lists keeps the elements in place, so the reference each thread holds for setting `done`
        // stays valid.
        connections.swap(_connections);
    }
    for (auto& c : connections)
        c.thread.join();
    if (_listener >= 0) ::close(_listener);
}

std::string LoopbackHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

void LoopbackHttpServer::route(const std::string& path, Reply reply) {
    route(path, [reply](const Request&) { return reply; });
}

void LoopbackHttpServer::route(const std::string& path, Handler handler) {
    std::lock_guard<std::mutex> lock(_mutex);
    _routes[path] = std::move(handler);
}

void LoopbackHttpServer::fallback(Handler handler) {
    std::lock_guard<std::mutex> lock(_mutex);
    _fallback = std::move(handler);
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _requests;
}

size_t LoopbackHttpServer::requestCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _requests.size();
}

// True when the whole time passed, false as soon as the server is stopping.
bool LoopbackHttpServer::sleepUnlessStopping(int milliseconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        if (_stopping) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return !_stopping;
}

void LoopbackHttpServer::joinFinished() {
    std::list<Connection> finished;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (auto it = _connections.begin(); it != _connections.end();) {
            auto next = std::next(it);
            // Splicing moves the node itself, so the Connection keeps its address; `next` was
            // taken before because `it` now belongs to the other list.
            if (it->done) finished.splice(finished.end(), _connections, it);
            it = next;
        }
    }
    for (auto& c : finished)
        c.thread.join();
}

void LoopbackHttpServer::acceptLoop() {
    while (!_stopping) {
        joinFinished();
        pollfd p{_listener, POLLIN, 0};
        // The 20 ms limit lets an idle acceptor notice _stopping and join finished connections.
        if (::poll(&p, 1, 20) <= 0) continue;
        int s = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (s < 0) continue;
        // Held until the thread is stored: serve() takes the same lock before closing, so the
        // socket is listed before it can be removed.
        std::lock_guard<std::mutex> lock(_mutex);
        _sockets.push_back(s);
        Connection& c = _connections.emplace_back();
        c.thread = std::thread([this, s, &c] {
            serve(s);
            c.done = true;
        });
    }
}

LoopbackHttpServer::Reply LoopbackHttpServer::replyFor(const Request& request) {
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Recorded before the handler runs, so requests that are delayed or hung up on count too.
        _requests.push_back(request);
        // "/ts.php?x=1" is looked up as "/ts.php"; without a '?' find() gives npos and the whole
        // path is kept.
        std::string path = request.path.substr(0, request.path.find('?'));
        auto it = _routes.find(path);
        if (it != _routes.end()) {
            handler = it->second;
        } else {
            handler = _fallback;
        }
    }
    if (!handler) return Reply{404, "not found"};
    // Called on a copy and outside the lock, so a handler may itself use route() or requests().
    return handler(request);
}

void LoopbackHttpServer::serve(int s) {
    // One request per connection: read the head, then the body by its Content-Length.
    std::string data;
    char buffer[4096];
    size_t headEnd = std::string::npos;
    while (!_stopping && data.size() < (1u << 20)) {
        pollfd p{s, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        ssize_t n = ::recv(s, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        data.append(buffer, static_cast<size_t>(n));
        headEnd = data.find("\r\n\r\n");
        if (headEnd == std::string::npos) continue;
        Request request;
        size_t lineEnd = data.find("\r\n");
        std::string first = data.substr(0, lineEnd);
        // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, giving the path "/a?b=1". With
        // fewer than two spaces the path becomes "/".
        size_t sp1 = first.find(' '), sp2 = first.rfind(' ');
        request.method = first.substr(0, sp1);
        request.path = (sp1 != std::string::npos && sp2 > sp1) ? first.substr(sp1 + 1, sp2 - sp1 - 1) : "/";
        size_t at = lineEnd + 2;
        // The last header line ends at headEnd, so `at` becomes headEnd + 2 and the loop stops. A
        // request without headers starts there already.
        while (at < headEnd) {
            size_t end = data.find("\r\n", at);
            std::string line = data.substr(at, end - at);
            size_t colon = line.find(':');
            if (colon != std::string::npos) {
                std::string value = line.substr(colon + 1);
                value.erase(0, value.find_first_not_of(' '));
                request.headers[lower(line.substr(0, colon))] = value;
            }
            at = end + 2;
        }
        size_t want = 0;
        if (auto it = request.headers.find("content-length"); it != request.headers.end())
            want = static_cast<size_t>(std::strtoull(it->second.c_str(), nullptr, 10));
        // Part of the body may have come with the head. With headEnd 60 and a length of 10,
        // reading goes on until 74 bytes are there.
        while (!_stopping && data.size() < headEnd + 4 + want) {
            pollfd q{s, POLLIN, 0};
            if (::poll(&q, 1, 20) <= 0) continue;
            ssize_t m = ::recv(s, buffer, sizeof buffer, 0);
            if (m <= 0) break;
            data.append(buffer, static_cast<size_t>(m));
        }
        request.body = data.substr(headEnd + 4, want);

        Reply reply = replyFor(request);
        // The delay comes before the hang-up, so a reply can ask for both.
        if (reply.delayMs > 0 && !sleepUnlessStopping(reply.delayMs)) break;
        if (reply.hangUp) break;
        long long length =
            reply.announcedLength >= 0 ? reply.announcedLength : static_cast<long long>(reply.body.size());
        std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) +
                           "\r\nContent-Type: " + reply.contentType +
                           "\r\nContent-Length: " + std::to_string(length) + "\r\nConnection: close\r\n";
        for (const auto& line : reply.headers)
            head += line + "\r\n";
        head += "\r\n";
        if (!sendAll(s, head.data(), head.size())) break;
        if (reply.dribbleBytes == 0) {
            sendAll(s, reply.body.data(), reply.body.size());
            break;
        }
        // A body of 10 bytes with dribbleBytes 4 goes out as 4, 4 and 2, with a wait after each
        // piece.
        for (size_t pos = 0; pos < reply.body.size(); pos += reply.dribbleBytes) {
            size_t n2 = std::min(reply.dribbleBytes, reply.body.size() - pos);
            if (!sendAll(s, reply.body.data() + pos, n2)) break;
            if (!sleepUnlessStopping(reply.dribbleMs)) break;
        }
        break;
    }
    ::shutdown(s, SHUT_WR);
    // Unlisting and closing share one lock, so the destructor cannot shut down a descriptor number
    // that was already closed and perhaps reused.
    std::lock_guard<std::mutex> lock(_mutex);
    _sockets.erase(std::remove(_sockets.begin(), _sockets.end(), s), _sockets.end());
    ::close(s);
}

}  // namespace e2d::test
