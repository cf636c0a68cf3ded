// The theme selection: a touch on a card starts Classic at that theme's next
// stage; back returns to the main menu.
#include "tests/game/scenes/MenuSceneFixture.h"

#include "game/board/ImgLayer.h"
#include "game/scenes/MainMenuScene.h"
#include "game/scenes/SelectThemeScene.h"
#include "game/scenes/ThemeInfoLayer.h"
#include "game/scenes/ThemePictures.h"

#include <array>
#include <vector>

namespace {

// Drives a real selection scene through touches and keys, then reads back the running layer, the
// card colours and the shared control state. Each test calls enter() first, because the scene
// pointer is null until then and the card helpers read through it. The pointer is not owned, so
// once another scene runs it must be refreshed by a new enter() before use.
class SelectThemeSceneTest : public MenuSceneFixture {
protected:
    // Classic is set before the scene is built, and 1.2 seconds are run off before the caller
    // reads positions or sends touches. Calling it again builds a new selection and repoints
    // scene.
    SelectThemeScene* enter() {
        control->m_tNowPlayGameKind = eGameKind_Classic;
        runScene(SelectThemeScene::scene());
        scene = mainLayer<SelectThemeScene>();
        EXPECT_NE(scene, nullptr);
        advance(1.2f);
        return scene;
    }
    // The position serves as the touch point because a card's box is centred on it, which the hit
    // test below confirms.
    engine::Vec2 cardCentre(int theme) { return scene->m_aThemeCard[theme]->getPosition(); }

    SelectThemeScene* scene = nullptr;
};

TEST_F(SelectThemeSceneTest, BuildingTellsTheHostAndLaysOutTheCardsInTwoRows) {
    enter();
    // Comparing the whole list also fails on a second or an extra request.
    EXPECT_EQ(host().requests(), std::vector<std::string>{"83 0 0"});
    for (int theme = 0; theme < kThemeCount; ++theme) {
        ThemeInfoLayer* card = scene->m_aThemeCard[theme];
        ASSERT_NE(card, nullptr) << theme;
        EXPECT_EQ(card->m_tThemeKind, theme);
        // Themes 0 to 3 sit at y 468 (0.65 of 720), those from 4 on at y 180 (0.25 of 720).
        EXPECT_FLOAT_EQ(card->getPositionY(), theme < 4 ? 0.65f * 720 : 0.25f * 720);
        // No card overlaps its right-hand neighbour.
        if (theme % 4 != 3) {
            // Positions are centres, so for cards of equal width a centre distance of at least one
            // width means no overlap.
            float gap = scene->m_aThemeCard[theme + 1]->getPositionX() - card->getPositionX();
            EXPECT_GE(gap, card->getContentSize().width) << theme;
        }
    }
    captureFrame("selecttheme");
}

// clear is the count stored for the theme before entering; stage and level are what the started
// game must show. The rows fit forty stages per level: 17 cleared gives stage 18 on Normal, 40
// gives stage 1 on Master, and 63 gives 63 - 40 + 1 = 24 on Master.
struct StartCase {
    int theme;
    int clear;
    int stage;
    _gameLv level;
};

TEST_F(SelectThemeSceneTest, ACardStartsClassicAtItsThemesNextStage) {
    const std::vector<StartCase> cases = {
        {eThemeKind_Animal, 0, 1, eGameLv_Normal},
        {eThemeKind_Object, 17, 18, eGameLv_Normal},
        {eThemeKind_Landmark, 40, 1, eGameLv_Master},
        {eThemeKind_Water, 63, 24, eGameLv_Master},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.theme);
        control->m_aThemeClear[c.theme] = c.clear;
        enter();
        engine::Vec2 at = cardCentre(c.theme);
        touchDown(at.x, at.y);
        // The card is grey only while pressed; the release both restores white and starts the
        // game.
        EXPECT_EQ(scene->m_aThemeCard[c.theme]->m_pThemeImg->getColor(), engine::Color3B::gray());
        touchUp(at.x, at.y);
        EXPECT_EQ(scene->m_aThemeCard[c.theme]->m_pThemeImg->getColor(), engine::Color3B::white());
        EXPECT_TRUE(scene->m_bSceneChange);
        // The game replaces the selection during this frame, so everything read through scene is
        // checked before it.
        frames(1);
        DifferenceGame* game = mainLayer<DifferenceGame>();
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(control->m_tNowPlayGameKind, eGameKind_Classic);
        EXPECT_EQ(control->m_tThemeKind, c.theme);
        EXPECT_EQ(control->m_nNowStage, c.stage);
        ASSERT_NE(game->getNowPlayImg(), nullptr);
        EXPECT_EQ(game->getNowPlayImg()->m_tGameLv, c.level);
        leaveScenes();
    }
}

// Press and release must land on the same card. The later tap is at y 324, midway between the rows
// at 468 and 180, and halfway between the first two cards in x, so it hits no card.
TEST_F(SelectThemeSceneTest, ATouchMovedToAnotherCardStartsNothing) {
    enter();
    engine::Vec2 from = cardCentre(eThemeKind_Food);
    engine::Vec2 to = cardCentre(eThemeKind_Traffic);
    touchDown(from.x, from.y);
    touchUp(to.x, to.y);
    frames(1);
    // Comparing with the stored pointer shows that the very same selection is still running, not a
    // rebuilt one.
    EXPECT_EQ(mainLayer<SelectThemeScene>(), scene);
    EXPECT_FALSE(scene->m_bSceneChange);
    for (ThemeInfoLayer* card : scene->m_aThemeCard)
        EXPECT_EQ(card->m_pThemeImg->getColor(), engine::Color3B::white());
    // A touch between the cards starts nothing either.
    tap(cardCentre(0).x + (cardCentre(1).x - cardCentre(0).x) / 2, 0.45f * 720);
    frames(1);
    EXPECT_EQ(mainLayer<SelectThemeScene>(), scene);
}

TEST_F(SelectThemeSceneTest, HitTestsUseTheCardsBox) {
    enter();
    ThemeInfoLayer* card = scene->m_aThemeCard[eThemeKind_Masterpiece];
    engine::Vec2 centre = card->getPosition();
    engine::Size size = card->getContentSize();
    struct Point {
        float dx, dy;
        bool inside;
    };
    // Offsets from the centre: one unit inside two opposite corners counts as a hit, two units
    // beyond the right or the lower edge does not.
    for (const Point& p : std::vector<Point>{{0, 0, true},
                                             {size.width / 2 - 1, size.height / 2 - 1, true},
                                             {-size.width / 2 + 1, -size.height / 2 + 1, true},
                                             {size.width / 2 + 2, 0, false},
                                             {0, -size.height / 2 - 2, false}}) {
        engine::RefPtr<engine::Touch> touch(engine::Touch::create(0, centre + engine::Vec2(p.dx, p.dy)));
        EXPECT_EQ(scene->ImgForTouch(touch.get(), eThemeKind_Masterpiece), p.inside) << p.dx << " " << p.dy;
    }
    engine::RefPtr<engine::Touch> touch(engine::Touch::create(0, centre));
    // The touch is on a real card's centre, so only the theme index can cause the refusal, on
    // either side of the valid range.
    EXPECT_FALSE(scene->ImgForTouch(touch.get(), 8));
    EXPECT_FALSE(scene->ImgForTouch(touch.get(), -1));
}

TEST_F(SelectThemeSceneTest, BackKeyAndBackButtonReturnToTheMainMenu) {
    enter();
    audio().clear();
    pressBack();
    frames(1);
    EXPECT_NE(mainLayer<MainMenuScene>(), nullptr);
    EXPECT_GE(effectCount("sound/04.ogg"), 1);

    // The back key has already left the first selection, so a new one is needed before its button
    // can be looked up.
    enter();
    tapItem(button(scene, kSelectThemeBackButton));
    frames(1);
    EXPECT_NE(mainLayer<MainMenuScene>(), nullptr);
}

TEST_F(SelectThemeSceneTest, TheBackKeyFirstClosesTheInvitation) {
    enter();
    // The popup may hang on the running scene or, further down, on the selection layer. Each back
    // press removes one and stays; only the press that finds neither leaves.
    runningScene()->addChild(engine::Node::create(), 1000, kInvitePopupTag);
    pressBack();
    frames(1);
    EXPECT_EQ(mainLayer<SelectThemeScene>(), scene);
    EXPECT_EQ(runningScene()->getChildByTag(kInvitePopupTag), nullptr);
    scene->addChild(engine::Node::create(), 1000, kInvitePopupTag);
    pressBack();
    frames(1);
    EXPECT_EQ(mainLayer<SelectThemeScene>(), scene);
    EXPECT_EQ(scene->getChildByTag(kInvitePopupTag), nullptr);
    pressBack();
    frames(1);
    EXPECT_NE(mainLayer<MainMenuScene>(), nullptr);
}

TEST_F(SelectThemeSceneTest, NothingIsTakenOnceAGameIsStarting) {
    enter();
    // Setting the flag by hand and calling the handlers directly tests their own guards. The
    // silent back sound shows that they return before doing anything.
    scene->m_bSceneChange = true;
    audio().clear();
    scene->backKeyAction();
    scene->backButtonCallback(button(scene, kSelectThemeBackButton));
    engine::RefPtr<engine::Touch> touch(engine::Touch::create(0, cardCentre(0)));
    EXPECT_FALSE(scene->onTouchBegan(touch.get()));
    frames(2);
    EXPECT_EQ(mainLayer<SelectThemeScene>(), scene);
    EXPECT_EQ(effectCount("sound/04.ogg"), 0);
}

} // namespace

// Where the pictures come after the start (a browser page): a theme's pictures are fetched
// when it is chosen, the selection waits for them, and a failed fetch leaves it working.
class ThemePicturesTest : public SelectThemeSceneTest {
protected:
    // The base is set up first, then each theme starts as Absent. The fake fetch only records the
    // theme and marks it Fetching; pictures arrive when a test writes the state itself.
    void SetUp() override {
        SelectThemeSceneTest::SetUp();
        states.fill(ThemePictures::State::Absent);
        ThemePictures::Source source;
        source.state = [this](int theme) { return states.at(theme); };
        source.fetch = [this](int theme) {
            fetched.push_back(theme);
            states.at(theme) = ThemePictures::State::Fetching;
        };
        ThemePictures::setSource(std::move(source));
    }
    // The source's functions capture this fixture, so they must be dropped before it goes away.
    void TearDown() override {
        ThemePictures::setSource({});
        SelectThemeSceneTest::TearDown();
    }
    // Runs no frame, so callers can check what was fetched before the scene moves on.
    void choose(int theme) {
        engine::Vec2 at = cardCentre(theme);
        touchDown(at.x, at.y);
        touchUp(at.x, at.y);
    }
    // Tests compare this with a count taken earlier rather than with zero.
    int toasts() { return hostCallCount("doMsgToast"); }

    std::array<ThemePictures::State, kThemeCount> states{};
    // Kept in call order with repeats, so a retry shows up as a second entry.
    std::vector<int> fetched;
};

// after is written only when the scene has to wait, so it has no effect in the row that starts as
// Present.
struct ArrivalCase {
    ThemePictures::State before; // when the theme is chosen
    ThemePictures::State after;  // what the fetch comes to
    bool plays;
};

TEST_F(ThemePicturesTest, AChosenThemeWaitsForItsPicturesThenPlaysOrTellsAndStays) {
    using State = ThemePictures::State;
    const std::vector<ArrivalCase> cases = {
        {State::Present, State::Present, true},  {State::Absent, State::Present, true},
        {State::Fetching, State::Present, true}, {State::Absent, State::Failed, false},
        {State::Failed, State::Present, true},
    };
    for (const ArrivalCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.before));
        // States and fetches outlive a case, so both are reset before the next selection is
        // entered.
        states.fill(State::Absent);
        states[eThemeKind_Food] = c.before;
        fetched.clear();
        int toastsBefore = toasts();
        enter();
        choose(eThemeKind_Food);
        bool waits = c.before != State::Present;
        // Only what is missing is fetched, and only the chosen theme.
        bool asks = c.before == State::Absent || c.before == State::Failed;
        // Absent and Failed give one fetch of Food. Fetching gives none, yet the scene still waits
        // for the request already under way.
        EXPECT_EQ(fetched, asks ? std::vector<int>{eThemeKind_Food} : std::vector<int>{});
        if (waits) {
            frames(5);
            ASSERT_NE(mainLayer<SelectThemeScene>(), nullptr) << "left before the pictures arrived";
            EXPECT_TRUE(scene->m_bSceneChange);
            // Touches on another card while waiting start nothing.
            choose(eThemeKind_Animal);
            frames(2);
            EXPECT_NE(mainLayer<SelectThemeScene>(), nullptr);
            // Stands in for the end of the fetch; the scene has to notice it by itself in the
            // frames that follow.
            states[eThemeKind_Food] = c.after;
        }
        frames(2);
        if (c.plays) {
            ASSERT_NE(mainLayer<DifferenceGame>(), nullptr);
            EXPECT_EQ(control->m_tThemeKind, eThemeKind_Food);
            EXPECT_EQ(control->m_tNowPlayGameKind, eGameKind_Classic);
            EXPECT_EQ(toasts(), toastsBefore);
        } else {
            ASSERT_EQ(mainLayer<SelectThemeScene>(), scene);
            // The flag that blocked touches during the wait must be cleared, or the retry below
            // would be ignored.
            EXPECT_FALSE(scene->m_bSceneChange);
            EXPECT_EQ(toasts(), toastsBefore + 1);
            // The next choice fetches again, and plays once the pictures are there.
            choose(eThemeKind_Food);
            // The list was not cleared since the first choice, so this also shows that the touch
            // on Animal during the wait fetched nothing.
            EXPECT_EQ(fetched, (std::vector<int>{eThemeKind_Food, eThemeKind_Food}));
            states[eThemeKind_Food] = State::Present;
            frames(2);
            ASSERT_NE(mainLayer<DifferenceGame>(), nullptr);
            EXPECT_EQ(control->m_tThemeKind, eThemeKind_Food);
        }
        leaveScenes();
    }
}
