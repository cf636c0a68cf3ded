#include "fuzz/FuzzSupport.h"

#include "engine/base/Log.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fuzz {

const std::string& workDir() {
    // Never destroyed: the clean-up at exit still needs it.
    static const std::string* dir = new std::string([] {
        char pattern[] = "/tmp/diffaro-fuzz-XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        std::string folder = std::string(pattern) + "/";
        // Every input is logged about; the lines would drown the fuzzer's own output.
        engine::setLogLevel(engine::LogLevel::Silent);
        engine::AudioEngine::setHeadless(true);
        // Fuzzed lists name any host: every request must fail at once instead of leaving the machine.
        engine::HttpClient::getInstance()->shutdown();
        engine::FileUtils::getInstance()->setWritablePath(folder);
        engine::FileUtils::getInstance()->setSearchPaths({folder});
        std::atexit([] { std::filesystem::remove_all(workDir()); });
        return folder;
    }());
    return *dir;
}

void writeFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen((workDir() + name).c_str(), "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
}

} // namespace fuzz
