// A promotion test on the game fixture: a folder served by a loopback HTTP
// server, short client time-outs and the managers' own seed; the test pumps
// frames in real time until the managers' replies have arrived.
#pragma once

#include <unistd.h>

#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/platform/HttpClient.h"
#include "game/promo/CrossManager.h"
#include "game/promo/MoreManager.h"
#include "tests/support/GameTestFixture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/RealTime.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

class PromoFixture : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        m_served = makeTempDir();
        engine::Director::getInstance();
        m_server = std::make_unique<testsupport::LoopbackHttpServer>(m_served);
        // A request left unanswered fails after about a second, well inside the 15 seconds
        // pumpUntil() allows by default.
        engine::HttpClient::getInstance()->setConnectTimeout(2.0f);
        engine::HttpClient::getInstance()->setTimeout(1.0f);
        // The generator is shared by the whole process; a fixed seed gives each test the same
        // sequence whatever ran before it.
        engine::Random::shared().seed(7);
    }

    void TearDown() override {
        // The hook is static and would otherwise carry over into the next test.
        CrossManager::setLocalDateHook(nullptr);
        // The server goes before its folder, so it can't be serving files while they are deleted.
        m_server.reset();
        // With an error code remove_all reports a failure instead of throwing, so the base
        // TearDown still runs.
        std::error_code ignored;
        std::filesystem::remove_all(m_served, ignored);
        GameTestFixture::TearDown();
    }

    static std::string makeTempDir() {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array, not a
        // pointer to a literal.
        char pattern[] = "/tmp/diffaro-promo-XXXXXX";
        EXPECT_NE(mkdtemp(pattern), nullptr);
        return pattern;
    }

    // Paints a one-colour picture, saves it as a PNG and reads the file back as bytes. shade sets
    // only the red channel, so two shades give two different pictures of the same size.
    static std::string pngBytes(int width, int height, std::uint8_t shade = 120) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, shade, 80, 200, 255));
        // The process id keeps test programs running side by side from overwriting each other's
        // file.
        std::string path =
            std::filesystem::temp_directory_path() / ("diffaro-promo-png-" + std::to_string(::getpid()) + "-" +
                                                      std::to_string(width) + "x" + std::to_string(height) + ".png");
        IMG_SavePNG(surface, path.c_str());
        SDL_FreeSurface(surface);
        std::ifstream file(path, std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::filesystem::remove(path);
        return bytes;
    }

    static void writeBytes(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before a request can ask for it.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    void serve(const std::string& relativePath, const std::string& bytes) {
        writeBytes(m_served + "/" + relativePath, bytes);
    }
    void servePicture(const std::string& name, int width = 40, int height = 40) {
        serve("files/" + name, pngBytes(width, height));
    }
    std::string local(const std::string& name) const { return writablePath(name); }
    bool existsLocally(const std::string& name) const { return std::filesystem::exists(local(name)); }

    // The names in the writable folder (the settings store's file left out).
    std::set<std::string> localFiles() const {
        // Directory order is unspecified; a set sorts the names so tests can compare the whole
        // result. Subfolders appear by name and are not entered.
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(writableDir())) {
            std::string name = entry.path().filename().string();
            if (name != "UserDefault.xml")
                names.insert(name);
        }
        return names;
    }

    // GET (or POST) lines the server saw whose target contains fragment.
    std::vector<std::string> requestsWith(const std::string& fragment) {
        std::vector<std::string> out;
        // The whole line is searched, not just its target.
        for (const std::string& line : m_server->requests())
            if (line.find(fragment) != std::string::npos)
                out.push_back(line);
        return out;
    }

    // Recorded host calls to one class ("CrossManager", "MoreManager", "NetworkJNI").
    std::vector<std::string> callsTo(const std::string& shortClass) {
        std::vector<std::string> out;
        // rfind from position 0 is a starts-with test; the added dot keeps "CrossManager" from
        // matching a longer class name.
        for (const std::string& line : host().lines())
            if (line.rfind(shortClass + ".", 0) == 0)
                out.push_back(line);
        return out;
    }

    std::string m_served; // served folder, no trailing "/"
    std::unique_ptr<testsupport::LoopbackHttpServer> m_server;
};
