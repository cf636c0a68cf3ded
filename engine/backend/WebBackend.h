// Runs the app in a browser page: the desktop window backend's canvas, input and drawing, with
// the frame loop handed to the browser (one step per animation frame, never sleeping, as a
// page must) and script waits that run game time at once (a page cannot block).
#pragma once

#include "engine/backend/DesktopBackend.h"
#include "engine/platform/ScriptRunner.h"

namespace engine {

class Application;

class WebBackend {
public:
    explicit WebBackend(DesktopBackend::Options options = DesktopBackend::Options());
    ~WebBackend();
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    // Opens the canvas and launches the app, then runs one frame so the first scene is entered;
    // false (logged) when either fails. The app must outlive the backend.
    bool launch(Application& app);
    // Hands the loop to the browser: step() runs at every animation frame from now on. Returns
    // at once; the backend must stay alive while the page runs.
    void start();
    // One animation frame: pending input, then the frames the real clock owes (at most a few,
    // so a tab that comes back does not fast-forward the game), each drawn. Never sleeps.
    void step();
    // Script mode for the page's run(): wait S runs S seconds of frames at once; the rest as
    // the window's (screenshot into the page's file system, background, foreground).
    ScriptRunner::Hooks scriptHooks();
    // The first scene is running.
    bool isReady() const;
    DesktopBackend& window() { return m_window; }

private:
    DesktopBackend m_window;
    double m_lastSeconds = 0;
    double m_owedSeconds = 0;
    bool m_started = false;
};

} // namespace engine
