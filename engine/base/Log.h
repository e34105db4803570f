#pragma once
// The engine log: printf-style lines to standard error, or to a sink set by tests and hosts.
// Lines are counted per level so that runs can assert "no errors were logged".

#include <functional>
#include <string>

#include "engine/base/Compiler.h"

namespace e2d {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

class Log {
  public:
    using Sink = std::function<void(LogLevel, const std::string&)>;
    static void write(LogLevel level, const std::string& line);
    // Replaces the output (nullptr restores standard error). Returns the previous sink.
    static Sink setSink(Sink sink);
    static void setMinimumLevel(LogLevel level);
    static long count(LogLevel level);
    static void resetCounts();
};

void log(const char* format, ...) E2D_PRINTF_FORMAT(1, 2);
void logWarning(const char* format, ...) E2D_PRINTF_FORMAT(1, 2);
void logError(const char* format, ...) E2D_PRINTF_FORMAT(1, 2);
void logDebug(const char* format, ...) E2D_PRINTF_FORMAT(1, 2);

// sprintf into a std::string.
std::string stringFormat(const char* format, ...) E2D_PRINTF_FORMAT(1, 2);

}  // namespace e2d
