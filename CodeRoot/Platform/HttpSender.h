#pragma once
// Requests to the game-settings server and the web-time service over the engine's HTTP client.
//
// Every request is a POST of a text body to the server URL followed by the request's path. The
// server answers in an envelope: a JSON object whose integer "resultCode" is 1 on success and whose
// "data" member carries the answer. The connect and read time-outs are the HTTP client's, global to
// every request; each request operation below sets both to its time-out before it sends. Answers and
// failures reach the callbacks on the main thread, never inside the call that sent the request.
// Bodies are capped by the HTTP client and parsed with a depth limit. Main thread only.

#include <rapidjson/document.h>

#include <cstdint>
#include <functional>
#include <string>

namespace e2d {
struct HttpResponse;
}

// One request's pair of callbacks, each taking (code, text); freed once the answer was handled.
class HttpCallbackHolder {
  public:
    using Callback = std::function<void(int code, const std::string& text)>;

    HttpCallbackHolder(Callback onSuccess, Callback onFailure);

    // No answer: onFailure(0, "no response"). An answer with status 404 or an empty body: the same.
    // Another answer: onSuccess(status, body). A transfer that failed: onFailure(status, its error).
    void responseCallback(const e2d::HttpResponse* response);

  private:
    Callback _onSuccess;
    Callback _onFailure;
};

class HttpSender {
  public:
    using Callback = HttpCallbackHolder::Callback;
    // data is the envelope's "data" member, valid only during the call, or nullptr.
    using ServerCallback = std::function<void(const rapidjson::Value* data, const std::string& text)>;
    using GameSettingCallback = std::function<void(const std::string* custom, const std::string& text)>;
    using TimeCallback = std::function<void(uint64_t time)>;

    static constexpr int kDefaultTimeoutSeconds = 3;

    // Made on first use with the game-settings server of ServerSettings and 3-second time-outs.
    static HttpSender* getInstance();
    static void destroyInstance();

    void setServerURL(const std::string& url) { _serverURL = url; }
    const std::string& getServerURL() const { return _serverURL; }
    void setTimeoutForConnect(int seconds);
    void setTimeoutForRead(int seconds);
    int getTimeoutForConnect() const;
    int getTimeoutForRead() const;

    // POST server URL + path with the body; the answer goes through an HttpCallbackHolder.
    void sendMessage(const std::string& path, const std::string& body, Callback onSuccess,
                     Callback onFailure);
    // Unwraps the envelope: callback(&data, body) when "resultCode" is 1 and "data" exists, otherwise
    // callback(nullptr, code + "|" + body) with the answer's "resultCode" or -777; a failure gives
    // callback(nullptr, status + "|" + error), or the status alone without an error text.
    void sendServerRequest(const std::string& path, const std::string& body, ServerCallback callback,
                           int timeoutSeconds);
    // "getCustom.json" with "gameId=" + gameId: callback(&custom, body) when the data object holds a
    // text "custom", callback(nullptr, body) for any other answer, callback(nullptr, status) on failure.
    void sendServerRequestForGameSetting(const std::string& gameId, GameSettingCallback callback,
                                         int timeoutSeconds);
    // "getServer.json": the answer's unsigned 64-bit "data" when "resultCode" is 1, otherwise 0.
    void checkServerTime(TimeCallback callback, int timeoutSeconds);
    // The web-time service (ServerSettings), the server URL left as it was: the answer's leading
    // decimal seconds (up to a '.', a space or the end) in milliseconds, or 0 on failure.
    void checkWebTime(TimeCallback callback, int timeoutSeconds);

    // How each request reads a server's answer body (the success path), apart for tests.
    static void handleServerAnswer(const std::string& body, const ServerCallback& callback);
    static void handleGameSettingAnswer(const std::string& body, const GameSettingCallback& callback);
    static uint64_t parseServerTimeAnswer(const std::string& body);
    // The web-time answer's milliseconds, or 0 when it does not start with a number that fits.
    static uint64_t parseWebTimeAnswer(const std::string& body);

  private:
    HttpSender();
    void setBothTimeouts(int seconds);

    std::string _serverURL;
};
