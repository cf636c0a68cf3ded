// The app's lifecycle handler: chooses the first scene at launch, pauses a
// running game when the app is left and abandons an online match on return.
#pragma once

#include "engine/platform/Application.h"

namespace engine {
class Scene;
}

// What the drawing surface is asked for before it exists (bits per channel).
struct GLContextAttrs {
    int redBits = 0;
    int greenBits = 0;
    int blueBits = 0;
    int alphaBits = 0;
    int depthBits = 0;
    int stencilBits = 0;
};

class AppDelegate : public engine::Application {
public:
    AppDelegate();
    ~AppDelegate() override;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The terms agreement for a Korean player who has not agreed yet, else
    // the intro. The first use of the game state: all saved data loads here.
    static engine::Scene* createFirstScene();
    // Installs what the scenes lend to other folders: the routes of the
    // popups and the more-games page, the invitation popup and the bridge's
    // removeAllPopup hook (other hooks are kept).
    static void installSceneHooks();

    static const GLContextAttrs& getGLContextAttrs() { return s_glContextAttrs; }

    // The legacy agreement marker of an earlier version, in the writable directory.
    static constexpr const char* kLegacyAgreeMarker = "agreed_person.dat";

private:
    static GLContextAttrs s_glContextAttrs;
};
