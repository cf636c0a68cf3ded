// The diffaro program: sets up the files, the desktop host and its drawn view,
// reports the device to the game, launches the game in a window or headless,
// runs a script when given one, and releases the game's singletons at the end.
#pragma once

#include "desktop/app/CommandLine.h"

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

class AppDelegate;
class DrawnHostView;
class JavaLayer;

class DesktopApp {
public:
    explicit DesktopApp(DesktopOptions options);

    // The process exit code: 0 at the end of a run or script (or at quit), 1 when the
    // game cannot start or a script line fails (reason on err), 2 for an unreadable script.
    int run(std::ostream& out, std::ostream& err);

    // Hands the promotion list and the more-games catalogue URLs of options to the
    // game, as the phone's host does at start (cross list kind 0, or the notification
    // list kind 1 of the notification server, column layout, webp pictures); an empty
    // URL is not reported.
    static void reportPromotions(const DesktopOptions& options);

    // The files a content pack must hold that the folder assets (ending in "/") lacks.
    static std::vector<std::string> missingContent(const std::string& assets);

    // Runs with javaLayer (not owned) as the game's host instead of the desktop host;
    // reportDevice stands in for the desktop's report of the device before launch.
    void useJavaLayer(JavaLayer* javaLayer, std::function<void()> reportDevice);

private:
    bool prepareFiles(std::ostream& err);
    void reportDevice();
    int runHeadless(AppDelegate& app, std::istream* script, DrawnHostView& view, std::ostream& out, std::ostream& err);
    int runWindow(AppDelegate& app, std::istream* script, DrawnHostView& view, std::ostream& out, std::ostream& err);
    static void releaseGame();

    DesktopOptions m_options;
    JavaLayer* m_javaLayer = nullptr;
    std::function<void()> m_reportDevice;
};
