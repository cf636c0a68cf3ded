// The in-game layer and controller of a game: which pictures a game shows,
// what a tap does, complete pictures, time over, results, the back key and
// the pause and hint buttons; in Multi it drains the match event queue.
#pragma once

#include "engine/base/Random.h"
#include "game/ingame/GameUI.h"

#include <functional>
#include <vector>

class ImgLayer;
class ResultLayer;
namespace engine {
class Scene;
}

class DifferenceGame : public GameUI {
public:
    // The one instance: created (and init()-ed after it is stored) on the
    // first call after the previous one was destroyed. It holds one
    // reference of its own, released by hGameControl::setGameExitInfo.
    static DifferenceGame* getInstance();
    // The instance if it exists; never creates one.
    static DifferenceGame* existingInstance();
    // A new scene holding getInstance() with tag 5.
    static engine::Scene* Scene();

    bool init() override;
    ~DifferenceGame() override;

    // The newest board (tag m_nNowStage + 100, not sliding out), or null.
    ImgLayer* getNowPlayImg();

    void initGameInfo();
    void setTwoPlayModeInfo(int index);
    void setMultiModeInfo(int index);
    void setTimeModeInfo();

    void findEvent();
    void findAllEvent();
    void findAllDealyTime();
    void findAllProcess(float elapsed);

    void nextStage_ClassicMode();
    void nextStage_TwoPlayMode() override;
    void nextStage_TimeMode() override;
    void nextStage_MultiMode() override;
    void timeOutProcess() override;
    // Time over in Classic, Two-player and Time, when the "Show missed" option
    // is on: the differences not found are ringed on both copies for 1.5 s
    // before the result. The number ringed now, 0 when none are.
    int getMissedShown() const { return m_nMissedShown; }
    // Ends the rings early (a tap) or on time, then shows the result.
    void endMissedReveal();

    void retry_ClassicMode();
    void retry_TwoPlayMode();
    void retry_TimeMode();
    void retry_MultiMode();
    // What a held game would still have done (panels, the time-over banner,
    // the find-all delay, the slide-in sound) is dropped: retry and leaving.
    void cancelTransitions();

    void menuCallback(engine::Node* sender) override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onKeyPressed(engine::KeyCode key) override;

    // The match event queue, one entry per frame (Multi).
    void networkUpdate(float elapsed);

    // Leaving a Multi game after a return from the background.
    void sceneChangeDelay1();
    void sceneChangeDelay2(float elapsed);

    // count stage numbers 0..319 drawn without repetition (from random, else the shared generator).
    static std::vector<int> drawStageNumbers(int count);
    static std::vector<int> drawStageNumbers(int count, engine::Random& random);

private:
    DifferenceGame() = default;

    void addBoard(int pictureNum, _gameLv level);
    // A match with the service's seed: both devices redraw the four pictures and their patches from it.
    void useMatchSeed();
    void setClassicStage();
    // Order result, covers closed, the popup at z 8 tag 73, gauge emptied.
    void endOfGame(const std::function<ResultLayer*()>& makeResult);
    void addResult(ResultLayer* result);
    // Rings the missed differences; false when there is nothing to show.
    bool showMissedDifferences();
    // The result of a game whose time ran out.
    void timeOutResult();
    // The hint button: spend an item, or pause and offer items.
    void spendHintItem();
    // Slides the current board out; false when the game has ended meanwhile.
    bool leaveCurrentPicture();
    void removeCurrentBoard();

    int m_nMissedShown = 0;

    // The match's own generator once the service gave a seed; unused otherwise.
    engine::Random m_matchRandom;
    bool m_bMatchSeeded = false;
};

constexpr int kGameSceneLayerTag = 5;
