// diffaro: the game in a window (the mouse is the finger, Escape or Backspace
// the back key), or headless with an automation script. --help lists the options.
#include "desktop/app/CommandLine.h"
#include "desktop/app/DesktopApp.h"
#include "engine/base/Log.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::error_code ignored;
    std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ignored);
    std::string exeDir =
        exe.empty() ? std::filesystem::path(argv[0]).parent_path().string() : exe.parent_path().string();

    DesktopOptions options;
    std::string error;
    if (!CommandLine::parse(args, exeDir, CommandLine::processEnvironment, options, error)) {
        std::cerr << "diffaro: " << error << "\n" << CommandLine::usage();
        return 2;
    }
    if (options.help) {
        std::cout << CommandLine::usage();
        return 0;
    }
    if (options.printVersion) {
        std::cout << CommandLine::versionLine() << "\n";
        return 0;
    }
    engine::setLogLevel(CommandLine::logLevel(options, CommandLine::processEnvironment));
    return DesktopApp(options).run(std::cout, std::cerr);
}
