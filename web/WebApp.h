// The game in a browser page: reads the player's data kept in IndexedDB, sets up the files,
// the desktop host's services and its drawn view, launches the game on the web backend and
// answers the page's automation calls (window.diffaro.run).
#pragma once

#include "desktop/app/CommandLine.h"

#include <memory>
#include <sstream>
#include <string>

class WebApp {
public:
    explicit WebApp(DesktopOptions options);
    ~WebApp();
    WebApp(const WebApp&) = delete;
    WebApp& operator=(const WebApp&) = delete;

    // Mounts the data folder's storage and asks the page for the language's worded pictures;
    // the game launches once both are there. Returns at once.
    void begin();
    // The page's answer to the language's pictures (web/main.cpp).
    void languageLoaded();
    // Runs one automation command as --script does; output gets what it prints. False with
    // error when it fails (or the game is not running yet).
    bool runLine(const std::string& line, std::string& output, std::string& error);
    // The first scene runs.
    bool isReady() const;

private:
    struct Running;
    void partReady();
    void launch();

    DesktopOptions m_options;
    std::unique_ptr<Running> m_running;
    int m_partsAwaited = 0;
    std::ostringstream m_output;
};
