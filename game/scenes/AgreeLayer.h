// The terms agreement asked once of Korean players: two texts in scrolling
// panels, each with a check box; both ticked saves the agreement.
#pragma once

#include "engine/core/EventDispatcher.h"
#include "engine/render/LayerColor.h"

namespace engine {
class EventListenerKeyboard;
class Scene;
class Sprite;
} // namespace engine

class AgreeLayer : public engine::LayerColor {
public:
    // A new scene holding one agreement layer with tag 5 (left out if init fails).
    static engine::Scene* createScene();
    static AgreeLayer* create();

    bool init() override;
    // Removes the keyboard listener.
    ~AgreeLayer() override;

    void cb_checkbtn_touched(engine::Node* sender);
    // Saves the agreement and opens the intro.
    void cb_AgreeTimer(float elapsed);
    void onKeyReleased(engine::KeyCode key);
    // Ends the engine's main loop.
    void cb_ExitTimer(float elapsed);

    engine::EventListenerKeyboard* m_pKeyListener = nullptr; // retained while registered
    bool m_bAgreeTerms = false;
    bool m_bAgreeSecond = false;
    engine::Sprite* m_pCheckMark1 = nullptr; // child
    engine::Sprite* m_pCheckMark2 = nullptr; // child

    static constexpr const char* kTermsFile = "intro/agree_k.xml";
    static constexpr const char* kAgreeTimerKey = "AgreeLayer::cb_AgreeTimer";
    static constexpr const char* kExitTimerKey = "AgreeLayer::cb_ExitTimer";

private:
    AgreeLayer() = default;
    void removeKeyListener();

    // Set by the back key: the singletons are gone, so nothing may reach for them again.
    bool m_bClosing = false;
};
