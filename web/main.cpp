// The game's entry point in a browser page: the page passes the command line (index.html
// builds it from the address's query), and window.diffaro calls the functions below.
#include "desktop/app/CommandLine.h"
#include "engine/base/Log.h"
#include "web/WebApp.h"

#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {
// The page's one app; it lives as long as the page.
std::unique_ptr<WebApp>& theApp() {
    static std::unique_ptr<WebApp> app;
    return app;
}

char* copyForThePage(const std::string& text) {
    auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}
} // namespace

// One automation line: "ok\n" and what it printed, or "error\n" and why. The page frees it.
extern "C" EMSCRIPTEN_KEEPALIVE char* diffaro_run(const char* line) {
    std::string output, error;
    if (!theApp())
        return copyForThePage("error\nthe game did not start");
    bool done = theApp()->runLine(line ? line : "", output, error);
    return copyForThePage(done ? "ok\n" + output : "error\n" + error);
}

// The page has fetched the language's worded pictures (or given up: the game's own words stand in).
extern "C" EMSCRIPTEN_KEEPALIVE void diffaro_language_loaded() {
    if (theApp())
        theApp()->languageLoaded();
}

extern "C" EMSCRIPTEN_KEEPALIVE int diffaro_is_ready() {
    return theApp() && theApp()->isReady() ? 1 : 0;
}

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    DesktopOptions options;
    std::string error;
    // The page's canvas is the display: SDL's video driver there is "emscripten".
    auto environment = [](const std::string& name) {
        return name == "SDL_VIDEODRIVER" ? std::string("emscripten") : CommandLine::processEnvironment(name);
    };
    if (!CommandLine::parse(args, "/", environment, options, error)) {
        std::cerr << "diffaro: " << error << "\n";
        return 2;
    }
    if (!CommandLine::processEnvironment("DIFFARO_DEBUG_LOG").empty())
        engine::setLogLevel(engine::LogLevel::Debug);
    theApp() = std::make_unique<WebApp>(options);
    theApp()->begin();
    // The page goes on after main: the browser runs the frames.
    return 0;
}
