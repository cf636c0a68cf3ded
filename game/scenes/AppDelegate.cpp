// Launch, background and foreground of the app.
#include "game/scenes/AppDelegate.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "game/bridge/hNetworkMessage.h"
#include "game/ingame/DifferenceGame.h"
#include "game/promo/MoreManager.h"
#include "game/promo/MoreScene.h"
#include "game/scenes/AgreeLayer.h"
#include "game/scenes/IntroScene.h"
#include "game/scenes/MainMenuScene.h"
#include "game/scenes/NoticeLayer.h"
#include "game/scenes/PauseLayer.h"
#include "game/scenes/SceneRoutes.h"
#include "game/state/hGameControl.h"

// Connects the platform's lifecycle calls to the scenes, with hGameControl as the state they
// share. Launch sets up the director, installs the hooks and then builds the first scene. Going to
// the background saves, stops animation and music, and then acts on the game kind and order: a
// running local game is paused, while a match is left through a bridge request. Coming back
// restarts both and, if the kind is still the match, takes the player out of it.
GLContextAttrs AppDelegate::s_glContextAttrs;

namespace {
constexpr float kFrameInterval = 1.0f / 60.0f;
const engine::Size kDesignSize(1280, 720);
constexpr int kKoreanLanguage = 1;
} // namespace

AppDelegate::AppDelegate() {
    ENGINE_LOG_DEBUG("AppDelegate: created");
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::initGLContextAttrs() {
    // Values follow the struct's field order: 8 bits for red, green, blue and alpha, 24 for depth
    // and 8 for stencil.
    s_glContextAttrs = GLContextAttrs{8, 8, 8, 8, 24, 8};
}

bool AppDelegate::applicationDidFinishLaunching() {
    // The backend has made the window (our drawing view) before it calls us;
    // what is left is the frame rate and the stretched design space.
    engine::Director* director = engine::Director::getInstance();
    director->setAnimationInterval(kFrameInterval);
    director->setDesignResolutionSize(kDesignSize);

    // The hooks come before the first scene, so no scene is built without them.
    // MainMenuScene::init then finds a removeAllPopup hook and leaves it in place.
    installSceneHooks();
    director->runWithScene(createFirstScene());
    return true;
}

engine::Scene* AppDelegate::createFirstScene() {
    // A saved agreement settles it first, then the language, then the old marker file. With
    // language code 1, no saved agreement and no marker, the agreement layer opens.
    hGameControl* control = hGameControl::sharedInstance();
    if (control->m_bAgree)
        return IntroScene::scene();
    // The agreement is only asked of Korean-language players.
    if (hNetworkMessage::SharedInstance()->m_nLanguageCode != kKoreanLanguage)
        return IntroScene::scene();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (files->isFileExist(files->getWritablePath() + kLegacyAgreeMarker)) {
        // An earlier version of the app already had the player's agreement.
        control->etcGameData_Save(eSaveKind_Agree, 1);
        return IntroScene::scene();
    }
    return AgreeLayer::createScene();
}

void AppDelegate::installSceneHooks() {
    // Starts from the routes already set, so changing two entries keeps the others.
    SceneRoutes::Routes routes = SceneRoutes::routes();
    routes.mainMenuScene = [] { return MainMenuScene::scene(); };
    routes.moreScene = [] { return MoreScene::scene(); };
    SceneRoutes::setRoutes(std::move(routes));
    MoreScene::setMainMenuSceneHook([] { return MainMenuScene::scene(); });

    NoticeLayer::installInviteHook();
    hNetworkMessage::InviteHooks hooks = hNetworkMessage::inviteHooks();
    hooks.removeAllPopup = [](engine::Node* layer) {
        // The hook receives a plain node; the cast gives null for anything but the main menu, and
        // then nothing is closed.
        if (auto* menu = dynamic_cast<MainMenuScene*>(layer))
            menu->removeAllPopup();
    };
    hNetworkMessage::setInviteHooks(std::move(hooks));
}

void AppDelegate::applicationDidEnterBackground() {
    hGameControl* control = hGameControl::sharedInstance();
    // The refill countdown must survive the app being killed in the background.
    control->saveItemDelayTime();

    engine::Director::getInstance()->stopAnimation();
    engine::AudioEngine::getInstance()->pauseBackgroundMusic();

    // Used in two ways below: a local game is paused only if this is true, while a match is left
    // either way and this picks the request.
    bool running = control->m_tGameOrder == eGameOrder_Play || control->m_tGameOrder == eGameOrder_Between;
    switch (control->m_tNowPlayGameKind) {
    case eGameKind_Classic:
    case eGameKind_TwoPlay:
    case eGameKind_Time: {
        if (!running)
            return; // a popup, the result or the ready cover is already up
        DifferenceGame* game = DifferenceGame::existingInstance();
        if (!game) {
            ENGINE_LOG_WARN("AppDelegate: a game is running but no game layer exists");
            return;
        }
        if (!game->pauseGame())
            ENGINE_LOG_WARN("AppDelegate: the game could not be paused");
        return;
    }
    case eGameKind_MultiPlay:
        ENGINE_LOG_DEBUG("AppDelegate: background during a match (order %d)", static_cast<int>(control->m_tGameOrder));
        hNetworkMessage::SharedInstance()->JniMessage(running ? eRequest_LeaveInPlay : eRequest_Leave, 0);
        return;
    default:
        return;
    }
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    ENGINE_LOG_DEBUG("AppDelegate: foreground");
    engine::AudioEngine::getInstance()->resumeBackgroundMusic();

    // An online match never survives a trip to the background.
    if (hGameControl::sharedInstance()->m_tNowPlayGameKind != eGameKind_MultiPlay)
        return;
    // Without a game layer the main menu replaces the scene; its init sets the kind back to
    // eGameKind_MainMenu, so the next return stops at the check above.
    if (DifferenceGame* game = DifferenceGame::existingInstance()) {
        game->sceneChangeDelay1();
    } else {
        ENGINE_LOG_WARN("AppDelegate: Multi without a game layer; back to the main menu");
        engine::Director::getInstance()->replaceScene(MainMenuScene::scene());
    }
}
