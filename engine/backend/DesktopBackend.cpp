/*
 * Runs the game in an SDL window: it opens the window, picks a renderer, paces frames against the
 * real clock and turns SDL events into touches, keys and app life-cycle calls. launch() must
 * succeed before run(), which repeats step(): drain events, sleep until a frame is due, then run
 * the director's frame. The director calls back through a draw hook, so drawing happens inside its
 * frame and can be skipped while catching up. Scripts drive the same step() through hooks. Window,
 * focus and suspend events each set a flag, and the flags together decide whether the app is in
 * the background.
 */
#include "engine/backend/DesktopBackend.h"

#include "engine/backend/GpuDevices.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/MonotonicClock.h"
#include "engine/platform/TouchInput.h"
#include "engine/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

namespace engine {

namespace {
// After a stall (a debugger, a slow disk) at most this many frames are run to catch up; the
// rest of the lost time is dropped rather than fast-forwarding the game.
constexpr int kMaxCatchUpFrames = 4;

// Works from the key symbol, so the keyboard layout counts. Escape, Backspace and Android's back
// key all become Back; a key without a code of its own is still reported, as Other.
KeyCode toKeyCode(const SDL_Keysym& key) {
    switch (key.sym) {
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK:
        return KeyCode::Back;
    case SDLK_MENU:
    case SDLK_APPLICATION:
        return KeyCode::Menu;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Enter;
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_LEFT:
        return KeyCode::Left;
    case SDLK_RIGHT:
        return KeyCode::Right;
    case SDLK_UP:
        return KeyCode::Up;
    case SDLK_DOWN:
        return KeyCode::Down;
    default:
        return KeyCode::Other;
    }
}

using RendererChoice = DesktopBackend::Options::RendererChoice;

// DIFFARO_RENDERER, when set to a known value; Automatic otherwise (an unknown one is logged).
RendererChoice rendererFromEnvironment() {
    const char* setting = std::getenv("DIFFARO_RENDERER");
    if (!setting || !*setting)
        return RendererChoice::Automatic;
    // The comparison is exact and case-sensitive: "Software" falls through to the warning and
    // leaves the choice automatic.
    std::string value = setting;
    if (value == "software")
        return RendererChoice::Software;
    if (value == "accelerated")
        return RendererChoice::Accelerated;
    ENGINE_LOG_WARN("WINDOW: ignoring DIFFARO_RENDERER=%s (expected software or accelerated)", setting);
    return RendererChoice::Automatic;
}

// The GL driver's own name for itself when renderer draws through OpenGL; empty otherwise.
std::string glDriverName(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    // The prefix test accepts each SDL renderer whose name begins with "opengl", so "opengles2"
    // passes too. Other back ends return empty here, because glGetString means nothing without a
    // GL context.
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        std::string(info.name).rfind("opengl", 0) != 0)
        return {};
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    // The renderer's context is current on this thread from its creation.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    // The string belongs to the driver, so it is copied rather than handed out as a pointer.
    return name ? std::string(reinterpret_cast<const char*>(name)) : std::string();
}

// Mesa's CPU drivers and the like name themselves so.
bool drawsOnTheCpu(const std::string& glDriver) {
    // Lower-cased so that the spelling of the driver name does not matter. The cast to unsigned
    // char is needed because tolower is undefined for negative values. An empty name matches no
    // word and gives false, so a renderer that is not GL is not taken for a CPU one here.
    std::string lower = glDriver;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* word : {"llvmpipe", "softpipe", "swrast", "software"})
        if (lower.find(word) != std::string::npos)
            return true;
    return false;
}

} // namespace

DesktopBackend::DesktopBackend(Options options) : m_options(std::move(options)) {
    // What runs whether or not frames do (the refill countdown) follows real time.
    MonotonicClock::shared().useSystemTime();
}

// Tears down in the reverse order of open(). The draw hook captures this, so it is cleared first
// in case the director outlives the backend; the renderer draws into the window and must go before
// it. The subsystems are quit only if they were started here, since SDL counts each start.
DesktopBackend::~DesktopBackend() {
    if (Director* director = Director::peekInstance())
        director->setDrawHook({});
    m_renderer.reset();
    if (m_window)
        SDL_DestroyWindow(m_window);
    if (m_sdlStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
}

// Does nothing when a window already exists, so it may be called before launch(). On failure
// m_window is null, and a later call does not mistake a half-opened backend for an open one.
bool DesktopBackend::open() {
    if (m_window)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        ENGINE_LOG_ERROR("WINDOW: cannot start SDL video: %s", SDL_GetError());
        return false;
    }
    m_sdlStarted = true;
    // Checked after SDL has started, since only then is it known which driver SDL settled on, and
    // before a window is created on a driver nobody can see.
    if (!acceptVideoDriver())
        return false;
    // Android's back button arrives as a key; a touch screen as synthesised mouse events.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    m_window = SDL_CreateWindow(m_options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                m_options.width, m_options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!m_window) {
        ENGINE_LOG_ERROR("WINDOW: cannot create the window: %s", SDL_GetError());
        return false;
    }
    if (!createRenderer()) {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
        return false;
    }
    m_renderer->setFit(m_options.fit);
    Director* director = Director::getInstance();
    director->setDesignResolutionSize(m_options.designSize);
    // The hook is called from within runFrame(). step() clears m_drawThisFrame for the catch-up
    // frames, which then update the game without painting.
    director->setDrawHook([this](Scene* scene) {
        if (m_drawThisFrame)
            draw(scene);
    });
    // Frame time is counted from here, so the time spent opening the window is not owed as frames.
    m_lastFrameCheck = FrameClock::now();
    return true;
}

// Rejects SDL's invisible drivers unless SDL_VIDEODRIVER is set. SDL can fall back to one when no
// display opens, and the game would then run with nothing to see.
bool DesktopBackend::acceptVideoDriver() {
    const char* current = SDL_GetCurrentVideoDriver();
    std::string driver = current ? current : "";
    if (driver != "offscreen" && driver != "dummy")
        return true;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && *asked)
        return true; // tests and servers ask for these on purpose
    const char* display = std::getenv("WAYLAND_DISPLAY");
    const char* x11 = std::getenv("DISPLAY");
    // Builds the display part of the message from whichever variables are set: DISPLAY=:0 with
    // WAYLAND_DISPLAY=wayland-0 reads "X display :0 or Wayland display wayland-0". With neither
    // set, the message says so instead.
    std::string named = x11 && *x11 ? std::string("X display ") + x11 : std::string();
    if (display && *display)
        named += (named.empty() ? "" : " or ") + std::string("Wayland display ") + display;
    ENGINE_LOG_ERROR("WINDOW: cannot open the %s: SDL could only start its invisible %s video driver (set "
                     "SDL_VIDEODRIVER to choose one, or run with --headless --script FILE)",
                     named.empty() ? "display (neither DISPLAY nor WAYLAND_DISPLAY is set)" : named.c_str(),
                     driver.c_str());
    m_displayRefused = true;
    return false;
}

// Settles the choice in order: the program's option, then the environment, then whether a GPU
// exists. If it is still automatic, an accelerated renderer is built and kept only if it really
// uses the GPU. Each path that does not keep one ends in the software renderer, so false means
// that even this could not be created.
bool DesktopBackend::createRenderer() {
    RendererChoice choice = m_options.renderer;
    const char* why = "asked for by the program";
    if (choice == RendererChoice::Automatic) {
        choice = rendererFromEnvironment();
        why = "DIFFARO_RENDERER";
    }
    if (choice == RendererChoice::Automatic && !hasGpuDevice()) {
        // Building an OpenGL renderer only to find it runs on the CPU costs the start-up tens of
        // milliseconds and most of its memory.
        choice = RendererChoice::Software;
        why = "no GPU device: OpenGL would draw on the CPU";
    }
    if (choice != RendererChoice::Software) {
        m_renderer = Renderer::createForWindow(m_window, false, m_options.designSize);
        SDL_RendererInfo info{};
        bool sdlSoftware = m_renderer && SDL_GetRendererInfo(m_renderer->getSdlRenderer(), &info) == 0 &&
                           (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        std::string driver = m_renderer ? glDriverName(m_renderer->getSdlRenderer()) : std::string();
        // An explicit request for acceleration is honoured even when the driver turns out to draw
        // on the CPU; only the automatic choice goes on to the tests below.
        if (m_renderer && choice == RendererChoice::Accelerated) {
            ENGINE_LOG_INFO("WINDOW: drawing with SDL's %s renderer (%s) %s", info.name ? info.name : "?",
                            driver.c_str(), why);
            return true;
        }
        // Both tests are needed: the SDL flag catches SDL's own software renderer, whose GL name
        // is empty, and the name catches a GL driver that runs on the CPU without that flag.
        if (m_renderer && !sdlSoftware && !drawsOnTheCpu(driver)) {
            ENGINE_LOG_INFO("WINDOW: drawing with SDL's %s renderer: the GPU driver is %s", info.name ? info.name : "?",
                            driver.empty() ? "not GL" : driver.c_str());
            return true;
        }
        if (m_renderer)
            ENGINE_LOG_INFO("WINDOW: drawing with our rasteriser, painting only what changed: SDL's %s renderer "
                            "draws on the CPU (%s)",
                            info.name ? info.name : "?", sdlSoftware ? "SDL software" : driver.c_str());
        else
            ENGINE_LOG_WARN("WINDOW: no accelerated renderer; drawing with our rasteriser");
        // Released before the software renderer is made for the same window, as an SDL window can
        // have only one renderer.
        m_renderer.reset();
    } else {
        ENGINE_LOG_INFO("WINDOW: drawing with our rasteriser, painting only what changed (%s)", why);
    }
    m_renderer = Renderer::createForWindow(m_window, true, m_options.designSize);
    return m_renderer != nullptr;
}

bool DesktopBackend::launch(Application& app) {
    // Kept before the window opens, so that background changes go to this app and not to the
    // fallback in setBackground().
    m_app = &app;
    // SDL reads the GL attributes when it creates the window, so the app must set them first. With
    // the window already open it is too late and the call is skipped.
    if (!m_window)
        app.initGLContextAttrs();
    if (!open())
        return false;
    if (!app.applicationDidFinishLaunching()) {
        ENGINE_LOG_ERROR("WINDOW: the app did not finish launching");
        return false;
    }
    // Restarts the clock after the app has loaded; otherwise the loading time would be owed as a
    // burst of catch-up frames.
    m_lastFrameCheck = FrameClock::now();
    m_owedSeconds = 0;
    return true;
}

void DesktopBackend::run() {
    while (step()) {
    }
}

bool DesktopBackend::step() {
    Director* director = Director::getInstance();
    auto pumpEvents = [this, director] {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            handleEvent(event);
        return !m_quit && !director->isEnding();
    };
    if (!pumpEvents())
        return false;

    double interval = director->getAnimationInterval();
    // A zero interval would make the division below meaningless, so 60 frames a second is used
    // instead.
    if (interval <= 0)
        interval = 1.0 / 60.0;
    auto catchUp = [this, interval] {
        FrameClock::time_point now = FrameClock::now();
        m_owedSeconds += std::chrono::duration<double>(now - m_lastFrameCheck).count();
        m_lastFrameCheck = now;
        // With an interval of 1/60 s, a stall of 2 s is cut to 4/60 s, about 0.067 s, and so to
        // four frames.
        m_owedSeconds = std::min(m_owedSeconds, interval * kMaxCatchUpFrames);
    };
    catchUp();
    // Sleep to the frame's deadline in one go, at the clock's own resolution: waking early in
    // whole milliseconds and polling for the rest costs an idle window more than its frames.
    while (m_owedSeconds < interval) {
        // The debt was measured at m_lastFrameCheck, so the deadline counts from there and not
        // from now. With a 16.7 ms interval and 4 ms owed, it lies 12.7 ms after that check. The
        // cast rounds down, so a wake-up can come a fraction early; the loop then sleeps again.
        auto untilDue =
            std::chrono::duration_cast<FrameClock::duration>(std::chrono::duration<double>(interval - m_owedSeconds));
        std::this_thread::sleep_until(m_lastFrameCheck + untilDue);
        // Events that arrived during the sleep are handled before the frame, so their input need
        // not wait for the next step.
        if (!pumpEvents())
            return false;
        catchUp();
    }

    int frames = static_cast<int>(std::floor(m_owedSeconds / interval));
    for (int i = 0; i < frames && !director->isEnding(); ++i) {
        // Catch-up frames update the game; only the last one is drawn.
        m_drawThisFrame = i == frames - 1;
        director->runFrame();
        m_owedSeconds -= interval;
    }
    // Set again because the loop can stop early on a catch-up frame, which would leave drawing
    // switched off.
    m_drawThisFrame = true;
    return !m_quit && !director->isEnding();
}

// Steps until both the real clock and the game clock have moved on by the given seconds, or until
// step() reports the end. The 1e-6 absorbs rounding in the summed frame times, which could
// otherwise cost one extra frame.
void DesktopBackend::runFor(float seconds) {
    std::uint64_t start = SDL_GetPerformanceCounter();
    auto frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Director* director = Director::getInstance();
    unsigned long firstFrame = director->getTotalFrames();
    double firstTime = director->getTotalTime();
    // A script's wait means game time: on a loaded machine the window falls behind the real
    // clock, so keep stepping until the game has also advanced by the whole wait.
    while (static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency < seconds ||
           director->getTotalTime() - firstTime + 1e-6 < static_cast<double>(seconds)) {
        if (!step())
            break;
    }
    ENGINE_LOG_DEBUG("WINDOW: %.2f s of real time ran %lu frames", static_cast<double>(seconds),
                     Director::getInstance()->getTotalFrames() - firstFrame);
}

void DesktopBackend::draw(Scene* scene) {
    if (!m_renderer)
        return;
    m_renderer->beginFrame();
    if (scene)
        m_renderer->drawScene(scene);
    // Drawn after the scene so that it lies on top, and also when there is no scene.
    if (m_overlay)
        m_overlay(*m_renderer);
    m_renderer->endFrame();
}

// Paints the running scene afresh instead of going through the draw hook, so it works between
// frames and advances no game time. Keep the drawing order the same as in draw(), or screenshots
// will differ from the window.
bool DesktopBackend::captureToPng(const std::string& path) {
    if (!m_renderer) {
        ENGINE_LOG_ERROR("WINDOW: no window for screenshot %s", path.c_str());
        return false;
    }
    // Read back before presenting: after a present the back buffer's contents are undefined.
    m_renderer->beginFrame();
    if (Scene* scene = Director::getInstance()->getRunningScene())
        m_renderer->drawScene(scene);
    if (m_overlay)
        m_overlay(*m_renderer);
    bool written = m_renderer->captureToPng(path);
    m_renderer->endFrame();
    return written;
}

// Mouse positions come in window coordinates, so the window's size is used here and not the
// renderer's output size. The fit must be the one given to the renderer in open(), or touches land
// beside what is drawn.
Vec2 DesktopBackend::windowToDesign(int x, int y) const {
    int width = m_options.width;
    int height = m_options.height;
    if (m_window)
        SDL_GetWindowSize(m_window, &width, &height);
    // At least 1 by 1, so that fitting the design size never works with an empty window.
    Size window(static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1)));
    return Viewport::fit(m_options.designSize, window, m_options.fit)
        .toDesign(static_cast<float>(x), static_cast<float>(y));
}

void DesktopBackend::handleEvent(const SDL_Event& event) {
    Director* director = Director::getInstance();
    switch (event.type) {
    case SDL_QUIT:
        m_quit = true;
        break;
    case SDL_MOUSEBUTTONDOWN:
        // Only the left button acts as a finger, and m_touchDown keeps the phases paired: one
        // Began, then Moved, then one Ended or Cancelled. After a cancel, the later button release
        // finds the flag clear and is ignored.
        if (event.button.button == SDL_BUTTON_LEFT && !m_touchDown) {
            m_touchDown = true;
            queueTouch(TouchPhase::Began, windowToDesign(event.button.x, event.button.y));
        }
        break;
    case SDL_MOUSEMOTION:
        if (m_touchDown)
            queueTouch(TouchPhase::Moved, windowToDesign(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && m_touchDown) {
            m_touchDown = false;
            queueTouch(TouchPhase::Ended, windowToDesign(event.button.x, event.button.y));
        }
        break;
    case SDL_KEYDOWN:
        // Held keys repeat; a held back key must not close one popup after another.
        if (!event.key.repeat) {
            KeyCode key = toKeyCode(event.key.keysym);
            // Queued for the director rather than dispatched in the middle of event polling. The
            // key is captured by value because the SDL event is gone by the time the call runs.
            director->queueInput([key] { Director::getInstance()->getEventDispatcher()->dispatchKeyPressed(key); });
        }
        break;
    case SDL_KEYUP: {
        KeyCode key = toKeyCode(event.key.keysym);
        director->queueInput([key] { Director::getInstance()->getEventDispatcher()->dispatchKeyReleased(key); });
        break;
    }
    case SDL_WINDOWEVENT:
        ENGINE_LOG_DEBUG("WINDOW: event %d", static_cast<int>(event.window.event));
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            m_quit = true;
            break;
        // Not HIDDEN: X11 hides and shows a new window once while mapping it.
        case SDL_WINDOWEVENT_MINIMIZED:
            m_minimized = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            m_minimized = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            m_focusLost = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            m_focusLost = false;
            break;
        // The screen lost what was presented, or the window's surface is new: all of it again.
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (m_renderer)
                m_renderer->invalidate();
            break;
        default:
            break;
        }
        // Runs after each window event, including those that changed no flag; setBackground()
        // drops the calls that change nothing.
        updateBackground();
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        m_suspended = true;
        updateBackground();
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        m_suspended = false;
        updateBackground();
        break;
    default:
        break;
    }
}

// One reason is enough to be in the background, and all must clear to return. Minimising a window
// that also loses focus gives a single background call, and restoring it does not bring the app
// back until the focus returns as well.
void DesktopBackend::updateBackground() {
    setBackground(m_minimized || m_focusLost || m_suspended);
}

void DesktopBackend::setBackground(bool background) {
    if (background == m_background)
        return;
    // Stored before the app is told, so a nested call with the same state returns at once.
    m_background = background;
    // A finger that was down when the app left never comes up.
    if (background)
        cancelTouch();
    // Window events can arrive before launch() has named an app; the global instance is used then,
    // if there is one.
    Application* app = m_app ? m_app : Application::getInstance();
    if (!app)
        return;
    if (background) {
        app->applicationDidEnterBackground();
    } else {
        app->applicationWillEnterForeground();
    }
}

// Ends a touch in progress exactly once. The position is a default Vec2, not the finger's last
// place, so a handler of Cancelled must not read it as one.
void DesktopBackend::cancelTouch() {
    if (!m_touchDown)
        return;
    m_touchDown = false;
    queueTouch(TouchPhase::Cancelled, Vec2());
}

// The hooks capture this, so they must not outlive the backend; runScript() keeps them in a local
// runner.
ScriptRunner::Hooks DesktopBackend::scriptHooks() {
    ScriptRunner::Hooks hooks;
    hooks.wait = [this](float seconds) { runFor(seconds); };
    hooks.screenshot = [this](const std::string& path) { return captureToPng(path); };
    hooks.background = [this] { setBackground(true); };
    hooks.foreground = [this] {
        // The flags are cleared too; otherwise the next window event would recompute the state
        // from an old one and send the app back to the background.
        m_minimized = m_focusLost = m_suspended = false;
        setBackground(false);
    };
    // The same condition that makes step() return false, so a wait cut short by closing the window
    // also shows up here as the end.
    hooks.ended = [this] { return m_quit || Director::getInstance()->isEnding(); };
    return hooks;
}

bool DesktopBackend::runScript(std::istream& in, std::ostream& err) {
    // As headless: the first scene is entered before the first line, so a leading screenshot shows it.
    Director* director = Director::getInstance();
    if (!director->getRunningScene())
        director->runFrame();
    ScriptRunner runner(scriptHooks());
    return runner.run(in, err);
}

} // namespace engine
