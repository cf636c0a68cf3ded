// The diffaro command line: options, their defaults from the environment, and --help.
#pragma once

#include "engine/base/Log.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct DesktopOptions {
    std::string assets;  // the content pack folder (ends in "/")
    std::string dataDir; // the writable folder (ends in "/")
    int language = 0;    // index 0..15 of the game's tables
    std::string country; // two lower-case letters
    std::string version; // the version text the game reports at start (--app-version; default: the program's)
    std::optional<std::uint64_t> seed;
    bool headless = false;
    std::string script; // empty: none; "-": standard input
    std::string crossUrl;
    std::string moreUrl;
    std::string notiHost; // the notification server: the promotion list is asked of it (kind 1)
    bool help = false;
    bool printVersion = false; // --version: print the program's version and exit
    bool stretch = false;      // fill the window, whatever its shape, as on a phone
    int windowWidth = 1280;    // the window's size at start (--window-size WxH)
    int windowHeight = 720;
    bool verbose = false;                       // info and debug log lines too
    std::string matchServer = "127.0.0.1:1883"; // HOST:PORT of the match service's broker
    std::string matchCa;                        // its certificate authority: TLS when given
    std::string playerName;                     // default: the login name
};

class CommandLine {
public:
    // Reads an environment variable; empty when unset.
    using Environment = std::function<std::string(const std::string& name)>;

    // Fills options from args (without the program name); false with a one-line error.
    // exeDir is the executable's folder, for the default content pack.
    static bool parse(const std::vector<std::string>& args, const std::string& exeDir, const Environment& environment,
                      DesktopOptions& options, std::string& error);
    static std::string usage();
    // "diffaro <version of this build>".
    static std::string versionLine();
    // The version of this build ("1.0.0"), the one place every shown version comes from.
    static std::string programVersion();
    // Warnings and errors, or everything with --verbose or DIFFARO_DEBUG_LOG set.
    static engine::LogLevel logLevel(const DesktopOptions& options, const Environment& environment);

    // The language code a language index stands for ("ko" for 1); "en" outside 0..15.
    static std::string languageCode(int index);
    // Its name in English ("Korean" for 1); empty outside 0..15.
    static std::string languageName(int index);
    // The language index of a locale such as "ko_KR.UTF-8"; 0 (English) when unknown.
    static int languageOfLocale(const std::string& locale);
    // The lower-case country of a locale ("ko_KR.UTF-8" -> "kr"); empty when it names none.
    static std::string countryOfLocale(const std::string& locale);
    // The system locale: LC_ALL, else LC_MESSAGES, else LANG.
    static std::string systemLocale(const Environment& environment);
    // The environment of the process.
    static std::string processEnvironment(const std::string& name);
};
