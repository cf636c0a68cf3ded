#include "desktop/app/DesktopApp.h"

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

#include <SDL.h>

#include <fstream>
#include <iostream>
#include <optional>
#include <random>

namespace {

constexpr const char* kPackage = "com.quelvar.diffaro";

bool isBackKey(SDL_Keycode key) {
    return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK;
}

// The window's back key reaches an open host list before the game: SDL events
// pass this filter before the backend sees them (on the main thread with X11
// and Wayland, where events are pumped).
struct BackKeyFilter {
    DrawnHostView* view = nullptr;
    bool swallowRelease = false;

    static int filter(void* data, SDL_Event* event) {
        auto* self = static_cast<BackKeyFilter*>(data);
        if (event->type != SDL_KEYDOWN && event->type != SDL_KEYUP)
            return 1;
        if (!isBackKey(event->key.keysym.sym))
            return 1;
        if (event->type == SDL_KEYDOWN) {
            if (event->key.repeat == 0 && self->view->handleBackKey()) {
                self->swallowRelease = true;
                return 0;
            }
            return self->swallowRelease ? 0 : 1;
        }
        if (self->swallowRelease) {
            self->swallowRelease = false;
            return 0;
        }
        return 1;
    }
};

} // namespace

DesktopApp::DesktopApp(DesktopOptions options) : m_options(std::move(options)) {}

bool DesktopApp::prepareFiles(std::ostream& err) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->isDirectoryExist(m_options.assets)) {
        err << "diffaro: no content pack at " << m_options.assets
            << " (build the 'assets' target or give --assets DIR)\n";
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
    engine::Random::shared().seed(m_options.seed ? *m_options.seed : std::random_device()());
    if (m_options.headless)
        engine::AudioEngine::setHeadless(true);

    AppDelegate app;
    int code = 0;
    {
        DrawnHostView view;
        DesktopHost::Options hostOptions;
        hostOptions.dataFolder = m_options.dataDir + "host/";
        hostOptions.country = m_options.country;
        hostOptions.language = CommandLine::languageCode(m_options.language);
        hostOptions.matchServer = m_options.matchServer;
        hostOptions.matchCa = m_options.matchCa;
        hostOptions.playerName = m_options.playerName;
        std::optional<DesktopHost> host;
        if (m_javaLayer) {
            JavaLayer::install(m_javaLayer);
            m_reportDevice();
        } else {
            host.emplace(hostOptions, &view);
            JavaLayer::install(&*host);
            // What the phone's Java layer reports before the game's first scene is chosen.
            host->reportDevice();
            reportDevice();
        }

        code = m_options.headless ? runHeadless(app, script, view, out, err) : runWindow(app, script, view, out, err);
        releaseGame();
        if (m_javaLayer)
            JavaLayer::install(nullptr);
    }
    return code;
}

void DesktopApp::useJavaLayer(JavaLayer* javaLayer, std::function<void()> reportDevice) {
    m_javaLayer = javaLayer;
    m_reportDevice = std::move(reportDevice);
}

int DesktopApp::runHeadless(AppDelegate& app, std::istream* script, DrawnHostView& view, std::ostream& out,
                            std::ostream& err) {
    engine::HeadlessBackend backend;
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
    engine::DesktopBackend backend;
    backend.setOverlay([&view](engine::Renderer& renderer) { view.draw(renderer); });
    hNetworkMessage::setViewMetricsHook([&backend] {
        hNetworkMessage::ViewMetrics metrics;
        if (engine::Renderer* renderer = backend.getRenderer()) {
            engine::Size output = renderer->getOutputSize();
            engine::Size design = renderer->getDesignSize();
            metrics.scaleX = output.width / design.width;
            metrics.scaleY = output.height / design.height;
        }
        return metrics;
    });
    BackKeyFilter filter{&view};
    SDL_SetEventFilter(&BackKeyFilter::filter, &filter);
    int code = 0;
    if (!backend.launch(app)) {
        err << "diffaro: the game did not start in a window\n";
        code = 1;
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
    SDL_SetEventFilter(nullptr, nullptr);
    hNetworkMessage::setViewMetricsHook(nullptr);
    return code;
}

void DesktopApp::releaseGame() {
    // The refill thread is joined inside destroyInstance, before its data goes.
    hGameControl::destroyInstance();
    hSound::destroyInstance();
    if (hNetworkMessage* network = hNetworkMessage::existingInstance())
        network->release();
    engine::AudioEngine::destroyInstance();
}
