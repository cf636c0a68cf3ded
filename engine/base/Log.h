// Debug log with levels; lines are free-form UTF-8.
#pragma once

#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Silent = 4 };

// printf-style; the message is one line tagged by its caller ("TEXTURE: ...").
void logMessage(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void setLogLevel(LogLevel level);
LogLevel logLevel();
// Receives every line at or above the level (tests capture lines with it).
// Pass an empty function to restore printing to standard error.
void setLogSink(std::function<void(LogLevel, const std::string&)> sink);

} // namespace engine

#define ENGINE_LOG_DEBUG(...) ::engine::logMessage(::engine::LogLevel::Debug, __VA_ARGS__)
#define ENGINE_LOG_INFO(...) ::engine::logMessage(::engine::LogLevel::Info, __VA_ARGS__)
#define ENGINE_LOG_WARN(...) ::engine::logMessage(::engine::LogLevel::Warning, __VA_ARGS__)
#define ENGINE_LOG_ERROR(...) ::engine::logMessage(::engine::LogLevel::Error, __VA_ARGS__)
