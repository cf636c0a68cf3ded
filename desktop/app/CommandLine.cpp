/*
 * Turns the argument list and the environment into one complete set of options, or into a single
 * error line. The parser walks the arguments once and checks each value as it meets it. It then
 * applies the rules that span several options and fills what was not given from the environment.
 * Small helpers do the strict number, locale and path work, and the language tables serve both the
 * usage text and the index lookups. The parser reads the environment through a function handed in
 * by the caller, so it can run against made-up variables.
 */
#include "desktop/app/CommandLine.h"

#include "desktop/host/DesktopHost.h"
#include "server/match/MatchProtocol.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace {

// Normalizing is purely textual: "/opt/x/bin/../assets" becomes "/opt/x/assets" without looking at
// the disk or following links. If the working directory cannot be read, the path comes back
// unchanged instead of an exception being thrown.
std::string absolute(const std::string& path) {
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(path, error);
    return error ? path : full.lexically_normal().string();
}

// The game's language order (index 0..15).
constexpr int kLanguageCount = 16;
// Runs parallel to kLanguageNames: the same index must mean the same language in both. The array
// size is fixed, so a list that is too short still compiles and leaves null pointers at its end,
// which must not reach a std::string.
const char* const kLanguageCodes[kLanguageCount] = {"en", "ko",    "ja", "zh-TW", "es", "ru", "pt", "de",
                                                    "fr", "zh-CN", "it", "th",    "id", "vi", "hi", "tr"};
const char* const kLanguageNames[kLanguageCount] = {"English",    "Korean",
                                                    "Japanese",   "Traditional Chinese",
                                                    "Spanish",    "Russian",
                                                    "Portuguese", "German",
                                                    "French",     "Simplified Chinese",
                                                    "Italian",    "Thai",
                                                    "Indonesian", "Vietnamese",
                                                    "Hindi",      "Turkish"};

// "    0 English    1 Korean ..." in rows that fit the usage text's width.
std::string languageList() {
    std::string text;
    std::string row = "                   ";
    for (int i = 0; i < kLanguageCount; ++i) {
        std::string entry = " " + std::to_string(i) + " " + kLanguageNames[i] + (i + 1 < kLanguageCount ? "," : "");
        // The width is tested before the entry is added, so a row never grows past 90 characters.
        // The first row ends after Spanish, because Russian would carry it over the limit.
        if (row.size() + entry.size() > 90) {
            text += row + "\n";
            row = "                   ";
        }
        row += entry;
    }
    // The loop stores a row only when the next entry overflows it, so the last row is still
    // pending here.
    return text + row + "\n";
}

// An empty folder stays empty, so a relative path built on it does not turn into one that starts
// at the root.
std::string withSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// Accepts plain decimal digits only and needs high to be zero or more. When the number is below
// low the result is false, yet out has already been written: "10" with the range 64 to 16384
// leaves 10 in out. Callers must therefore look at the result first.
bool parseWhole(const std::string& text, long long low, long long high, long long& out) {
    if (text.empty())
        return false;
    // strtoull on its own would skip leading spaces and accept a sign, turning "-1" into a huge
    // value, so anything but digits is refused beforehand.
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    // strtoull reports overflow through errno but never clears it, so an older error would
    // otherwise look like a failure of this number.
    errno = 0;
    char* end = nullptr;
    unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    // The comparison with high is made unsigned, before the cast below, so a value too large for
    // long long cannot turn negative and slip through.
    if (errno != 0 || *end != '\0' || value > static_cast<unsigned long long>(high))
        return false;
    out = static_cast<long long>(value);
    return out >= low;
}

// "ko_KR.UTF-8@euro" -> "ko_KR".
std::string localeName(const std::string& locale) {
    // Without a "." or "@" the search gives npos and the whole text is kept. "C.UTF-8" is cut to
    // "C" and so counts as no locale at all.
    std::string name = locale.substr(0, locale.find_first_of(".@"));
    return name == "C" || name == "POSIX" ? std::string() : name;
}

} // namespace

std::string CommandLine::usage() {
    return std::string(
               "usage: diffaro [options]\n"
               "  --assets DIR      the content pack (default: the installed pack, else the built one)\n"
               "  --data-dir DIR    the writable directory (default $XDG_DATA_HOME/diffaro/)\n"
               "  --lang N          language index 0..15 reported at start (default: from the system locale):\n") +
           languageList() +
           "  --country CC      country code reported at start (default: from the system locale)\n"
           "  --app-version TEXT  version text the game reports at start (default " +
           programVersion() +
           ")\n"
           "  --seed N          seed of the shared random generator\n"
           "  --headless        no window and no audio device; the virtual clock (needs --script)\n"
           "  --script FILE     run automation commands from FILE ('-' reads standard input), then exit\n"
           "  --cross-url URL   the cross-promotion list to fetch at start\n"
           "  --more-url URL    the more-games catalogue to fetch at start\n"
           "  --match-server HOST:PORT  the match service for online Multi (default 127.0.0.1:1883); a cluster's\n"
           "                           nodes comma-separated: on losing one the game moves to the next\n"
           "  --match-ca FILE   TLS to the match service, its certificate checked against FILE\n"
           "  --player-name NAME the name other players see in Multi (default: the login name)\n"
           "  --noti-host URL   ask this notification server (http://host[:port]) for the promotion list\n"
           "                    instead of --cross-url\n"
           "  --stretch         fill the window whatever its shape (pictures stretch); by default the\n"
           "                    1280x720 picture keeps its shape with a border around it\n"
           "  --window-size WxH the window's size at start (default 1280x720)\n"
           "  --verbose         also informational and debug log lines (host requests, drawing choices)\n"
           "  --version         print the program's version and exit\n"
           "  --help            this text\n"
           "Without --headless the game needs a display (DISPLAY or WAYLAND_DISPLAY, or an explicit\n"
           "SDL_VIDEODRIVER).\n";
}

std::string CommandLine::versionLine() {
    return "diffaro " + programVersion();
}

std::string CommandLine::programVersion() {
    return DIFFARO_VERSION;
}

// Only emptiness is tested, so any value of DIFFARO_DEBUG_LOG switches debug lines on, "0"
// included.
engine::LogLevel CommandLine::logLevel(const DesktopOptions& options, const Environment& environment) {
    return options.verbose || !environment("DIFFARO_DEBUG_LOG").empty() ? engine::LogLevel::Debug
                                                                        : engine::LogLevel::Warning;
}

std::string CommandLine::languageName(int index) {
    if (index < 0 || index >= kLanguageCount)
        return {};
    return kLanguageNames[index];
}

std::string CommandLine::languageCode(int index) {
    if (index < 0 || index >= kLanguageCount)
        return "en";
    return kLanguageCodes[index];
}

int CommandLine::languageOfLocale(const std::string& locale) {
    std::string name = localeName(locale);
    if (name.empty())
        return 0;
    // Locales join language and country with an underscore, the language codes with a hyphen:
    // "zh_TW.UTF-8" is looked up as "zh-TW".
    for (char& c : name)
        if (c == '_')
            c = '-';
    return DesktopHost::languageIndex(name);
}

std::string CommandLine::countryOfLocale(const std::string& locale) {
    std::string name = localeName(locale);
    std::size_t underscore = name.find('_');
    // Exactly two characters must follow the first underscore. "ko_KR" has it at 2 and is 5 long,
    // which fits; "zh_Hant_TW" is 10 long and gives no country, as does a bare "ko".
    if (underscore == std::string::npos || name.size() != underscore + 3)
        return {};
    std::string country = name.substr(underscore + 1);
    for (char& c : country)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return country;
}

std::string CommandLine::systemLocale(const Environment& environment) {
    // The first variable with a value wins, and one set to an empty text is passed over like an
    // unset one. LC_ALL=C therefore ends the search even when LANG names a real locale, and the
    // defaults become English and "us".
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string value = environment(name);
        if (!value.empty())
            return value;
    }
    return {};
}

std::string CommandLine::processEnvironment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    return value ? value : "";
}

// Starts from fresh defaults, so nothing from an earlier call survives. When an option is repeated
// the last one wins. On false, error holds the reason and options may be only partly filled, so it
// should not be used.
bool CommandLine::parse(const std::vector<std::string>& args, const std::string& exeDir, const Environment& environment,
                        DesktopOptions& options, std::string& error) {
    options = DesktopOptions();
    bool languageGiven = false, countryGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument and moves i past it, so the loop does not read the value as an
        // option. An empty argument counts as missing. A value starting with a dash is accepted,
        // which lets "--script -" name the standard input.
        auto value = [&](std::string& target) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = arg + " needs a value";
                return false;
            }
            target = args[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--stretch") {
            options.stretch = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--window-size") {
            std::string text;
            if (!value(text))
                return false;
            // The first "x" splits the text: "1280x720" gives 1280 and 720, while "800x600x2"
            // fails because "600x2" is not all digits. Both halves go to local variables first, so
            // the options change only when both are valid.
            std::size_t x = text.find('x');
            long long width = 0, height = 0;
            if (x == std::string::npos || !parseWhole(text.substr(0, x), 64, 16384, width) ||
                !parseWhole(text.substr(x + 1), 64, 16384, height)) {
                error = "--window-size needs WIDTHxHEIGHT in pixels (64 to 16384), not " + text;
                return false;
            }
            options.windowWidth = static_cast<int>(width);
            options.windowHeight = static_cast<int>(height);
        } else if (arg == "--assets") {
            if (!value(options.assets))
                return false;
        } else if (arg == "--data-dir") {
            if (!value(options.dataDir))
                return false;
        } else if (arg == "--script") {
            if (!value(options.script))
                return false;
        } else if (arg == "--version") {
            options.printVersion = true;
        } else if (arg == "--app-version") {
            if (!value(options.version))
                return false;
        } else if (arg == "--noti-host") {
            if (!value(options.notiHost))
                return false;
        } else if (arg == "--cross-url") {
            if (!value(options.crossUrl))
                return false;
        } else if (arg == "--more-url") {
            if (!value(options.moreUrl))
                return false;
        } else if (arg == "--match-server") {
            if (!value(options.matchServer))
                return false;
            // One HOST:PORT, or a cluster's nodes comma-separated (tried in that order).
            const std::string& list = options.matchServer;
            // Only checks the nodes; options keep the text as given. For "a:1,b:2" begin goes 0,
            // 4, 8 and the loop ends past the length of 7. Because the condition is "<=", a
            // trailing comma still sends an empty last node to the check.
            for (std::size_t begin = 0; begin <= list.size();) {
                std::size_t comma = std::min(list.find(',', begin), list.size());
                std::string host;
                int port = 0;
                if (!match::parseHostPort(list.substr(begin, comma - begin), host, port)) {
                    error = "--match-server needs HOST:PORT[,HOST:PORT...], not " + list;
                    return false;
                }
                begin = comma + 1;
            }
        } else if (arg == "--match-ca") {
            if (!value(options.matchCa))
                return false;
        } else if (arg == "--player-name") {
            if (!value(options.playerName))
                return false;
        } else if (arg == "--lang") {
            std::string text;
            long long index = 0;
            if (!value(text))
                return false;
            // The upper limit is the last index of the language tables and has to move with
            // kLanguageCount.
            if (!parseWhole(text, 0, 15, index)) {
                error = "--lang needs a language index 0..15, not " + text;
                return false;
            }
            options.language = static_cast<int>(index);
            languageGiven = true;
        } else if (arg == "--seed") {
            std::string text;
            long long seed = 0;
            if (!value(text))
                return false;
            // The limit is the largest long long, since parseWhole returns its result in that
            // type; the upper half of the unsigned 64-bit range is refused.
            if (!parseWhole(text, 0, 0x7fffffffffffffffLL, seed)) {
                error = "--seed needs a whole number, not " + text;
                return false;
            }
            options.seed = static_cast<std::uint64_t>(seed);
        } else if (arg == "--country") {
            if (!value(options.country))
                return false;
            bool letters = options.country.size() == 2;
            for (char& c : options.country) {
                letters = letters && std::isalpha(static_cast<unsigned char>(c));
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            if (!letters) {
                // The stored country is already lower-cased here, so the message quotes args[i],
                // the value as it was typed.
                error = "--country needs a two-letter country code, not " + args[i];
                return false;
            }
            countryGiven = true;
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    // Leaves before the display check and the defaults, so both options work without a display or
    // a home folder. Paths, country and version may then still be empty. A bad option anywhere in
    // the list has already failed above.
    if (options.help || options.printVersion)
        return true;
    // DesktopApp::runHeadless reads its script without a null check and relies on this rule.
    if (options.headless && options.script.empty()) {
        error = "--headless needs --script FILE";
        return false;
    }
    if (!options.crossUrl.empty() && !options.notiHost.empty()) {
        error = "--cross-url and --noti-host are two sources of the same promotion list: give one";
        return false;
    }
    // SDL would fall back to an invisible window and the game would run unseen.
    if (!options.headless && environment("DISPLAY").empty() && environment("WAYLAND_DISPLAY").empty() &&
        environment("SDL_VIDEODRIVER").empty()) {
        error = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set (run with --headless --script FILE)";
        return false;
    }

    if (options.version.empty())
        options.version = programVersion();

    std::string locale = systemLocale(environment);
    // The flag is needed because 0 is a real choice: "--lang 0" must stay English on a Korean
    // system.
    if (!languageGiven)
        options.language = languageOfLocale(locale);
    if (!countryGiven)
        options.country = countryOfLocale(locale);
    if (options.country.empty())
        options.country = "us";

    if (options.playerName.empty())
        options.playerName = environment("USER");
    if (options.playerName.empty())
        options.playerName = environment("LOGNAME");
    // Applied to a name from the command line and to a login name alike.
    options.playerName = match::cleanName(options.playerName);

    if (options.assets.empty()) {
        // An installed program finds its pack under the data folder; a built one beside the build's.
        options.assets = withSlash(exeDir) + DIFFARO_INSTALLED_ASSETS;
        // The overload with an error code makes an unreadable folder count as absent instead of
        // throwing. Only the default location is probed; a folder given with --assets is first
        // checked in DesktopApp::prepareFiles.
        std::error_code ignored;
        if (!std::filesystem::is_directory(options.assets, ignored))
            options.assets = withSlash(exeDir) + "../assets";
    }
    // Search paths and the writable path must not depend on the working directory.
    options.assets = withSlash(absolute(options.assets));
    if (options.dataDir.empty()) {
        std::string base = environment("XDG_DATA_HOME");
        if (base.empty()) {
            std::string home = environment("HOME");
            if (home.empty()) {
                error = "no --data-dir given and neither XDG_DATA_HOME nor HOME is set";
                return false;
            }
            base = withSlash(home) + ".local/share";
        }
        // The program's own subfolder is added only to the default: HOME=/home/u gives
        // "/home/u/.local/share/diffaro/", while a folder given with --data-dir is used as it is.
        options.dataDir = withSlash(base) + "diffaro";
    }
    options.dataDir = withSlash(absolute(options.dataDir));
    return true;
}
