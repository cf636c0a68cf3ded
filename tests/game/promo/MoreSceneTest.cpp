// The more-games page built from a ready catalogue: layout for both screen
// kinds, installed marks, buttons, the back key and the main-menu hand-over.
#include "tests/support/PromoFixture.h"

#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/RecordingAudio.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/bridge/hNetworkMessage.h"
#include "game/promo/MoreScene.h"
#include "game/promo/PromoNativeMethods.h"
#include "game/sound/hSound.h"

#include <cmath>

namespace {

// Each page test loads a catalogue of twelve games through NativeMoreSet, lets MoreManager become
// ready and then builds the page with MoreScene::scene(). Nodes are found by their tags and
// compared with positions worked out from the picture sizes. Input goes in through the dispatcher,
// the menu items or the page's callbacks. Its effects are read from the recorded sounds, the
// host's record of calls and requests, and a counter in the main-menu hook. The catalogue has to
// be ready before the scene is built, because the page takes its icons from the manager.
class MoreSceneTest : public PromoFixture {
protected:
    void SetUp() override {
        PromoFixture::SetUp();
        auto audio = std::make_unique<engine::RecordingAudio>();
        // The raw pointer is taken before ownership moves to the AudioEngine. It stays valid until
        // the engine is destroyed in TearDown.
        m_audio = audio.get();
        engine::AudioEngine::getInstance()->setBackend(std::move(audio));
        // The hook stands in for the real main menu: it counts the call and returns an empty
        // scene. It captures this, so TearDown has to remove it before the fixture goes away.
        MoreScene::setMainMenuSceneHook([this] {
            ++m_mainMenus;
            return engine::Scene::create();
        });
        // Background 64 x 48: the design factors are 20 and 15, so k = 15.
        for (const char* name : {"bg_col", "bg_row"})
            servePicture(std::string(name) + ".png", 64, 48);
        for (const char* name : {"gotit", "iconback", "more", "start", "x"})
            servePicture(std::string(name) + ".png", 10, 8);
        for (int i = 0; i < 12; ++i)
            servePicture("g" + std::to_string(i) + ".png", 6, 4);
    }
    void TearDown() override {
        MoreScene::setMainMenuSceneHook(nullptr);
        hSound::destroyInstance();
        // existingInstance is used so that cleaning up does not create the object in tests that
        // never needed it.
        if (hNetworkMessage* network = hNetworkMessage::existingInstance())
            network->release();
        PromoFixture::TearDown();
        engine::AudioEngine::destroyInstance();
    }

    // The entries carry no country lists, and all twelve are still accepted. Each page member ends
    // with a comma because PACKAGE follows, while the entries put theirs in front of all but the
    // first.
    std::string catalogue() {
        std::string text = "{";
        for (auto [key, name] :
             std::initializer_list<std::pair<const char*, const char*>>{{"BG_IMG_URL_ROW", "bg_row"},
                                                                        {"BG_IMG_URL_COL", "bg_col"},
                                                                        {"GOTIT_IMG_URL", "gotit"},
                                                                        {"ICONBACK_IMG_URL", "iconback"},
                                                                        {"MORE_IMG_URL", "more"},
                                                                        {"START_IMG_URL", "start"},
                                                                        {"X_IMG_URL", "x"}})
            text += "\"" + std::string(key) + "\":\"" + m_server->url("/files/" + std::string(name)) + "\",";
        text += "\"PACKAGE\":[";
        for (int i = 0; i < 12; ++i)
            text += std::string(i ? "," : "") + R"({"AOS_PACKAGE":"com.game)" + std::to_string(i) + R"(","IMG_URL":")" +
                    m_server->url("/files/g" + std::to_string(i)) + "\"}";
        return text + "]}";
    }
    // Loads the catalogue for the screen kind and runs the page.
    MoreScene* openPage(int screen) {
        serve("more.json", catalogue());
        NativeMoreSet("AOS_PACKAGE", "png", "kr", "com.quelvar.me", m_server->url("/more.json"), screen, 1);
        EXPECT_TRUE(pumpUntil([&] { return MoreManager::getInstance()->pendingRequests() == 0; }));
        EXPECT_TRUE(MoreManager::getInstance()->m_bReady);
        engine::Scene* scene = MoreScene::scene();
        engine::Director::getInstance()->runWithScene(scene);
        // The first frame brings the scene on stage, so that the page is laid out and can take
        // input.
        engine::Director::getInstance()->runFrame();
        return static_cast<MoreScene*>(scene->getChildByTag(kMorePageTag));
    }
    // An icon lies two levels below its frame, as the first child of the frame's first child. The
    // casts are unchecked, so a change to that nesting has to be followed here.
    static engine::MenuItemSprite* iconOf(MoreScene* page, int index) {
        engine::Node* frame = page->getChildByTag(kMoreIconFrameTagBase + index);
        return static_cast<engine::MenuItemSprite*>(frame->getChildren().at(0)->getChildren().at(0));
    }
    static engine::Node* button(MoreScene* page, int tag) {
        return page->getChildByTag(kMoreButtonsTag)->getChildByTag(tag);
    }
    // Began and ended use the same touch id and point, so the pair reads as a tap without
    // movement.
    void tap(const engine::Vec2& point) {
        engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
        events->dispatchTouchBegan(1, point);
        events->dispatchTouchEnded(1, point);
    }
    // rfind with position 0 tests for a prefix, so whatever follows the file name in the recorded
    // line does not matter.
    int clicks() {
        int count = 0;
        for (const std::string& line : m_audio->describe())
            if (line.rfind("playEffect sound/04.ogg", 0) == 0)
                ++count;
        return count;
    }

    // Borrowed from the AudioEngine, not owned.
    engine::RecordingAudio* m_audio = nullptr;
    int m_mainMenus = 0;
};

// The tolerance allows for float rounding in products such as 1280 * 0.159.
void expectNear(const engine::Vec2& actual, float x, float y, const std::string& what) {
    EXPECT_NEAR(actual.x, x, 0.01f) << what;
    EXPECT_NEAR(actual.y, y, 0.01f) << what;
}

TEST_F(MoreSceneTest, GridAndButtonsFollowTheScreenKind) {
    // margin, lowest, the steps and buttons are fractions of the 1280 x 720 design size. The
    // margin serves the icon grid, the more button on the left and the start button on the right.
    struct Case {
        int screen;
        int rows, columns;
        float margin, lowest, columnStep, rowStep, buttons;
    };
    // With screen 0, index 7 is row 1, column 1: x = 1280 * (0.03 + 0.159) = 241.92 and y = 720 *
    // (0.25 + 0.285) = 385.2. y grows upwards, so index 0 is at the bottom left.
    const Case cases[] = {{0, 2, 6, 0.03f, 0.25f, 0.159f, 0.285f, 0.027f},
                          {1, 4, 3, 0.047f, 0.164f, 0.328f, 0.179f, 0.02f}};
    for (const Case& c : cases) {
        MoreScene* page = openPage(c.screen);
        ASSERT_NE(page, nullptr);
        // The smaller of the two background factors, 1280 / 64 = 20 and 720 / 48 = 15. Frames and
        // buttons use it on both axes and keep their shape, while the background is stretched by
        // both factors to fill the screen.
        const float k = 15;
        auto* background = static_cast<engine::Sprite*>(page->getChildren().at(0));
        expectNear(background->getPosition(), 640, 360, "background");
        EXPECT_FLOAT_EQ(background->getScaleX(), 20);
        EXPECT_FLOAT_EQ(background->getScaleY(), 15);
        for (int r = 0; r < c.rows; ++r) {
            for (int col = 0; col < c.columns; ++col) {
                int index = r * c.columns + col;
                engine::Node* frame = page->getChildByTag(kMoreIconFrameTagBase + index);
                ASSERT_NE(frame, nullptr) << index;
                EXPECT_FLOAT_EQ(frame->getScale(), k);
                expectNear(frame->getPosition(), 1280 * (c.margin + c.columnStep * static_cast<float>(col)),
                           720 * (c.lowest + c.rowStep * static_cast<float>(r)), "frame " + std::to_string(index));
                EXPECT_EQ(frame->getAnchorPoint(), engine::Vec2(0, 0));
                engine::MenuItemSprite* icon = iconOf(page, index);
                // Measured in the frame's own unscaled units. The frame picture is 10 x 8, so its
                // top centre is (5, 8), and the icon hangs from there by its top edge.
                expectNear(icon->getPosition(), 5, 8, "icon at the frame's top centre");
                EXPECT_EQ(icon->getAnchorPoint(), engine::Vec2(0.5f, 1.0f));
                EXPECT_EQ(icon->getUserData(), index);
                EXPECT_EQ(icon->getSelectedImage()->getColor(), (engine::Color3B{125, 147, 185}));
            }
        }
        // Indexes run from 0 to 11 in both layouts, so there must be no frame at 12.
        EXPECT_EQ(page->getChildByTag(kMoreIconFrameTagBase + 12), nullptr);
        engine::Node* close = button(page, kMoreCloseTag);
        expectNear(close->getPosition(), 1280, 720, "close");
        EXPECT_EQ(close->getAnchorPoint(), engine::Vec2(1, 1));
        EXPECT_FLOAT_EQ(close->getScale(), k);
        engine::Node* more = button(page, kMoreMoreTag);
        expectNear(more->getPosition(), 1280 * c.margin, 720 * c.buttons, "more");
        EXPECT_EQ(more->getAnchorPoint(), engine::Vec2(0, 0));
        engine::Node* start = button(page, kMoreStartTag);
        // The expected point is the middle of the button, half its scaled size in from the margin.
        // With screen 0 that is x = 1241.6 - 75 = 1166.6 and y = 19.44 + 60 = 79.44.
        expectNear(start->getPosition(), 1280 * (1 - c.margin) - 10 * k / 2, 720 * c.buttons + 8 * k / 2, "start");
        // The start button pulses: 1.03 k after 0.35 s, back to k 0.36 s later.
        EXPECT_NEAR(start->getScale(), k, 0.05f);
        engine::Director::getInstance()->advance(0.35f);
        // 1.03 * 15 = 15.45, so the tolerance of 0.05 clearly separates the two ends of the pulse.
        EXPECT_NEAR(start->getScale(), 1.03f * k, 0.05f);
        engine::Director::getInstance()->advance(0.36f);
        EXPECT_NEAR(start->getScale(), k, 0.05f);
        engine::FrameCapture capture;
        // The drawing check runs only where a capture can be set up. The layout checks above do
        // not need it.
        if (capture.isReady()) {
            EXPECT_TRUE(capture.render(engine::Director::getInstance()->getRunningScene()));
        }
        // Ends this page, so the next screen kind starts with a new Director. The node pointers of
        // this round are invalid afterwards.
        engine::Director::destroyInstance();
    }
}

TEST_F(MoreSceneTest, InstalledGamesAreDimmedWithTheGotItMarkAndStillOpenTheirPage) {
    // Reported before the page is opened, because the load is what marks installed games.
    NativeInstallPackage("com.game4");
    MoreScene* page = openPage(1);
    int installed = -1;
    for (int i = 0; i < 12; ++i) {
        engine::MenuItemSprite* icon = iconOf(page, i);
        // The slot is looked up by package, so the test does not depend on where com.game4 ends up
        // on the page.
        bool isInstalled = page->m_aIcon[static_cast<std::size_t>(i)].m_sPackage == "com.game4";
        EXPECT_EQ(icon->getNormalImage()->getOpacity(), isInstalled ? 75 : 255) << i;
        engine::Node* mark = icon->getChildByTag(kMoreGotItTag);
        EXPECT_EQ(mark != nullptr, isInstalled) << i;
        if (isInstalled) {
            installed = i;
            // The icon picture is 6 x 4, so its bottom centre is (3, 0) in the icon's own units.
            expectNear(mark->getPosition(), 3, 0, "got-it mark at the bottom centre");
            EXPECT_EQ(mark->getAnchorPoint(), engine::Vec2(0.5f, 0));
        }
    }
    ASSERT_GE(installed, 0);
    // Clears what opening the page recorded, so the checks below see the tap alone.
    host().clear();
    m_audio->clear();
    // A real tap in the middle of the installed icon.
    engine::MenuItemSprite* icon = iconOf(page, installed);
    engine::Rect box = icon->getBoundingBox();
    engine::Vec2 centre(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
    engine::Node* frame = page->getChildByTag(kMoreIconFrameTagBase + installed);
    // The box is in the frame's units. With the icon at (5, 8), hanging down from its top edge,
    // the centre is (5, 6). Scaled by 15 that is (75, 90), added to the frame's position, which is
    // its bottom left corner.
    tap(frame->getPosition() + centre * 15);
    // The full list is compared, so a tap that was handled twice would fail here.
    EXPECT_EQ(callsTo("NetworkJNI"),
              std::vector<std::string>{"NetworkJNI.doGameCall(Ljava/lang/String;)V \"com.game4\""});
    EXPECT_EQ(clicks(), 1);
}

TEST_F(MoreSceneTest, ButtonsAndBackKey) {
    MoreScene* page = openPage(0);
    host().clear();
    m_audio->clear();
    // The more button sends a request to the host and stays on the page, so the main-menu count
    // remains 0.
    page->menuMoreCallback(nullptr);
    EXPECT_EQ(host().requests(), std::vector<std::string>{"101 0 0"});
    EXPECT_EQ(m_mainMenus, 0);
    // The press alone does nothing; the page leaves when the key is released.
    engine::Director::getInstance()->getEventDispatcher()->dispatchKeyPressed(engine::KeyCode::Back);
    EXPECT_EQ(m_mainMenus, 0);
    engine::Director::getInstance()->getEventDispatcher()->dispatchKeyReleased(engine::KeyCode::Back);
    EXPECT_EQ(m_mainMenus, 1);
    // One click from the more button and one from the back key.
    EXPECT_EQ(clicks(), 2);
    // Replaced: further input is ignored.
    page->menuStartCallback(nullptr);
    // The old page can still be called here, because no frame has run since the replacement. Late
    // input in that gap must neither open a second main menu nor play a sound.
    page->menuItemsCallback(iconOf(page, 0));
    EXPECT_EQ(m_mainMenus, 1);
    EXPECT_EQ(clicks(), 2);
    // The new scene takes over during this frame, after which the old page's tag is no longer
    // found.
    engine::Director::getInstance()->runFrame();
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene()->getChildByTag(kMorePageTag), nullptr);
}

TEST_F(MoreSceneTest, StartAndCloseOpenTheMainMenu) {
    for (int tag : {kMoreStartTag, kMoreCloseTag}) {
        MoreScene* page = openPage(1);
        m_audio->clear();
        // The counter runs on across both buttons, so the comparison is with its value before this
        // one.
        int before = m_mainMenus;
        static_cast<engine::MenuItem*>(button(page, tag))->activate();
        EXPECT_EQ(m_mainMenus, before + 1) << tag;
        EXPECT_EQ(clicks(), 1) << tag;
        engine::Director::destroyInstance();
    }
    // Without a main menu installed the page stays and says why.
    MoreScene::setMainMenuSceneHook(nullptr);
    MoreScene* page = openPage(1);
    page->menuStartCallback(nullptr);
    EXPECT_TRUE(logged("MORE: no main menu scene installed"));
    // The failed attempt must not leave the page locked: the more button still reaches the host.
    page->menuMoreCallback(nullptr);
    EXPECT_EQ(host().requests().back(), "101 0 0");
}

// The generator's sample content, served from a folder, fills the page and
// the promotion queue. The lists name port 8765; the test's server has its own.
TEST_F(MoreSceneTest, GeneratedSampleContentWorksWhenServed) {
#ifndef DIFFARO_ASSETGEN
    GTEST_SKIP() << "built without the content generator";
#else
    // The generator writes into a folder of its own. What the test needs is moved from there to
    // the served folder.
    std::string pack = makeTempDir();
    // Font caches of the drawing library outlive the generator; a sanitizer build would call that a leak.
    std::string command = "ASAN_OPTIONS=detect_leaks=0 " + std::string(DIFFARO_ASSETGEN) + " --out " + pack +
                          " --only promo/ > /dev/null";
    // Stops here if the generator fails, since the steps below need its files.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    auto copyRewritten = [&](const std::string& relative) {
        std::ifstream in(pack + "/promo/" + relative, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The searched address is 21 characters long. The search restarts from the beginning after
        // each replacement, so it ends only because the server's own origin does not contain the
        // searched text.
        for (std::size_t at; (at = text.find("http://127.0.0.1:8765")) != std::string::npos;)
            text.replace(at, 21, m_server->origin());
        serve(relative, text);
    };
    for (const char* file : {"cross.json", "more.json", "QuelExtNotify/ExtNotify.aspx"})
        copyRewritten(file);
    // Called without options, copy takes the files of the folder but does not descend into
    // subfolders.
    std::filesystem::copy(pack + "/promo/img", m_served + "/img");
    // The pack can go now, because the lists and pictures have been copied to where the server
    // reads them.
    std::filesystem::remove_all(pack);

    NativeMoreSet("AOS_PACKAGE", "webp", "us", "com.quelvar.diffaro", m_server->url("/more.json"), 1, 0);
    ASSERT_TRUE(pumpUntil([&] { return MoreManager::getInstance()->pendingRequests() == 0; }));
    MoreManager* more = MoreManager::getInstance();
    EXPECT_TRUE(more->m_bReady);
    EXPECT_EQ(more->m_aIconInfo.size(), 12u)
        << "games 02 (KR and JP only) and 03 (not US) and the app itself are left out";
    EXPECT_TRUE(more->isMoreViewOk()) << "RATE 100";

    engine::Scene* scene = MoreScene::scene();
    engine::Director::getInstance()->runWithScene(scene);
    engine::Director::getInstance()->runFrame();
    engine::FrameCapture capture;
    if (capture.isReady()) {
        EXPECT_TRUE(capture.captureToPng(scene, writablePath("page.png")));
    }

    // NativeCrossSet takes no country. The host's answer set here matches the country=us in the
    // request checked below.
    host().setStringResult("cross_getCountry", "us");
    CrossManager* cross = CrossManager::getInstance();
    // With 0 as the fourth argument the list comes from the given URL. The later call passes 1 and
    // an empty URL, and goes to the notification host instead.
    NativeCrossSet("AOS_PACKAGE", "webp", "IMG_URL_COL", 0, "com.quelvar.diffaro", m_server->url("/cross.json"), 1);
    ASSERT_TRUE(pumpUntil([&] { return cross->pendingRequests() == 0; }));
    // ASSERT, because the loops below use the indexes 0 to 2.
    ASSERT_EQ(cross->getCrossCnt(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(std::filesystem::exists(cross->getCrossPicturePath(i))) << i;

    // Both lists promote the same games: only the notification list can fill a cleared queue.
    cross->setCrossCDNEnable(false);
    cross->setCrossCDNEnable(true);
    for (int i = 0; i < 3; ++i)
        cross->setCrossPackage(i, "cleared");
    m_server->clearRequests();
    // The host has to be known before the call that sends the request to it.
    cross->setNotiHost(m_server->origin());
    NativeCrossSet("AOS_PACKAGE", "webp", "IMG_URL_COL", 1, "com.quelvar.diffaro", "", 1);
    ASSERT_TRUE(pumpUntil([&] { return cross->pendingRequests() == 0; }));
    // The single POST is the whole traffic: the notification list names games whose pictures are
    // not fetched again.
    EXPECT_EQ(m_server->requests(),
              std::vector<std::string>{
                  "POST /QuelExtNotify/ExtNotify.aspx?os=aos&id=com.quelvar.diffaro&country=us&screen=col"});
    EXPECT_FALSE(cross->m_bCrossPush);
    EXPECT_TRUE(cross->getCrossOn());
    EXPECT_EQ(cross->getCrossCnt(), 3);
    // Index 0 gives sample01 and index 2 gives sample03, which also checks the order of the queue.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(cross->getCrossPackage(i), "com.quelvar.sample0" + std::to_string(i + 1));
#endif
}

} // namespace
