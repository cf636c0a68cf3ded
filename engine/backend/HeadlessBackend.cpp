/*
 * Drives the app on virtual time. The constructor turns off audio output and per-frame drawing and
 * puts the shared monotonic clock on virtual time; launch() must come before advance() for the app
 * to have a scene. advance() then turns seconds into whole Director frames, moving the clock
 * alongside. Captures draw the current scene on demand without running a frame, and scripts reach
 * all this through hooks.
 */
#include "engine/backend/HeadlessBackend.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/MonotonicClock.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

HeadlessBackend::HeadlessBackend(const Size& designSize) : m_designSize(designSize) {
    AudioEngine::setHeadless(true);
    Director* director = Director::getInstance();
    director->setDesignResolutionSize(designSize);
    // Nothing is drawn per frame: only captures draw.
    director->setDrawHook({});
    MonotonicClock::shared().useVirtualTime();
}

HeadlessBackend::~HeadlessBackend() = default;

Application* HeadlessBackend::app() const {
    // Falls back to the global application when launch() was not used; the result can still be
    // null, so callers check it.
    return m_app ? m_app : Application::getInstance();
}

bool HeadlessBackend::launch(Application& app) {
    m_app = &app;
    if (!app.applicationDidFinishLaunching()) {
        ENGINE_LOG_ERROR("HEADLESS: the app did not finish launching");
        return false;
    }
    Director::getInstance()->runFrame();
    return true;
}

void HeadlessBackend::advance(float seconds) {
    Director* director = Director::getInstance();
    double interval = director->getAnimationInterval();
    if (seconds < 0 || interval <= 0) {
        ENGINE_LOG_WARN("HEADLESS: cannot advance %f s with frame interval %f", static_cast<double>(seconds), interval);
        return;
    }
    // Frame by frame, so an app that ends mid-wait stops there (the frames after the end would
    // run on released singletons). Counted like Director::advance: a wait of 1 s at 1/60 s is 60
    // frames despite the float interval, and the fraction of a frame carries over.
    double total = m_carry + seconds;
    double exact = total / interval;
    // The tolerance stops rounding from losing a frame: 59.99999 counts as 60. It grows with the
    // frame count, as the error does.
    auto frames = static_cast<long>(std::floor(exact + std::max(1e-4, exact * 1e-6)));
    // At an interval of 0.1 s, a wait of 0.25 s runs two frames and carries 0.05 s; a second such
    // wait then runs three. Rounding up can leave a tiny negative rest, hence the max.
    m_carry = std::max(0.0, total - static_cast<double>(frames) * interval);
    // The monotonic clock moves with the frames and by the whole wait.
    MonotonicClock& clock = MonotonicClock::shared();
    double clockLeft = seconds;
    for (long i = 0; i < frames; ++i) {
        if (director->isEnding()) {
            m_carry = 0;
            return;
        }
        // Carried time was already put on the clock by the earlier wait, so frames may not move it
        // past this one. In that second wait the three steps are 0.1, 0.1 and 0.05 s.
        double step = std::min(interval, clockLeft);
        clock.advance(step);
        clockLeft -= step;
        director->runFrame();
    }
    // The part of the wait that filled no frame still passes on the clock, 0.05 s in the first of
    // those waits.
    clock.advance(clockLeft);
}

Renderer* HeadlessBackend::drawFrame() {
    // Made at the first capture and then reused, so a run without screenshots needs no offscreen
    // target.
    if (!m_renderer) {
        m_renderer = Renderer::createOffscreen(m_designSize);
        if (!m_renderer)
            return nullptr;
    }
    m_renderer->beginFrame();
    if (Scene* scene = Director::getInstance()->getRunningScene())
        m_renderer->drawScene(scene);
    if (m_overlay)
        m_overlay(*m_renderer);
    m_renderer->endFrame();
    return m_renderer.get();
}

bool HeadlessBackend::captureToPng(const std::string& path) {
    Renderer* renderer = drawFrame();
    if (!renderer) {
        ENGINE_LOG_ERROR("HEADLESS: no offscreen target for screenshot %s", path.c_str());
        return false;
    }
    return renderer->captureToPng(path);
}

void HeadlessBackend::enterBackground() {
    if (m_background)
        return;
    m_background = true;
    if (Application* application = app())
        application->applicationDidEnterBackground();
}

void HeadlessBackend::enterForeground() {
    if (!m_background)
        return;
    m_background = false;
    if (Application* application = app())
        application->applicationWillEnterForeground();
}

ScriptRunner::Hooks HeadlessBackend::scriptHooks() {
    ScriptRunner::Hooks hooks;
    hooks.wait = [this](float seconds) { advance(seconds); };
    hooks.screenshot = [this](const std::string& path) { return captureToPng(path); };
    hooks.background = [this] { enterBackground(); };
    hooks.foreground = [this] { enterForeground(); };
    hooks.ended = [] { return Director::getInstance()->isEnding(); };
    return hooks;
}

bool HeadlessBackend::runScript(std::istream& in, std::ostream& err) {
    ScriptRunner runner(scriptHooks());
    return runner.run(in, err);
}

} // namespace engine
