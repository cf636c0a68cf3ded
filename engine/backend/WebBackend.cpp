#include "engine/backend/WebBackend.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/Application.h"
#include "engine/platform/MonotonicClock.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// A tab the browser stopped animating gets no burst of frames when it comes back.
constexpr int kMaxCatchUpFrames = 4;

void stepBackend(void* backend) {
    static_cast<WebBackend*>(backend)->step();
}
} // namespace

WebBackend::WebBackend(DesktopBackend::Options options) : m_window(std::move(options)) {}

WebBackend::~WebBackend() {
    if (m_started)
        emscripten_cancel_main_loop();
}

bool WebBackend::launch(Application& app) {
    if (!m_window.launch(app))
        return false;
    Director::getInstance()->runFrame();
    m_lastSeconds = MonotonicClock::shared().now();
    return true;
}

void WebBackend::start() {
    if (m_started)
        return;
    m_started = true;
    m_lastSeconds = MonotonicClock::shared().now();
    m_owedSeconds = 0;
    // 0 frames per second: the browser's animation frames pace the loop.
    emscripten_set_main_loop_arg(&stepBackend, this, 0, false);
}

void WebBackend::step() {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        m_window.handleEvent(event);
    Director* director = Director::getInstance();
    if (director->isEnding()) {
        emscripten_cancel_main_loop();
        m_started = false;
        return;
    }
    double interval = director->getAnimationInterval();
    if (interval <= 0)
        interval = 1.0 / 60.0;
    double now = MonotonicClock::shared().now();
    m_owedSeconds = std::min(m_owedSeconds + now - m_lastSeconds, interval * kMaxCatchUpFrames);
    m_lastSeconds = now;
    // Animation frames come a little early or late against the game's 60 per second: a frame
    // due within a tenth of its interval runs now rather than in the next animation frame.
    int frames = static_cast<int>(std::floor(m_owedSeconds / interval + 0.1));
    for (int i = 0; i < frames && !director->isEnding(); ++i) {
        director->runFrame();
        m_owedSeconds -= interval;
    }
}

ScriptRunner::Hooks WebBackend::scriptHooks() {
    ScriptRunner::Hooks hooks = m_window.scriptHooks();
    hooks.wait = [](float seconds) {
        Director* director = Director::getInstance();
        const double interval = director->getAnimationInterval() > 0 ? director->getAnimationInterval() : 1.0 / 60.0;
        const auto frames = static_cast<long>(std::lround(static_cast<double>(seconds) / interval));
        for (long i = 0; i < frames && !director->isEnding(); ++i)
            director->runFrame();
    };
    return hooks;
}

bool WebBackend::isReady() const {
    return Director::getInstance()->getRunningScene() != nullptr;
}

} // namespace engine
