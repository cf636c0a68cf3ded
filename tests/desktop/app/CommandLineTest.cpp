// The diffaro command line: defaults from the environment and refused input.
#include "desktop/app/CommandLine.h"

#include "desktop/host/DesktopHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

// Stands in for the process environment, so the results don't depend on the machine running the
// tests. The lambda keeps its own copy of the map and may outlive the call. A name not in the map
// reads as an empty string, just like one set to nothing.
CommandLine::Environment environmentOf(std::map<std::string, std::string> values) {
    return [values](const std::string& name) {
        auto it = values.find(name);
        return it == values.end() ? std::string() : it->second;
    };
}

// With no arguments, the language and country come from LANG, the assets folder is found beside
// the program's bin folder, and the data folder lies under HOME.
TEST(CommandLineTest, DefaultsComeFromTheLocaleAndTheProgramsFolder) {
    DesktopOptions options;
    std::string error;
    ASSERT_TRUE(CommandLine::parse({}, "/opt/diffaro/bin",
                                   environmentOf({{"LANG", "ko_KR.UTF-8"}, {"HOME", "/home/p"}, {"DISPLAY", ":0"}}),
                                   options, error))
        << error;
    EXPECT_EQ(options.language, 1);
    EXPECT_EQ(options.country, "kr");
    EXPECT_EQ(options.assets, "/opt/diffaro/assets/");
    EXPECT_EQ(options.dataDir, "/home/p/.local/share/diffaro/");
    EXPECT_FALSE(options.seed);
    EXPECT_FALSE(options.headless);

    // Parses into the same options on purpose: language 1 and country kr from the first run must
    // be replaced, not kept. XDG_DATA_HOME is enough by itself, as HOME is not set here.
    ASSERT_TRUE(CommandLine::parse(
        {}, "/x", environmentOf({{"XDG_DATA_HOME", "/data"}, {"LC_ALL", "C"}, {"DISPLAY", ":0"}}), options, error));
    EXPECT_EQ(options.dataDir, "/data/diffaro/");
    EXPECT_EQ(options.language, 0) << "the C locale reads as English";
    EXPECT_EQ(options.country, "us");
}

TEST(CommandLineTest, RelativeFoldersBecomeAbsolute) {
    // The search path and the writable path must not move with the working directory.
    DesktopOptions options;
    std::string error;
    ASSERT_TRUE(CommandLine::parse({"--assets", "build/assets", "--data-dir", "./data/../d"}, "/x",
                                   environmentOf({{"HOME", "/h"}, {"DISPLAY", ":0"}}), options, error))
        << error;
    // The expected paths are built from the real working directory, as the test may run anywhere.
    // In ./data/../d the .. cancels data, which leaves d, and both folders end in a slash.
    std::string cwd = std::filesystem::current_path().string();
    EXPECT_EQ(options.assets, cwd + "/build/assets/");
    EXPECT_EQ(options.dataDir, cwd + "/d/");
}

TEST(CommandLineTest, LocalesGiveTheGamesLanguageIndex) {
    // The encoding after the dot makes no difference, but the region can: zh_TW is 3 and zh_CN is
    // 9. Empty, POSIX and unknown locales fall back to 0, English.
    const std::pair<const char*, int> cases[] = {
        {"ko_KR.UTF-8", 1}, {"ja_JP", 2}, {"zh_TW.UTF-8", 3}, {"zh_CN", 9}, {"pt_BR.UTF-8", 6}, {"tr_TR", 15},
        {"en_GB", 0},       {"", 0},      {"POSIX", 0},       {"xx_YY", 0},
    };
    for (const auto& [locale, index] : cases)
        EXPECT_EQ(CommandLine::languageOfLocale(locale), index) << locale;
    // Every index has a code the host reads back as the same index.
    for (int index = 0; index < 16; ++index)
        EXPECT_EQ(DesktopHost::languageIndex(CommandLine::languageCode(index)), index) << index;
    // 16 is the first index past the end (the languages are 0 to 15), and it falls back to
    // English.
    EXPECT_EQ(CommandLine::languageCode(16), "en");
}

// Each value differs from what the environment or the program's folder would give, such as --lang
// 15 against LANG=ko_KR. No display is set either, which --headless with --script allows.
TEST(CommandLineTest, GivenOptionsOverrideTheDefaults) {
    DesktopOptions options;
    std::string error;
    ASSERT_TRUE(CommandLine::parse({"--assets", "/pack", "--data-dir", "/tmp/d", "--lang", "15", "--country", "DE",
                                    "--app-version", "2.3", "--seed", "42", "--headless", "--script", "-",
                                    "--cross-url", "http://c/list", "--more-url", "http://m/more"},
                                   "/x", environmentOf({{"LANG", "ko_KR"}, {"HOME", "/h"}}), options, error))
        << error;
    EXPECT_EQ(options.assets, "/pack/");
    EXPECT_EQ(options.dataDir, "/tmp/d/");
    EXPECT_EQ(options.language, 15);
    // Given as DE: the country is stored in lower case, the form the locale default has as well.
    EXPECT_EQ(options.country, "de");
    EXPECT_EQ(options.version, "2.3");
    // An assertion rather than an expectation, because the next line reads the optional's value.
    ASSERT_TRUE(options.seed);
    EXPECT_EQ(*options.seed, 42u);
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.script, "-");
    EXPECT_EQ(options.crossUrl, "http://c/list");
    EXPECT_EQ(options.moreUrl, "http://m/more");
}

TEST(CommandLineTest, RefusesBadInputWithAReason) {
    // Pairs of arguments and a piece of the message they must cause. 16 and -1 lie just outside
    // the language range, 10x10 is well formed and still refused, and the last row gives no
    // arguments, so that only the missing display is left to complain about.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--lang", "16"}, "--lang"},
        {{"--lang", "-1"}, "--lang"},
        {{"--lang", "ko"}, "--lang"},
        {{"--seed", "x1"}, "--seed"},
        {{"--country", "KOR"}, "--country"},
        {{"--country", "k1"}, "--country"},
        {{"--script"}, "needs a value"},
        {{"--headless"}, "--headless needs --script"},
        {{"--fullscreen"}, "unknown option"},
        {{"--app-version"}, "needs a value"},
        {{"--noti-host"}, "needs a value"},
        {{"--cross-url", "http://c/l", "--noti-host", "http://n"}, "two sources"},
        {{"--window-size", "800"}, "--window-size needs WIDTHxHEIGHT"},
        {{"--window-size", "10x10"}, "--window-size needs WIDTHxHEIGHT"},
        {{"--window-size", "800x"}, "--window-size needs WIDTHxHEIGHT"},
        {{}, "no display: neither DISPLAY nor WAYLAND_DISPLAY is set"},
    };
    for (const auto& [args, reason] : cases) {
        DesktopOptions options;
        std::string error;
        EXPECT_FALSE(CommandLine::parse(args, "/x", environmentOf({{"HOME", "/h"}}), options, error)) << args[0];
        // The environment has no display, so a refusal alone would prove little: the text shows
        // that the row failed for its own reason.
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
    DesktopOptions options;
    std::string error;
    EXPECT_FALSE(CommandLine::parse({}, "/x", environmentOf({}), options, error)) << "no data directory at all";
    // --help succeeds in the same empty environment that has just been refused, so asking for help
    // needs neither a data folder nor a display.
    EXPECT_TRUE(CommandLine::parse({"--help"}, "/x", environmentOf({}), options, error));
    EXPECT_TRUE(options.help);
}

TEST(CommandLineTest, VersionNotificationHostAndDisplay) {
    DesktopOptions options;
    std::string error;
    // Like --help, --version has to work with nothing set in the environment.
    ASSERT_TRUE(CommandLine::parse({"--version"}, "/x", environmentOf({}), options, error)) << error;
    EXPECT_TRUE(options.printVersion);
    // One version everywhere: --version, the version the game reports (the options popup shows
    // it) and the package's, all the project's.
    EXPECT_EQ(CommandLine::versionLine(), std::string("diffaro ") + DIFFARO_TEST_PROJECT_VERSION);
    ASSERT_TRUE(CommandLine::parse({}, "/x", environmentOf({{"HOME", "/h"}, {"DISPLAY", ":0"}}), options, error));
    EXPECT_EQ(options.version, DIFFARO_TEST_PROJECT_VERSION);
    ASSERT_TRUE(CommandLine::parse({"--app-version", "2.1"}, "/x", environmentOf({{"HOME", "/h"}, {"DISPLAY", ":0"}}),
                                   options, error));
    EXPECT_EQ(options.version, "2.1");

    ASSERT_TRUE(CommandLine::parse({"--headless", "--script", "s", "--noti-host", "http://127.0.0.1:9"}, "/x",
                                   environmentOf({{"HOME", "/h"}}), options, error))
        << error;
    EXPECT_EQ(options.notiHost, "http://127.0.0.1:9");
    // The first parse of this test set printVersion in these same options, so this also shows that
    // a later parse clears it.
    EXPECT_FALSE(options.printVersion);
    // A window needs a display of either kind, or a video driver asked for by name.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        // The value x names no real display or driver: parsing only looks at whether one of the
        // variables is set and opens nothing.
        EXPECT_TRUE(CommandLine::parse({}, "/x", environmentOf({{"HOME", "/h"}, {variable, "x"}}), options, error))
            << variable << ": " << error;
    }
}

} // namespace

namespace {

TEST(CommandLineTest, MatchServerAndPlayerName) {
    DesktopOptions options;
    std::string error;
    auto environment = environmentOf({{"HOME", "/home/p"}, {"USER", "pat"}, {"DISPLAY", ":0"}});
    ASSERT_TRUE(CommandLine::parse({}, "/x", environment, options, error)) << error;
    EXPECT_EQ(options.matchServer, "127.0.0.1:1883");
    EXPECT_EQ(options.playerName, "pat") << "the login name";
    ASSERT_TRUE(CommandLine::parse({}, "/x", environmentOf({{"HOME", "/home/p"}, {"DISPLAY", ":0"}}), options, error));
    EXPECT_EQ(options.playerName, "Player") << "no login name at all";

    // The name holds an escape character and a tab. The hex escape ends at the m, which is no hex
    // digit, so the m is a letter of the name and stays: Ki, m and Ji make KimJi.
    ASSERT_TRUE(CommandLine::parse({"--match-server", "192.168.0.7:1999", "--player-name", "Ki\x1bm\tJi"}, "/x",
                                   environment, options, error))
        << error;
    EXPECT_EQ(options.matchServer, "192.168.0.7:1999");
    EXPECT_EQ(options.playerName, "KimJi") << "control characters never reach the other player";
    // In order: no port, port 0, no host, and a port above 65535.
    for (const char* bad : {"192.168.0.7", "host:0", ":1883", "host:99999"}) {
        EXPECT_FALSE(CommandLine::parse({"--match-server", bad}, "/x", environment, options, error)) << bad;
        EXPECT_NE(error.find("--match-server"), std::string::npos) << error;
    }
}

} // namespace

namespace {

TEST(CommandLineTest, WindowShapeAndLogLevel) {
    auto display = environmentOf({{"HOME", "/h"}, {"DISPLAY", ":0"}});
    DesktopOptions options;
    std::string error;
    ASSERT_TRUE(CommandLine::parse({}, "/x", display, options, error)) << error;
    EXPECT_FALSE(options.stretch) << "the picture keeps its shape unless asked";
    // Compared as pairs, so a failure shows width and height together.
    EXPECT_EQ(std::make_pair(options.windowWidth, options.windowHeight), std::make_pair(1280, 720));
    EXPECT_EQ(CommandLine::logLevel(options, display), engine::LogLevel::Warning) << "a normal run: warnings, errors";
    // The same options without --verbose: the variable alone raises the level to Debug.
    EXPECT_EQ(CommandLine::logLevel(options, environmentOf({{"DIFFARO_DEBUG_LOG", "1"}})), engine::LogLevel::Debug);

    ASSERT_TRUE(
        CommandLine::parse({"--stretch", "--verbose", "--window-size", "1000x1000"}, "/x", display, options, error))
        << error;
    EXPECT_TRUE(options.stretch);
    // A square window is taken as given, although the default one is 16:9.
    EXPECT_EQ(std::make_pair(options.windowWidth, options.windowHeight), std::make_pair(1000, 1000));
    // This environment has no DIFFARO_DEBUG_LOG, so here the level comes from --verbose alone.
    EXPECT_EQ(CommandLine::logLevel(options, display), engine::LogLevel::Debug);
}

TEST(CommandLineTest, HelpNamesEveryLanguage) {
    std::string usage = CommandLine::usage();
    for (int index = 0; index < 16; ++index) {
        std::string name = CommandLine::languageName(index);
        ASSERT_FALSE(name.empty()) << index;
        // Looks for the index and the name side by side, such as "1 Korean", so the help cannot
        // list a language under the wrong number.
        EXPECT_NE(usage.find(std::to_string(index) + " " + name), std::string::npos) << name;
    }
    EXPECT_EQ(CommandLine::languageName(1), "Korean");
    // Past the end the name is empty, unlike languageCode(16), which falls back to en.
    EXPECT_EQ(CommandLine::languageName(16), "");
    // Walks the help line by line: end is the next newline, and end - start is the length without
    // it. Lines may have at most 100 bytes, and the text of a longer one is shown on failure.
    for (std::size_t start = 0, end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 100u) << usage.substr(start, end - start);
}

} // namespace
