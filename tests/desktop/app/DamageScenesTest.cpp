// The real scenes drawn every frame twice, with damage tracking and as a full redraw, and
// compared pixel for pixel: the daily bonus popup sliding in, the menu with its shine, the
// theme selection, play with the hint trail and the rings of found differences, the pause
// popup sliding, and the result with its fireworks.
#include "desktop/app/GameCommands.h"
#include "engine/core/Director.h"
#include "engine/platform/ScriptRunner.h"
#include "engine/render/Renderer.h"
#include "tests/game/scenes/MenuSceneFixture.h"

#include <SDL.h>
#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

struct PhaseFigures {
    int frames = 0;
    int differing = 0;
    int paintedNothing = 0;
    double mostRepainted = 0; // share of the screen
    int firstDiffering = -1;
};

class DamageScenesTest : public MenuSceneFixture {
protected:
    // Draws the running scene into both renderers and compares them.
    void drawBoth(engine::Scene* scene) {
        ++m_frame;
        PhaseFigures& figures = m_phases[GameCommands::sceneName()];
        ++figures.frames;
        for (engine::Renderer* renderer : {m_full.get(), m_tracked.get()}) {
            renderer->beginFrame();
            if (scene)
                renderer->drawScene(scene);
            renderer->endFrame();
        }
        double share = static_cast<double>(m_tracked->getFrameDamageArea()) / (1280.0 * 720.0);
        figures.mostRepainted = std::max(figures.mostRepainted, share);
        if (share == 0)
            ++figures.paintedNothing;
        if (!sameCapture()) {
            ++figures.differing;
            if (figures.firstDiffering < 0)
                figures.firstDiffering = m_frame;
        }
    }

    bool sameCapture() {
        SDL_Surface* full = m_full->captureSurface();
        SDL_Surface* tracked = m_tracked->captureSurface();
        bool same = full && tracked && full->w == tracked->w && full->h == tracked->h;
        for (int y = 0; same && y < full->h; ++y)
            same = std::memcmp(static_cast<const std::uint8_t*>(full->pixels) + y * full->pitch,
                               static_cast<const std::uint8_t*>(tracked->pixels) + y * tracked->pitch,
                               static_cast<std::size_t>(full->w) * 4) == 0;
        SDL_FreeSurface(full);
        SDL_FreeSurface(tracked);
        return same;
    }

    std::unique_ptr<engine::Renderer> m_full;
    std::unique_ptr<engine::Renderer> m_tracked;
    std::map<std::string, PhaseFigures> m_phases;
    int m_frame = 0;
};

TEST_F(DamageScenesTest, ScriptedScenesPaintWhatFullRedrawsPaintEveryFrame) {
    // Two captures a frame: keep their memory in the heap rather than mapping it afresh each time.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    m_full = engine::Renderer::createOffscreen();
    m_tracked = engine::Renderer::createOffscreen();
    ASSERT_TRUE(m_full && m_tracked);
    m_tracked->setDamageTracking(true);
    network->m_nLanguageCode = 0;
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    engine::Director::getInstance()->setDrawHook([this](engine::Scene* scene) { drawBoth(scene); });

    std::ostringstream out, errors;
    engine::ScriptRunner runner;
    GameCommands commands(out, nullptr);
    commands.install(runner);
    std::istringstream script("wait 4.5\n" // the intro, the menu and its bonus popup sliding in
                              "press mainmenu/mainmenu_btn_get.webp\n"
                              "wait 2\n" // the menu with its shine
                              "press mainmenu/mainmenu_btn_classic.webp\n"
                              "wait 1\n" // the theme selection
                              "tap 180 470\n"
                              "wait 3.5\n"
                              "press game/game_btn_hint.webp\n"
                              "wait 1.5\n" // the hint trail
                              "solve 2\n"
                              "wait 1\n" // rings
                              "press game/game_btn_pause.webp\n"
                              "wait 1\n" // the pause popup sliding in
                              "key back\n"
                              "wait 1\n"
                              "solve\n"
                              "wait 3\n"); // the result with its fireworks
    ASSERT_TRUE(runner.run(script, errors)) << errors.str();
    engine::Director::getInstance()->setDrawHook({});

    for (const char* phase : {"MainMenuScene", "SelectThemeScene", "DifferenceGame"})
        EXPECT_TRUE(m_phases.count(phase)) << "the script never reached " << phase;
    for (const auto& [name, figures] : m_phases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(figures.differing, 0) << figures.differing << " of " << figures.frames
                                        << " frames differ from a full redraw, the first at frame "
                                        << figures.firstDiffering;
        // Damage that always covered everything would pass the comparison without being tracked.
        EXPECT_LT(figures.paintedNothing + 0.0, figures.frames + 0.0);
    }
    EXPECT_GT(m_phases["MainMenuScene"].paintedNothing, 0) << "no idle menu frame was left unpainted";
    for (const auto& [name, figures] : m_phases)
        std::printf("%-20s %4d frames, %4d painted nothing, at most %.2f of the screen repainted\n", name.c_str(),
                    figures.frames, figures.paintedNothing, figures.mostRepainted);
}

} // namespace
