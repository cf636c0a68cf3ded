// Pausing a game: the hold that stops everything of the game while the pause
// popup or the invitation is up, and the way back to the order the game had.
#include "game/ingame/GameUI.h"

#include "engine/base/Log.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Scheduler.h"
#include "engine/render/Sprite.h"
#include "game/bridge/hNetworkMessage.h"
#include "game/scenes/PauseLayer.h"
#include "game/state/hGameControl.h"

using namespace engine;

// The popups above the game and the covers (the pause popup's curtain) are
// not the game: they must move while it is held.
static bool outsideTheGame(GameUI* game, Node* child) {
    int tag = child->getTag();
    return child == game->m_pPauseLayer || child == game->m_pLeftBlind || child == game->m_pRightBlind ||
           tag == kGameTag_ItemHelp || tag == kGameTag_Notice || tag == kInvitePopupTag;
}

void GameUI::pauseTimeGauge() {
    if (m_nHoldCount++ == 0)
        holdNodesUnder(this);
    updateLayerHold();
}

void GameUI::resumeTimeGauge() {
    if (m_nHoldCount == 0)
        return;
    if (--m_nHoldCount == 0) {
        RefVector<Node> held;
        held.swap(m_aHeldNodes);
        // Nodes removed meanwhile were paused by their exit and stay so.
        for (Node* node : held)
            if (node->isRunning() && node->isPaused())
                node->resume();
    }
    updateLayerHold();
}

void GameUI::holdNodesUnder(Node* parent) {
    for (Node* child : parent->getChildren()) {
        if (parent == this && outsideTheGame(this, child))
            continue;
        // A node paused by someone else is theirs to resume.
        if (!child->isPaused()) {
            child->pause();
            m_aHeldNodes.pushBack(child);
        }
        holdNodesUnder(child);
    }
}

void GameUI::updateLayerHold() {
    Scheduler* scheduler = getScheduler();
    ActionManager* actions = getActionManager();
    if (m_nHoldCount > 0 || isPaused()) {
        scheduler->pauseTarget(this);
        actions->pauseTarget(this);
    } else {
        scheduler->resumeTarget(this);
        actions->resumeTarget(this);
    }
}

// A node is paused or not: a second invitation's pause adds no second hold,
// or the one resume its close brings would leave the game frozen.
void GameUI::pause() {
    bool wasPaused = isPaused();
    Layer::pause();
    if (!wasPaused)
        pauseTimeGauge();
}

void GameUI::resume() {
    bool wasPaused = isPaused();
    Layer::resume();
    if (wasPaused)
        resumeTimeGauge();
    else
        updateLayerHold(); // Node::resume let the layer's own timers go; a hold keeps them
}

bool GameUI::pauseGame() {
    // Shown while its panel slides out, the popup would ignore the call and
    // leave a paused game with nothing on screen to resume it.
    if (!m_pPauseLayer || m_pPauseLayer->isPanelMoving())
        return false;
    hGameControl* control = hGameControl::sharedInstance();
    // Only the background pauses between pictures; the pause button, the back
    // key and the item-help popup pause a picture in play.
    m_tPausedOrder = control->m_tGameOrder == eGameOrder_Between ? eGameOrder_Between : eGameOrder_Play;
    control->m_tGameOrder = eGameOrder_Pause;
    ENGINE_LOG_DEBUG("eGameOrder_Pause");
    pauseTimeGauge();
    m_pPauseLayer->setLayerlVisible(true);
    return true;
}

void GameUI::resumePausedGame(bool atOnce) {
    auto goOn = [this] {
        hGameControl::sharedInstance()->m_tGameOrder = m_tPausedOrder;
        resumeTimeGauge();
    };
    if (atOnce) {
        goOn();
        moveBlind(false, nullptr);
        return;
    }
    // The order stays eGameOrder_Resume while the covers open.
    moveBlind(false, goOn);
}
