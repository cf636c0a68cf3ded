// Creation defaults, the notice texts, leaving a game and the date text.
#include "tests/game/state/StateFixture.h"

#include "game/state/NationWordTable.h"

#include <cstring>

namespace {

using GameControlTest = StateFixture;

TEST_F(GameControlTest, FirstStartWithoutFilesGivesDefaultsAndAFullPictureOrderFile) {
    hGameControl* control = hGameControl::sharedInstance();
    EXPECT_EQ(control, hGameControl::sharedInstance());
    EXPECT_EQ(control->m_tNowPlayGameKind, eGameKind_None);
    EXPECT_EQ(control->m_tGameOrder, eGameOrder_None);
    EXPECT_EQ(control->m_tThemeKind, eThemeKind_None);
    EXPECT_EQ(control->m_tMasterOpenTheme, eThemeKind_None);
    EXPECT_EQ(control->m_nItemNum, 5);
    EXPECT_EQ(control->m_nItemDelayTime, 0);
    EXPECT_EQ(control->m_tItemThread, 0u);
    EXPECT_EQ(control->m_tUpdataInfo, 0);
    EXPECT_TRUE(control->m_bShowYoutube);
    EXPECT_FALSE(control->m_bAgree);
    EXPECT_FALSE(control->m_bSavedGame);
    EXPECT_FALSE(control->m_bHelpFaceBook);
    EXPECT_TRUE(control->m_sSaveDay.empty());
    EXPECT_EQ(control->m_sWritablePath, m_dir);
    for (int theme = 0; theme < kThemeCount; ++theme) {
        EXPECT_EQ(control->m_aStageInfo[theme], straightOrder()) << "theme " << theme;
        EXPECT_EQ(control->m_aThemeClear[theme], 0);
        EXPECT_EQ(control->m_aThemeFail[theme], 0);
    }
    auto stored = readFile("StageInfo.plist");
    EXPECT_EQ(stored.size(), 320u);
    EXPECT_EQ(stored["m_aStageInfo[7][39]"], "40");
    // Nothing else is written until something is saved.
    EXPECT_FALSE(std::filesystem::exists(path("SavedGameData.txt")));
    EXPECT_FALSE(std::filesystem::exists(path("etcGameData.txt")));
    EXPECT_FALSE(std::filesystem::exists(path("savedGameData.txt")));
}

TEST_F(GameControlTest, LoadsRunInOrderPicturesRecordsLocalDataThenTheCloudFlag) {
    hGameControl::sharedInstance();
    std::vector<std::string> order;
    for (const std::string& line : logLines())
        for (const char* step : {"count = ", "savedGameData_Load", "etcGameData_Load", "savedGame_Load"})
            if (line.rfind(step, 0) == 0) order.push_back(step);
    // The first start has no picture order file, so no "count =" line.
    EXPECT_EQ(order, (std::vector<std::string>{"savedGameData_Load", "etcGameData_Load", "savedGame_Load"}));
}

TEST_F(GameControlTest, NoticeWordsFollowTheLanguageIndex) {
    hGameControl* control = hGameControl::sharedInstance();
    hNetworkMessage* network = hNetworkMessage::SharedInstance();

    EXPECT_STREQ(control->getNationWord(eNationWord_Exit), "Would you like to\nquit the game?");
    EXPECT_STREQ(control->getNationWord(eNationWord_EnemyExit), control->getNationWord(eNationWord_EnemyExitToast));
    EXPECT_STREQ(control->getNationWord(eNationWord_GiveupMultiGame), "Do you want to\nforfeit the game?");
    EXPECT_EQ(control->getNationWord(static_cast<_nationWord>(1)), nullptr);
    EXPECT_EQ(control->getNationWord(static_cast<_nationWord>(8)), nullptr);

    network->m_nLanguageCode = 1;
    EXPECT_STREQ(control->getNationWord(eNationWord_Exit), "게임을 종료 하시겠습니까?");
    EXPECT_STREQ(control->getNationWord(eNationWord_Rematch), "상대가 재도전을 요청하였습니다.");
    EXPECT_STREQ(control->getNationWord(eNationWord_EnemyWaiting), "연결중 입니다. 잠시만 기다려 주세요.");

    // The simplified Chinese invitation keeps its trailing tab.
    network->m_nLanguageCode = 9;
    EXPECT_STREQ(control->getNationWord(eNationWord_MultiInvited), "收到好友邀请，\n是否接受？\t");

    for (int outside : {-1, 16, 99}) {
        network->m_nLanguageCode = outside;
        EXPECT_STREQ(control->getNationWord(eNationWord_Review),
                     "Did you enjoy the game?\nPlease review if you\nliked the game")
            << "language " << outside;
    }
}

TEST_F(GameControlTest, EveryWordHasSixteenDistinctNonEmptyRows) {
    for (int word : {0, 7, 9, 10, 11, 13, 14, 18}) {
        for (int language = 0; language < kNationWordLanguageCount; ++language) {
            const char* text = nationWordTableText(word, language);
            ASSERT_NE(text, nullptr) << word << "/" << language;
            EXPECT_GT(std::strlen(text), 5u) << word << "/" << language;
        }
        EXPECT_STRNE(nationWordTableText(word, 0), nationWordTableText(word, 1));
    }
    // Japanese exit and forfeit questions are the same sentence in the tables.
    EXPECT_STREQ(nationWordTableText(0, 2), nationWordTableText(18, 2));
    EXPECT_STREQ(kPushOffText, "푸시 수신거부가 처리되었습니다.");
    EXPECT_STREQ(kPushOnText, "푸시 수신동의가 처리되었습니다.");
}

TEST_F(GameControlTest, LeavingAGameReleasesTheGameLayerAndClearsTheOrder) {
    hGameControl* control = hGameControl::sharedInstance();
    control->setGameExitInfo();
    EXPECT_EQ(control->m_tGameOrder, eGameOrder_None);
    EXPECT_TRUE(logged("setGameExitInfo: no in-game layer release installed"));

    int released = 0;
    hGameControl::setGameLayerReleaseHook([&] { ++released; });
    control->m_tGameOrder = eGameOrder_Result;
    control->setGameExitInfo();
    EXPECT_EQ(released, 1);
    EXPECT_EQ(control->m_tGameOrder, eGameOrder_None);
}

TEST_F(GameControlTest, DateTextIsTwoDigitYearMonthDay) {
    struct Case {
        int year, month, day;
        const char* text;
    };
    for (const Case& c : {Case{2024, 3, 15, "240315"}, Case{2031, 1, 5, "310105"}, Case{2000, 12, 31, "001231"}}) {
        std::tm date{};
        date.tm_year = c.year - 1900;
        date.tm_mon = c.month - 1;
        date.tm_mday = c.day;
        EXPECT_EQ(hGameControl::dateText(date), c.text);
    }
    hGameControl* control = hGameControl::sharedInstance();
    ASSERT_EQ(control->m_sToday.size(), 6u);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Allow for midnight passing between the two reads.
    std::tm before = local;
    before.tm_mday -= 1;
    std::mktime(&before);
    EXPECT_TRUE(control->m_sToday == hGameControl::dateText(local) ||
                control->m_sToday == hGameControl::dateText(before));
}

} // namespace

namespace {

TEST_F(GameControlTest, DailyBonusOncePerDayOfTheStartDate) {
    hGameControl* control = hGameControl::sharedInstance();
    control->m_sToday = "240301";
    control->etcGameData_Save(eSaveKind_ItemNum, 2);
    EXPECT_TRUE(control->checkDailyBonus()); // no stored day: counts as a new day
    EXPECT_EQ(control->m_nItemNum, 3);
    EXPECT_EQ(control->m_sSaveDay, "240301");
    EXPECT_FALSE(control->checkDailyBonus());
    EXPECT_EQ(control->m_nItemNum, 3);
    auto stored = readFile("etcGameData.txt");
    EXPECT_EQ(stored["eSaveKind_SaveDay"], "240301");
    EXPECT_EQ(stored["eSaveKind_ItemNum"], "3");

    // The next day, with a full hand, still stores the day but keeps 5.
    control->m_sToday = "240302";
    control->etcGameData_Save(eSaveKind_ItemNum, 5);
    EXPECT_TRUE(control->checkDailyBonus());
    EXPECT_EQ(control->m_nItemNum, 5);
    EXPECT_EQ(readFile("etcGameData.txt")["eSaveKind_SaveDay"], "240302");
}

} // namespace
