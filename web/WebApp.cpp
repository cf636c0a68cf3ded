#include "web/WebApp.h"

#include "desktop/app/BackKeyFilter.h"
#include "desktop/app/DesktopApp.h"
#include "desktop/app/DrawnHostView.h"
#include "desktop/app/GameCommands.h"
#include "desktop/host/DesktopHost.h"
#include "engine/backend/WebBackend.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/ScriptRunner.h"
#include "engine/platform/WebStorage.h"
#include "engine/render/Renderer.h"
#include "game/bridge/NativeMethods.h"
#include "game/bridge/hNetworkMessage.h"
#include "game/board/ImgLayer.h"
#include "game/ingame/DifferenceGame.h"
#include "game/scenes/AppDelegate.h"
#include "game/scenes/ThemePictures.h"

#include <emscripten.h>

#include <ostream>
#include <random>
#include <utility>

namespace {
// The page's own command for tests that click with the real mouse: "found N", then
// "difference X Y" at the centre of each difference of the left copy not found yet.
bool listDifferences(std::ostream& out, std::string& error) {
    DifferenceGame* game = DifferenceGame::existingInstance();
    ImgLayer* board = game ? game->getNowPlayImg() : nullptr;
    if (!board) {
        error = "differences: no board";
        return false;
    }
    out << "found " << board->getRestImg() << "\n";
    for (const engine::Rect& rect : board->getUnfoundWorldRects(eImgPos_Left))
        out << "difference " << rect.getMidX() << " " << rect.getMidY() << "\n";
    return true;
}
// clang-format off
// The page's word on a theme's pictures (index.html): 0 absent, 1 fetching, 2 there, 3 failed.
EM_JS(int, pageThemeState, (int theme), {
    return window.diffaro && window.diffaro.themeState ? window.diffaro.themeState(theme) : 2;
});
EM_JS(void, pageFetchTheme, (int theme), {
    if (window.diffaro && window.diffaro.fetchTheme) window.diffaro.fetchTheme(theme);
});
// Answers through diffaro_language_loaded, never at once.
EM_JS(void, pageLoadLanguage, (int language), {
    window.diffaro.loadLanguage(language);
});
// clang-format on

// The pictures come one package per theme, fetched by the page when a game needs them.
void usePagePictures() {
    ThemePictures::Source source;
    source.state = [](int theme) {
        switch (pageThemeState(theme)) {
        case 0:
            return ThemePictures::State::Absent;
        case 1:
            return ThemePictures::State::Fetching;
        case 3:
            return ThemePictures::State::Failed;
        default:
            return ThemePictures::State::Present;
        }
    };
    source.fetch = [](int theme) { pageFetchTheme(theme); };
    ThemePictures::setSource(std::move(source));
}
} // namespace

// Everything that lives while the game runs, made once the saved data is read.
struct WebApp::Running {
    AppDelegate app;
    DrawnHostView view;
    std::unique_ptr<DesktopHost> host;
    engine::WebBackend backend;
    std::unique_ptr<BackKeyFilter> backKeys;
    std::unique_ptr<engine::ScriptRunner> runner;
    std::unique_ptr<GameCommands> commands;
};

WebApp::WebApp(DesktopOptions options) : m_options(std::move(options)) {}

WebApp::~WebApp() = default;

void WebApp::begin() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setSearchPaths({m_options.assets});
    // Every save is copied to IndexedDB, so a reload or a closed tab keeps it.
    files->setWriteObserver([](const std::string&) { engine::WebStorage::scheduleSync(); });
    std::string folder = m_options.dataDir;
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    m_partsAwaited = 2;
    engine::WebStorage::mount(folder, [this](bool) { partReady(); });
    pageLoadLanguage(m_options.language);
}

void WebApp::languageLoaded() {
    partReady();
}

void WebApp::partReady() {
    if (m_partsAwaited > 0 && --m_partsAwaited == 0)
        launch();
}

void WebApp::launch() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->isDirectoryExist(m_options.dataDir) && !files->createDirectory(m_options.dataDir)) {
        ENGINE_LOG_ERROR("WEB: cannot create the data folder %s", m_options.dataDir.c_str());
        return;
    }
    files->setWritablePath(m_options.dataDir);
    engine::Random::shared().seed(m_options.seed ? *m_options.seed : std::random_device()());

    m_running = std::make_unique<Running>();
    Running& running = *m_running;
    DesktopHost::Options hostOptions;
    hostOptions.dataFolder = m_options.dataDir + "host/";
    hostOptions.country = m_options.country;
    hostOptions.language = CommandLine::languageCode(m_options.language);
    hostOptions.matchServer = m_options.matchServer;
    hostOptions.playerName = m_options.playerName.empty() ? std::string("Player") : m_options.playerName;
    running.host = std::make_unique<DesktopHost>(hostOptions, &running.view);
    JavaLayer::install(running.host.get());
    // What the phone's Java layer reports before the game's first scene is chosen.
    running.host->reportDevice();
    doneVerCode(m_options.version);
    doneGooPlayNation(m_options.country);
    DesktopApp::reportPromotions(m_options);

    running.backend.window().setOverlay([&running](engine::Renderer& renderer) { running.view.draw(renderer); });
    hNetworkMessage::setViewMetricsHook([&running] {
        hNetworkMessage::ViewMetrics metrics;
        if (engine::Renderer* renderer = running.backend.window().getRenderer()) {
            engine::Size output = renderer->getOutputSize();
            engine::Size design = renderer->getDesignSize();
            metrics.scaleX = output.width / design.width;
            metrics.scaleY = output.height / design.height;
        }
        return metrics;
    });
    running.backKeys = std::make_unique<BackKeyFilter>(&running.view);
    usePagePictures();
    if (!running.backend.launch(running.app)) {
        ENGINE_LOG_ERROR("WEB: the game did not start");
        return;
    }
    running.runner = std::make_unique<engine::ScriptRunner>(running.backend.scriptHooks());
    running.commands = std::make_unique<GameCommands>(m_output, &running.view);
    running.commands->install(*running.runner);
    // A page cannot block while it waits for the network, and it is never ended by a script.
    running.runner->addCommand("await", [](const engine::ScriptRunner::Args&, std::string& error) {
        error = "await cannot wait inside the page: read state from the page until it changes";
        return false;
    });
    running.runner->addCommand("differences", [this](const engine::ScriptRunner::Args&, std::string& error) {
        return listDifferences(m_output, error);
    });
    // The toast on screen now, as "await toast" reads it on the desktop (a page polls instead).
    running.runner->addCommand("toast", [this](const engine::ScriptRunner::Args&, std::string&) {
        m_output << "toast " << m_running->view.currentToast() << "\n";
        return true;
    });
    running.runner->addCommand("quit", [](const engine::ScriptRunner::Args&, std::string& error) {
        error = "quit: a page is closed by its browser";
        return false;
    });
    running.backend.start();
    ENGINE_LOG_INFO("WEB: the game runs");
}

bool WebApp::runLine(const std::string& line, std::string& output, std::string& error) {
    if (!m_running || !m_running->runner) {
        error = "the game is not running yet (wait for diffaro.ready)";
        return false;
    }
    m_output.str(std::string());
    m_output.clear();
    bool done = m_running->runner->runLine(line, error);
    output = m_output.str();
    return done;
}

bool WebApp::isReady() const {
    return m_running && m_running->runner && m_running->backend.isReady();
}
