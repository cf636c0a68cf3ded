// Every outbound request: class, method, signature and arguments, and the
// rules that turn records into achievements and leaderboards.
#include "tests/game/state/StateFixture.h"

#include <functional>

namespace {

// Three views of the recorded calls serve these tests: lines() spells out class, method, signature
// and arguments, requests() gives a short form, and calls() holds the raw records. In the short
// form a call of doJniMessage is bare numbers ("76 1 0"), while doJniMessageInt is marked with a
// leading "int".
class OutboundTest : public StateFixture {
protected:
    hNetworkMessage* network() { return hNetworkMessage::SharedInstance(); }
    hGameControl* control() { return hGameControl::sharedInstance(); }
    // The requests one call makes, on a fresh record.
    std::vector<std::string> requestsOf(const std::function<void()>& call) {
        // Clearing first drops whatever setup or an earlier call recorded, so an exact comparison
        // of the result also proves that nothing extra was sent. Only the recorder is cleared; the
        // two singletons keep their fields, so a test sets those it depends on.
        host().clear();
        call();
        return host().requests();
    }
};

TEST_F(OutboundTest, EachOperationCallsItsJavaMethod) {
    struct Case {
        std::function<void(hNetworkMessage*)> call;
        std::string line;
    };
    // Each row fixes the exact text of one call: numbers stand bare, strings in quotes, and the
    // saved-game kind arrives as its number, 0. The forms with one argument fewer fill the last
    // number with 0, so JniMessage(40, 0) arrives as "40 0 0".
    const std::vector<Case> cases = {
        {[](hNetworkMessage* n) { n->JniMessage(40, 0); }, "NetworkJNI.doJniMessage(III)V 40 0 0"},
        {[](hNetworkMessage* n) { n->JniMessage(65, 4, 0); }, "NetworkJNI.doJniMessage(III)V 65 4 0"},
        {[](hNetworkMessage* n) { n->JniGooglePlayMsg(73, 42); }, "NetworkJNI.doJniMessageInt(III)V 73 42 0"},
        {[](hNetworkMessage* n) { n->JniGooglePlayMsg(76, 15, 3); }, "NetworkJNI.doJniMessageInt(III)V 76 15 3"},
        {[](hNetworkMessage* n) { n->analytics_ScreenName("MAINMENU"); },
         "NetworkJNI.doAnalytics_ScreenName(Ljava/lang/String;)V \"MAINMENU\""},
        {[](hNetworkMessage* n) { n->analytics_Event("SIDEBAR", "SELECT", "SIDE_MULTIPLAY"); },
         "NetworkJNI.doAnalytics_Event(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V \"SIDEBAR\" "
         "\"SELECT\" \"SIDE_MULTIPLAY\""},
        {[](hNetworkMessage* n) { n->savedGame_SaveInfo(eSavedGame_GameInfo, "SavedGame_GameInfo", "/d/S.txt"); },
         "NetworkJNI.doSaveGame_SaveInfo(ILjava/lang/String;Ljava/lang/String;)V 0 \"SavedGame_GameInfo\" "
         "\"/d/S.txt\""},
        {[](hNetworkMessage* n) { n->savedGame_LoadInfo(eSavedGame_GameInfo, "SavedGame_GameInfo", "/d/S.txt"); },
         "NetworkJNI.doSaveGame_LoadInfo(ILjava/lang/String;Ljava/lang/String;)V 0 \"SavedGame_GameInfo\" "
         "\"/d/S.txt\""},
        {[](hNetworkMessage* n) { n->setToastMsg("hello"); }, "NetworkJNI.doMsgToast(Ljava/lang/String;)V \"hello\""},
        {[](hNetworkMessage* n) { n->moregameCall("com.example.other"); },
         "NetworkJNI.doGameCall(Ljava/lang/String;)V \"com.example.other\""},
    };
    for (const Case& c : cases) {
        host().clear();
        c.call(network());
        EXPECT_EQ(host().lines(), std::vector<std::string>{c.line});
        // An ASSERT, because the next line indexes the first call. That line is needed as well:
        // lines() shows only the short class name, and Java lookup depends on the full path with
        // its package.
        ASSERT_EQ(host().calls().size(), 1u);
        EXPECT_EQ(host().calls()[0].className, "com/quelvar/diffaro/NetworkJNI");
    }
}

TEST_F(OutboundTest, MissingHostOrMethodMakesTheCallANoOp) {
    // The recorder still notes a call whose method it reports as missing, which is how the test
    // can tell one attempt from several.
    host().setMissing("doJniMessage");
    network()->JniMessage(70, 0);
    EXPECT_EQ(host().calls().size(), 1u);
    EXPECT_EQ(host().requests(), std::vector<std::string>{"70 0 0"}); // tried once, not retried

    // No host: the seam answers "not found" and the game's own work still happens.
    JavaLayer::install(nullptr);
    // Both calls report "not found" through a false result. For callString that is an empty
    // optional, which differs from a found method that returned an empty text.
    EXPECT_FALSE(JavaLayer::callVoid(JavaLayer::kNetworkClass, "doJniMessage", "(III)V", {71, 0, 0}));
    EXPECT_FALSE(JavaLayer::callString(JavaLayer::kCrossManagerClass, "cross_getCountry", "()Ljava/lang/String;", {}));
    network()->JniMessage(71, 0);
    network()->setToastMsg("nobody listens");
    // The new record has to reach both the field and the save file, although none of the requests
    // it triggers can leave the game.
    control()->savedGameData_Save(eSaveKind_Time_RightNum, 50); // reports and uploads into the void
    EXPECT_EQ(control()->m_nTimeModeRecord, 50);
    EXPECT_EQ(readFile("SavedGameData.txt")["eSaveKind_Time_RightNum"], "50");

    // Installed again, the recorder sees what comes after and nothing of the calls without a host.
    JavaLayer::install(&host());
    // Nothing clears the recorder in this test, so request 70 is still listed and 71, made without
    // a host, is the gap between the two entries.
    network()->JniMessage(72, 0);
    EXPECT_EQ(host().requests(), (std::vector<std::string>{"70 0 0", "72 0 0"}));
    EXPECT_EQ(host().calls().size(), 2u);
}

TEST_F(OutboundTest, SignInShowsAndPlacesThePlusButtonOnTheMainMenuOnly) {
    // Signed out, the exact comparison shows a single message and no placement of the button.
    network()->m_bGoogleLogin = false;
    host().clear();
    network()->checkGoogleLogin();
    EXPECT_EQ(host().lines(), std::vector<std::string>{"NetworkJNI.doJniMessage(III)V 65 4 0"});

    network()->m_bGoogleLogin = true;
    // The order matters in this comparison: the message 65 1 comes first, then the position. With
    // the metrics in force here the button lands at 395, 52 with both scales 1.
    control()->m_tNowPlayGameKind = eGameKind_MainMenu;
    host().clear();
    network()->checkGoogleLogin();
    EXPECT_EQ(host().lines(), (std::vector<std::string>{"NetworkJNI.doJniMessage(III)V 65 1 0",
                                                        "JniMethods.plusBtn_pos(FFFFFF)V 395.00 0.00 0.00 52.00 "
                                                        "1.00 1.00"}));

    // These metrics make each factor visible in the result: 395 * 1.5 = 592.5 across, 52 * 2.0 +
    // 10 = 114 down, and the two scales are passed on as the last arguments. Away from the main
    // menu the 65 message is absent, but the button is still placed.
    hNetworkMessage::setViewMetricsHook([] { return hNetworkMessage::ViewMetrics{1.5f, 2.0f, 10.0f}; });
    control()->m_tNowPlayGameKind = eGameKind_Classic;
    host().clear();
    network()->checkGoogleLogin();
    EXPECT_EQ(host().lines(),
              std::vector<std::string>{"JniMethods.plusBtn_pos(FFFFFF)V 592.50 0.00 0.00 114.00 1.50 2.00"});
    EXPECT_EQ(host().calls()[0].className, "com/quelvar/diffaro/JniMethods");
}

TEST_F(OutboundTest, AchievementRulesSendTheirCodes) {
    struct Case {
        const char* name;
        eAchieveType type;
        int value;
        std::array<int, 8> themeClear;
        _themeKind theme;
        std::vector<std::string> requests;
    };
    // A theme counts as cleared at 80, so these three arrays stand for no theme, all eight themes,
    // and just the theme in slot 3.
    const std::array<int, 8> none{};
    const std::array<int, 8> allClear{80, 80, 80, 80, 80, 80, 80, 80};
    std::array<int, 8> oneClear{};
    oneClear[3] = 80;
    // Rows sit on both sides of the limits. A classic score from 40 up sends the code of the
    // current theme, and 80 adds code 8 only if all eight slots are at 80. Time codes need exactly
    // 50 or 100, so 75 and 101 send nothing. Multiplayer points add up: 350 sends 12, 13 and 14
    // together. The added points use the number channel, with the amount as third number: 4 gives
    // "int 76 15 4".
    const std::vector<Case> cases = {
        {"classic below 40", eAchieveType_ClassicClear, 39, none, eThemeKind_Food, {}},
        {"classic at 40", eAchieveType_ClassicClear, 40, none, eThemeKind_Food, {"76 1 0"}},
        {"classic 79", eAchieveType_ClassicClear, 79, none, eThemeKind_Water, {"76 7 0"}},
        {"classic 80 alone", eAchieveType_ClassicClear, 80, oneClear, eThemeKind_Object, {"76 3 0"}},
        {"classic 80 all", eAchieveType_ClassicClear, 80, allClear, eThemeKind_Traffic, {"76 6 0", "76 8 0"}},
        {"classic without theme", eAchieveType_ClassicClear, 50, none, eThemeKind_None, {}},
        {"two play", eAchieveType_TwoPlay, 123, none, eThemeKind_None, {"76 9 0"}},
        {"time 49", eAchieveType_TimeRightNum, 49, none, eThemeKind_None, {}},
        {"time 50", eAchieveType_TimeRightNum, 50, none, eThemeKind_None, {"76 10 0"}},
        {"time 75", eAchieveType_TimeRightNum, 75, none, eThemeKind_None, {}},
        {"time 100", eAchieveType_TimeRightNum, 100, none, eThemeKind_None, {"76 11 0"}},
        {"time 101", eAchieveType_TimeRightNum, 101, none, eThemeKind_None, {}},
        {"multi 29", eAchieveType_MultiPoint, 29, none, eThemeKind_None, {}},
        {"multi 30", eAchieveType_MultiPoint, 30, none, eThemeKind_None, {"76 12 0"}},
        {"multi 100", eAchieveType_MultiPoint, 100, none, eThemeKind_None, {"76 12 0", "76 13 0"}},
        {"multi 350", eAchieveType_MultiPoint, 350, none, eThemeKind_None, {"76 12 0", "76 13 0", "76 14 0"}},
        {"multi add", eAchieveType_MultiPointAdd, 4, none, eThemeKind_None, {"int 76 15 4"}},
        {"unknown type", static_cast<eAchieveType>(7), 100, none, eThemeKind_None, {}},
    };
    for (const Case& c : cases) {
        // The rules read the theme and the cleared slots from the game control, not from their
        // arguments, so both are set for each row before the call.
        control()->m_aThemeClear = c.themeClear;
        control()->m_tThemeKind = c.theme;
        EXPECT_EQ(requestsOf([&] { network()->setAchievementRecode(c.type, c.value); }), c.requests) << c.name;
    }
}

TEST_F(OutboundTest, FirstAchievementsResendOnlyAllClearThemes) {
    // Slots 0 and 3 hold 80 and send their own index as the code; 40 and 79 fall short. The 40
    // that earns a theme code at the end of a classic game is not enough here.
    std::array<int, 8> some{80, 40, 79, 80, 0, 0, 0, 0};
    control()->m_aThemeClear = some;
    EXPECT_EQ(requestsOf([&] { network()->checkFirstAchievement(); }), (std::vector<std::string>{"76 0 0", "76 3 0"}));
    // With all eight slots full, codes 0 to 7 go out in slot order and the all-themes code 8
    // follows last.
    control()->m_aThemeClear.fill(80);
    EXPECT_EQ(requestsOf([&] { network()->checkFirstAchievement(); }),
              (std::vector<std::string>{"76 0 0", "76 1 0", "76 2 0", "76 3 0", "76 4 0", "76 5 0", "76 6 0", "76 7 0",
                                        "76 8 0"}));
    control()->m_aThemeClear.fill(0);
    EXPECT_TRUE(requestsOf([&] { network()->checkFirstAchievement(); }).empty());
}

TEST_F(OutboundTest, LeaderboardsGoThroughTheNumberChannel) {
    // The board type selects the first number, 73 or 74, and the record travels as the second: 61
    // gives "int 73 61 0". A type outside the two boards, forced by the cast below, sends nothing.
    EXPECT_EQ(requestsOf([&] { network()->setLeaderBoardRecode(eLeaderBoard_TimeRightNum, 61); }),
              std::vector<std::string>{"int 73 61 0"});
    EXPECT_EQ(requestsOf([&] { network()->setLeaderBoardRecode(eLeaderBoard_MultiPoint, 130); }),
              std::vector<std::string>{"int 74 130 0"});
    EXPECT_TRUE(requestsOf([&] { network()->setLeaderBoardRecode(static_cast<_leaderBoardType>(2), 5); }).empty());
}

TEST_F(OutboundTest, InitialPlayerDataAndLanguageImages) {
    hNetworkMessage* n = network();
    EXPECT_EQ(n->m_sCurrentVer, "1.0.0");
    EXPECT_EQ(n->m_pMeInfo->m_sName, "Me");
    EXPECT_EQ(n->m_pMeInfo->m_sNation, "kr");
    EXPECT_EQ(n->m_pEnemyInfo->m_sName, "Player0000");
    EXPECT_EQ(n->m_pEnemyInfo->m_sNation, "kr");
    EXPECT_TRUE(n->m_aReceiveMessage.empty());
    // Languages 0, 1 and 2 have a title image of their own. Codes 3 and 15 fall back to image 0,
    // so a language without artwork still names one of the three images.
    for (auto [language, name] : {std::pair{0, "mainmenu/title_0.webp"}, std::pair{1, "mainmenu/title_1.webp"},
                                  std::pair{2, "mainmenu/title_2.webp"}, std::pair{3, "mainmenu/title_0.webp"},
                                  std::pair{15, "mainmenu/title_0.webp"}}) {
        n->m_nLanguageCode = language;
        EXPECT_EQ(n->languageImageName("mainmenu/title"), name);
    }
}

} // namespace
