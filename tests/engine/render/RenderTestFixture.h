// Offscreen renderer, a scratch image folder on the search path and pixel helpers for render tests.
#pragma once

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::testing {

// Channels are compared one by one, alpha included, so a large error in one can't hide behind the
// others. With the default tolerance of 6, an expected 128 accepts 122 to 134, which leaves room
// for rounding in blending. The lambda takes ints, so the subtraction can go below zero without
// wrapping.
inline bool sameColor(Color4B a, Color4B b, int tolerance = 6) {
    auto near = [tolerance](int x, int y) { return std::abs(x - y) <= tolerance; };
    return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b) && near(a.a, b.a);
}

inline std::string describe(Color4B c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

// Each case gets its own image folder, offscreen renderer and scene, and TearDown checks that no
// engine objects outlive it. A test writes its images first, then loads them by bare name through
// the search path, draws, and reads pixels back in design coordinates.
class RenderTest : public ::testing::Test {
protected:
    static constexpr Color4B kBlack{0, 0, 0, 255};
    static constexpr Color4B kRed{255, 0, 0, 255};
    static constexpr Color4B kGreen{0, 255, 0, 255};
    static constexpr Color4B kBlue{0, 0, 255, 255};
    static constexpr Color4B kWhite{255, 255, 255, 255};
    static constexpr Color4B kYellow{255, 255, 0, 255};

    void SetUp() override {
        // Counted before anything else here can create an engine object, because TearDown compares
        // against this number.
        m_liveAtStart = Ref::liveObjectCount();
        // Must come before the renderer is created, so that SDL picks its dummy video driver and
        // needs no display.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Names of parameterised tests contain slashes, which would otherwise turn into nested
        // folders: "Sizes/Case" becomes "Sizes_Case".
        for (char& c : name)
            if (c == '/')
                c = '_';
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        m_dir = std::filesystem::temp_directory_path() / ("diffaro_render_" + std::to_string(getpid())) / name;
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        FileUtils::getInstance()->setSearchPaths({m_dir.string()});
        // The sink captures this, so it must be removed before the fixture goes away; TearDown
        // does that.
        setLogSink([this](LogLevel, const std::string& line) { m_logLines.push_back(line); });
        m_renderer = Renderer::createOffscreen();
        ASSERT_NE(m_renderer, nullptr);
        m_scene = Scene::create();
        // This reference belongs to the fixture and keeps the scene alive until TearDown releases
        // it.
        m_scene->retain();
    }

    void TearDown() override {
        m_scene->release();
        m_renderer.reset();
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        Director::destroyInstance();
        // Objects still waiting in the pool would count as alive, so it is drained before the
        // count below.
        AutoreleasePool::current().drain();
        FileUtils::destroyInstance();
        setLogSink({});
        std::error_code ignored;
        // The error_code overload doesn't throw, so a folder that can't be deleted doesn't fail
        // the case.
        std::filesystem::remove_all(m_dir, ignored);
        EXPECT_EQ(Ref::liveObjectCount(), m_liveAtStart) << "engine objects left alive after the case";
    }

    std::string path(const std::string& name) const { return (m_dir / name).string(); }

    // Writes a PNG of the given size; paint gives each pixel's colour (x right, y down, image rows).
    void writeImage(const std::string& name, int width, int height, const std::function<Color4B(int, int)>& paint) {
        // Lets name contain subfolders that don't exist yet.
        std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
        // RGBA32 means the bytes r, g, b, a in memory order on either endianness, which the byte
        // writes below rely on.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr);
        for (int y = 0; y < height; ++y) {
            // Rows are stepped by pitch, since SDL may pad them beyond width * 4 bytes.
            auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
            for (int x = 0; x < width; ++x) {
                Color4B c = paint(x, y);
                row[x * 4 + 0] = c.r;
                row[x * 4 + 1] = c.g;
                row[x * 4 + 2] = c.b;
                row[x * 4 + 3] = c.a;
            }
        }
        ASSERT_EQ(IMG_SavePNG(surface, path(name).c_str()), 0) << SDL_GetError();
        SDL_FreeSurface(surface);
    }
    void writeSolidImage(const std::string& name, int width, int height, Color4B color) {
        writeImage(name, width, height, [color](int, int) { return color; });
    }
    void writeText(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
        FILE* file = std::fopen(path(name).c_str(), "wb");
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }

    // Draws the scene over a black background.
    void render(Color4B clear = kBlack) {
        m_renderer->beginFrame(clear);
        m_renderer->drawScene(m_scene);
        m_renderer->endFrame();
    }
    Color4B pixel(int x, int y) { return m_renderer->readPixel(x, y); }

    // Expects every listed design point to have the colour.
    void expectPixels(const std::vector<Vec2>& points, Color4B expected, const char* what) {
        // Coordinates are truncated to whole pixels, and a mismatch doesn't stop the loop, so one
        // run reports every wrong point.
        for (const Vec2& p : points) {
            Color4B got = pixel(static_cast<int>(p.x), static_cast<int>(p.y));
            EXPECT_TRUE(sameColor(got, expected)) << what << " at (" << p.x << "," << p.y << "): got " << describe(got)
                                                  << ", expected " << describe(expected);
        }
    }

    // Searches the lines logged since SetUp for a substring, so tests needn't know the full
    // message.
    bool logged(const std::string& fragment) const {
        for (const std::string& line : m_logLines)
            if (line.find(fragment) != std::string::npos)
                return true;
        return false;
    }

    std::filesystem::path m_dir;
    // A test may replace it midway; the scene and the caches don't belong to it and carry on.
    std::unique_ptr<Renderer> m_renderer;
    Scene* m_scene = nullptr;
    std::int64_t m_liveAtStart = 0; // engine objects alive before the case
    std::vector<std::string> m_logLines;
};

} // namespace engine::testing
