// The intro: its requests at start and on each tick, and the change of scene
// on the third tick.
#include "tests/game/scenes/MenuSceneFixture.h"

#include "game/promo/MoreScene.h"
#include "game/scenes/IntroScene.h"
#include "game/scenes/MainMenuScene.h"

namespace {

class IntroSceneTest : public MenuSceneFixture {};

TEST_F(IntroSceneTest, BuildingTellsTheHostAndChecksThePushTopic) {
    // Building the scene is enough for the checks below; no time is advanced, so no tick adds its
    // own requests.
    runScene(IntroScene::scene());
    ASSERT_NE(mainLayer<IntroScene>(), nullptr);
    EXPECT_EQ(host().requests(), std::vector<std::string>{"122 0 0"});
    EXPECT_EQ(CrossManager::getInstance()->getNotiOnKoreanAppname(), "Diffaro");
    // The first start subscribes to the language's topic.
    EXPECT_GE(hostCallCount("cross_setSubscribeTopic"), 1);
    EXPECT_TRUE(CrossManager::getInstance()->getNotiRegEnd());
    captureFrame("intro");
    // White around the logo.
    ASSERT_TRUE(render());
    // A point near the corner lies clear of the logo and shows the plain background.
    engine::Color4B corner = pixel(10, 10);
    EXPECT_EQ(corner.r, 255);
    EXPECT_EQ(corner.g, 255);
    EXPECT_EQ(corner.b, 255);
}

TEST_F(IntroSceneTest, ThreeTicksThenTheMainMenu) {
    runScene(IntroScene::scene());
    IntroScene* intro = mainLayer<IntroScene>();
    host().clear();
    // Stops just before the first tick at one second. Each full second added below then ends at
    // 1.95 and 2.95 and contains exactly one tick.
    advance(0.95f);
    EXPECT_TRUE(host().requests().empty());
    for (int tick = 1; tick <= 2; ++tick) {
        SCOPED_TRACE(tick);
        advance(1.0f);
        EXPECT_EQ(intro->m_nTimerCount, tick);
        EXPECT_EQ(mainLayer<IntroScene>(), intro);
    }
    // Each of the two ticks sends 83 and then 81.
    EXPECT_EQ(host().requests(), (std::vector<std::string>{"83 0 0", "81 0 0", "83 0 0", "81 0 0"}));
    // The third tick, about three seconds after the intro appeared.
    ASSERT_TRUE(runUntil([this] { return mainLayer<MainMenuScene>() != nullptr; }, 0.2f));
    EXPECT_NEAR(engine::Director::getInstance()->getTotalTime(), 3.0, 0.1);
    std::vector<std::string> requests = host().requests();
    // Guards the iterators below, which reach up to the sixth entry. Only entries five and six are
    // compared, since the new menu may add requests after them.
    ASSERT_GE(requests.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(requests.begin() + 4, requests.begin() + 6),
              (std::vector<std::string>{"83 0 0", "81 0 0"}));
    // Two more seconds show that no late tick moves the game away from the menu.
    advance(2.0f);
    EXPECT_NE(mainLayer<MainMenuScene>(), nullptr);
}

TEST_F(IntroSceneTest, AReadyMoreGamesPageIsShownInsteadOfTheMenu) {
    MoreManager* more = MoreManager::getInstance();
    // The page state is prepared before the intro starts, because the choice between page and menu
    // falls on its third tick.
    more->m_bReady = true;
    more->m_bFirstCheck = false;
    CrossManager::getInstance()->setCrossOn(true);
    runScene(IntroScene::scene());
    advance(3.1f);
    EXPECT_NE(mainLayer<MoreScene>(), nullptr);
    // Both promotion switches must end up off, although setCrossOn(true) was called before the
    // start.
    EXPECT_FALSE(CrossManager::getInstance()->getCrossCDNEnable());
    EXPECT_FALSE(CrossManager::getInstance()->getCrossOn());
}

} // namespace
