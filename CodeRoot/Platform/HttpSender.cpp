/*
 * Posts text bodies to a server and turns the answers into callbacks. The request operations set
 * the client's time-outs, wrap the caller's callback in a shared pointer and go through
 * sendMessage, which hands the request to the engine's HTTP client with an HttpCallbackHolder.
 * When the answer arrives, the holder picks the success or the failure path, and a static function
 * reads the body. Those paths use nothing of the sender itself, so destroying it does not
 * invalidate the callbacks of a request under way.
 */
#include "Platform/HttpSender.h"

#include <limits>
#include <memory>

#include "Platform/ServerSettings.h"
#include "Storage/JsonText.h"
#include "engine/net/HttpClient.h"

namespace {
std::unique_ptr<HttpSender> g_sender;

constexpr int kNotAnEnvelope = -777;

// The envelope's integer "resultCode", or -777 when the body is no JSON object or has none.
int resultCodeOf(const rapidjson::Document& doc, bool parsed) {
    if (!parsed || !doc.IsObject()) return kNotAnEnvelope;
    const rapidjson::Value* code = jsonMember(doc, "resultCode");
    // A code of another JSON type counts as missing: both the text "1" and the number 1.5 give
    // -777.
    return (code && code->IsInt()) ? code->GetInt() : kNotAnEnvelope;
}
}  // namespace

// ---- HttpCallbackHolder ----

HttpCallbackHolder::HttpCallbackHolder(Callback onSuccess, Callback onFailure)
    : _onSuccess(std::move(onSuccess)), _onFailure(std::move(onFailure)) {}

// Here succeed describes the transfer rather than the HTTP status: a succeeded response with
// status 500 and a body goes to onSuccess with 500, and 404 is the one status singled out. Either
// callback may be empty, in which case that outcome is dropped.
void HttpCallbackHolder::responseCallback(const e2d::HttpResponse* response) {
    if (!response) {
        if (_onFailure) _onFailure(0, "no response");
        return;
    }
    if (response->succeed) {
        if (response->responseCode == 404 || response->body.empty()) {
            if (_onFailure) _onFailure(0, "no response");
        } else if (_onSuccess) {
            _onSuccess(static_cast<int>(response->responseCode), response->body);
        }
        return;
    }
    if (_onFailure) _onFailure(static_cast<int>(response->responseCode), response->errorText);
}

// ---- HttpSender ----

HttpSender* HttpSender::getInstance() {
    if (!g_sender) g_sender.reset(new HttpSender());
    return g_sender.get();
}

void HttpSender::destroyInstance() {
    g_sender.reset();
}

// The address is copied here, so a later override in ServerSettings does not reach a sender that
// already exists; setServerURL does.
HttpSender::HttpSender() : _serverURL(ServerSettings::getInstance()->gameServerURL()) {
    setBothTimeouts(kDefaultTimeoutSeconds);
}

void HttpSender::setTimeoutForConnect(int seconds) {
    e2d::HttpClient::getInstance()->setTimeoutForConnect(seconds);
}

void HttpSender::setTimeoutForRead(int seconds) {
    e2d::HttpClient::getInstance()->setTimeoutForRead(seconds);
}

int HttpSender::getTimeoutForConnect() const {
    return e2d::HttpClient::getInstance()->getTimeoutForConnect();
}

int HttpSender::getTimeoutForRead() const {
    return e2d::HttpClient::getInstance()->getTimeoutForRead();
}

// Nothing restores the earlier values afterwards, so a plain sendMessage runs with whatever
// time-outs the last request operation left.
void HttpSender::setBothTimeouts(int seconds) {
    setTimeoutForConnect(seconds);
    setTimeoutForRead(seconds);
}

void HttpSender::sendMessage(const std::string& path, const std::string& body, Callback onSuccess,
                             Callback onFailure) {
    e2d::HttpRequest request;
    request.type = e2d::HttpRequest::Type::POST;
    // The two parts are joined as they are, so the server URL has to end in '/' for a path such as
    // "getServer.json".
    request.url = _serverURL + path;
    request.body = body;
    // The holder lives exactly as long as the request: freed with the callback once it has run.
    auto holder = std::make_shared<HttpCallbackHolder>(std::move(onSuccess), std::move(onFailure));
    request.callback = [holder](const e2d::HttpResponse& response) { holder->responseCallback(&response); };
    e2d::HttpClient::getInstance()->send(std::move(request));
}

void HttpSender::handleServerAnswer(const std::string& body, const ServerCallback& callback) {
    rapidjson::Document doc;
    bool parsed = parseJsonText(doc, body);
    int code = resultCodeOf(doc, parsed);
    // Data beside any other code is ignored. A code of 1 without data still fails, and the
    // callback then gets "1|" followed by the body.
    const rapidjson::Value* data = code == 1 ? jsonMember(doc, "data") : nullptr;
    if (!callback) return;
    if (data) {
        callback(data, body);
    } else {
        callback(nullptr, std::to_string(code) + "|" + body);
    }
}

void HttpSender::handleGameSettingAnswer(const std::string& body, const GameSettingCallback& callback) {
    rapidjson::Document doc;
    bool parsed = parseJsonText(doc, body);
    const rapidjson::Value* data = resultCodeOf(doc, parsed) == 1 ? jsonMember(doc, "data") : nullptr;
    const rapidjson::Value* custom = data ? jsonMember(*data, "custom") : nullptr;
    if (!callback) return;
    if (custom && custom->IsString()) {
        // Built with the explicit length, so a text containing a zero character is not cut short
        // there.
        std::string value(custom->GetString(), custom->GetStringLength());
        callback(&value, body);
    } else {
        callback(nullptr, body);
    }
}

uint64_t HttpSender::parseServerTimeAnswer(const std::string& body) {
    rapidjson::Document doc;
    bool parsed = parseJsonText(doc, body);
    const rapidjson::Value* data = resultCodeOf(doc, parsed) == 1 ? jsonMember(doc, "data") : nullptr;
    // A negative, fractional or text value gives 0, which the caller cannot tell from a real 0.
    // The number is passed on without unit conversion.
    return (data && data->IsUint64()) ? data->GetUint64() : 0;
}

void HttpSender::sendServerRequest(const std::string& path, const std::string& body, ServerCallback callback,
                                   int timeoutSeconds) {
    setBothTimeouts(timeoutSeconds);
    // Success and failure lambdas share one callback object, so state captured by the caller's
    // function is not duplicated.
    auto shared = std::make_shared<ServerCallback>(std::move(callback));
    sendMessage(
        path, body, [shared](int, const std::string& text) { handleServerAnswer(text, *shared); },
        [shared](int code, const std::string& error) {
            // A 404 arrives from the holder as code 0 with "no response", so the caller reads
            // "0|no response".
            if (!*shared) return;
            (*shared)(nullptr, error.empty() ? std::to_string(code) : std::to_string(code) + "|" + error);
        });
}

void HttpSender::sendServerRequestForGameSetting(const std::string& gameId, GameSettingCallback callback,
                                                 int timeoutSeconds) {
    setBothTimeouts(timeoutSeconds);
    auto shared = std::make_shared<GameSettingCallback>(std::move(callback));
    sendMessage(
        "getCustom.json", "gameId=" + gameId,
        [shared](int, const std::string& text) { handleGameSettingAnswer(text, *shared); },
        [shared](int code, const std::string&) {
            if (*shared) (*shared)(nullptr, std::to_string(code));
        });
}

void HttpSender::checkServerTime(TimeCallback callback, int timeoutSeconds) {
    setBothTimeouts(timeoutSeconds);
    auto shared = std::make_shared<TimeCallback>(std::move(callback));
    sendMessage(
        "getServer.json", "",
        [shared](int, const std::string& text) {
            if (*shared) (*shared)(parseServerTimeAnswer(text));
        },
        [shared](int, const std::string&) {
            if (*shared) (*shared)(0);
        });
}

uint64_t HttpSender::parseWebTimeAnswer(const std::string& body) {
    uint64_t seconds = 0;
    size_t digits = 0;
    for (char c : body) {
        if (c < '0' || c > '9') break;
        uint64_t d = static_cast<uint64_t>(c - '0');
        // Tests before multiplying, because unsigned overflow would wrap silently. The maximum is
        // 18446744073709551615: after 1844674407370955161 a digit 5 still fits, while a 6 lowers
        // the limit to 1844674407370955160 and returns 0.
        if (seconds > (std::numeric_limits<uint64_t>::max() - d) / 10) return 0;
        seconds = seconds * 10 + d;
        ++digits;
    }
    // The second test keeps the conversion to milliseconds from wrapping. "1700000000.25" stops at
    // the dot and yields 1700000000000; a body that starts with a space has no digits and yields
    // 0.
    if (digits == 0 || seconds > std::numeric_limits<uint64_t>::max() / 1000) return 0;
    return seconds * 1000;
}

void HttpSender::checkWebTime(TimeCallback callback, int timeoutSeconds) {
    setBothTimeouts(timeoutSeconds);
    auto shared = std::make_shared<TimeCallback>(std::move(callback));
    // sendMessage builds its address from _serverURL, so the field is swapped for this one call.
    // The full address is already stored in the request when sendMessage returns, so restoring the
    // field straight away does not affect the request under way.
    std::string previous = _serverURL;
    _serverURL = ServerSettings::getInstance()->webTimeURL();
    sendMessage(
        "", "",
        [shared](int, const std::string& text) {
            if (*shared) (*shared)(parseWebTimeAnswer(text));
        },
        [shared](int, const std::string&) {
            if (*shared) (*shared)(0);
        });
    _serverURL = previous;
}
