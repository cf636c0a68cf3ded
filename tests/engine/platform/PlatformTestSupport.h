// Fresh temporary folders and captured log lines for the platform tests.
#pragma once

#include "engine/base/Log.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace platformtest {

// A new empty folder under the system temp folder, removed with its contents.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "diffaro-platform-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_path = pattern + "/";
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Ends in "/".
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + name; }

private:
    std::string m_path;
};

// Collects log lines while alive.
class LogCapture {
public:
    LogCapture() {
        engine::setLogSink([this](engine::LogLevel, const std::string& line) {
            std::lock_guard lock(m_mutex);
            m_lines.push_back(line);
        });
    }
    ~LogCapture() { engine::setLogSink({}); }

    bool contains(const std::string& fragment) {
        std::lock_guard lock(m_mutex);
        for (const std::string& line : m_lines) {
            if (line.find(fragment) != std::string::npos)
                return true;
        }
        return false;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

} // namespace platformtest
