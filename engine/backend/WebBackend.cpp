#include "engine/backend/WebBackend.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/Application.h"
#include "engine/platform/MonotonicClock.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace engine {

namespace {
// A tab the browser stopped animating gets no burst of frames when it comes back.
constexpr int kMaxCatchUpFrames = 4;

void stepBackend(void* backend) {
    static_cast<WebBackend*>(backend)->step();
}

// clang-format off
// The browser's own name for what draws WebGL (unmasked where the browser allows), "" without WebGL.
EM_JS(char*, webglRendererName, (), {
    var name = "";
    try {
        var gl = document.createElement("canvas").getContext("webgl");
        if (gl) {
            var info = gl.getExtension("WEBGL_debug_renderer_info");
            name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
            var lose = gl.getExtension("WEBGL_lose_context");
            if (lose) lose.loseContext();
        }
    } catch (e) {
        name = "";
    }
    return allocateUTF8(name);
});
// clang-format on

// As on the desktop: where WebGL is drawn on the CPU (headless browsers, machines without a GPU
// driver) our rasteriser, painting only what changed, costs a fraction of redrawing every frame.
DesktopBackend::Options chooseRenderer(DesktopBackend::Options options) {
    const char* setting = std::getenv("DIFFARO_RENDERER");
    if (options.renderer != DesktopBackend::Options::RendererChoice::Automatic || (setting && *setting))
        return options;
    char* raw = webglRendererName();
    std::string name = raw ? raw : "";
    std::free(raw);
    std::string lower = name;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool cpu = name.empty();
    for (const char* word : {"swiftshader", "llvmpipe", "softpipe", "swrast", "software"})
        cpu = cpu || lower.find(word) != std::string::npos;
    if (cpu) {
        ENGINE_LOG_INFO("WEB: WebGL is drawn on the CPU here (%s): drawing with our rasteriser",
                        name.empty() ? "no WebGL" : name.c_str());
        options.renderer = DesktopBackend::Options::RendererChoice::Software;
    }
    return options;
}
} // namespace

WebBackend::WebBackend(DesktopBackend::Options options) : m_window(chooseRenderer(std::move(options))) {}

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
