// Runs the app with no window and no audio device on the Director's own clock. Frames are
// updated but drawn only when captured, so virtual time runs far faster than real time.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/platform/ScriptRunner.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

namespace engine {

class Application;
class Renderer;

class HeadlessBackend {
public:
    // Selects the recording audio stand-in and clears any draw hook of the Director.
    explicit HeadlessBackend(const Size& designSize = Size(1280, 720));
    ~HeadlessBackend();
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    // Calls applicationDidFinishLaunching and runs one frame so the first scene is entered;
    // false when the app refuses to start. The app must outlive the backend.
    bool launch(Application& app);

    // Runs whole frames of virtual time; stops early once the Director is ending.
    void advance(float seconds);
    // Draws the running scene (and the overlay) offscreen; null when no offscreen target could
    // be made. The returned renderer holds the pixels until the next draw.
    Renderer* drawFrame();
    // drawFrame, then writes the design space as PNG; false (logged) on failure.
    bool captureToPng(const std::string& path);
    // Drawn over the scene in every capture (the desktop host's toasts).
    void setOverlay(std::function<void(Renderer&)> overlay) { m_overlay = std::move(overlay); }

    // The app's background and foreground callbacks, each once per change of state.
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return m_background; }

    // wait -> advance, screenshot -> captureToPng, background/foreground -> the callbacks.
    ScriptRunner::Hooks scriptHooks();
    // Runs a script with the engine commands only; false on the first failing line (reported on err).
    bool runScript(std::istream& in, std::ostream& err);

private:
    Application* app() const;

    Size m_designSize;
    Application* m_app = nullptr; // non-owning: the app outlives the backend
    std::unique_ptr<Renderer> m_renderer;
    std::function<void(Renderer&)> m_overlay;
    bool m_background = false;
    double m_carry = 0; // seconds short of a whole frame, from the last advance
};

} // namespace engine
