/*
 * Formats a printf-style message, then filters it by level and passes it to the sink or to
 * standard error. The level and the sink are process-wide and guarded by one mutex. Formatting
 * comes before the lock and the level test, so a dropped line still costs its formatting.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {

namespace {
std::mutex g_logMutex;
LogLevel g_level = LogLevel::Info;
std::function<void(LogLevel, const std::string&)> g_sink;

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "D";
    case LogLevel::Info:
        return "I";
    case LogLevel::Warning:
        return "W";
    case LogLevel::Error:
        return "E";
    default:
        return "?";
    }
}
} // namespace

void logMessage(LogLevel level, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    // Measuring consumes an argument list, so it runs on a copy and leaves args for the real pass.
    std::va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (length > 0) {
        // The extra character holds the terminating null, which assign() then leaves out.
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<std::size_t>(length));
    }
    va_end(args);

    std::lock_guard<std::mutex> lock(g_logMutex);
    if (level < g_level)
        return;
    if (g_sink) {
        // The sink runs with the mutex held and must not call the log functions itself, since
        // std::mutex is not recursive.
        g_sink(level, text);
    } else {
        std::fprintf(stderr, "[%s] %s\n", levelName(level), text.c_str());
    }
}

void setLogLevel(LogLevel level) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_level = level;
}

LogLevel logLevel() {
    std::lock_guard<std::mutex> lock(g_logMutex);
    return g_level;
}

void setLogSink(std::function<void(LogLevel, const std::string&)> sink) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_sink = std::move(sink);
}

} // namespace engine
