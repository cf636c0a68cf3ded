// The result popup at the end of every kind of game: slides its two panels
// in, shows the mode's result, saves progress and records, and offers the
// buttons that retry, continue or leave.
#pragma once

#include "engine/core/Layer.h"
#include "game/result/GameResult.h"
#include "game/state/GameTypes.h"

#include <functional>
#include <string>

namespace engine {
class MenuItem;
class ProgressTimer;
class Sprite;
} // namespace engine

class ResultLayer : public engine::Layer {
public:
    // Each sets hGameControl::m_tNowPlayGameKind first; null when the popup
    // cannot be initialised. The game flow adds it at z 8, tag 73.
    static ResultLayer* createWithClassicMode(bool clear);
    static ResultLayer* createWithTimeMode(int findNum);
    static ResultLayer* createWith2pMode(int score1p, int score2p);
    static ResultLayer* createWithMultiMode(_gameResult result, int getPoint);

    bool init() override;

    // Builds the result of the current game kind (after the frame has slid in).
    void setResultInfo();
    // Frame in, frame out (then the popup removes itself), and the removal.
    void enableResultBg();
    void disableResultBg();
    void removeResultLayer();
    // One firework burst; schedules the next one itself.
    void fireCracker();
    // The review popup when due and the button set of the game kind.
    void delayMenuBtn();

    // The Classic result: the theme's gauge, clear or fail, and the saved progress.
    void setClassicResult();
    // After the Classic bar has filled: buttons, or the level-end celebration.
    void classicNexAction();
    void setTimeResult();
    void setTwoPlayerResult();
    void setMultiResult();

    void buttonCallback(engine::MenuItem* sender);
    // The delayed part of a button action (see buttonCallback).
    void delayEventAction(engine::Node* sender, int action);
    // Back key while the popup is up.
    void cancleResult();
    // Closes the review popup if it is up; true when it was.
    bool isDestroyPopup();
    // Requests a full-screen advertisement.
    void viewFullAd();

    engine::Sprite* getBlackPanel() const { return m_pBlackBg; }
    engine::Sprite* getBluePanel() const { return m_pBlueBg; }

    bool m_bNextEvent = false;
    bool m_bClassicClear = false;
    int m_n1pScore = 0;
    int m_n2pScore = 0;
    int m_nFindNum = 0;
    _gameResult m_tGameResult = eGameResult_Win;
    int m_nGetPoint = 0;

protected:
    ResultLayer() = default;

private:
    // Sets the game kind, then creates and initialises the popup and sets the
    // fields of its kind.
    static ResultLayer* createForKind(_gameKind kind, const std::function<void(ResultLayer&)>& setFields);
    void showClassicFail(engine::ProgressTimer* bar, int shown);
    void showClassicClear(const engine::Sprite* gaugeBack, engine::ProgressTimer* bar, int shown);
    void timeModeCheck(float delta);
    void multiModeCheck(float delta);
    // The action of a button's user value (the back key presses one too).
    void onButton(int value);
    // The ad step: an advertisement, then the rest after 0.4 s.
    void adStepThen(int action);
    engine::MenuItem* makeButton(const std::string& file, int userValue, bool pulse);
    void setMasterPanels();

    // Children of the popup; the popup owns them.
    engine::Sprite* m_pBlackBg = nullptr;
    engine::Sprite* m_pBlueBg = nullptr;
};

// Tags of the popup and its panels.
constexpr int kResultLayerTag = 73;
constexpr int kResultLayerZOrder = 8;
constexpr int kResultReviewTag = 10;
constexpr int kResultBlockerTag = 11;
constexpr int kResultClearTextTag = 12;
constexpr int kResultMasterTextTag = 13;
constexpr int kResultBarEffectTag = 14;
constexpr int kResultBarTag = 15;
constexpr int kResultScoreTag = 16;
constexpr int kResultRecordTag = 17;
constexpr int kResultPointTag = 18;
constexpr int kResultMenuTag = 19;
constexpr int kResultFireworkTag = 30;
