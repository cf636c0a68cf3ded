// The maker's logo on white for three seconds, then the more-games page or
// the main menu.
#pragma once

#include "engine/core/Layer.h"

namespace engine {
class Scene;
}

class IntroScene : public engine::Layer {
public:
    // A new scene holding one intro layer with tag 5 (empty if the layer fails).
    static engine::Scene* scene();
    static IntroScene* create();

    // Unschedules the tick.
    ~IntroScene() override;

    bool init() override;
    // The one-second tick: requests 83 and 81; the third one changes the scene.
    void timer(float elapsed);

    int m_nTimerCount = 0;

    static constexpr const char* kTimerKey = "IntroScene::timer";
    static constexpr int kTicksBeforeChange = 2;

private:
    // Starts the one-second tick.
    IntroScene();
};
