/*
 * Drives one small menu app through both backends: text scripts for the headless one, synthetic
 * SDL events and a dummy-driver window for the desktop one. Input passes through the backend to
 * the director and reaches the button when a frame runs, so desktop cases send events, run a frame
 * and then read the app's counters, while scripts run their own frames. The design space is 1280 x
 * 720 with y upwards, whereas window and image rows count downwards. Director, texture cache and
 * audio engine are process-wide, so teardown destroys them after each case.
 */
#include "PlatformTestSupport.h"

#include "engine/backend/DesktopBackend.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/RecordingAudio.h"
#include "engine/render/LayerColor.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace engine {
namespace {

// Left half red, right half blue, and a 200 x 100 button at the centre that counts its presses.
class ButtonApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        // Counted before the refusal below, so a failed launch still shows that the app was asked.
        ++launches;
        if (!launchSucceeds)
            return false;
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B{255, 0, 0, 255}, 640, 720));
        auto* right = LayerColor::create(Color4B{0, 0, 255, 255}, 640, 720);
        right->setPosition(Vec2(640, 0));
        scene->addChild(right);
        // Centred on (640, 360), the button covers x 540 to 740 and y 310 to 410; the coordinates
        // in the cases rely on this. The callback captures the app, which must therefore outlive
        // the scene.
        auto* button = MenuItemSprite::create(LayerColor::create(Color4B{0, 255, 0, 255}, 200, 100), nullptr,
                                              [this](MenuItem*) { ++presses; });
        scene->addChild(Menu::createWithItem(button));
        // The scene is entered by the next frame, not by this call.
        Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { events.push_back("background"); }
    void applicationWillEnterForeground() override { events.push_back("foreground"); }

    bool launchSucceeds = true;
    int launches = 0;
    int presses = 0;
    std::vector<std::string> events;
};

class BackendTest : public ::testing::Test {
protected:
    // SDL reads the driver name when its video part starts, so this has to precede any backend.
    void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 1); }
    void TearDown() override {
        // The director goes first, taking the running scene with it, and the pool is drained last
        // to free what was still waiting there.
        Director::destroyInstance();
        TextureCache::destroyInstance();
        AudioEngine::destroyInstance();
        // A headless launch turns this static flag on, and it would carry over into the next case.
        AudioEngine::setHeadless(false);
        AutoreleasePool::current().drain();
    }

    // Runs a script given as text; the error output is copied only when the caller asks for it.
    bool run(HeadlessBackend& backend, const std::string& script, std::string* errors = nullptr) {
        std::istringstream in(script);
        std::ostringstream err;
        bool ok = backend.runScript(in, err);
        if (errors)
            *errors = err.str();
        return ok;
    }

    // As a member it outlives TearDown, which destroys the scene whose button points back to it.
    ButtonApp app;
    platformtest::TempDir dir;
};

TEST_F(BackendTest, HeadlessLaunchEntersTheFirstSceneAndSelectsTheAudioStandIn) {
    HeadlessBackend backend;
    ASSERT_TRUE(backend.launch(app));
    EXPECT_NE(Director::getInstance()->getRunningScene(), nullptr);
    EXPECT_TRUE(AudioEngine::isHeadless());
    EXPECT_NE(dynamic_cast<RecordingAudio*>(AudioEngine::getInstance()->getBackend()), nullptr);
}

TEST_F(BackendTest, HeadlessLaunchReportsAnAppThatRefusesToStart) {
    app.launchSucceeds = false;
    platformtest::LogCapture log;
    // The backend is a temporary and is gone after this line; the checks below need only the app
    // and the log.
    EXPECT_FALSE(HeadlessBackend().launch(app));
    EXPECT_EQ(app.launches, 1);
    EXPECT_TRUE(log.contains("HEADLESS: the app did not finish launching"));
}

TEST_F(BackendTest, HeadlessScriptTapReachesTheMenuItem) {
    HeadlessBackend backend;
    ASSERT_TRUE(backend.launch(app));
    // The first tap hits the button and the second misses it. The touch from (700, 380) ends
    // outside at x 1000, so it does not count, while the one from (560, 340) to (720, 400) starts
    // and ends inside. That makes two presses.
    ASSERT_TRUE(run(backend, "tap 640 360\n"
                             "tap 100 100   # on the red half, no button\n"
                             "touch-down 700 380\n"
                             "touch-up 1000 380\n"
                             "touch-down 560 340\n"
                             "touch-up 720 400\n"));
    EXPECT_EQ(app.presses, 2);
}

TEST_F(BackendTest, HeadlessWaitRunsVirtualTime) {
    HeadlessBackend backend;
    ASSERT_TRUE(backend.launch(app));
    unsigned long before = Director::getInstance()->getTotalFrames();
    // Two minutes of game time: frames are only updated, never drawn.
    ASSERT_TRUE(run(backend, "wait 120\nwait 0.5\n"));
    // 120 s and 0.5 s at 60 frames a second are 7200 + 30 frames.
    EXPECT_EQ(Director::getInstance()->getTotalFrames() - before, 7230u);
}

TEST_F(BackendTest, HeadlessScriptEndsWhenTheAppEnds) {
    HeadlessBackend backend;
    ASSERT_TRUE(backend.launch(app));
    // Ends the app after about 60 frames, far short of the 600 that "wait 10" asks for.
    Director::getInstance()->getRunningScene()->scheduleOnce([](float) { Director::getInstance()->end(); }, 1.0f,
                                                             "quit");
    unsigned long before = Director::getInstance()->getTotalFrames();
    // An app that ends itself is no script error, so this still succeeds, but the tap after the
    // wait is not carried out.
    ASSERT_TRUE(run(backend, "wait 10\ntap 640 360\n"));
    // Two frames of slack allow for rounding in the timer and for the frame in which the end takes
    // effect.
    EXPECT_LE(Director::getInstance()->getTotalFrames() - before, 62u);
    EXPECT_EQ(app.presses, 0);
}

TEST_F(BackendTest, HeadlessScreenshotWritesTheScenesPixels) {
    HeadlessBackend backend;
    ASSERT_TRUE(backend.launch(app));
    std::string path = dir.file("shot.png");
    ASSERT_TRUE(run(backend, "screenshot \"" + path + "\"\n"));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // RGBA32 fixes the byte order as red, green, blue, alpha on any machine, so the lookup below
    // can index single bytes.
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->w, 1280);
    EXPECT_EQ(image->h, 720);
    // Image rows run top-down; design y runs bottom-up.
    auto at = [image](int x, int designY) {
        // Design y 100 is image row 619. The pitch is in bytes and may exceed four times the
        // width.
        const auto* row = static_cast<const std::uint8_t*>(image->pixels) + (719 - designY) * image->pitch;
        return Color4B{row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
    };
    EXPECT_EQ(at(100, 100), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(at(1200, 650), (Color4B{0, 0, 255, 255}));
    EXPECT_EQ(at(640, 360), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(at(535, 360), (Color4B{255, 0, 0, 255})); // just left of the 200-wide button
    SDL_FreeSurface(image);

    std::string errors;
    // The folder does not exist, so the write fails and the script reports the line it stopped at.
    EXPECT_FALSE(run(backend, "screenshot " + dir.file("no/such/folder/shot.png") + "\n", &errors));
    EXPECT_NE(errors.find("line 1"), std::string::npos) << errors;
}

TEST_F(BackendTest, HeadlessLifecycleCommandsCallTheAppOncePerChange) {
    HeadlessBackend backend;
    ASSERT_TRUE(backend.launch(app));
    // Only two of the five state commands change anything: the app starts in the foreground, so
    // the first is ignored, and so is each repeat.
    ASSERT_TRUE(run(backend, "foreground\nbackground\nbackground\nwait 1\nforeground\nforeground\n"));
    EXPECT_EQ(app.events, (std::vector<std::string>{"background", "foreground"}));
}

// The window backend's event handling, fed synthetic SDL events (no window needed).
class DesktopEventTest : public BackendTest {
protected:
    // Starts the app directly instead of launching the backend, so no window is opened; the one
    // frame enters the scene so that its button can be hit.
    void SetUp() override {
        BackendTest::SetUp();
        DesktopBackend::Options options;
        options.width = 640; // half the design size: window pixels count double
        options.height = 360;
        backend = std::make_unique<DesktopBackend>(options);
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        Director::getInstance()->runFrame();
    }
    void TearDown() override {
        // The backend goes while the director and the other shared objects still exist; the base
        // teardown destroys them.
        backend.reset();
        BackendTest::TearDown();
    }

    // Motion and button events keep their coordinates in different members of the SDL union, so
    // the type decides which to fill. The button argument has no effect on motion.
    void mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = y;
        } else {
            event.button.button = button;
            event.button.x = x;
            event.button.y = y;
        }
        backend->handleEvent(event);
    }
    void window(Uint8 what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        backend->handleEvent(event);
    }

    // Held by pointer because its options are set in SetUp and it must be destroyed ahead of the
    // base teardown.
    std::unique_ptr<DesktopBackend> backend;
};

TEST_F(DesktopEventTest, WindowPixelsMapToTheStretchedDesignSpace) {
    EXPECT_EQ(backend->windowToDesign(0, 0), Vec2(0, 720));
    // Both axes scale by 2 and y is flipped: row 180 becomes 720 - 360 = 360.
    EXPECT_EQ(backend->windowToDesign(320, 180), Vec2(640, 360));
    EXPECT_EQ(backend->windowToDesign(640, 360), Vec2(1280, 0));
}

// A 4:3 window shows the design space between bars above and below; a click maps through
// the same transform the picture is drawn with, and one on a bar touches nothing.
TEST_F(BackendTest, LetterboxedWindowClicksMapThroughTheDrawingTransform) {
    // Launched once for all rows; each row then builds its own backend on the same running scene.
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    Director::getInstance()->runFrame();
    struct Case {
        Viewport::Fit fit;
        int x, y;
        Vec2 design;
        int presses;
    };
    // Letterbox scales by the smaller of 640/1280 and 480/720, which is 0.5, so the picture is 360
    // rows high with bars of 60. Row 30 then maps to 720 - (30 - 60) * 2 = 780, above the design
    // space. Stretch scales each axis by itself, so row 240 of 480 is the middle, 360.
    const Case cases[] = {
        {Viewport::Fit::Letterbox, 320, 240, Vec2(640, 360), 1}, // the centre: the button
        {Viewport::Fit::Letterbox, 0, 60, Vec2(0, 720), 0},      // the picture's top-left corner
        {Viewport::Fit::Letterbox, 640, 420, Vec2(1280, 0), 0},  // its bottom-right corner
        {Viewport::Fit::Letterbox, 320, 30, Vec2(640, 780), 0},  // on the bar above
        {Viewport::Fit::Stretch, 0, 0, Vec2(0, 720), 0},         {Viewport::Fit::Stretch, 320, 240, Vec2(640, 360), 1},
    };
    for (const Case& c : cases) {
        DesktopBackend::Options options;
        options.width = 640;
        options.height = 480;
        options.fit = c.fit;
        DesktopBackend backend(options);
        EXPECT_EQ(backend.windowToDesign(c.x, c.y), c.design) << c.x << "," << c.y;
        // Presses add up over the rows, so only the difference belongs to this one.
        int before = app.presses;
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event event{};
            event.type = type;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = c.x;
            event.button.y = c.y;
            backend.handleEvent(event);
        }
        // The events are only queued until a frame dispatches them.
        Director::getInstance()->runFrame();
        EXPECT_EQ(app.presses - before, c.presses) << c.x << "," << c.y;
    }
}

// In a real (dummy-driver) window of another shape the picture keeps its proportions: the
// bars stay black, nothing spills into them, and screenshots hold the design space alone.
TEST_F(BackendTest, WindowOfAnotherShapeDrawsBetweenBorders) {
    // No fit is set, so this also pins keeping the proportions as the default.
    DesktopBackend::Options options;
    options.width = 1000;
    options.height = 1000;
    DesktopBackend backend(options);
    ASSERT_TRUE(backend.launch(app));
    Director::getInstance()->runFrame(); // enters the first scene
    // Something that slides in from off-screen must not show on the bar.
    auto* outside = LayerColor::create(Color4B{255, 255, 0, 255}, 1280, 200);
    // Its lower edge touches the top of the design space. Scaled by 1000/1280, its 200 units
    // become about 156 rows, well inside the upper bar.
    outside->setPosition(Vec2(0, 720));
    Director::getInstance()->getRunningScene()->addChild(outside);
    Director::getInstance()->runFrame();
    // The window owns this surface, so unlike a loaded image it is not freed here.
    SDL_Surface* surface = SDL_GetWindowSurface(backend.getWindow());
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(std::make_pair(surface->w, surface->h), std::make_pair(1000, 1000));
    auto at = [surface](int x, int y) {
        Uint8 r = 0, g = 0, b = 0;
        // Reads four bytes per pixel, which assumes a 32-bit window format; SDL_GetRGB then sorts
        // out the channel order.
        Uint32 pixel =
            *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4);
        SDL_GetRGB(pixel, surface->format, &r, &g, &b);
        return Color4B{r, g, b, 255};
    };
    // The design space is 1000 x 562.5 from row 218: red left, blue right, the green button between.
    EXPECT_EQ(at(100, 500), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(at(900, 500), (Color4B{0, 0, 255, 255}));
    EXPECT_EQ(at(500, 500), (Color4B{0, 255, 0, 255}));
    // The picture starts at (1000 - 562.5) / 2 = 218.75, so row 219 is the first one wholly inside
    // it.
    EXPECT_EQ(at(100, 219), (Color4B{255, 0, 0, 255})) << "the picture's top row";
    // Unclipped, the yellow band above the design space would cover rows 62 to 217.
    for (int y : {0, 100, 217, 781, 999})
        EXPECT_EQ(at(100, y), (Color4B{0, 0, 0, 255})) << "bar row " << y;

    std::string path = dir.file("letterboxed.png");
    ASSERT_TRUE(backend.captureToPng(path));
    SDL_Surface* shot = IMG_Load(path.c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    // The size is that of the design space, not of the 1000 x 1000 window.
    EXPECT_EQ(std::make_pair(shot->w, shot->h), std::make_pair(1280, 720));
    SDL_FreeSurface(shot);
}

TEST_F(DesktopEventTest, LeftMouseButtonPressesTheButton) {
    // Window point (320, 180) is design point (640, 360), the middle of the button.
    mouse(SDL_MOUSEBUTTONDOWN, 320, 180);
    mouse(SDL_MOUSEBUTTONUP, 320, 180);
    Director::getInstance()->runFrame(); // input is dispatched in the next frame
    EXPECT_EQ(app.presses, 1);

    // The right button must not press anything, even on the same spot.
    mouse(SDL_MOUSEBUTTONDOWN, 320, 180, SDL_BUTTON_RIGHT);
    mouse(SDL_MOUSEBUTTONUP, 320, 180, SDL_BUTTON_RIGHT);
    mouse(SDL_MOUSEBUTTONDOWN, 320, 180);
    // (600, 30) is (1200, 660) in the design space, far off the button, so the release does not
    // count and the total stays at 1.
    mouse(SDL_MOUSEMOTION, 600, 30); // dragged off the button before release
    mouse(SDL_MOUSEBUTTONUP, 600, 30);
    Director::getInstance()->runFrame();
    EXPECT_EQ(app.presses, 1);
}

TEST_F(DesktopEventTest, WindowStateChangesCallBackgroundAndForegroundOncePerChange) {
    // The app is in the foreground only while the window is both focused and not minimized. Losing
    // focus sends it back, minimizing adds nothing, and regaining focus brings it forward. The
    // later minimize and restore, with focus kept, make the second pair.
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    window(SDL_WINDOWEVENT_MINIMIZED);
    window(SDL_WINDOWEVENT_RESTORED); // still unfocused: stays in the background
    EXPECT_TRUE(backend->isInBackground());
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    window(SDL_WINDOWEVENT_MINIMIZED);
    window(SDL_WINDOWEVENT_RESTORED);
    EXPECT_EQ(app.events, (std::vector<std::string>{"background", "foreground", "background", "foreground"}));
}

TEST_F(DesktopEventTest, BackKeysAndClosingTheWindow) {
    std::vector<KeyCode> keys;
    auto* listener = EventListenerKeyboard::create();
    // Holds a reference to the local list and is not removed here, so no key may be dispatched
    // once the case has returned.
    listener->onKeyReleased = [&](KeyCode key) { keys.push_back(key); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    // The first three keys all count as Back and the letter as Other; the four releases wait for
    // one frame and arrive in order.
    for (SDL_Keycode sym : {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_AC_BACK, SDLK_a}) {
        SDL_Event event{};
        event.type = SDL_KEYUP;
        event.key.keysym.sym = sym;
        backend->handleEvent(event);
    }
    Director::getInstance()->runFrame();
    EXPECT_EQ(keys, (std::vector<KeyCode>{KeyCode::Back, KeyCode::Back, KeyCode::Back, KeyCode::Other}));

    EXPECT_FALSE(backend->isQuitRequested());
    // Closing only records the request; step then returns false, which tells a caller's loop to
    // stop.
    window(SDL_WINDOWEVENT_CLOSE);
    EXPECT_TRUE(backend->isQuitRequested());
    EXPECT_FALSE(backend->step());
}

} // namespace
} // namespace engine
