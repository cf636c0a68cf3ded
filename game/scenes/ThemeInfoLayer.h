// One theme card of the theme selection: picture, progress gauge and
// percentage, and the master, all-clear and new-theme markers.
#pragma once

#include "engine/core/Layer.h"
#include "game/state/GameTypes.h"

namespace engine {
class LabelAtlas;
class ProgressTimer;
class Sprite;
} // namespace engine

// Tags of a card's children.
enum : int {
    kThemeCardTag_MasterText = 1900,
    kThemeCardTag_AllClearText = 1901,
    kThemeCardTag_NormalPicture = 1902,
    kThemeCardTag_GaugeBg = 1903,
    kThemeCardTag_NewMarker = 1904,
};

class ThemeInfoLayer : public engine::Layer {
public:
    // Null when the card cannot be built.
    static ThemeInfoLayer* createWithThemeLayer(_themeKind theme);
    bool initWithThemeLayer(_themeKind theme);
    ~ThemeInfoLayer() override;

    // Cross-fades from the normal to the master picture (a card with the master text only).
    void setMasterEffect();
    // Fades the picture in and bounces the new-theme marker.
    void newTheme();
    // The touch effect of an all-clear card: the gauge spins, the text bounces.
    void setTouchEvent_AllMaster();
    void stopTouchEvent_AllMaster();

    // Counts the number up with the gauge until the target is reached.
    void update(float delta) override;

    // The clear count c as the gauge's target: 0..100.
    static float targetPercentFor(int clearCount);

    _themeKind m_tThemeKind = eThemeKind_None;
    engine::Sprite* m_pThemeImg = nullptr;       // child, z 0
    engine::ProgressTimer* m_pGauge = nullptr;   // child, z 2
    engine::LabelAtlas* m_pPercentNum = nullptr; // child, z 2
    engine::Sprite* m_pPercentSign = nullptr;    // child of the number, z 2
    float m_fTargetPercent = 0;
    bool m_bPlayable = true;
    bool m_bPressed = false;

private:
    ThemeInfoLayer() = default;
    engine::Vec2 gaugePosition() const;
};
