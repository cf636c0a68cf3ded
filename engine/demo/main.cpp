// engine_demo: sprites, labels, particles and a menu in a window, or headless with a script.
// Usage: engine_demo [--assets DIR] [--headless] [--script FILE] [--software] [--seed N]
#include "engine/backend/DesktopBackend.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/demo/DemoApp.h"
#include "engine/demo/DemoAssets.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace {

// The command line's result. An empty string means the option was not given, and the fixed default
// seed starts each run from the same random state.
struct Arguments {
    std::string assets;
    std::string script;
    bool headless = false;
    bool software = false;
    unsigned long seed = 1;
};

// Prints the reason itself before returning false; main then only has to exit with status 2.
bool parse(int argc, char** argv, Arguments& out) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Advances the loop's own index, so the value taken here is not read again as an option.
        auto value = [&](std::string& target) {
            if (i + 1 >= argc) {
                std::cerr << "engine_demo: " << arg << " needs a value\n";
                return false;
            }
            target = argv[++i];
            return true;
        };
        if (arg == "--assets") {
            if (!value(out.assets))
                return false;
        } else if (arg == "--script") {
            if (!value(out.script))
                return false;
        } else if (arg == "--seed") {
            std::string text;
            if (!value(text))
                return false;
            char* end = nullptr;
            out.seed = std::strtoul(text.c_str(), &end, 10);
            // strtoul leaves end at the first character it did not use, so "12x" stops at the x
            // and is refused. Empty text needs its own test, because there end already points at
            // the terminator.
            if (text.empty() || *end != '\0') {
                std::cerr << "engine_demo: --seed needs a whole number\n";
                return false;
            }
        } else if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--software") {
            out.software = true;
        } else {
            std::cerr << "usage: engine_demo [--assets DIR] [--headless] [--script FILE] [--software] [--seed N]\n";
            return false;
        }
    }
    // Checked after the loop so that the two options may come in either order.
    if (out.headless && out.script.empty()) {
        std::cerr << "engine_demo: --headless needs --script FILE\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Arguments args;
    if (!parse(argc, argv, args))
        return 2;
    // Seeded before the app and the scene exist, so draws made while building them follow the seed
    // too.
    engine::Random::shared().seed(args.seed);
    // Being set is enough; the variable's value is not looked at.
    if (std::getenv("DIFFARO_DEBUG_LOG"))
        engine::setLogLevel(engine::LogLevel::Debug);

    std::ifstream script;
    // Opened before any picture or window is made, so an unreadable script fails early with the
    // status for wrong usage.
    if (!args.script.empty()) {
        script.open(args.script);
        if (!script) {
            std::cerr << "engine_demo: cannot read " << args.script << "\n";
            return 2;
        }
    }

    // Declared before the app and the backend: locals are destroyed in reverse order, so the
    // picture folder outlasts both.
    engine::demo::DemoAssets pictures;
    if (!pictures.isReady())
        return 1;
    engine::demo::DemoApp app(pictures.folder(), args.assets);

    if (args.headless) {
        engine::HeadlessBackend backend;
        if (!backend.launch(app))
            return 1;
        return backend.runScript(script, std::cerr) ? 0 : 1;
    }

    engine::DesktopBackend::Options options;
    options.title = "Engine demo";
    if (args.software)
        options.renderer = engine::DesktopBackend::Options::RendererChoice::Software;
    engine::DesktopBackend backend(options);
    if (!backend.launch(app))
        return 1;
    // A script also works with a window; the program then ends with the script's result instead of
    // entering run().
    if (!args.script.empty())
        return backend.runScript(script, std::cerr) ? 0 : 1;
    backend.run();
    return 0;
}
