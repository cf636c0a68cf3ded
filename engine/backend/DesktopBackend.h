// Runs the app in an SDL window: mouse and keys become design-space touches and key events,
// window state changes become background/foreground calls, and the real clock drives
// fixed 1/60 s frames of the Director.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/platform/ScriptRunner.h"
#include "engine/render/Viewport.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace engine {

class Application;
class Renderer;
class Scene;

class DesktopBackend {
public:
    struct Options {
        std::string title = "Diffaro";
        int width = 1280;
        int height = 720;
        enum class RendererChoice { Automatic, Software, Accelerated };
        // Automatic picks by measurement: SDL's accelerated renderer, unless its GL driver draws
        // on the CPU (llvmpipe and the like), where our rasteriser painting only what changed
        // costs far less; on a machine without a GPU device it takes ours without building the
        // other. There, DIFFARO_RENDERER=software or =accelerated forces either.
        RendererChoice renderer = RendererChoice::Automatic;
        Size designSize{1280, 720};
        // Letterbox keeps the design space's proportions in a window of any shape (a border
        // fills the rest); Stretch fills the window as a phone's screen does.
        Viewport::Fit fit = Viewport::Fit::Letterbox;
    };

    explicit DesktopBackend(Options options);
    DesktopBackend() : DesktopBackend(Options()) {}
    ~DesktopBackend();
    DesktopBackend(const DesktopBackend&) = delete;
    DesktopBackend& operator=(const DesktopBackend&) = delete;

    // Makes the window and its renderer and installs the Director's draw hook; false (logged)
    // when SDL cannot, or when it could only reach an invisible video driver the player did not
    // ask for (isDisplayRefused). Safe to call again (does nothing once open).
    bool open();
    // initGLContextAttrs, open(), then applicationDidFinishLaunching; false when either fails. The app must
    // outlive the backend.
    bool launch(Application& app);
    // Runs frames until the window is closed or the Director is ending.
    void run();
    // One pass of the loop: handles pending window events, sleeps until the next frame is due
    // (handling what arrived meanwhile), then runs the frames the real clock owes (at most a few,
    // so a stall does not fast-forward the game). False once the loop should end.
    bool step();
    // Runs real frames for the given seconds of real time (the window script mode's wait).
    void runFor(float seconds);
    bool isQuitRequested() const { return m_quit; }
    // open() failed because no display could be reached (SDL fell back to offscreen or dummy).
    bool isDisplayRefused() const { return m_displayRefused; }

    // Draws the running scene into the window now, reads the design space back and writes a PNG.
    bool captureToPng(const std::string& path);
    // Drawn over the scene every frame (the desktop host's toasts).
    void setOverlay(std::function<void(Renderer&)> overlay) { m_overlay = std::move(overlay); }
    Renderer* getRenderer() const { return m_renderer.get(); }
    SDL_Window* getWindow() const { return m_window; }

    // Window pixel (origin top-left) to design point (origin bottom-left), through the transform
    // the renderer draws with (Options::fit); a point in the border lies outside the design space.
    Vec2 windowToDesign(int x, int y) const;
    // Feeds one SDL event through the backend (run() and step() do this for queued events).
    void handleEvent(const SDL_Event& event);
    bool isInBackground() const { return m_background; }

    // Script mode: wait -> runFor (real frames), screenshot -> captureToPng, background and
    // foreground -> the app's callbacks.
    ScriptRunner::Hooks scriptHooks();
    bool runScript(std::istream& in, std::ostream& err);

private:
    void draw(Scene* scene);
    // False (logged) when SDL runs an invisible driver that SDL_VIDEODRIVER did not name: it fell
    // back to one because the display could not be opened.
    bool acceptVideoDriver();
    // Makes m_renderer as m_options.renderer (and DIFFARO_RENDERER) choose; logs which and why.
    bool createRenderer();
    // Calls the app's background or foreground callback when the combined window state changed.
    void updateBackground();
    void setBackground(bool background);
    void cancelTouch();

    Options m_options;
    Application* m_app = nullptr; // non-owning: the app outlives the backend
    SDL_Window* m_window = nullptr;
    std::unique_ptr<Renderer> m_renderer;
    std::function<void(Renderer&)> m_overlay;
    bool m_sdlStarted = false;
    bool m_quit = false;
    bool m_displayRefused = false;
    bool m_drawThisFrame = true;
    bool m_touchDown = false;
    bool m_minimized = false;
    bool m_focusLost = false;
    bool m_suspended = false; // the system moved the app away (mobile)
    bool m_background = false;
    using FrameClock = std::chrono::steady_clock;
    FrameClock::time_point m_lastFrameCheck;
    double m_owedSeconds = 0;
};

} // namespace engine
