// A promotion test: its own writable folder, a folder served by a loopback
// HTTP server, the recording host, captured log lines and a fresh Director
// that the test pumps until the managers' replies have arrived.
#pragma once

#include <unistd.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/TextureCache.h"
#include "game/promo/CrossManager.h"
#include "game/promo/MoreManager.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/RecordingJavaLayer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// Each test gets a new fixture object from gtest, but the engine singletons it configures belong
// to the whole process. TearDown therefore has to undo everything SetUp installs, or the next test
// in the same run would start with this one's state.
class PromoFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = makeTempDir() + "/";
        m_served = makeTempDir();
        engine::FileUtils::getInstance()->setWritablePath(m_dir);
        engine::Director::getInstance();
        m_java = std::make_unique<RecordingJavaLayer>();
        m_server = std::make_unique<testsupport::LoopbackHttpServer>(m_served);
        // TearDown destroys the client, so both limits have to be set again for each test.
        engine::HttpClient::getInstance()->setConnectTimeout(2.0f);
        engine::HttpClient::getInstance()->setTimeout(1.0f);
        // The sink captures this, so it must be cleared before the fixture dies. It takes the same
        // mutex as logged(), so a line may arrive from another thread while a test searches the
        // log.
        engine::setLogSink([this](engine::LogLevel, const std::string& line) {
            std::lock_guard<std::mutex> lock(m_logMutex);
            m_log.push_back(line);
        });
        // Read before the level is changed, because TearDown puts this value back.
        m_previousLevel = engine::logLevel();
        engine::setLogLevel(engine::LogLevel::Debug);
        // A fixed seed makes the draws from the shared generator the same on every run.
        engine::Random::shared().seed(7);
    }

    void TearDown() override {
        // The client goes first: it may still hold requests of the managers.
        engine::HttpClient::destroyInstance();
        CrossManager::purgeCrossManager();
        MoreManager::closeInstance();
        CrossManager::setLocalDateHook(nullptr);
        engine::UserDefault::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::Director::destroyInstance();
        // Frees the objects still waiting in the pool, so that none of them lives on into the next
        // test.
        engine::AutoreleasePool::current().drain();
        // Stopped after the HTTP client is gone, so the client never outlives the server it talks
        // to.
        m_server.reset();
        m_java.reset();
        engine::FileUtils::destroyInstance();
        // Cleared only after the singletons are destroyed, so lines they log on the way out still
        // reach m_log, and before the members that the sink uses are destroyed.
        engine::setLogSink(nullptr);
        engine::setLogLevel(m_previousLevel);
        std::filesystem::remove_all(m_dir);
        std::filesystem::remove_all(m_served);
    }

    // mkdtemp writes the chosen name over the six X characters, so the pattern has to be a
    // writable array and not a pointer to a literal. EXPECT is used because the fatal ASSERT
    // macros only compile in functions returning void.
    static std::string makeTempDir() {
        char pattern[] = "/tmp/diffaro-promo-XXXXXX";
        EXPECT_NE(mkdtemp(pattern), nullptr);
        return pattern;
    }

    // Runs frames until done() holds; the time limit only guards against a hang.
    bool pumpUntil(const std::function<bool()>& done, double seconds = 15) {
        // The steady clock is not moved by changes to the system time, so the limit measures real
        // waiting.
        auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            // A frame runs before the first check, so done() always sees the effect of at least
            // one frame. The condition is tested before the limit, so a result that arrives in the
            // last frame still counts as success.
            engine::Director::getInstance()->runFrame();
            if (done()) return true;
            if (std::chrono::steady_clock::now() > limit) return false;
            // The short pause gives the network threads time to work instead of spinning on
            // frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Makes a picture of one solid colour and returns its encoded bytes, going through a temporary
    // file because IMG_SavePNG is given a path. The shade sets only the red channel, so two shades
    // give different pictures of the same size. The process id in the file name keeps test
    // processes running side by side apart.
    static std::string pngBytes(int width, int height, std::uint8_t shade = 120) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, shade, 80, 200, 255));
        std::string path = std::filesystem::temp_directory_path() / ("diffaro-promo-png-" + std::to_string(::getpid()) + "-" + std::to_string(width) + "x" +
                                                                     std::to_string(height) + ".png");
        IMG_SavePNG(surface, path.c_str());
        SDL_FreeSurface(surface);
        std::ifstream file(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::filesystem::remove(path);
        return bytes;
    }

    // Missing parent folders are created first, since opening a stream does not create them. The
    // stream is a temporary, so the file is flushed and closed by the end of the statement and can
    // be read at once.
    static void writeBytes(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    void serve(const std::string& relativePath, const std::string& bytes) { writeBytes(m_served + "/" + relativePath, bytes); }
    // The picture is requested as /files/<name>. The bytes are PNG data whatever extension the
    // name carries.
    void servePicture(const std::string& name, int width = 40, int height = 40) {
        serve("files/" + name, pngBytes(width, height));
    }
    std::string local(const std::string& name) const { return m_dir + name; }
    bool existsLocally(const std::string& name) const { return std::filesystem::exists(local(name)); }

    // The names in the writable folder (the settings store's file left out).
    std::set<std::string> localFiles() const {
        std::set<std::string> names;
        // The iterator does not descend, so a subfolder shows up as one name. Its order is
        // unspecified, and the sorted set lets a test compare the result with a fixed list.
        for (const auto& entry : std::filesystem::directory_iterator(m_dir)) {
            std::string name = entry.path().filename().string();
            if (name != "UserDefault.xml") names.insert(name);
        }
        return names;
    }

    // GET (or POST) lines the server saw whose target contains fragment.
    std::vector<std::string> requestsWith(const std::string& fragment) {
        std::vector<std::string> out;
        for (const std::string& line : m_server->requests())
            if (line.find(fragment) != std::string::npos) out.push_back(line);
        return out;
    }

    // Recorded host calls to one class ("CrossManager", "MoreManager", "NetworkJNI").
    std::vector<std::string> callsTo(const std::string& shortClass) {
        // The dot is part of the prefix, so a class whose name merely begins with shortClass does
        // not match.
        std::vector<std::string> out;
        for (const std::string& line : m_java->lines())
            if (line.rfind(shortClass + ".", 0) == 0) out.push_back(line);
        return out;
    }

    // Searches every line captured since SetUp. The lock is released on return, so this can serve
    // as the condition of pumpUntil() while other threads go on logging.
    bool logged(const std::string& fragment) {
        std::lock_guard<std::mutex> lock(m_logMutex);
        return std::any_of(m_log.begin(), m_log.end(),
                           [&](const std::string& line) { return line.find(fragment) != std::string::npos; });
    }

    std::string m_dir;    // writable folder, ends in "/"
    std::string m_served; // served folder, no trailing "/"
    std::unique_ptr<RecordingJavaLayer> m_java;
    std::unique_ptr<testsupport::LoopbackHttpServer> m_server;
    // Guards m_log, which the sink fills and logged() reads.
    std::mutex m_logMutex;
    std::vector<std::string> m_log;
    engine::LogLevel m_previousLevel = engine::LogLevel::Info;
};
