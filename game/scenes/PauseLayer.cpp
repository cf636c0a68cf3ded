/*
 * Runs the pause popup over a local game: it slides a panel in and out, tells the host about it,
 * and covers or resumes the game underneath. A press records the chosen outcome in the shared game
 * order, and hiding the panel reads that order to decide how play goes on, so the order must be
 * set before the hide call. Two things hold back presses: the running slide itself, and a lock
 * that the end of the slide releases. Choosing the main menu makes that lock permanent, so nothing
 * else can start while the exit is pending.
 */
#include "game/scenes/PauseLayer.h"

#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/EaseExponentialIn.h"
#include "engine/action/EaseExponentialOut.h"
#include "engine/action/MoveTo.h"
#include "engine/action/Sequence.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/bridge/BridgeTypes.h"
#include "game/ingame/DifferenceGame.h"
#include "game/scenes/PopupPanel.h"
#include "game/scenes/PopupWidgets.h"
#include "game/scenes/SceneRoutes.h"
#include "game/sound/hSound.h"
#include "game/state/hGameControl.h"

namespace {
// With this size the panel rests with its centre 300 inside the right edge when shown and 300
// outside it when hidden. On a screen 1280 wide these are x = 980 and x = 1580.
constexpr float kPanelSize = 600;
constexpr float kSlideSeconds = 0.2f;
constexpr float kAdvertisementWait = 0.4f;
const char* const kSoundOnImage = "mainmenu/option_btn_soundon.webp";
const char* const kSoundOffImage = "mainmenu/option_btn_soundoff.webp";

bool isSingleDeviceGame(_gameKind kind) {
    return kind == eGameKind_Classic || kind == eGameKind_TwoPlay || kind == eGameKind_Time;
}
} // namespace

PauseLayer* PauseLayer::create() {
    return engine::initAndAutorelease(new PauseLayer());
}

bool PauseLayer::init() {
    if (!Layer::init())
        return false;
    m_bButtonLock = false;
    m_pPopupBg = popup::addSidePanel(this, kPanelSize);

    auto callback = [this](engine::MenuItem* item) { ButtonCallback(item); };
    bool soundOn = hSound::sharedInstand()->m_bSoundOn;
    // The user value states the current sound state, and ButtonCallback switches to the opposite
    // one.
    m_pSoundItem = soundOn ? popup::button(kSoundOnImage, ePauseMenu_SoundOn, callback)
                           : popup::button(kSoundOffImage, ePauseMenu_SoundOff, callback);
    engine::Menu* menu = popup::menuAtOrigin({
        m_pSoundItem,
        popup::button("game/option_btn_menu.webp", ePauseMenu_MainMenu, callback),
        popup::button("game/option_btn_retry.webp", ePauseMenu_Retry, callback),
        popup::button("game/option_btn_continue.webp", ePauseMenu_Continue, callback),
    });
    menu->alignItemsVerticallyWithPadding(35);
    menu->setPosition(kPanelSize / 2, kPanelSize / 2);
    m_pPopupBg->addChild(menu);
    return true;
}

PauseLayer::~PauseLayer() {
    // The popup can be destroyed while the app is shutting down, so these go through the variant
    // that allows for the bridge being gone, not the plain request used elsewhere.
    popup::requestIfAlive(eRequest_PopupClosed);
    popup::requestIfAlive(eRequest_MenuScreen);
}

DifferenceGame* PauseLayer::gameLayer() const {
    // The parent comes first because it is the game this popup was put on. The running instance is
    // the fallback when the popup hangs under another node, and callers must still handle null.
    if (auto* game = dynamic_cast<DifferenceGame*>(getParent()))
        return game;
    if (DifferenceGame* game = DifferenceGame::existingInstance())
        return game;
    ENGINE_LOG_WARN("PauseLayer: no in-game layer to act on");
    return nullptr;
}

void PauseLayer::setBGVisible(bool visible) {
    // Touches on the backdrop arrive in ButtonCallback too, where they fall into the default case.
    // Tapping outside the panel therefore does not end the pause.
    popup::setBackdrop(this, kPopupBackgroundTag, visible, engine::Color4B{0, 0, 0, 255},
                       engine::Color4B{255, 255, 255, 30}, [this](engine::MenuItem* item) { ButtonCallback(item); });
}

bool PauseLayer::isLayerVisible() const {
    return getChildByTag(kPopupBackgroundTag) != nullptr;
}

bool PauseLayer::isPanelMoving() const {
    return m_pPopupBg->getNumberOfRunningActions() > 0;
}

void PauseLayer::movePanel(float x, bool easeOut) {
    engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::MoveTo* move = engine::MoveTo::create(kSlideSeconds, engine::Vec2(x, win.height / 2));
    engine::ActionInterval* eased = easeOut
                                        ? static_cast<engine::ActionInterval*>(engine::EaseExponentialOut::create(move))
                                        : engine::EaseExponentialIn::create(move);
    // The callback is part of the same sequence as the move, so the buttons are released only once
    // the panel has arrived.
    m_pPopupBg->runAction(
        engine::Sequence::create({eased, engine::CallFunc::create([this] { delayButtonCallback(); })}));
}

void PauseLayer::setLayerlVisible(bool visible) {
    if (isPanelMoving())
        return;
    // A pending main-menu step survives a show or hide.
    if (!m_bButtonLock)
        stopAllActions();
    engine::Size win = engine::Director::getInstance()->getWinSize();
    hGameControl* control = hGameControl::sharedInstance();
    DifferenceGame* game = gameLayer();

    if (visible) {
        ENGINE_LOG_DEBUG("PauseLayer: show");
        hSound::sharedInstand()->Sound_Effect("sound/15.ogg");
        popup::request(eRequest_PopupOpened);
        popup::request(eRequest_MenuScreen);
        setBGVisible(true);
        movePanel(win.width - 0.5f * kPanelSize, true);
        // Covering the pictures keeps the players from studying them during a pause.
        if (game)
            game->setBlind(true, eGameOrder_None);
        return;
    }

    popup::request(eRequest_PopupClosed);
    ENGINE_LOG_DEBUG("PauseLayer: hide");
    // The game kind decides whether the host is also told that local play goes on; this follows
    // the popup-closed request.
    if (isSingleDeviceGame(control->m_tNowPlayGameKind))
        popup::request(eRequest_SinglePlay);
    setBGVisible(false);
    movePanel(win.width + 0.5f * kPanelSize, false);
    if (!game)
        return;
    // A retried game opens the covers with its own ready panel.
    if (control->m_tGameOrder == eGameOrder_Retry) {
        // Only the time gauge is restarted here. Calling resumePausedGame as well would open the
        // covers a second time, next to the ready panel.
        game->resumeTimeGauge();
        return;
    }
    // Continue waits for the covers to open; the back key goes on at once.
    game->resumePausedGame(control->m_tGameOrder != eGameOrder_Resume);
}

void PauseLayer::ButtonCallback(engine::Node* sender) {
    // Presses while the panel slides are dropped, not queued.
    if (m_bButtonLock || !sender || isPanelMoving())
        return;
    hGameControl* control = hGameControl::sharedInstance();
    switch (sender->getUserData()) {
    case ePauseMenu_SoundOn:
        popup::clickSound();
        popup::setButtonImage(m_pSoundItem, kSoundOffImage);
        m_pSoundItem->setUserData(ePauseMenu_SoundOff);
        control->setSoundOption(false);
        break;
    case ePauseMenu_SoundOff:
        popup::clickSound();
        popup::setButtonImage(m_pSoundItem, kSoundOnImage);
        m_pSoundItem->setUserData(ePauseMenu_SoundOn);
        control->setSoundOption(true);
        break;
    case ePauseMenu_MainMenu: {
        popup::clickSound();
        float wait = 0;
        // From this review state on, leaving shows a full-screen advertisement. The state is saved
        // back as eReviewState_Shown, and the exit waits 0.4 s after the request; below it the
        // exit is immediate.
        if (control->m_nReviewState >= eReviewState_Shown) {
            popup::request(eRequest_FullAd);
            control->etcGameData_Save(eSaveKind_Review, eReviewState_Shown);
            wait = kAdvertisementWait;
        }
        m_bButtonLock = true;
        // Without this flag, the end of a slide would call delayButtonCallback and free the
        // buttons during the wait.
        m_bLeaving = true;
        // Pending transitions of the game are cancelled before the wait, so they cannot fire while
        // the scene is about to be replaced.
        if (DifferenceGame* game = gameLayer())
            game->cancelTransitions();
        if (wait > 0) {
            runAction(engine::Sequence::create(
                {engine::DelayTime::create(wait), engine::CallFunc::create([this] { delayMainMenu(); })}));
        } else {
            delayMainMenu();
        }
        break;
    }
    case ePauseMenu_Retry: {
        popup::clickSound();
        DifferenceGame* game = gameLayer();
        if (!game)
            break;
        // The mode's own retry runs first, then the clock is zeroed. An unexpected kind is only
        // logged, and the popup still closes as for a retry.
        switch (control->m_tNowPlayGameKind) {
        case eGameKind_Classic:
            game->retry_ClassicMode();
            break;
        case eGameKind_TwoPlay:
            game->retry_TwoPlayMode();
            break;
        case eGameKind_Time:
            game->retry_TimeMode();
            break;
        default:
            ENGINE_LOG_WARN("PauseLayer: no retry in game kind %d", static_cast<int>(control->m_tNowPlayGameKind));
        }
        game->setTimeZero();
        // Must precede the hide call, which picks the retry path by this value. With an older
        // order still in place it would resume the paused round instead.
        control->m_tGameOrder = eGameOrder_Retry;
        setLayerlVisible(false);
        // The lock is set after the hide call because setLayerlVisible skips stopAllActions while
        // locked. The end of the slide opens it again.
        m_bButtonLock = true;
        break;
    }
    case ePauseMenu_Continue:
        popup::clickSound();
        // Tells the hide call that the button was used, so it passes false to resumePausedGame;
        // hiding with another order, apart from a retry, passes true.
        control->m_tGameOrder = eGameOrder_Resume;
        setLayerlVisible(false);
        m_bButtonLock = true;
        break;
    default: // the darkened area outside the panel
        break;
    }
}

void PauseLayer::delayButtonCallback() {
    if (!m_bLeaving)
        m_bButtonLock = false;
}

void PauseLayer::delayMainMenu() {
    // The scene change is requested before the exit bookkeeping, the same order the notices use.
    SceneRoutes::replaceWithMainMenu();
    hGameControl::sharedInstance()->setGameExitInfo();
}
