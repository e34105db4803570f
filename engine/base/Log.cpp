/*
 * Formats printf-style messages and hands them to the current sink or to standard error. The log
 * functions go through vlog and vformat to Log::write, which counts the line, drops it if its
 * level is below the minimum, and otherwise outputs it under the mutex. Dropped lines are
 * therefore counted too.
 */
#include "engine/base/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace e2d {

namespace {
std::mutex g_mutex;
Log::Sink g_sink;
std::atomic<int> g_minimum{static_cast<int>(LogLevel::Info)};
std::atomic<long> g_counts[4];

std::string vformat(const char* format, va_list args) {
    va_list copy;
    // Measuring uses up an argument list, so it runs on a copy. "%d items" with 12 measures 8; the
    // second call writes 8 characters and the terminator.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n), '\0');
    std::vsnprintf(out.data(), out.size() + 1, format, args);
    return out;
}

void vlog(LogLevel level, const char* format, va_list args) {
    Log::write(level, vformat(format, args));
}
}  // namespace

void Log::write(LogLevel level, const std::string& line) {
    g_counts[static_cast<int>(level)]++;
    if (static_cast<int>(level) < g_minimum.load()) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_sink) {
        // The sink runs with the mutex held, so it must not log or call setSink itself.
        g_sink(level, line);
        return;
    }
    static const char* const kNames[] = {"debug", "info", "warning", "error"};
    std::fprintf(stderr, "[%s] %s\n", kNames[static_cast<int>(level)], line.c_str());
}

Log::Sink Log::setSink(Sink sink) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Sink old = std::move(g_sink);
    g_sink = std::move(sink);
    return old;
}

void Log::setMinimumLevel(LogLevel level) {
    g_minimum = static_cast<int>(level);
}
long Log::count(LogLevel level) {
    return g_counts[static_cast<int>(level)].load();
}
void Log::resetCounts() {
    for (auto& c : g_counts)
        c = 0;
}

// A macro, because va_start has to run in the variadic function itself and name its last
// parameter, here format.
#define E2D_LOG_BODY(level)    \
    va_list args;              \
    va_start(args, format);    \
    vlog(level, format, args); \
    va_end(args)

void log(const char* format, ...) {
    E2D_LOG_BODY(LogLevel::Info);
}
void logWarning(const char* format, ...) {
    E2D_LOG_BODY(LogLevel::Warning);
}
void logError(const char* format, ...) {
    E2D_LOG_BODY(LogLevel::Error);
}
void logDebug(const char* format, ...) {
    E2D_LOG_BODY(LogLevel::Debug);
}

std::string stringFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string s = vformat(format, args);
    va_end(args);
    return s;
}

}  // namespace e2d
