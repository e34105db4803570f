#pragma once
// One HTTP request and its answer, as HttpClient sends and delivers them. Plain values: a request is
// copied into the client when sent, and the answer handed to the callback lives only for that call.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace e2d {

struct HttpResponse {
    // True when an HTTP answer arrived, whatever its status; false when none did (no connection, a
    // time-out, a refused address, a body over the size limit). errorText then says why.
    bool succeed = false;
    // The HTTP status, or 0 when no answer arrived.
    long responseCode = 0;
    std::string body;
    std::string errorText;
    // The request's tag, for callers that share one callback.
    std::string tag;
};

struct HttpRequest {
    enum class Type { GET, POST };
    using Callback = std::function<void(const HttpResponse& response)>;

    Type type = Type::GET;
    // http:// or https:// only; anything else fails at once.
    std::string url;
    // The POST data, sent as it is.
    std::string body;
    // Extra header lines such as "Accept: application/json".
    std::vector<std::string> headers;
    std::string tag;
    // Runs on the main thread with the answer. May be empty.
    Callback callback;
    // The largest body accepted; 0 takes the client's limit. A longer body fails the request.
    size_t maxResponseBytes = 0;
};

}  // namespace e2d
