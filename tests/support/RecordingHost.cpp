/*
 * Turns each host call into a line of text in one ordered list and answers queries from the public
 * fields a test sets. One mutex guards both the call list and the statistics events, and readers
 * get copies of them.
 */
#include "support/RecordingHost.h"

// The same object fills all four slots, so calls made through different interfaces keep their
// order relative to each other.
std::shared_ptr<RecordingHost> RecordingHost::install() {
    auto host = std::make_shared<RecordingHost>();
    HostServices::installSystemTool(host);
    HostServices::installStatistics(host);
    HostServices::installLeaderBoard(host);
    HostServices::installActivity(host);
    return host;
}

std::vector<std::string> RecordingHost::calls() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _calls;
}

std::vector<RecordingHost::Event> RecordingHost::events() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _events;
}

void RecordingHost::forget() {
    std::lock_guard<std::mutex> lock(_mutex);
    _calls.clear();
    _events.clear();
}

// Takes _mutex itself, so it must not be called with the lock held.
void RecordingHost::record(const std::string& call) {
    std::lock_guard<std::mutex> lock(_mutex);
    _calls.push_back(call);
}

std::string RecordingHost::getDeviceCode() {
    record("getDeviceCode()");
    return deviceCode;
}
std::string RecordingHost::getLanguageTag() {
    record("getLanguageTag()");
    return languageTag;
}
bool RecordingHost::getNetType() {
    record("getNetType()");
    return netType;
}
void RecordingHost::viewRatePage() {
    record("viewRatePage()");
}
void RecordingHost::toastText(const std::string& text) {
    record("toastText(" + text + ")");
}
void RecordingHost::openEmail(const std::string& address) {
    record("openEmail(" + address + ")");
}
void RecordingHost::openHTTPPage(const std::string& url) {
    record("openHTTPPage(" + url + ")");
}

void RecordingHost::levelStart(const std::string& name) {
    record("levelStart(" + name + ")");
}
void RecordingHost::levelFinish(const std::string& name) {
    record("levelFinish(" + name + ")");
}
void RecordingHost::levelFail(const std::string& name) {
    record("levelFail(" + name + ")");
}
void RecordingHost::logEvent(const std::string& name, const std::map<std::string, std::string>& params,
                             int value) {
    // Locks here instead of calling record(), so that the call and its event are added in one
    // step. The text holds only the name; params and value are found in events().
    std::lock_guard<std::mutex> lock(_mutex);
    _calls.push_back("logEvent(" + name + ")");
    _events.push_back({name, params, value});
}

void RecordingHost::uploadScore(int score, const std::string& boardId) {
    // uploadScore(120, "b1") is recorded as "uploadScore(120,b1)", with no space after the comma.
    record("uploadScore(" + std::to_string(score) + "," + boardId + ")");
}
void RecordingHost::openBoards(const std::string& boardId) {
    record("openBoards(" + boardId + ")");
}

void RecordingHost::logEvent(const std::string& text) {
    // The prefix tells this apart from the statistics logEvent, which would otherwise leave the
    // same text.
    record("activity.logEvent(" + text + ")");
}
