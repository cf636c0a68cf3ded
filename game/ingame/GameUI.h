// The in-game display layer: background, blind covers, time gauge, panels,
// the counters of each kind of game and the item bar. DifferenceGame derives
// from it and adds the flow of a game.
#pragma once

#include "engine/base/RefVector.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Layer.h"
#include "game/state/GameTypes.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class MenuItem;
class ProgressTimer;
class Sprite;
} // namespace engine

class PauseLayer;

// Tags of the in-game layer's children.
enum : int {
    kGameTag_Panel = 50,   // ready and between panels
    kGameTag_Waiting = 51, // Multi waiting panel
    kGameTag_Background = 52,
    kGameTag_ItemHelp = 53,  // item-help popup
    kGameTag_ItemCount = 60, // "X %d"
    kGameTag_ItemMax = 61,   // "MAX"
    kGameTag_HintMenu = 62,
    kGameTag_HintItem = 63,
    kGameTag_ClassicCounter = 64,
    kGameTag_RefillCountdown = 65,
    kGameTag_RefillPanel = 66,
    kGameTag_InfoPanel = 67,
    kGameTag_TimeRecord = 68,
    kGameTag_TimeFound = 69,
    kGameTag_Score1p = 70,
    kGameTag_Score2p = 71,
    kGameTag_MultiScore = 72,
    kGameTag_Result = 73,
    kGameTag_Notice = 74,
    kGameTag_Popup = 75,
    kGameTag_TimeOver = 76,
    kGameTag_BoardBase = 100, // + m_nNowStage
};

// Menu kinds (user data) of the display's buttons.
enum : int {
    kMenuKind_Pause = 30,
    kMenuKind_Hint = 31,
};

// The engine action tag of the gauge's running catch-up.
constexpr int kTimeGaugeActionTag = 1988;

class GameUI : public engine::Layer {
public:
    ~GameUI() override;

    // Builds the display of the current kind and starts the ready or waiting panel.
    bool init() override;

    // --- the five operations the controller overrides -----------------------
    virtual void menuCallback(engine::Node* sender);
    virtual void nextStage_TwoPlayMode();
    virtual void nextStage_TimeMode();
    virtual void nextStage_MultiMode();
    virtual void timeOutProcess();

    // --- input (the controller overrides these) -------------------------------
    virtual bool onTouchBegan(engine::Touch* touch);
    virtual void onTouchMoved(engine::Touch* touch);
    virtual void onTouchEnded(engine::Touch* touch);
    virtual void onKeyPressed(engine::KeyCode key);

    // --- time gauge -------------------------------------------------------------
    int getMaxGameTime();
    void initTimeGauge();
    void resetTimeGauge();
    // elapsed 0 refreshes the bar without taking a second off.
    void timeGaugeSchedule(float elapsed);
    void rightTimeGauge();
    void errorTimeGauge();
    void setTimeZero();
    // Hold and let go the game: the gauge tick, the refill display and every
    // timer and action of the game's own nodes (panels, banner, delays, board,
    // gauge) stop where they are; popups and covers go on. Each hold needs its
    // own let-go (the pause popup and the invitation can hold at once).
    void pauseTimeGauge();
    void resumeTimeGauge();
    bool isGameHeld() const { return m_nHoldCount > 0; }
    void timeOverPannel();
    void blindSound(float elapsed);
    // The tiered Time bonus and penalty for f differences found.
    static double timeModeBonus(int foundNum);
    static double timeModePenalty(int foundNum);

    // --- pause ---------------------------------------------------------------------
    // A running picture (Play or Between) goes behind the pause popup: order
    // Pause, the game held. False when the popup cannot show now.
    bool pauseGame();
    // The popup has gone: the covers open and the game goes on in the order it
    // had when it was paused, at once (back key) or once the covers are open.
    void resumePausedGame(bool atOnce);
    // The invitation pauses the layer as a node; the whole game holds with it.
    void pause() override;
    void resume() override;

    // --- blind and panels ---------------------------------------------------------
    void setBlind(bool close, _gameOrder order);
    void callbackEvent(engine::Node* node, _gameOrder order);
    void setReadyPannel();
    void blindOpenGameStart();
    void standbyPannel();
    void delayTimeOver(float elapsed);
    void setTimeModeBetweenPannel();
    void setMultiModeBetweenPannel();
    void setTwoPlayBetweenPannel();
    void removeAllPopup();

    // --- displays ---------------------------------------------------------------------
    void setCommonUI();
    void setClassicUI();
    void setTimePlayUI();
    void setTwoPlayUI();
    void setMultiPlayUI();
    void setClassicMasterModeUI();
    void setClassicRestNum(int n);
    void setTimeModeRightNum(int n);
    void resetTimeModeRecord();
    void setTwoPlaypannel(int a, int b);
    void setTwoPlaypannel();
    void setMultiScore(int own, int opponent);
    void resetMultiScore();
    void setEnemyPannelInfo();
    void setHintUI();
    void setItemNum(int n);
    void setItemDelayTime(float elapsed);
    void setItemNotice();

    // --- fields (read and written by the controller and other screens) -----------
    PauseLayer* m_pPauseLayer = nullptr; // child at z 9; absent in Multi
    bool m_bTimeWarning = false;
    int m_nRemainTime = 0;
    std::array<int, 5> m_aTwoPlayStageNum{-1, -1, -1, -1, -1};
    std::array<int, 4> m_aMultiStageNum{-1, -1, -1, -1};
    // Stage numbers still to come in a Time game, in play order.
    std::vector<int> m_aTimeStageList;
    engine::ProgressTimer* m_pTimeGauge = nullptr; // child, created on the first run
    engine::MenuItem* m_pPauseButton = nullptr;    // not in Multi
    int m_nTimeModeRightNum = 0;
    int m_n1pScore = 0;
    int m_n2pScore = 0;
    int m_nMyScore = 0;
    int m_nEnemyScore = 0;
    int m_nMultiHintTime = 0;
    engine::Sprite* m_pLeftBlind = nullptr;
    engine::Sprite* m_pRightBlind = nullptr;
    int m_nIdleTime = -150;

protected:
    GameUI() = default;

private:
    // The clear banner between pictures of Time and Multi.
    void setClearBetweenPannel(bool multi);
    void setBlindImage(const std::string& file);
    void refreshTimeGaugeImage(const std::string& file);
    // The covers' movement, then done (if any) when the left one arrives.
    void moveBlind(bool close, std::function<void()> done);
    void holdNodesUnder(engine::Node* parent);
    // The layer's own timers and actions follow the holds and the node pause.
    void updateLayerHold();

    int m_nHoldCount = 0;
    engine::RefVector<engine::Node> m_aHeldNodes; // paused by the hold, resumed at its end
    _gameOrder m_tPausedOrder = eGameOrder_Play;
};
