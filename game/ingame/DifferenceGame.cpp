// The in-game controller: set-up and picture choice of each kind of game,
// taps, finds, complete pictures, time over, next picture, retry and the
// end of a game. Input and the match queue are in DifferenceGameInput.cpp.
#include "game/ingame/DifferenceGame.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "game/board/ImgLayer.h"
#include "game/bridge/hNetworkMessage.h"
#include "game/ingame/GameUIParts.h"
#include "game/result/ResultLayer.h"
#include "game/scenes/SceneRoutes.h"
#include "game/sound/hSound.h"
#include "game/state/hGameControl.h"

using namespace engine;
using namespace ingame;

namespace {

// Runs one game at a time, from set-up to result, on a single layer shared through s_instance.
// initGameInfo() draws pictures for the kind held in hGameControl and adds the first board;
// findAllDealyTime() and timeOutProcess() later lead to a panel between pictures or to the result
// popup. m_tGameOrder names the current phase, and m_nNowStage gives the current board its tag, so
// an old board has to be removed or reordered before that number changes. Delayed steps run under
// keys, which lets cancelTransitions() stop them before a retry.
DifferenceGame* s_instance = nullptr;
// The instance's reference of its own is released once, by setGameExitInfo.
bool s_ownReferenceHeld = false;

// Stage numbers run from 0 to kStageCount - 1 across the themes: the theme is number /
// kPicturesPerTheme and the picture is number % kPicturesPerTheme + 1. With 40 pictures to a
// theme, stage 85 would be theme 2, picture 6.
constexpr int kStageCount = kThemeCount * kPicturesPerTheme;

void installHooks() {
    hGameControl::setGameLayerReleaseHook([] {
        if (!s_instance || !s_ownReferenceHeld) {
            ENGINE_LOG_DEBUG("setGameExitInfo: no in-game layer holds its own reference");
            return;
        }
        // Cleared before the release, because release() may run the destructor. A second call then
        // stops at the test above instead of releasing a reference that is no longer held.
        s_ownReferenceHeld = false;
        s_instance->release();
    });
    // Starts from the hooks already installed, so those set by other screens survive.
    hNetworkMessage::InviteHooks hooks = hNetworkMessage::inviteHooks();
    hooks.runningGameLayer = []() -> Node* {
        // The instance can exist without being on screen, and then it must not be given an
        // invitation popup; null sends the bridge to the running scene's main layer.
        if (!s_instance || !s_instance->isRunning())
            return nullptr;
        return s_instance;
    };
    hNetworkMessage::setInviteHooks(std::move(hooks));
}

} // namespace

DifferenceGame* DifferenceGame::getInstance() {
    if (!s_instance) {
        // new leaves the count at 1: that is the instance's own reference.
        auto* game = new DifferenceGame();
        // Set before init(), so a getInstance() call made while the game is being set up returns
        // this object rather than building a second one.
        s_instance = game;
        s_ownReferenceHeld = true;
        installHooks();
        // Has to precede init(): a Time game does not set the stage number itself, and its boards
        // take their tag from it.
        hGameControl::sharedInstance()->m_nNowStage = 1;
        if (!game->init())
            ENGINE_LOG_ERROR("DifferenceGame: the in-game layer could not be initialised");
    }
    return s_instance;
}

DifferenceGame* DifferenceGame::existingInstance() {
    return s_instance;
}

engine::Scene* DifferenceGame::Scene() {
    engine::Scene* scene = engine::Scene::create();
    // Creates the game when there is none, and that sets it up at once, so m_tNowPlayGameKind and,
    // for Classic, the theme have to be chosen before this call.
    scene->addChild(getInstance(), 0, kGameSceneLayerTag);
    return scene;
}

bool DifferenceGame::init() {
    bool ok = GameUI::init();
    // Waits for GameUI::init() to succeed, since the set-up adds boards and panels to this layer.
    if (ok)
        initGameInfo();
    return ok;
}

DifferenceGame::~DifferenceGame() {
    removeAllChildren();
    if (s_instance == this) {
        s_instance = nullptr;
        s_ownReferenceHeld = false;
    }
    unschedule(kNetworkUpdateKey);
    m_aTimeStageList.clear();
    m_aTimeStageList.shrink_to_fit();
}

ImgLayer* DifferenceGame::getNowPlayImg() {
    int tag = hGameControl::sharedInstance()->m_nNowStage + kGameTag_BoardBase;
    // Children come in drawing order: a departing board (z 1) comes after the new one (z 0).
    for (Node* child : getChildren()) {
        // The z test matters as well as the tag: a Time game keeps the same stage number, so the
        // departing board and the new one share a tag and differ just in their z order.
        if (child->getTag() != tag || child->getLocalZOrder() != kGameZ_Board)
            continue;
        if (auto* board = dynamic_cast<ImgLayer*>(child))
            return board;
    }
    ENGINE_LOG_DEBUG("getNowPlayImg: no board with tag %d", tag);
    return nullptr;
}

std::vector<int> DifferenceGame::drawStageNumbers(int count) {
    return drawStageNumbers(count, Random::shared());
}

// Draws without repeats by taking each number out of the pool. The result is in random order, and
// a count above kStageCount gives kStageCount numbers. The same generator state gives the same
// list, which useMatchSeed() relies on.
std::vector<int> DifferenceGame::drawStageNumbers(int count, Random& random) {
    std::vector<int> pool(kStageCount);
    for (int i = 0; i < kStageCount; ++i)
        pool[i] = i;
    std::vector<int> drawn;
    drawn.reserve(count);
    for (int i = 0; i < count && !pool.empty(); ++i) {
        int index = random.nextInt(0, static_cast<int>(pool.size()) - 1);
        drawn.push_back(pool[index]);
        pool.erase(pool.begin() + index);
    }
    return drawn;
}

void DifferenceGame::addBoard(int pictureNum, _gameLv level) {
    // In a seeded match the board draws from m_matchRandom as well, so equal pictures on both
    // devices depend on both making the same draws in the same order. An extra draw on one side
    // would shift everything after it.
    bool seeded = m_bMatchSeeded && hGameControl::sharedInstance()->m_tNowPlayGameKind == eGameKind_MultiPlay;
    ImgLayer* board = seeded ? ImgLayer::createWithImgLayer(pictureNum, level, m_matchRandom)
                             : ImgLayer::createWithImgLayer(pictureNum, level);
    if (!board) {
        // With no board the gauge would run out and save a failure the player never had a chance
        // at: leave for the main menu instead, saving nothing.
        ENGINE_LOG_ERROR("DifferenceGame: picture %d cannot be loaded; the game is left, nothing saved", pictureNum);
        hGameControl::sharedInstance()->m_tGameOrder = eGameOrder_None;
        sceneChangeDelay1();
        return;
    }
    // The tag comes from m_nNowStage, so the callers that change the stage do it before they call
    // addBoard().
    addChild(board, kGameZ_Board, hGameControl::sharedInstance()->m_nNowStage + kGameTag_BoardBase);
}

void DifferenceGame::removeCurrentBoard() {
    if (ImgLayer* board = getNowPlayImg())
        board->destroyLayer();
}

// --- set-up ----------------------------------------------------------------------

void DifferenceGame::setClassicStage() {
    hGameControl* control = hGameControl::sharedInstance();
    int theme = control->m_tThemeKind;
    if (theme < 0 || theme >= kThemeCount) {
        ENGINE_LOG_ERROR("DifferenceGame: Classic without a theme (%d)", theme);
        return;
    }
    int progress = control->m_aThemeClear[theme];
    // Progress below kThemeMasterOpen is the index of the next Normal picture, and from there on
    // it counts the Master round from 0 again. Progress 0 gives Normal stage 1; kThemeMasterOpen +
    // 3 gives index 3, Master stage 4.
    _gameLv level = progress >= kThemeMasterOpen ? eGameLv_Master : eGameLv_Normal;
    int index = progress >= kThemeMasterOpen ? progress - kThemeMasterOpen : progress;
    control->m_nNowStage = index + 1;
    const std::vector<int>& order = control->m_aStageInfo[theme];
    if (index < 0 || index >= static_cast<int>(order.size())) {
        ENGINE_LOG_ERROR("DifferenceGame: theme %d has no stage %d", theme, index);
        return;
    }
    // The entry is passed as it is, so m_aStageInfo holds picture numbers in the form addBoard()
    // takes; the other kinds convert a stage number first.
    addBoard(order[index], level);
}

void DifferenceGame::initGameInfo() {
    hGameControl* control = hGameControl::sharedInstance();
    switch (control->m_tNowPlayGameKind) {
    case eGameKind_Classic:
        setClassicStage();
        break;
    case eGameKind_TwoPlay: {
        m_n1pScore = 0;
        m_n2pScore = 0;
        setTwoPlaypannel();
        m_aTwoPlayStageNum.fill(-1);
        // The draw asks for the array's size and returns at most that many, so the copy fits.
        std::vector<int> drawn = drawStageNumbers(static_cast<int>(m_aTwoPlayStageNum.size()));
        std::copy(drawn.begin(), drawn.end(), m_aTwoPlayStageNum.begin());
        setTwoPlayModeInfo(0);
        break;
    }
    case eGameKind_Time: {
        m_nTimeModeRightNum = 0;
        setTimeModeRightNum(0);
        m_aTimeStageList.clear();
        m_aTimeStageList.reserve(kStageCount);
        // The whole set is shuffled at once and setTimeModeInfo() takes one picture at a time from
        // the front, so none repeats until all have been shown.
        std::vector<int> drawn = drawStageNumbers(kStageCount);
        m_aTimeStageList.insert(m_aTimeStageList.end(), drawn.begin(), drawn.end());
        setTimeModeInfo();
        break;
    }
    case eGameKind_MultiPlay: {
        // Drawn here so that the waiting panel has a board behind it; a seed at the start redraws them.
        m_bMatchSeeded = false;
        std::vector<int> drawn = drawStageNumbers(static_cast<int>(m_aMultiStageNum.size()));
        std::copy(drawn.begin(), drawn.end(), m_aMultiStageNum.begin());
        m_nMyScore = 0;
        m_nEnemyScore = 0;
        resetMultiScore();
        setMultiModeInfo(0);
        schedule([this](float elapsed) { networkUpdate(elapsed); }, kNetworkUpdateKey);
        break;
    }
    default:
        ENGINE_LOG_WARN("DifferenceGame: no game of kind %d", static_cast<int>(control->m_tNowPlayGameKind));
        break;
    }
}

void DifferenceGame::setTwoPlayModeInfo(int index) {
    if (index < 0 || index >= static_cast<int>(m_aTwoPlayStageNum.size())) {
        ENGINE_LOG_ERROR("setTwoPlayModeInfo: no picture %d", index);
        return;
    }
    hGameControl* control = hGameControl::sharedInstance();
    int stage = m_aTwoPlayStageNum[index];
    // The stage is the index plus one, so it also serves as the index of the following picture:
    // after index 0 it is 1, which nextStage_TwoPlayMode() passes back in.
    control->m_nNowStage = index + 1;
    int theme = stage / kPicturesPerTheme;
    if (theme >= 0 && theme < kThemeCount)
        control->m_tThemeKind = static_cast<_themeKind>(theme);
    ENGINE_LOG_DEBUG("setTwoPlayModeInfo %d: stage %d", index, stage);
    // Index 4, the fifth and last picture, is played at Master level; indices 0 to 3 are Normal.
    addBoard(stage % kPicturesPerTheme + 1, index > 3 ? eGameLv_Master : eGameLv_Normal);
}

void DifferenceGame::setMultiModeInfo(int index) {
    if (index < 0 || index >= static_cast<int>(m_aMultiStageNum.size())) {
        ENGINE_LOG_ERROR("setMultiModeInfo: no picture %d", index);
        return;
    }
    hGameControl* control = hGameControl::sharedInstance();
    int stage = m_aMultiStageNum[index];
    control->m_nNowStage = index + 1;
    control->m_tThemeKind = static_cast<_themeKind>(stage / kPicturesPerTheme);
    ENGINE_LOG_DEBUG("setMultiModeInfo %d: stage %d", index, stage);
    addBoard(stage % kPicturesPerTheme + 1, index > 3 ? eGameLv_Master : eGameLv_Normal);
}

void DifferenceGame::useMatchSeed() {
    hNetworkMessage* bridge = hNetworkMessage::SharedInstance();
    // With no seed the pictures drawn by initGameInfo() stay in place.
    if (!bridge->m_oMatchSeed)
        return;
    // The covers are closed while the waiting panel shows: the board is swapped out of sight.
    m_matchRandom.seed(*bridge->m_oMatchSeed);
    // Used up here, so that a later match cannot start from the same seed by mistake.
    bridge->m_oMatchSeed.reset();
    m_bMatchSeeded = true;
    std::vector<int> drawn = drawStageNumbers(static_cast<int>(m_aMultiStageNum.size()), m_matchRandom);
    std::copy(drawn.begin(), drawn.end(), m_aMultiStageNum.begin());
    // The old board goes first because its replacement gets the same tag and z order, and
    // getNowPlayImg() could not tell the two apart.
    removeCurrentBoard();
    setMultiModeInfo(0);
}

void DifferenceGame::setTimeModeInfo() {
    hGameControl* control = hGameControl::sharedInstance();
    // Refills the list when it has run out. The new shuffle is independent of the last one, so a
    // picture may come back soon after the refill.
    if (m_aTimeStageList.empty()) {
        ENGINE_LOG_DEBUG("setTimeModeInfo: all 320 pictures played, a new round of them");
        std::vector<int> drawn = drawStageNumbers(kStageCount);
        m_aTimeStageList.insert(m_aTimeStageList.end(), drawn.begin(), drawn.end());
    }
    int stage = m_aTimeStageList.front();
    m_aTimeStageList.erase(m_aTimeStageList.begin());
    int theme = stage / kPicturesPerTheme;
    if (theme >= 0 && theme < kThemeCount)
        control->m_tThemeKind = static_cast<_themeKind>(theme);
    // Depends on the differences found so far, not on the pictures played: 69 still gives Normal,
    // 70 gives Master.
    addBoard(stage % kPicturesPerTheme + 1, m_nTimeModeRightNum > 69 ? eGameLv_Master : eGameLv_Normal);
}

// --- finds -------------------------------------------------------------------------

void DifferenceGame::findEvent() {
    // Updates the counters of the running kind after one find. A two-player game has no case here,
    // so its scores are not touched by this method.
    switch (hGameControl::sharedInstance()->m_tNowPlayGameKind) {
    case eGameKind_Classic:
        m_nIdleTime = 0;
        // Asks the board for what is left instead of counting down; without a board the display
        // keeps its number.
        if (ImgLayer* board = getNowPlayImg())
            setClassicRestNum(board->getRestImg());
        break;
    case eGameKind_Time:
        m_nIdleTime = 0;
        m_nTimeModeRightNum += 1;
        setTimeModeRightNum(m_nTimeModeRightNum);
        break;
    case eGameKind_MultiPlay:
        m_nMultiHintTime = 0;
        m_nMyScore += 1;
        setMultiScore(m_nMyScore, m_nEnemyScore);
        // Sends the new total rather than a step of one, so a later message makes up for a lost
        // one.
        hNetworkMessage::SharedInstance()->JniMessage(54, m_nMyScore);
        break;
    default:
        break;
    }
}

void DifferenceGame::findAllEvent() {
    if (hGameControl::sharedInstance()->m_tNowPlayGameKind == eGameKind_Time)
        rightTimeGauge();
}

void DifferenceGame::findAllDealyTime() {
    // Set at once, not after the delay, so the phase is no longer Play while the finished picture
    // stays in view for 0.6 s.
    hGameControl::sharedInstance()->m_tGameOrder = eGameOrder_Between;
    scheduleOnce([this](float elapsed) { findAllProcess(elapsed); }, 0.6f, kFindAllKey);
}

void DifferenceGame::findAllProcess(float) {
    hGameControl* control = hGameControl::sharedInstance();
    // A match the opponent ended during the 0.6 s already shows its result.
    if (getChildByTag(kGameTag_Result)) {
        ENGINE_LOG_DEBUG("findAllProcess: a result already shows");
        return;
    }
    switch (control->m_tNowPlayGameKind) {
    case eGameKind_Classic:
        endOfGame([] { return ResultLayer::createWithClassicMode(true); });
        break;
    case eGameKind_TwoPlay:
        // Stage 5 is the last of the two-player pictures. At stages 1 to 4 the between panel opens
        // instead.
        if (control->m_nNowStage == 5) {
            int a = m_n1pScore, b = m_n2pScore;
            endOfGame([a, b] { return ResultLayer::createWith2pMode(a, b); });
        } else {
            control->m_tGameOrder = eGameOrder_Between;
            setTwoPlayBetweenPannel();
        }
        break;
    case eGameKind_Time:
        control->m_tGameOrder = eGameOrder_Between;
        setTimeModeBetweenPannel();
        break;
    case eGameKind_MultiPlay:
        // Completing the fourth picture ends the match as a win with the player's own score; the
        // opponent's score is not compared here, unlike in timeOutResult().
        if (control->m_nNowStage == 4) {
            int score = m_nMyScore;
            endOfGame([score] { return ResultLayer::createWithMultiMode(eGameResult_Win, score); });
        } else {
            control->m_tGameOrder = eGameOrder_Between;
            setMultiModeBetweenPannel();
        }
        break;
    default:
        break;
    }
}

// Takes a maker instead of a finished popup so that the order is already eGameOrder_Result and
// setBlind() has been called when the popup is built. If the maker returns null, addResult() logs
// it and the remaining step still runs.
void DifferenceGame::endOfGame(const std::function<ResultLayer*()>& makeResult) {
    hGameControl::sharedInstance()->m_tGameOrder = eGameOrder_Result;
    setBlind(true, eGameOrder_Result);
    addResult(makeResult());
    setTimeZero();
}

void DifferenceGame::addResult(ResultLayer* result) {
    if (!result) {
        ENGINE_LOG_ERROR("DifferenceGame: the result popup could not be made");
        return;
    }
    // Other steps look for this tag to learn that the game is over, sometimes before m_tGameOrder
    // says so.
    addChild(result, kGameZ_Result, kGameTag_Result);
}

void DifferenceGame::timeOutProcess() {
    // Comes before the result test, so the time-over sign goes away even when a result already
    // shows.
    removeChildrenByTag(this, kGameTag_TimeOver);
    if (getChildByTag(kGameTag_Result)) {
        ENGINE_LOG_DEBUG("timeOutProcess: a result already shows");
        return;
    }
    // The order stays eGameOrder_Between while the missed differences show.
    if (showMissedDifferences())
        return;
    timeOutResult();
}

void DifferenceGame::timeOutResult() {
    hGameControl* control = hGameControl::sharedInstance();
    switch (control->m_tNowPlayGameKind) {
    case eGameKind_Classic:
        // Follows the first steps of endOfGame() but leaves out setTimeZero().
        control->m_tGameOrder = eGameOrder_Result;
        setBlind(true, eGameOrder_Result);
        addResult(ResultLayer::createWithClassicMode(false));
        break;
    case eGameKind_TwoPlay: {
        int a = m_n1pScore, b = m_n2pScore;
        endOfGame([a, b] { return ResultLayer::createWith2pMode(a, b); });
        break;
    }
    case eGameKind_Time: {
        int found = m_nTimeModeRightNum;
        endOfGame([found] { return ResultLayer::createWithTimeMode(found); });
        break;
    }
    case eGameKind_MultiPlay: {
        int own = m_nMyScore;
        // With 12 against 9 this is a win that passes 12 to the popup; a loss or a draw passes 0.
        // The score is copied into the lambda.
        if (m_nMyScore > m_nEnemyScore)
            endOfGame([own] { return ResultLayer::createWithMultiMode(eGameResult_Win, own); });
        else if (m_nMyScore < m_nEnemyScore)
            endOfGame([] { return ResultLayer::createWithMultiMode(eGameResult_Lose, 0); });
        else
            endOfGame([] { return ResultLayer::createWithMultiMode(eGameResult_Draw, 0); });
        break;
    }
    default:
        break;
    }
}

// --- next picture and retry ----------------------------------------------------------

void DifferenceGame::nextStage_ClassicMode() {
    // Has to come before setClassicStage(), which changes the stage number that getNowPlayImg()
    // uses to find the old board.
    removeCurrentBoard();
    hGameControl* control = hGameControl::sharedInstance();
    int theme = control->m_tThemeKind;
    // Tested on every picture, so the Master look appears as soon as the stored progress reaches
    // kThemeMasterOpen.
    if (theme >= 0 && theme < kThemeCount && control->m_aThemeClear[theme] >= kThemeMasterOpen)
        setClassicMasterModeUI();
    setClassicStage();
    setReadyPannel();
}

// The shared first half of moving on to another picture. False means the match is already over and
// the caller must neither add a board nor set the order back to Play.
bool DifferenceGame::leaveCurrentPicture() {
    hGameControl* control = hGameControl::sharedInstance();
    // The match may have ended (opponent's 20, departure) while the panel ran.
    // A departure in play sets the order only when the covers have closed,
    // so the result popup itself is the earlier sign.
    if (control->m_tGameOrder == eGameOrder_Result || getChildByTag(kGameTag_Result)) {
        removeChildrenByTag(this, kGameTag_Panel);
        return false;
    }
    removeChildrenByTag(this, kGameTag_Panel);
    if (ImgLayer* board = getNowPlayImg()) {
        // Moves the old board off kGameZ_Board, so getNowPlayImg() skips it while it leaves and
        // the new board lies below it.
        reorderChild(board, 1);
        board->destroyGameImg();
    }
    scheduleOnce([this](float elapsed) { blindSound(elapsed); }, 0.2f, kBlindSoundKey);
    return true;
}

void DifferenceGame::nextStage_TwoPlayMode() {
    if (!leaveCurrentPicture())
        return;
    hGameControl* control = hGameControl::sharedInstance();
    // m_nNowStage counts from 1, so it is already the index of the next picture: at stage 2, index
    // 2 is loaded and the stage becomes 3.
    setTwoPlayModeInfo(control->m_nNowStage);
    control->m_tGameOrder = eGameOrder_Play;
}

void DifferenceGame::nextStage_MultiMode() {
    if (!leaveCurrentPicture())
        return;
    hGameControl* control = hGameControl::sharedInstance();
    setMultiModeInfo(control->m_nNowStage);
    control->m_tGameOrder = eGameOrder_Play;
}

void DifferenceGame::nextStage_TimeMode() {
    if (!leaveCurrentPicture())
        return;
    // The stage number stays the same here, as the next picture comes from the front of the list.
    setTimeModeInfo();
    hGameControl::sharedInstance()->m_tGameOrder = eGameOrder_Play;
}

// Stops whatever the previous round left pending. Without it a late findAllProcess() could open a
// result or a between panel over the new round. The network update and the scene change keep
// running.
void DifferenceGame::cancelTransitions() {
    removeChildrenByTag(this, kGameTag_Panel);
    removeChildrenByTag(this, kGameTag_TimeOver);
    unschedule(kFindAllKey);
    unschedule(kBlindSoundKey);
    // The rings go with the board the caller removes next.
    unschedule(kMissedRevealKey);
    m_nMissedShown = 0;
}

void DifferenceGame::retry_ClassicMode() {
    cancelTransitions();
    // Finds the board through the old stage number, so it has to precede setClassicStage(). In the
    // other retries it comes before the number goes back to 1 for the same reason.
    removeCurrentBoard();
    setClassicStage();
    setReadyPannel();
}

void DifferenceGame::retry_TwoPlayMode() {
    cancelTransitions();
    removeCurrentBoard();
    hGameControl::sharedInstance()->m_nNowStage = 1;
    m_aTwoPlayStageNum.fill(-1);
    // Resets the scores and draws new pictures, so a retry does not replay the same set.
    initGameInfo();
    setReadyPannel();
}

void DifferenceGame::retry_TimeMode() {
    cancelTransitions();
    removeCurrentBoard();
    hGameControl::sharedInstance()->m_nNowStage = 1;
    initGameInfo();
    setReadyPannel();
}

void DifferenceGame::retry_MultiMode() {
    cancelTransitions();
    hGameControl* control = hGameControl::sharedInstance();
    // Set early, before the board is replaced, so that the match is not taken as still showing its
    // result.
    control->m_tGameOrder = eGameOrder_Ready;
    removeCurrentBoard();
    control->m_nNowStage = 1;
    m_aMultiStageNum.fill(-1);
    initGameInfo();
    // Ends in the waiting panel rather than the ready panel, since the opponent has to be there
    // before play can start.
    standbyPannel();
}

// --- leaving after a return from the background -------------------------------------------

void DifferenceGame::sceneChangeDelay1() {
    ENGINE_LOG_DEBUG("sceneChangeDelay1: the match is left for the main menu");
    // Leaves through a short timer because addBoard() can get here from inside getInstance(),
    // while the layer is still being set up. Leaving on the spot would release the layer in the
    // middle of that.
    scheduleOnce([this](float elapsed) { sceneChangeDelay2(elapsed); }, 0.01f, kSceneChangeKey);
}

void DifferenceGame::sceneChangeDelay2(float) {
    SceneRoutes::replaceWithMainMenu();
    // Triggers the hook that drops the instance's own reference, which may destroy this object, so
    // no member may be used after it.
    hGameControl::sharedInstance()->setGameExitInfo();
}
