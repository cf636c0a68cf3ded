// One player's marker on the match score display: flag, arrow, score and name.
#pragma once

#include "engine/core/Layer.h"

#include <string>

namespace engine {
class Label;
class Sprite;
} // namespace engine

enum tWhoPlayer {
    eWhoPlayer_Me = 0,
    eWhoPlayer_Enemy = 1,
};

class infoLayer : public engine::Layer {
public:
    // Null when the layer cannot be initialised.
    static infoLayer* createWithInfoLayer(tWhoPlayer who);
    bool initWithInfoLayer(tWhoPlayer who);

    void setScore(int score);
    void setEnemyName(const std::string& name);
    // The opponent's flag from the bridge's record; an unknown nation keeps the current flag.
    void setEnemyFlag();
    // The flag pulses three times (the opponent is close to winning).
    void setEffect();

    engine::Sprite* m_pFlag = nullptr;      // non-owning: our child
    engine::Label* m_pNameLabel = nullptr;  // non-owning: our child
    engine::Label* m_pScoreLabel = nullptr; // non-owning: our child
    tWhoPlayer m_tWhoPlayer = eWhoPlayer_Me;

protected:
    infoLayer() = default;
};

// "flag/%s.webp" of a nation when that image exists, else the unknown flag.
std::string flagImageName(const std::string& nation);
constexpr const char* kUnknownFlag = "flag/zz.webp";
