// The web time of GameUtils and its file.
//
// "userdata/wt.atm" holds four signed 64-bit little-endian integers: the monotonic clock and the wall
// clock when it was written, the web time and the monotonic clock it was taken at, all in
// milliseconds. It is trusted only while both clocks have run together since it was written (no
// restart of the device, no change of its clock); every value in memory is in milliseconds too.
#include <cstdio>
#include <cstdlib>

#include "Frame/GameUtils.h"
#include "Platform/HttpSender.h"
#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace {
constexpr size_t kFileBytes = 32;
// How far the two clocks may drift apart before the file is not trusted.
constexpr int64_t kClockAgreementMs = 9999;

void putInt64(unsigned char* out, int64_t value) {
    auto bits = static_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<unsigned char>(bits >> (8 * i));
}

int64_t getInt64(const unsigned char* in) {
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<uint64_t>(in[i]) << (8 * i);
    return static_cast<int64_t>(bits);
}
}  // namespace

std::string GameUtils::webTimeFilePath() {
    std::string dir = e2d::FileUtils::getInstance()->getWritablePath();
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir + "userdata/wt.atm";
}

void GameUtils::refreshWebTime(std::function<void(uint64_t)> callback, int timeoutSeconds) {
    _refreshingWebTime = true;
    HttpSender::getInstance()->checkWebTime(
        [this, callback = std::move(callback)](uint64_t time) {
            _refreshingWebTime = false;
            if (time != 0) {
                _webBeginTime = static_cast<int64_t>(time);
                _webReference = e2d::Clock::monotonicMillis();
                dispatchCustomEvent(WEB_TIME_EVENT);
                _saveWebTimeData();
            }
            if (callback) callback(time);
        },
        timeoutSeconds);
}

int64_t GameUtils::getWebTime() const {
    if (_webBeginTime == 0) return 0;
    return _webBeginTime + (e2d::Clock::monotonicMillis() - _webReference);
}

int64_t GameUtils::getLocalDayByWebTime() const {
    int64_t web = getWebTime();
    if (web == 0) return 0;
    return (web + static_cast<int64_t>(getTimeZone(false)) * 3600000LL) / 86400000LL;
}

bool GameUtils::_saveWebTimeData() {
    std::lock_guard<std::mutex> lock(_webTimeFileMutex);
    std::string path = webTimeFilePath();
    e2d::FileUtils::getInstance()->createDirectory(e2d::pathDirectory(path), 0700);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        e2d::logWarning("web time: cannot write %s", path.c_str());
        return false;
    }
    unsigned char bytes[kFileBytes];
    putInt64(bytes, e2d::Clock::monotonicMillis());
    putInt64(bytes + 8, e2d::Clock::wallMillis());
    putInt64(bytes + 16, _webBeginTime);
    putInt64(bytes + 24, _webReference);
    bool written = std::fwrite(bytes, 1, kFileBytes, file) == kFileBytes;
    written = std::fclose(file) == 0 && written;
    return written;
}

bool GameUtils::_loadWebTimeData() {
    int64_t begin = 0, reference = 0;
    {
        std::lock_guard<std::mutex> lock(_webTimeFileMutex);
        FILE* file = std::fopen(webTimeFilePath().c_str(), "rb");
        if (!file) return false;
        unsigned char bytes[kFileBytes];
        size_t read = std::fread(bytes, 1, kFileBytes, file);
        std::fclose(file);
        if (read < kFileBytes) return false;
        // A damaged file may hold any numbers: a difference that does not fit disagrees too.
        int64_t monotonicGone = 0, wallGone = 0, drift = 0;
        if (__builtin_sub_overflow(e2d::Clock::monotonicMillis(), getInt64(bytes), &monotonicGone) ||
            __builtin_sub_overflow(e2d::Clock::wallMillis(), getInt64(bytes + 8), &wallGone) ||
            __builtin_sub_overflow(monotonicGone, wallGone, &drift) || drift > kClockAgreementMs ||
            drift < -kClockAgreementMs)
            return false;
        begin = getInt64(bytes + 16);
        reference = getInt64(bytes + 24);
        // A web time taken later than now, or none, is no web time.
        if (begin <= 0 || reference > e2d::Clock::monotonicMillis()) return false;
    }
    _webBeginTime = begin;
    _webReference = reference;
    // After the lock: a listener may save the file.
    dispatchCustomEvent(WEB_TIME_EVENT);
    return true;
}
