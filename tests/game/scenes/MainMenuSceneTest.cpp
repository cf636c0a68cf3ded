// The main menu: what each button starts or sends, the entry popups and the
// order in which the back key closes them.
#include "tests/game/scenes/MenuSceneFixture.h"

#include "engine/platform/FileUtils.h"
#include "engine/ui/Menu.h"
#include "game/scenes/GameExitLayer.h"
#include "game/scenes/GoogleSidebarLayer.h"
#include "game/scenes/MainMenuScene.h"
#include "game/scenes/OptionLayer.h"
#include "game/scenes/SelectThemeScene.h"
#include "game/sound/hSound.h"
#include "game/state/SaveGameDataKey.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

// Adds menu entry, button lookup by user value and promotion set-up to the shared scene fixture.
// Tests prepare the saved state first and then call enterMenu, because most of what they check is
// decided while the menu is being built.
class MainMenuSceneTest : public MenuSceneFixture {
protected:
    // The daily bonus already given today, so no popup covers the buttons.
    void bonusTakenToday() { control->etcGameData_Save(eSaveKind_SaveDay, std::atoi(control->m_sToday.c_str())); }

    // Can be called again to build a new menu, which replaces the member. It uses EXPECT because
    // ASSERT cannot return from a function with a result, so a failed entry leaves null for the
    // caller.
    MainMenuScene* enterMenu() {
        runScene(MainMenuScene::scene());
        menu = mainLayer<MainMenuScene>();
        EXPECT_NE(menu, nullptr);
        return menu;
    }

    // The menu's own buttons, not those of its hidden popups.
    std::vector<engine::MenuItem*> menuButtons() {
        std::vector<engine::MenuItem*> out;
        // Only Menu nodes directly under the scene layer are searched; a popup is a child layer of
        // another type, so its buttons are passed over.
        for (engine::Node* child : menu->getChildren()) {
            if (!dynamic_cast<engine::Menu*>(child))
                continue;
            for (engine::MenuItem* item : buttons(child))
                out.push_back(item);
        }
        return out;
    }
    // Gives the first match or null; tests also use the null to show that a button is absent.
    engine::MenuItem* menuButton(int value) {
        for (engine::MenuItem* item : menuButtons())
            if (item->getUserData() == value)
                return item;
        return nullptr;
    }
    void pressButton(int value) {
        engine::MenuItem* item = menuButton(value);
        // ASSERT leaves only this helper, so the calling test runs on after a missing button.
        ASSERT_NE(item, nullptr) << "no button " << value;
        tapItem(item);
    }

    // A promotion entry whose picture is (or is not) in the writable directory.
    void addPromotion(int index, const std::string& name, bool pictureExists) {
        CrossManager* cross = CrossManager::getInstance();
        cross->setCrossUrl(index, "http://promo.example/pictures/" + name);
        // The package ends in the index, so entry 0 is com.example.0, the name the store page test
        // looks for.
        cross->setCrossPackage(index, "com.example." + std::to_string(index));
        if (!pictureExists)
            return;
        // Any picture that decodes will do; entry 1 gets the theme 1 picture. Without
        // overwrite_existing, copy_file would throw on a file already there.
        std::filesystem::copy_file(assetsDir() + "selecttheme/selecttheme_img_theme" + std::to_string(index) + ".webp",
                                   cross->getCrossPicturePath(index),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // Call it after addPromotion and before enterMenu, with the number of entries added; the queue
    // starts at entry 0.
    void startPromotions(int count) {
        CrossManager* cross = CrossManager::getInstance();
        cross->setCrossCnt(count);
        cross->setCrossIndex(0);
        cross->setCrossOn(true);
    }
    // The promotion picture shown now, or "".
    std::string shownPromotion() {
        for (engine::MenuItem* item : menuButtons())
            if (item->getUserData() == eMainMenu_CrossOk)
                return item->getNormalImageName();
        return "";
    }

    // Not owned: the running scene holds the menu, so copies of this pointer go stale once another
    // scene runs.
    MainMenuScene* menu = nullptr;
};

TEST_F(MainMenuSceneTest, EnteringSetsTheKindReportsTheScreenAndStartsTheMusic) {
    bonusTakenToday();
    // Starts from another kind, so the check below proves that entering changed it.
    control->m_tNowPlayGameKind = eGameKind_Classic;
    enterMenu();
    EXPECT_EQ(control->m_tNowPlayGameKind, eGameKind_MainMenu);
    EXPECT_EQ(hostCallCount("doAnalytics_ScreenName"), 1);
    EXPECT_EQ(hSound::sharedInstand()->m_sNowBgName, "sound/01.ogg");
    EXPECT_NE(menu->getChildByTag(kMainMenuTag_BottomRow), nullptr);
    EXPECT_EQ(menu->getChildByTag(kMainMenuTag_Bonus), nullptr);
    captureFrame("mainmenu");
}

TEST_F(MainMenuSceneTest, EveryButtonIsDrawnOnScreen) {
    bonusTakenToday();
    enterMenu();
    std::vector<int> values;
    for (engine::MenuItem* item : menuButtons()) {
        values.push_back(item->getUserData());
        engine::Vec2 centre = centreOf(item);
        EXPECT_GT(item->getContentSize().width, 0) << item->getNormalImageName();
        // The centre must lie strictly inside the 1280 x 720 screen; a button may still reach over
        // an edge.
        EXPECT_TRUE(centre.x > 0 && centre.x < 1280 && centre.y > 0 && centre.y < 720) << item->getNormalImageName();
    }
    // Checks presence only, so further values on the menu do not fail the test.
    for (int value : {0, 1, 2, 3, 4, 5, 6, 8, 9, 11, 12, 13, 22})
        EXPECT_NE(std::find(values.begin(), values.end(), value), values.end()) << "button " << value;
    EXPECT_NE(buttonWithImage(menu, "more/more_btn_moregame.webp"), nullptr);
}

// What one press must produce. requests and events are compared as whole lists, so an extra entry
// fails too; clicks counts plays of sound/04.ogg.
struct ButtonCase {
    int value;
    std::vector<std::string> requests;
    std::vector<std::string> events;
    int clicks;
};

TEST_F(MainMenuSceneTest, ButtonsSendTheirRequestsAndEvents) {
    const std::vector<ButtonCase> cases = {
        {eMainMenu_Multi, {"52 0 0"}, {"MAINMENU SELECT MAIN_MULTIPLAY"}, 0},
        {eMainMenu_Achieve, {"71 0 0"}, {"MAINMENU SELECT MAIN_ACHIEVEMENTS"}, 1},
        {eMainMenu_Leader, {"70 0 0"}, {"MAINMENU SELECT MAIN_LEADERBOARDS"}, 1},
        {eMainMenu_MoreGames, {"101 0 0"}, {"SIDEBAR SELECT MAIN_MOREGAME"}, 1},
        {eMainMenu_Share, {"92 0 0"}, {"MAINMENU SELECT SHARED"}, 1},
        {eMainMenu_Youtube, {"91 0 0"}, {"MAINMENU SELECT YOUTUBE"}, 0},
        {eMainMenu_Review, {"102 0 0"}, {"MAINMENU SELECT REVIEW"}, 1},
    };
    bonusTakenToday();
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.value);
        // Entering the menu flips between the two buttons. Left alone, the Youtube case, sixth in
        // the list, would meet the Facebook button.
        control->m_bShowYoutube = true;
        enterMenu();
        // Cleared after entering, so that only what the press sends is compared.
        host().clear();
        audio().clear();
        pressButton(c.value);
        EXPECT_EQ(host().requests(), c.requests);
        EXPECT_EQ(events(), c.events);
        EXPECT_EQ(effectCount("sound/04.ogg"), c.clicks);
        EXPECT_EQ(mainLayer<MainMenuScene>(), menu) << "the menu stays";
    }
}

TEST_F(MainMenuSceneTest, TheCornerMoreGamesButtonAsksTheHostWhenNoPageIsReady) {
    bonusTakenToday();
    enterMenu();
    host().clear();
    // Found by its picture, because this button reports its event under MAINMENU while the
    // eMainMenu_MoreGames one reports under SIDEBAR.
    tapItem(buttonWithImage(menu, "more/more_btn_moregame.webp"));
    EXPECT_EQ(host().requests(), std::vector<std::string>{"101 0 0"});
    EXPECT_EQ(events(), std::vector<std::string>{"MAINMENU SELECT MAIN_MOREGAME"});
}

TEST_F(MainMenuSceneTest, FacebookAndYoutubeAlternateFromOneMenuToTheNext) {
    bonusTakenToday();
    enterMenu();
    EXPECT_NE(menuButton(eMainMenu_Youtube), nullptr);
    EXPECT_EQ(menuButton(eMainMenu_Facebook), nullptr);
    // The flag is left alone here, so three entries must give Youtube, Facebook, Youtube.
    enterMenu();
    EXPECT_NE(menuButton(eMainMenu_Facebook), nullptr);
    host().clear();
    pressButton(eMainMenu_Facebook);
    EXPECT_EQ(host().requests(), std::vector<std::string>{"90 0 0"});
    EXPECT_EQ(events(), std::vector<std::string>{"MAINMENU SELECT FACEBOOK"});
    enterMenu();
    EXPECT_NE(menuButton(eMainMenu_Youtube), nullptr);
}

// One mode button, the kind it must set and which scene must follow.
struct ModeCase {
    int value;
    _gameKind kind;
    bool game; // else the theme selection
};

TEST_F(MainMenuSceneTest, ModeButtonsStartTheirKindOnce) {
    const std::vector<ModeCase> cases = {
        {eMainMenu_Classic, eGameKind_Classic, false},
        {eMainMenu_TwoPlay, eGameKind_TwoPlay, true},
        {eMainMenu_Time, eGameKind_Time, true},
    };
    bonusTakenToday();
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.value);
        enterMenu();
        audio().clear();
        tapItem(menuButton(c.value));
        // The scene changes next frame; until then every button is ignored.
        menu->MenuCallback(menuButton(eMainMenu_Achieve));
        // A second start accepted here would turn Classic or TwoPlay into Time, which the kind
        // check below would catch.
        menu->MenuCallback(menuButton(eMainMenu_Time));
        EXPECT_TRUE(menu->m_bSceneChange);
        EXPECT_EQ(control->m_tNowPlayGameKind, c.kind);
        EXPECT_EQ(requestCount("71 0 0"), 0);
        frames(1);
        if (c.game) {
            EXPECT_NE(mainLayer<DifferenceGame>(), nullptr);
        } else {
            EXPECT_NE(mainLayer<SelectThemeScene>(), nullptr);
        }
        // Releases a started game before the next round enters the menu.
        leaveScenes();
    }
}

TEST_F(MainMenuSceneTest, AButtonWhosePictureCannotBeLoadedIsDrawnPlainAndStillStartsItsMode) {
    // An unreadable copy of the Classic button found before the pack's own.
    std::filesystem::create_directories(writablePath("front/mainmenu"));
    std::ofstream(writablePath("front/mainmenu/mainmenu_btn_classic.webp"), std::ios::binary) << "not a picture";
    // The second argument puts the directory at the front, so the broken file is found before the
    // real picture.
    engine::FileUtils::getInstance()->addSearchPath(writablePath("front"), true);
    bonusTakenToday();
    // Two visits meet the same broken picture, yet the log may hold its message only once.
    for (int visit = 0; visit < 2; ++visit) {
        enterMenu();
        engine::MenuItem* classic = menuButton(eMainMenu_Classic);
        ASSERT_NE(classic, nullptr);
        EXPECT_GT(classic->getContentSize().width, 0);
        EXPECT_GT(classic->getContentSize().height, 0);
        // Only the first visit is left; the second menu stays up for the tap at the end.
        if (visit == 0)
            leaveScenes();
    }
    std::vector<std::string> lines = logLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("SCENES: button picture mainmenu/mainmenu_btn_classic.webp cannot be "
                                                 "loaded; a plain button stands in") != std::string::npos;
                            }),
              1);
    tapItem(menuButton(eMainMenu_Classic));
    frames(1);
    EXPECT_NE(mainLayer<SelectThemeScene>(), nullptr);
    leaveScenes();
}

TEST_F(MainMenuSceneTest, MultiStartsOnlyWhenTheHostReportsTheMatchRoom) {
    bonusTakenToday();
    enterMenu();
    network->m_bMultiEnter = true; // left over from an earlier request
    // The press must clear the old flag at once, or the next frame would start a match nobody
    // reported.
    menu->MenuCallback(menuButton(eMainMenu_Multi));
    EXPECT_FALSE(network->m_bMultiEnter);
    frames(3);
    EXPECT_EQ(mainLayer<MainMenuScene>(), menu);
    EXPECT_EQ(control->m_tNowPlayGameKind, eGameKind_MainMenu);

    // Plays the host's report: the running menu sees the flag, starts the match and clears it
    // again.
    network->m_bMultiEnter = true;
    frames(2);
    EXPECT_NE(mainLayer<DifferenceGame>(), nullptr);
    EXPECT_EQ(control->m_tNowPlayGameKind, eGameKind_MultiPlay);
    EXPECT_FALSE(network->m_bMultiEnter);
}

TEST_F(MainMenuSceneTest, ButtonsDoNothingWhileOptionsOrQuitDialogAreOpen) {
    bonusTakenToday();
    enterMenu();
    menu->m_pOptionLayer->setLayerlVisible(true);
    frames(10);
    host().clear();
    // Called directly and not by tapping, so the menu's own check is tested and not a panel that
    // covers the button.
    menu->MenuCallback(menuButton(eMainMenu_Achieve));
    menu->MenuCallback(menuButton(eMainMenu_Classic));
    EXPECT_TRUE(host().requests().empty());
    EXPECT_FALSE(menu->m_bSceneChange);

    // Options are closed first, so the second half depends on the quit dialog alone. The frames
    // let each slide finish before the next call.
    menu->m_pOptionLayer->setLayerlVisible(false);
    frames(10);
    menu->m_pGameExitLayer->setLayerlVisible(true);
    frames(10);
    host().clear();
    menu->MenuCallback(menuButton(eMainMenu_Leader));
    EXPECT_TRUE(host().requests().empty());
}

TEST_F(MainMenuSceneTest, OptionsAndGooglePlayButtonsOpenTheirPanels) {
    bonusTakenToday();
    enterMenu();
    pressButton(eMainMenu_GooglePlay);
    frames(10);
    EXPECT_TRUE(menu->m_pGoogleSidebarLayer->isLayerVisible());
    EXPECT_EQ(eventCount("MAINMENU SELECT GOOGLEGAME"), 1);
    captureFrame("mainmenu_sidebar");
    // Closes the sidebar before the options button is pressed, because open panels can block the
    // menu's buttons.
    pressBack();
    frames(10);
    EXPECT_FALSE(menu->m_pGoogleSidebarLayer->isLayerVisible());

    pressButton(eMainMenu_Option);
    frames(10);
    EXPECT_TRUE(menu->m_pOptionLayer->isLayerVisible());
    captureFrame("mainmenu_options");
}

TEST_F(MainMenuSceneTest, TheQuitButtonTogglesTheQuitDialog) {
    bonusTakenToday();
    enterMenu();
    // The button opens the dialog here and the back key closes it again.
    pressButton(eMainMenu_Quit);
    frames(10);
    EXPECT_TRUE(menu->m_pGameExitLayer->isLayerVisible());
    EXPECT_EQ(requestCount("123 0 0"), 1);
    captureFrame("mainmenu_quit");
    pressBack();
    frames(10);
    EXPECT_FALSE(menu->m_pGameExitLayer->isLayerVisible());
}

TEST_F(MainMenuSceneTest, TheGooglePlayButtonIsTaggedByTheSignInState) {
    bonusTakenToday();
    enterMenu();
    EXPECT_EQ(menu->m_pGooglePlayItem->getTag(), 102);
    // The menu is entered again after the change, so the tag is read from a newly built button:
    // 102 without the login, 101 with it.
    network->m_bGoogleLogin = true;
    enterMenu();
    EXPECT_EQ(menu->m_pGooglePlayItem->getTag(), 101);
}

TEST_F(MainMenuSceneTest, TheTitleIsTheLanguageVariant) {
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "mainmenu/mainmenu_text_title_0.webp"},   {1, "mainmenu/mainmenu_text_title_1.webp"},
        {2, "mainmenu/mainmenu_text_title_2.webp"},   {3, "mainmenu/mainmenu_text_title_3.webp"},
        {15, "mainmenu/mainmenu_text_title_15.webp"},
    };
    bonusTakenToday();
    for (const auto& [language, file] : cases) {
        SCOPED_TRACE(language);
        // Must be set before entering, as the title is looked for on the menu built next.
        network->m_nLanguageCode = language;
        enterMenu();
        bool found = false;
        for (engine::Node* child : menu->getChildren()) {
            // The cast gives null for children that are not sprites, so textureFile has to accept
            // null.
            if (textureFile(dynamic_cast<engine::Sprite*>(child)) == file)
                found = true;
        }
        EXPECT_TRUE(found);
        if (language == 1)
            captureFrame("mainmenu_korean");
    }
}

TEST_F(MainMenuSceneTest, TheTitleShineRepeats) {
    bonusTakenToday();
    enterMenu();
    engine::Sprite* shine = nullptr;
    // Searched before time advances, while the sprite still shows the first picture of its
    // animation.
    for (engine::Node* child : menu->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (textureFile(sprite) == "mainmenu/mainmenu_img_titleeffect0.webp")
            shine = sprite;
    }
    ASSERT_NE(shine, nullptr);
    EXPECT_EQ(shine->getOpacity(), 0);
    // One cycle: 1 s wait, 0.7 s of frames, 0.3 s fade, 5 s wait.
    for (int cycle = 0; cycle < 2; ++cycle) {
        // At 1.2 s the frames have run for 0.2 s, so the shine is fully opaque.
        advance(1.2f);
        EXPECT_EQ(shine->getOpacity(), 255) << cycle;
        // At 2.2 s the fade, which ends at 1 + 0.7 + 0.3 = 2 s, is over.
        advance(1.0f);
        EXPECT_EQ(shine->getOpacity(), 0) << cycle;
        // 1.2 + 1.0 + 4.8 = 7 s, exactly one cycle, so the second round checks the same moments.
        advance(4.8f);
    }
}

TEST_F(MainMenuSceneTest, TheDailyBonusIsOneItemPerDayCappedAtFive) {
    control->m_nItemNum = 2;
    enterMenu();
    EXPECT_NE(menu->getChildByTag(kMainMenuTag_Bonus), nullptr);
    // No bonus was saved for today, so entering grants one: 2 becomes 3, and the day is stored
    // along with it.
    EXPECT_EQ(control->m_nItemNum, 3);
    EXPECT_EQ(control->m_sSaveDay, control->m_sToday);
    captureFrame("mainmenu_bonus");

    // Same day again: the stored day now equals today, so there is no popup and no second item.
    enterMenu();
    EXPECT_EQ(menu->getChildByTag(kMainMenuTag_Bonus), nullptr);
    EXPECT_EQ(control->m_nItemNum, 3);

    // A new day with a full stock: the popup still shows, the count stays.
    control->etcGameData_Save(eSaveKind_SaveDay, std::atoi(control->m_sToday.c_str()) - 1);
    // Five is the cap, so a grant must leave 5 and not make 6.
    control->etcGameData_Save(eSaveKind_ItemNum, 5);
    enterMenu();
    EXPECT_NE(menu->getChildByTag(kMainMenuTag_Bonus), nullptr);
    EXPECT_EQ(control->m_nItemNum, 5);

    // The grant is in the data file.
    engine::ValueMap saved = engine::FileUtils::getInstance()->getValueMapFromFile(control->etcGameDataPath());
    // Read back from the file, since the values in control alone would not show that the grant was
    // saved.
    EXPECT_EQ(saved[saveGameDataKey(eSaveKind_SaveDay)].asString(), control->m_sToday);
    EXPECT_EQ(saved[saveGameDataKey(eSaveKind_ItemNum)].asInt(), 5);
}

TEST_F(MainMenuSceneTest, TheReviewPopupShowsOnceOnTop) {
    bonusTakenToday();
    // State 3 makes the popup due. Showing it moves the state to 4, which is saved, so the next
    // entry shows none.
    control->m_nReviewState = 3;
    enterMenu();
    engine::Node* review = menu->getChildByTag(kMainMenuTag_Review);
    ASSERT_NE(review, nullptr);
    // Above the bonus at 5 and the invitation at 1000.
    EXPECT_EQ(review->getLocalZOrder(), 1001);
    EXPECT_EQ(control->m_nReviewState, 4);
    engine::ValueMap saved = engine::FileUtils::getInstance()->getValueMapFromFile(control->etcGameDataPath());
    EXPECT_EQ(saved[saveGameDataKey(eSaveKind_Review)].asInt(), 4);
    captureFrame("mainmenu_review");
    enterMenu();
    EXPECT_EQ(menu->getChildByTag(kMainMenuTag_Review), nullptr);
}

TEST_F(MainMenuSceneTest, TheBackKeyClosesThePopupsInItsOwnOrder) {
    control->m_nReviewState = 3;
    enterMenu(); // the bonus (z 5) and the review (z 1001) are both up
    // An empty node is enough, because the menu finds this popup by its tag.
    menu->addChild(engine::Node::create(), 1000, kMainMenuTag_Invite);
    host().clear();

    // This is not the drawing order: the review lies on top at 1001 but closes last.
    const std::vector<int> order = {kMainMenuTag_Invite, kMainMenuTag_Bonus, kMainMenuTag_Review};
    for (std::size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(order[i]);
        pressBack();
        EXPECT_EQ(menu->getChildByTag(order[i]), nullptr);
        // The later popups must still be there, so one press closes exactly one.
        for (std::size_t j = i + 1; j < order.size(); ++j)
            EXPECT_NE(menu->getChildByTag(order[j]), nullptr);
        EXPECT_FALSE(menu->m_pGameExitLayer->isLayerVisible());
    }
    // Each of the three presses sent this request once; the list was cleared before the first.
    EXPECT_EQ(requestCount("123 0 0"), 3);

    // Both panels are open together: the sidebar must go first, then the options.
    menu->m_pGoogleSidebarLayer->setLayerlVisible(true);
    frames(10);
    menu->m_pOptionLayer->setLayerlVisible(true);
    frames(10);
    pressBack();
    frames(10);
    EXPECT_FALSE(menu->m_pGoogleSidebarLayer->isLayerVisible());
    EXPECT_TRUE(menu->m_pOptionLayer->isLayerVisible());
    pressBack();
    frames(10);
    EXPECT_FALSE(menu->m_pOptionLayer->isLayerVisible());
    EXPECT_FALSE(menu->m_pGameExitLayer->isLayerVisible());
    // With nothing left to close, the key opens the quit dialog.
    pressBack();
    frames(10);
    EXPECT_TRUE(menu->m_pGameExitLayer->isLayerVisible());
}

TEST_F(MainMenuSceneTest, TheBackKeyOnlyClicksOnceAGameWasStarted) {
    bonusTakenToday();
    enterMenu();
    menu->MenuCallback(menuButton(eMainMenu_TwoPlay));
    host().clear();
    audio().clear();
    // Sent straight to the menu in the same frame, before the started game replaces it.
    menu->onKeyPressed(engine::KeyCode::Back);
    EXPECT_EQ(effectCount("sound/04.ogg"), 1);
    EXPECT_TRUE(host().requests().empty());
    EXPECT_FALSE(menu->m_pGameExitLayer->isLayerVisible());
    // Lets the pending scene change happen, so TearDown finds the game and can release it.
    frames(1);
}

TEST_F(MainMenuSceneTest, RemoveAllPopupClosesAllButThePromotion) {
    // Prepared before entering, so the promotion is up along with the bonus and the review.
    addPromotion(0, "first.png", true);
    startPromotions(1);
    control->m_nReviewState = 3;
    enterMenu();
    menu->addChild(engine::Node::create(), 1000, kMainMenuTag_Invite);
    menu->m_pOptionLayer->setLayerlVisible(true);
    frames(10);
    // The bridge reaches the menu through its hook.
    ASSERT_TRUE(hNetworkMessage::inviteHooks().removeAllPopup);
    hNetworkMessage::inviteHooks().removeAllPopup(menu);
    frames(10);
    for (int tag : {kMainMenuTag_Invite, kMainMenuTag_Bonus, kMainMenuTag_Review})
        EXPECT_EQ(menu->getChildByTag(tag), nullptr) << tag;
    EXPECT_FALSE(menu->m_pOptionLayer->isLayerVisible());
    // The promotion is the one popup the hook leaves standing.
    EXPECT_NE(menu->getChildByTag(kMainMenuTag_Cross), nullptr);
}

TEST_F(MainMenuSceneTest, PromotionsAreShownOneAfterAnother) {
    bonusTakenToday();
    addPromotion(0, "first.png", true);
    addPromotion(1, "second.png", true);
    startPromotions(2);
    enterMenu();
    CrossManager* cross = CrossManager::getInstance();
    EXPECT_EQ(shownPromotion(), cross->getCrossPicturePath(0));
    // The queue stays on while the second picture is still waiting.
    EXPECT_TRUE(cross->getCrossOn());
    EXPECT_EQ(eventCount("MAINMENU VIEW MAIN_CROSSNOTI"), 1);
    captureFrame("mainmenu_promotion");

    // The close button shows the second and ends the queue.
    tapItem(menuButton(eMainMenu_CrossClose));
    EXPECT_EQ(shownPromotion(), cross->getCrossPicturePath(1));
    // Off as soon as the last picture is up, not when it is closed.
    EXPECT_FALSE(cross->getCrossOn());

    // The back key closes the last one.
    pressBack();
    // The key is used up by the promotion, so the quit dialog must stay shut.
    EXPECT_EQ(shownPromotion(), "");
    EXPECT_EQ(menu->getChildByTag(kMainMenuTag_Cross), nullptr);
    EXPECT_FALSE(menu->m_pGameExitLayer->isLayerVisible());
}

TEST_F(MainMenuSceneTest, AMissingPromotionPictureIsSkipped) {
    bonusTakenToday();
    addPromotion(0, "missing.png", false);
    addPromotion(1, "second.png", true);
    startPromotions(2);
    enterMenu();
    EXPECT_EQ(shownPromotion(), CrossManager::getInstance()->getCrossPicturePath(1));
    // Entry 0 is passed over and entry 1 is the last, so the queue is already finished.
    EXPECT_FALSE(CrossManager::getInstance()->getCrossOn());
}

TEST_F(MainMenuSceneTest, APromotionPictureThatDoesNotDecodeIsSkippedAndDeleted) {
    bonusTakenToday();
    // No picture is copied, which leaves the path free for the text written below.
    addPromotion(0, "portal.png", false);
    addPromotion(1, "second.png", true);
    const std::string portal = CrossManager::getInstance()->getCrossPicturePath(0);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // menu reads it.
    std::ofstream(portal) << "<html>Sign in to the Wi-Fi</html>";
    startPromotions(2);
    enterMenu();
    EXPECT_EQ(shownPromotion(), CrossManager::getInstance()->getCrossPicturePath(1));
    // Entry 0 has a file, so finding one is not enough: it must fail to decode, be skipped and be
    // removed.
    EXPECT_FALSE(std::filesystem::exists(portal));
}

TEST_F(MainMenuSceneTest, TouchingThePromotionOpensItsStorePage) {
    bonusTakenToday();
    addPromotion(0, "first.png", true);
    startPromotions(1);
    CrossManager::getInstance()->m_bCrossPush = true;
    enterMenu();
    host().clear();
    tapItem(menuButton(eMainMenu_CrossOk));
    std::vector<std::string> lines = host().lines();
    // Searched for among the lines, as the tap may produce others; the package is the one
    // addPromotion gave entry 0.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "CrossManager.cross_goMarketApp(ILjava/lang/String;)V 4 \"com.example.0\""),
              lines.end());
    EXPECT_EQ(events(), std::vector<std::string>{"MAINMENU SELECT MAIN_CROSSPUSH"});
    // The tap also closes the promotion, and with a single entry nothing follows it.
    EXPECT_EQ(shownPromotion(), "");
}

TEST_F(MainMenuSceneTest, WithPromotionsOffTheDownloadIsSwitchedOff) {
    bonusTakenToday();
    CrossManager::getInstance()->setCrossOn(false);
    enterMenu();
    // Entering with the queue off must itself switch this off; the test does not set it.
    EXPECT_FALSE(CrossManager::getInstance()->getCrossCDNEnable());
    EXPECT_EQ(menu->getChildByTag(kMainMenuTag_Cross), nullptr);
    EXPECT_EQ(requestCount("81 0 0"), 0);
}

} // namespace
