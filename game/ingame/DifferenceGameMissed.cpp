// DifferenceGame at time over: before the covers close, the differences the
// player did not find are ringed on both copies for a moment, so they learn
// where they were. The result that follows is the one time over always shows.
#include "game/ingame/DifferenceGame.h"

#include "engine/base/Log.h"
#include "game/board/ImgLayer.h"
#include "game/ingame/GameUIParts.h"
#include "game/state/ShowMissedOption.h"
#include "game/state/hGameControl.h"

using namespace ingame;

namespace {

constexpr float kMissedRevealSeconds = 1.5f;

} // namespace

bool DifferenceGame::showMissedDifferences() {
    // A match goes on for the opponent: Multi shows its result at once.
    _gameKind kind = hGameControl::sharedInstance()->m_tNowPlayGameKind;
    if (kind != eGameKind_Classic && kind != eGameKind_TwoPlay && kind != eGameKind_Time)
        return false;
    if (!showmissed::isOn())
        return false;
    ImgLayer* board = getNowPlayImg();
    if (!board)
        return false;
    int shown = board->setMissedMarks();
    if (shown == 0)
        return false;
    m_nMissedShown = shown;
    ENGINE_LOG_DEBUG("INGAME: %d missed differences shown", shown);
    // On the layer's own timer, so a pause or the background holds it with the game.
    scheduleOnce([this](float) { endMissedReveal(); }, kMissedRevealSeconds, kMissedRevealKey);
    return true;
}

void DifferenceGame::endMissedReveal() {
    if (m_nMissedShown == 0)
        return;
    unschedule(kMissedRevealKey);
    m_nMissedShown = 0;
    if (ImgLayer* board = getNowPlayImg())
        board->removeMissedMarks();
    timeOutResult();
}
