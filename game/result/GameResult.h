// How an online match ended for the local player (ResultLayer::m_tGameResult).
#pragma once

enum _gameResult {
    eGameResult_Win = 0,
    eGameResult_EnemyLeft = 1, // the opponent left; shown as a win
    eGameResult_Lose = 2,
    eGameResult_Draw = 3,
};
