/*
 * Carries the program from parsed options to its exit code. A run opens the script, checks the
 * files, seeds the random generator, installs a host and reports the device to the game, then
 * hands over to the headless or the window path. Each path owns its backend and drops it on
 * return; the game's singletons are released after that, while the host and its view still exist.
 * Much of the code's correctness rests on this nesting of lifetimes, so declarations should not be
 * reordered lightly.
 */
#include "desktop/app/DesktopApp.h"

#include "desktop/app/BackKeyFilter.h"
#include "desktop/app/DrawnHostView.h"
#include "desktop/app/GameCommands.h"
#include "desktop/host/DesktopHost.h"
#include "engine/backend/DesktopBackend.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "game/bridge/NativeMethods.h"
#include "game/bridge/hNetworkMessage.h"
#include "game/promo/CrossManager.h"
#include "game/promo/PromoNativeMethods.h"
#include "game/scenes/AppDelegate.h"
#include "game/sound/hSound.h"
#include "game/state/hGameControl.h"

#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr const char* kPackage = "com.quelvar.diffaro";

} // namespace

DesktopApp::DesktopApp(DesktopOptions options) : m_options(std::move(options)) {}

// The pack is checked before the data folder is created, so a wrong --assets leaves no new folder
// behind. The search and writable paths are set only once all checks have passed.
bool DesktopApp::prepareFiles(std::ostream& err) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->isDirectoryExist(m_options.assets)) {
        err << "diffaro: no content pack at " << m_options.assets
            << " (build the 'assets' target or give --assets DIR)\n";
        return false;
    }
    std::vector<std::string> missing = missingContent(m_options.assets);
    if (!missing.empty()) {
        err << "diffaro: " << m_options.assets << " is not a content pack: it lacks";
        for (const std::string& file : missing)
            err << " " << file;
        err << " (build the 'assets' target or give --assets DIR)\n";
        return false;
    }
    if (!files->isDirectoryExist(m_options.dataDir) && !files->createDirectory(m_options.dataDir)) {
        err << "diffaro: cannot create the data directory " << m_options.dataDir << "\n";
        return false;
    }
    files->setSearchPaths({m_options.assets});
    files->setWritablePath(m_options.dataDir);
    return true;
}

std::vector<std::string> DesktopApp::missingContent(const std::string& assets) {
    // What the first scenes open (the intro's logo, the menu's buttons, the first picture) and the
    // first music: a folder without them would start a game with nothing to draw.
    static const char* const kRequired[] = {"intro/intro_img_ci.png", "mainmenu/mainmenu_btn_classic.webp",
                                            "picture/animal_1.plist", "picture/animal_1.webp", "sound/01.ogg"};
    std::vector<std::string> missing;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // Names are appended directly to the folder, which is why it must end in "/". The loop does
    // not stop at the first gap, so one message can name every missing file.
    for (const char* file : kRequired)
        if (!files->isFileExist(assets + file))
            missing.emplace_back(file);
    return missing;
}

void DesktopApp::reportDevice() {
    doneVerCode(m_options.version);
    // The player's own flag in a match shows the country the host reports.
    doneGooPlayNation(m_options.country);
    reportPromotions(m_options);
}

void DesktopApp::reportPromotions(const DesktopOptions& options) {
    // The column layout throughout: the cross list's picture member is the one for it.
    if (!options.crossUrl.empty())
        NativeCrossSet(std::string("AOS_PACKAGE"), std::string("webp"), std::string("IMG_URL_COL"), 0,
                       std::string(kPackage), options.crossUrl, 1);
    // The server's address goes in through CrossManager, and the call after it carries an empty
    // URL. The command line refuses this option together with --cross-url, but a direct caller
    // that sets both gets both reports.
    if (!options.notiHost.empty()) {
        CrossManager::getInstance()->setNotiHost(options.notiHost);
        NativeCrossSet(std::string("AOS_PACKAGE"), std::string("webp"), std::string("IMG_URL_COL"), 1,
                       std::string(kPackage), std::string(), 1);
    }
    if (!options.moreUrl.empty())
        NativeMoreSet(std::string("AOS_PACKAGE"), std::string("webp"), options.country, std::string(kPackage),
                      options.moreUrl, 1, 0);
}

int DesktopApp::run(std::ostream& out, std::ostream& err) {
    std::ifstream file;
    // Stays null when no script was given, which runWindow takes as interactive play. The file
    // stream lives in this function, so the pointer holds for the whole run. Opening it first
    // means an unreadable script ends with code 2 before any folder is created.
    std::istream* script = nullptr;
    if (m_options.script == "-") {
        script = &std::cin;
    } else if (!m_options.script.empty()) {
        file.open(m_options.script);
        if (!file) {
            err << "diffaro: cannot read the script " << m_options.script << "\n";
            return 2;
        }
        script = &file;
    }
    if (!prepareFiles(err))
        return 1;
    // Tests whether a seed was given, not its value, so "--seed 0" is a fixed, repeatable seed as
    // well.
    engine::Random::shared().seed(m_options.seed ? *m_options.seed : std::random_device()());
    if (m_options.headless)
        engine::AudioEngine::setHeadless(true);

    AppDelegate app;
    int code = 0;
    {
        // Declared before the host, which keeps a pointer to it, so the host is destroyed first.
        // The block ends both before app goes.
        DrawnHostView view;
        DesktopHost::Options hostOptions;
        hostOptions.dataFolder = m_options.dataDir + "host/";
        hostOptions.country = m_options.country;
        hostOptions.language = CommandLine::languageCode(m_options.language);
        hostOptions.matchServer = m_options.matchServer;
        hostOptions.matchCa = m_options.matchCa;
        hostOptions.playerName = m_options.playerName;
        // Optional, so that no desktop host is built when the caller supplied its own layer.
        std::optional<DesktopHost> host;
        if (m_javaLayer) {
            JavaLayer::install(m_javaLayer);
            // Calling an empty std::function throws, so a layer must always come with a callable
            // report.
            m_reportDevice();
        } else {
            host.emplace(hostOptions, &view);
            JavaLayer::install(&*host);
            // What the phone's Java layer reports before the game's first scene is chosen.
            host->reportDevice();
            reportDevice();
        }

        code = m_options.headless ? runHeadless(app, script, view, out, err) : runWindow(app, script, view, out, err);
        // Runs after a failed launch too, and leaves the exit code alone. The backend is already
        // gone by now, but the installed layer is still in place for whatever the singletons do
        // while closing.
        releaseGame();
        // The layer belongs to the caller, who may destroy it once run returns, so no pointer to
        // it is left installed.
        if (m_javaLayer)
            JavaLayer::install(nullptr);
    }
    return code;
}

// Takes effect only when called before run, which reads both members once. A null layer brings
// back the desktop host.
void DesktopApp::useJavaLayer(JavaLayer* javaLayer, std::function<void()> reportDevice) {
    m_javaLayer = javaLayer;
    m_reportDevice = std::move(reportDevice);
}

int DesktopApp::runHeadless(AppDelegate& app, std::istream* script, DrawnHostView& view, std::ostream& out,
                            std::ostream& err) {
    engine::HeadlessBackend backend;
    // The overlay keeps a reference to the view. That holds because run owns the view and the
    // backend ends with this function.
    backend.setOverlay([&view](engine::Renderer& renderer) { view.draw(renderer); });
    if (!backend.launch(app)) {
        err << "diffaro: the game did not start\n";
        return 1;
    }
    engine::ScriptRunner runner(backend.scriptHooks());
    GameCommands commands(out, &view);
    commands.install(runner);
    return runner.run(*script, err) ? 0 : 1;
}

int DesktopApp::runWindow(AppDelegate& app, std::istream* script, DrawnHostView& view, std::ostream& out,
                          std::ostream& err) {
    engine::DesktopBackend::Options windowOptions;
    windowOptions.width = m_options.windowWidth;
    windowOptions.height = m_options.windowHeight;
    windowOptions.fit = m_options.stretch ? engine::Viewport::Fit::Stretch : engine::Viewport::Fit::Letterbox;
    engine::DesktopBackend backend(windowOptions);
    backend.setOverlay([&view](engine::Renderer& renderer) { view.draw(renderer); });
    // Gives default metrics while there is no renderer. The origin is measured from the bottom:
    // with an output height of 800, a top of 40 and a viewport height of 720 it is 800 - 40 - 720
    // = 40.
    hNetworkMessage::setViewMetricsHook([&backend] {
        hNetworkMessage::ViewMetrics metrics;
        if (engine::Renderer* renderer = backend.getRenderer()) {
            const engine::Viewport& viewport = renderer->getViewport();
            metrics.scaleX = viewport.scaleX;
            metrics.scaleY = viewport.scaleY;
            // From the bottom of the window to the bottom of the design space.
            metrics.viewportOriginY = renderer->getOutputSize().height - viewport.top - viewport.height;
        }
        return metrics;
    });
    // Declared after the backend and so destroyed before it: SDL stops calling the filter while
    // the backend and the view still exist.
    BackKeyFilter filter(&view);
    int code = 0;
    if (!backend.launch(app)) {
        // A display that cannot be opened is the caller's setting, as with no display at all.
        if (backend.isDisplayRefused()) {
            code = 2;
        } else {
            err << "diffaro: the game did not start in a window\n";
            code = 1;
        }
    } else if (script) {
        // As headless: the first scene is entered before the first line runs.
        engine::Director::getInstance()->runFrame();
        engine::ScriptRunner runner(backend.scriptHooks());
        GameCommands commands(out, &view);
        commands.install(runner);
        code = runner.run(*script, err) ? 0 : 1;
    } else {
        backend.run();
    }
    // Reached after a failed launch as well. The hook refers to the local backend, and
    // hNetworkMessage may outlive this function until releaseGame, so the hook must not stay
    // behind.
    hNetworkMessage::setViewMetricsHook(nullptr);
    return code;
}

void DesktopApp::releaseGame() {
    // The refill thread is joined inside destroyInstance, before its data goes.
    hGameControl::destroyInstance();
    hSound::destroyInstance();
    // Asks for an existing instance, so that closing down does not create one merely to release
    // it.
    if (hNetworkMessage* network = hNetworkMessage::existingInstance())
        network->release();
    engine::AudioEngine::destroyInstance();
}
