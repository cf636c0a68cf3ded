// The app's lifecycle handler: the game derives one and the backends call it.
#pragma once

namespace engine {

class Application {
public:
    // The one live instance (registered by the constructor), or null.
    static Application* getInstance();

    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Before the window is made; the default asks for nothing special.
    virtual void initGLContextAttrs() {}
    // After the window and the director exist; false ends the app.
    virtual bool applicationDidFinishLaunching() = 0;
    // The app was left (minimised) and comes back.
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

} // namespace engine
