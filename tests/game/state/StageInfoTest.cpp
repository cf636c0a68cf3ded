// The per-theme picture order in "StageInfo.plist".
#include "tests/game/state/StateFixture.h"

#include <algorithm>

namespace {

using StageInfoTest = StateFixture;

// Stores the first storedThemes themes and checks that loading builds the rest in straight order,
// 1 to 40, without touching those already there. Each case ends with the full file, 8 themes x 40
// pictures = 320 entries.
TEST_F(StageInfoTest, ThemesAddedByAnUpdateAreBuiltAndFlagged) {
    struct Case {
        int storedThemes;
        int expectedUpdataInfo;
    };
    // Only 6 and 4 stored themes expect the flag value 2. With 5 or 7 the absent themes are still
    // built but the flag stays 0, and with 8 nothing is absent.
    for (const Case& c : {Case{6, 2}, Case{4, 2}, Case{5, 0}, Case{7, 0}, Case{8, 0}}) {
        SCOPED_TRACE("stored themes " + std::to_string(c.storedThemes));
        std::vector<std::vector<int>> themes(static_cast<std::size_t>(c.storedThemes), straightOrder());
        // Reversed, theme 0 begins with 40; had loading rebuilt it, it would begin with 1.
        std::reverse(themes[0].begin(), themes[0].end());
        writeFile("StageInfo.plist", stageMap(themes));

        hGameControl* control = hGameControl::sharedInstance();
        EXPECT_EQ(control->m_tUpdataInfo, c.expectedUpdataInfo);
        EXPECT_EQ(control->m_aStageInfo[0].front(), 40); // stored order kept
        for (int theme = c.storedThemes; theme < kThemeCount; ++theme)
            EXPECT_EQ(control->m_aStageInfo[theme], straightOrder());
        EXPECT_EQ(readFile("StageInfo.plist").size(), 320u);
        // Drops the loaded state so that the next case reads its own file.
        hGameControl::destroyInstance();
    }
}

// Theme 2 starts 3, 1, 2, which neither sorting nor reversing would give, so the checks pass only
// if the positions are taken from the file as they are.
TEST_F(StageInfoTest, StoredOrderDecidesTheNextPicture) {
    std::vector<std::vector<int>> themes(8, straightOrder());
    themes[2] = straightOrder();
    std::swap(themes[2][0], themes[2][2]); // 3, 2, 1, 4, ...
    std::swap(themes[2][1], themes[2][2]); // 3, 1, 2, 4, ...
    writeFile("StageInfo.plist", stageMap(themes));
    hGameControl* control = hGameControl::sharedInstance();
    EXPECT_EQ(control->m_aStageInfo[2][0], 3);
    EXPECT_EQ(control->m_aStageInfo[2][1], 1);
    EXPECT_EQ(control->m_aStageInfo[2][2], 2);
    EXPECT_EQ(control->m_tUpdataInfo, 0);
}

// Valid pictures keep their stored sequence and close up: the second 7 and the 99 are dropped, so
// 2 moves from position 3 to 1. The 38 absent pictures follow in ascending order: 7, 2, 1, 3, 4,
// 5, 6, 8 ... 40.
TEST_F(StageInfoTest, DamagedThemeIsCompletedKeepingTheStoredOrder) {
    std::vector<std::vector<int>> themes(8, straightOrder());
    engine::ValueMap map = stageMap(themes);
    // Theme 4: positions 0..2 hold 7, 7 (a repeat) and 99 (no such picture),
    // position 3 holds 2; positions 4..39 are lost.
    for (int i = 0; i < 40; ++i)
        map.erase("m_aStageInfo[4][" + std::to_string(i) + "]");
    map["m_aStageInfo[4][0]"] = "7";
    map["m_aStageInfo[4][1]"] = "7";
    map["m_aStageInfo[4][2]"] = "99";
    map["m_aStageInfo[4][3]"] = "2";
    writeFile("StageInfo.plist", map);

    hGameControl* control = hGameControl::sharedInstance();
    std::vector<int> expected = {7, 2};
    for (int picture = 1; picture <= 40; ++picture)
        if (picture != 7 && picture != 2)
            expected.push_back(picture);
    EXPECT_EQ(control->m_aStageInfo[4], expected);
    // Completing a theme that was partly stored does not raise the flag for added themes.
    EXPECT_EQ(control->m_tUpdataInfo, 0);
    EXPECT_TRUE(logged("order completed"));

    auto stored = readFile("StageInfo.plist");
    EXPECT_EQ(stored.size(), 320u);
    EXPECT_EQ(stored["m_aStageInfo[4][0]"], "7");
    EXPECT_EQ(stored["m_aStageInfo[4][1]"], "2");
    EXPECT_EQ(stored["m_aStageInfo[4][2]"], "1");
    EXPECT_EQ(stored["m_aStageInfo[4][39]"], "40");
}

TEST_F(StageInfoTest, UnreadableFileStartsEveryThemeAfresh) {
    std::FILE* file = std::fopen(path("StageInfo.plist").c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("<plist><dict><key>m_aStageInfo[0][0]", file); // cut off mid-write
    // Closing flushes the buffered text, so the damaged bytes are on disk before the game loads
    // them.
    std::fclose(file);
    hGameControl* control = hGameControl::sharedInstance();
    for (int theme = 0; theme < kThemeCount; ++theme)
        EXPECT_EQ(control->m_aStageInfo[theme], straightOrder());
    EXPECT_EQ(readFile("StageInfo.plist").size(), 320u);
}

TEST_F(StageInfoTest, SavingOneThemeKeepsTheOtherEntries) {
    hGameControl* control = hGameControl::sharedInstance();
    engine::ValueMap map;
    ASSERT_TRUE(engine::FileUtils::getInstance()->readValueMapFromFile(path("StageInfo.plist"), map));
    // The loaded game still holds 1 here, so a save that wrote all themes from memory would put
    // "1" back.
    map["m_aStageInfo[1][0]"] = "40"; // changed behind the game's back
    map["someOtherKey"] = "kept";
    writeFile("StageInfo.plist", map);

    // A failed stage moves to the back of the queue.
    std::vector<int>& order = control->m_aStageInfo[5];
    order.erase(order.begin());
    order.push_back(1);
    control->saveStageInfo(eThemeKind_Masterpiece);

    auto stored = readFile("StageInfo.plist");
    // The 320 picture entries plus someOtherKey: a save merges into the file instead of replacing
    // it.
    EXPECT_EQ(stored.size(), 321u);
    EXPECT_EQ(stored["m_aStageInfo[5][0]"], "2");
    EXPECT_EQ(stored["m_aStageInfo[5][39]"], "1");
    EXPECT_EQ(stored["m_aStageInfo[1][0]"], "40");
    EXPECT_EQ(stored["someOtherKey"], "kept");
    for (int theme : {0, 2, 3, 4, 6, 7})
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(stored["m_aStageInfo[" + std::to_string(theme) + "][" + std::to_string(i) + "]"],
                      std::to_string(i + 1));

    // A reset reaches the file too: the last position goes from the saved "1" back to "40".
    control->resetStageInfo(eThemeKind_Masterpiece);
    EXPECT_EQ(control->m_aStageInfo[5], straightOrder());
    EXPECT_EQ(readFile("StageInfo.plist")["m_aStageInfo[5][39]"], "40");
}

} // namespace
