// DifferenceGame's input: taps on the pictures, the pause and hint buttons,
// the back key, and the match event queue of a Multi game.
#include "game/ingame/DifferenceGame.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "game/board/ImgLayer.h"
#include "game/bridge/BridgeTypes.h"
#include "game/bridge/hNetworkMessage.h"
#include "game/ingame/GameUIParts.h"
#include "game/result/ResultLayer.h"
#include "game/scenes/NoticeLayer.h"
#include "game/scenes/PauseLayer.h"
#include "game/scenes/itemHelpLayer.h"
#include "game/sound/hSound.h"
#include "game/state/hGameControl.h"

using namespace engine;
using namespace ingame;

// Turns player input and the opponent's events into changes of one shared state, hGameControl's
// m_tGameOrder. A tap goes to the current board, which decides between a find and an error, while
// the two buttons arrive through menuCallback. The back key deals with the first open popup it
// finds, and otherwise pauses or, in a match, asks before giving up. networkUpdate looks at the
// front of the bridge's queue, where an entry stays until its case erases it or clears the queue.
// Taps and hints need Play, and the match start needs Ready.
bool DifferenceGame::onTouchBegan(Touch* touch) {
    // A tap anywhere ends the rings of the missed differences; a held game
    // keeps them until it goes on.
    if (m_nMissedShown > 0) {
        if (isGameHeld())
            return false;
        endMissedReveal();
        return true;
    }
    hGameControl* control = hGameControl::sharedInstance();
    if (control->m_tGameOrder != eGameOrder_Play)
        return false;
    // Null is normal here: a board that is sliding out no longer counts as current.
    ImgLayer* board = getNowPlayImg();
    if (!board || !board->isTouch())
        return false;
    if (!board->touchImgInside(touch)) {
        ENGINE_LOG_DEBUG("tap outside the pictures (%.0f, %.0f)", touch->getLocation().x, touch->getLocation().y);
        return false;
    }
    // Taps in the last second are ignored.
    if (m_nRemainTime <= 1)
        return false;

    hSound* sound = hSound::sharedInstand();
    if (board->imgForTouch(touch)) {
        findEvent();
        sound->Sound_Effect("sound/05.ogg");
        // The last difference runs both paths: findEvent for the find itself, then these two for
        // the finished picture.
        if (board->isFindAll()) {
            findAllEvent();
            findAllDealyTime();
        }
        return true;
    }
    // A tap on the pictures that hits no difference goes to the gauge and is marked on the board.
    // It still returns true, because the tap was used.
    errorTimeGauge();
    board->touchErrorMarking(touch);
    sound->Sound_Effect("sound/06.ogg");
    return true;
}

// The buttons are told apart by the kind that makeButton stored as their user data. Pause acts
// only in Play, so pressing it in another state plays the click and changes nothing.
void DifferenceGame::menuCallback(Node* sender) {
    if (!sender)
        return;
    hGameControl* control = hGameControl::sharedInstance();
    switch (sender->getUserData()) {
    case kMenuKind_Pause:
        hSound::sharedInstand()->Sound_Effect("sound/04.ogg");
        if (control->m_tGameOrder == eGameOrder_Play)
            pauseGame();
        break;
    case kMenuKind_Hint:
        hSound::sharedInstand()->Sound_Effect("sound/04.ogg");
        spendHintItem();
        break;
    default:
        break;
    }
}

// Runs in two steps: spend an item if there is one, then offer items if the count is zero. The
// second test reads the count again, and a hint that is still running keeps the offer away.
void DifferenceGame::spendHintItem() {
    hGameControl* control = hGameControl::sharedInstance();
    // Between pictures a hint would circle nothing and cost an item.
    if (control->m_tGameOrder != eGameOrder_Play)
        return;
    ImgLayer* board = getNowPlayImg();
    if (!board)
        return;
    if (control->m_nItemNum > 0 && !board->isHintRunning()) {
        int items = control->m_nItemNum - 1;
        m_nIdleTime = 0;
        // The refill time is written only when the last item goes: 1 to 0 sets it, 3 to 2 saves
        // just the count.
        if (items == 0)
            control->etcGameData_Save(eSaveKind_ItemDelayTime, kItemRefillSeconds);
        control->etcGameData_Save(eSaveKind_ItemNum, items);
        setItemNum(control->m_nItemNum);
        hSound::sharedInstand()->Sound_Effect("sound/08.ogg");
        board->setHintEffect();
    }
    if (control->m_nItemNum == 0 && !board->isHintRunning() && control->m_tGameOrder == eGameOrder_Play) {
        control->m_tGameOrder = eGameOrder_Pause;
        setBlind(true, eGameOrder_Pause);
        bool first = !control->m_bHelpFaceBook;
        itemHelpLayer* popup =
            itemHelpLayer::createWithItemHelp(first ? eItemHelpType_ForgetItem : eItemHelpType_ForgetFree);
        if (!popup) {
            ENGINE_LOG_ERROR("DifferenceGame: the item-help popup could not be made");
            return;
        }
        addChild(popup, kGameZ_ItemHelp, kGameTag_ItemHelp);
        // Saved only after the popup was added, so a popup that could not be made does not use up
        // the first-time text.
        if (first)
            control->etcGameData_Save(eSaveKind_HelpFaceBook, 1);
    }
}

// The order of the checks is the priority, and one press does one thing: the invitation goes
// first, then a match has its own branch that always returns, then result, item help, pausing and
// resuming.
void DifferenceGame::onKeyPressed(KeyCode key) {
    if (key != KeyCode::Back)
        return;
    hGameControl* control = hGameControl::sharedInstance();

    if (Node* invite = getChildByTag(kInvitePopupTag)) {
        invite->removeFromParent();
        // The invitation paused this layer; without a resume the game would stay frozen.
        if (isPaused())
            resume();
        return;
    }

    if (control->m_tNowPlayGameKind == eGameKind_MultiPlay) {
        Node* notice = getChildByTag(kGameTag_Notice);
        if (control->m_tGameOrder == eGameOrder_Result) {
            // A notice is answered before the result, since both can be present once a match is
            // over.
            if (auto* popup = dynamic_cast<NoticeLayer*>(notice))
                popup->backkeyCallback();
            else if (auto* result = dynamic_cast<ResultLayer*>(getChildByTag(kGameTag_Result)))
                result->cancleResult();
            return;
        }
        // Closes the give-up question made below, so pressing back twice during a match returns to
        // the game.
        if (notice) {
            notice->removeFromParent();
            return;
        }
        if (NoticeLayer* question = NoticeLayer::createWithNotice(eNoticeType_YesNo, eNationWord_GiveupMultiGame))
            addChild(question, kGameZ_Notice, kGameTag_Notice);
        return;
    }

    if (control->m_tGameOrder == eGameOrder_Result) {
        if (auto* result = dynamic_cast<ResultLayer*>(getChildByTag(kGameTag_Result))) {
            result->cancleResult();
            return;
        }
    }
    if (auto* help = dynamic_cast<itemHelpLayer*>(getChildByTag(kGameTag_ItemHelp))) {
        help->cancleCallback();
        // Undoes what spendHintItem did when it opened the popup: covers closed and the game in
        // Pause.
        setBlind(false, eGameOrder_Play);
        return;
    }
    if (control->m_tGameOrder == eGameOrder_Play) {
        pauseGame();
        return;
    }
    if (control->m_tGameOrder == eGameOrder_Pause && m_pPauseLayer && m_pPauseLayer->isLayerVisible()) {
        // A second press while the panel slides in, or one after a button was
        // taken, would leave the popup up with the game going on under it.
        if (m_pPauseLayer->isPanelMoving() || m_pPauseLayer->m_bButtonLock)
            return;
        // Hides the popup and lets the game go on at once (resumePausedGame).
        m_pPauseLayer->setLayerlVisible(false);
    }
}

// --- the match event queue ---------------------------------------------------------------

void DifferenceGame::networkUpdate(float) {
    hNetworkMessage* bridge = hNetworkMessage::SharedInstance();
    auto& queue = bridge->m_aReceiveMessage;
    if (queue.empty())
        return;
    hGameControl* control = hGameControl::sharedInstance();
    MessageStack* entry = queue.front();
    int value = entry->m_nMessageValue;

    switch (entry->m_nMessageKind) {
    // Returning early leaves the entry at the front, so it is tried again on the next call and
    // later events wait behind it.
    case eMessageKind_Start:
        // The match starts only once this device waits for it.
        if (control->m_tGameOrder != eGameOrder_Ready)
            return;
        removeChildrenByTag(this, kGameTag_Waiting);
        // Without this the waiting timeout could still fire after the match has begun.
        unschedule(kWaitingTimeoutKey);
        // The seed comes before the ready panel, so the pictures are redrawn before play can
        // start.
        useMatchSeed();
        setReadyPannel();
        queue.erase(0);
        break;
    case eMessageKind_EnemyInfo:
        setEnemyPannelInfo();
        queue.erase(0);
        break;
    case eMessageKind_EnemyScore:
        // A score that arrives after the result is dropped, yet still erased so that it does not
        // block the queue.
        if (control->m_tGameOrder != eGameOrder_Result) {
            m_nEnemyScore = value;
            setMultiScore(m_nMyScore, value);
            if (value == kMultiWinningTotal && !getChildByTag(kGameTag_Result)) {
                stopAllActions();
                control->m_tGameOrder = eGameOrder_Result;
                setBlind(true, eGameOrder_Result);
                addResult(ResultLayer::createWithMultiMode(eGameResult_Lose, 0));
                setTimeZero();
            }
        }
        queue.erase(0);
        break;
    case eMessageKind_EnemyLeftInPlay:
        stopAllActions();
        if (!getChildByTag(kGameTag_Result))
            addResult(ResultLayer::createWithMultiMode(eGameResult_EnemyLeft, m_nMyScore));
        setTimeZero();
        setBlind(true, eGameOrder_Result);
        queue.clear();
        unschedule(kNetworkUpdateKey);
        break;
    // Shows a notice instead of a result. The state becomes Result, which makes the back key
    // answer that notice rather than ask about giving up.
    case eMessageKind_EnemyLeft:
        stopAllActions();
        control->m_tGameOrder = eGameOrder_Result;
        if (!getChildByTag(kGameTag_Notice)) {
            if (NoticeLayer* notice = NoticeLayer::createWithNotice(eNoticeType_Ok, eNationWord_EnemyExit))
                addChild(notice, kGameZ_Notice, kGameTag_Notice);
        }
        setTimeZero();
        queue.clear();
        unschedule(kNetworkUpdateKey);
        break;
    default:
        break;
    }
}
