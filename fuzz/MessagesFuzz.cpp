// Inbound byte messages from the host, two bytes each, in every kind of game and game order. The
// first byte picks the kind and the order; with the content pack (DIFFARO_ASSETS_DIR) a real game
// scene of that kind runs and a frame passes after each message, so queued messages are handled.
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "fuzz/FuzzSupport.h"
#include "game/bridge/hNetworkMessage.h"
#include "game/ingame/DifferenceGame.h"
#include "game/state/hGameControl.h"

#include <cstdlib>
#include <filesystem>

namespace {

bool g_withPack = false;
_gameKind g_runningKind = eGameKind_None;

void runGame(_gameKind kind) {
    hGameControl* control = hGameControl::sharedInstance();
    engine::Director* director = engine::Director::getInstance();
    if (DifferenceGame::existingInstance())
        control->setGameExitInfo();
    control->m_tNowPlayGameKind = kind;
    control->m_tThemeKind = eThemeKind_Animal;
    engine::Scene* scene = kind == eGameKind_None ? engine::Scene::create() : DifferenceGame::Scene();
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    director->runFrame();
    g_runningKind = kind;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    fuzz::workDir();
    const char* pack = std::getenv("DIFFARO_ASSETS_DIR");
    if (pack && std::filesystem::is_directory(std::string(pack) + "/picture")) {
        engine::FileUtils::getInstance()->setSearchPaths({pack});
        g_withPack = true;
    }
    hGameControl::sharedInstance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    static constexpr _gameKind kKinds[] = {eGameKind_None, eGameKind_Classic, eGameKind_TwoPlay, eGameKind_Time,
                                           eGameKind_MultiPlay};
    const _gameKind kind = kKinds[data[0] % 5];
    hGameControl* control = hGameControl::sharedInstance();
    if (g_withPack && (kind != g_runningKind || (kind != eGameKind_None && !DifferenceGame::existingInstance())))
        runGame(kind);
    control->m_tNowPlayGameKind = kind;
    control->m_tGameOrder = static_cast<_gameOrder>((data[0] / 5) % 8);
    hNetworkMessage* network = hNetworkMessage::SharedInstance();
    for (std::size_t at = 1; at + 2 <= size; at += 2) {
        network->RiceiveGooglePlayMsg(reinterpret_cast<const std::int8_t*>(data + at), 2);
        if (g_withPack)
            engine::Director::getInstance()->runFrame();
    }
    engine::AutoreleasePool::current().drain();
    return 0;
}
