// The race display of a match: one bar per player filling to 20 finds, a
// goal mark, and each player's marker riding along its bar.
#pragma once

#include "engine/core/Layer.h"
#include "game/bridge/infoLayer.h"

namespace engine {
class ProgressTimer;
class Sprite;
} // namespace engine

class MultiScoreLayer : public engine::Layer {
public:
    static MultiScoreLayer* create();
    bool init() override;

    void setMeScore(int score);
    void setEnemyScore(int score);
    // Both markers back to the start and both bars empty.
    void resetScore();
    // The opponent's flag and name from hNetworkMessage::m_pEnemyInfo.
    void setEnemyInfo();
    // Where a player's marker stands for a score.
    engine::Vec2 getArrayImgPos(tWhoPlayer who, int score) const;

    engine::Sprite* m_pGaugeBg = nullptr; // non-owning: our children
    infoLayer* m_pMeInfoLayer = nullptr;
    infoLayer* m_pEnemyInfoLayer = nullptr;
    engine::ProgressTimer* m_pMeGauge = nullptr;
    engine::ProgressTimer* m_pEnemyGauge = nullptr;

protected:
    MultiScoreLayer() = default;

private:
    void moveMarker(infoLayer* marker, engine::ProgressTimer* gauge, tWhoPlayer who, int score);
};

// Finds of a whole match: four pictures of five differences.
constexpr int kMultiFullScore = 20;
