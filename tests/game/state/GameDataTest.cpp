// The three record files, what each save reports and uploads, and what an
// independent reader finds in them.
#include "tests/game/state/StateFixture.h"

#include <array>
#include <fstream>

namespace {

using GameDataTest = StateFixture;

// Saves and loads the game's records through hGameControl on real files, and compares the member
// in memory, the file read back and the calls that host() recorded. savedGameData_Save changes the
// member, sends achievement requests, writes SavedGameData.txt and uploads it if the write worked;
// etcGameData_Save keeps its values in a local file without an upload. Stored files are read when
// the control is created, so tests write them before sharedInstance(), and table tests destroy the
// instance between cases. Damaged, out-of-range and unwritable files are covered too, and at the
// end Python reads the files independently of the game's own reader.
const char* const kUpload =
    "NetworkJNI.doSaveGame_SaveInfo(ILjava/lang/String;Ljava/lang/String;)V 0 \"SavedGame_GameInfo\" ";

TEST_F(GameDataTest, ClassicClearIsSavedReportedAndUploaded) {
    hGameControl* control = hGameControl::sharedInstance();
    control->savedGameData_Save(eSaveKind_Classic_LandmarkClear, 41);
    EXPECT_EQ(control->m_aThemeClear[4], 41);
    // Saving a clear count also selects the theme it belongs to, a side effect that callers of the
    // save see in m_tThemeKind.
    EXPECT_EQ(control->m_tThemeKind, eThemeKind_Landmark);
    // The file holds the saved key alone. Records that were never saved are not written with their
    // defaults.
    EXPECT_EQ(readFile("SavedGameData.txt"),
              (std::map<std::string, std::string>{{"eSaveKind_Classic_LandmarkClear", "41"}}));
    // The achievement goes out before the upload of the written file.
    EXPECT_EQ(host().lines(), (std::vector<std::string>{"NetworkJNI.doJniMessage(III)V 76 4 0",
                                                        kUpload + ("\"" + path("SavedGameData.txt") + "\"")}));
}

TEST_F(GameDataTest, ClassicFailOnlyWritesTheLocalFile) {
    hGameControl* control = hGameControl::sharedInstance();
    control->etcGameData_Save(eSaveKind_Classic_WaterFail, 3);
    EXPECT_EQ(control->m_aThemeFail[7], 3);
    EXPECT_EQ(readFile("etcGameData.txt"), (std::map<std::string, std::string>{{"eSaveKind_Classic_WaterFail", "3"}}));
    // A fail count is neither reported as an achievement nor uploaded.
    EXPECT_TRUE(host().calls().empty());
    EXPECT_FALSE(std::filesystem::exists(path("SavedGameData.txt")));
}

TEST_F(GameDataTest, RecordsReportTheirRulesThenUpload) {
    struct Case {
        _saveGameDataKind kind;
        // The Multi total before the save. It matters to the MultiPoint cases alone, the other
        // kinds replace their value.
        int startTotal;
        // For MultiPoint this is what gets added, 10 + 3 = 13; for the other kinds it is the new
        // value itself.
        int value;
        std::string storedKey;
        std::string storedText;
        // The achievement requests in the order they are sent. The upload is not among them and is
        // checked through lines() instead.
        std::vector<std::string> requests;
    };
    // A Multi save sends the points just won (3) and the new total (13) in separate requests;
    // going from 95 to 105 adds two more in front. For Time, 50 sends an extra request that 75
    // does not, so a higher value does not include the requests of a lower one. An Animal count of
    // 39 sends none, but is still uploaded.
    const std::vector<Case> cases = {
        {eSaveKind_MultiPoint, 10, 3, "eSaveKind_MultiPoint", "13", {"int 76 15 3", "int 74 13 0"}},
        {eSaveKind_MultiPoint,
         95,
         10,
         "eSaveKind_MultiPoint",
         "105",
         {"76 12 0", "76 13 0", "int 76 15 10", "int 74 105 0"}},
        {eSaveKind_Time_RightNum, 0, 50, "eSaveKind_Time_RightNum", "50", {"76 10 0", "int 73 50 0"}},
        {eSaveKind_Time_RightNum, 0, 75, "eSaveKind_Time_RightNum", "75", {"int 73 75 0"}},
        {eSaveKind_Classic_AnimalClear, 0, 39, "eSaveKind_Classic_AnimalClear", "39", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedKey + " " + std::to_string(c.value));
        hGameControl* control = hGameControl::sharedInstance();
        control->m_nMultiWinScore = c.startTotal;
        // Drops calls made before the save, so that the lists hold this case alone.
        host().clear();
        control->savedGameData_Save(c.kind, c.value);
        EXPECT_EQ(readFile("SavedGameData.txt")[c.storedKey], c.storedText);
        EXPECT_EQ(host().requests(), c.requests);
        // Calling back() on an empty list is undefined, so the test has to stop here if nothing
        // was sent.
        ASSERT_FALSE(host().lines().empty());
        // A starts-with test on the last call: the upload must come after all requests. The path
        // that follows the prefix is not compared here.
        EXPECT_EQ(host().lines().back().rfind(kUpload, 0), 0u);
        // The instance and its file both go. A file left behind would be loaded by the next
        // control, and its keys would be kept by the next save.
        hGameControl::destroyInstance();
        std::filesystem::remove(path("SavedGameData.txt"));
    }
}

TEST_F(GameDataTest, SavesKeepTheOtherKeysOfTheFile) {
    // "foreign" is a key the game does not use. It must survive a save, which merges one key into
    // the stored map instead of writing a new map.
    writeFile("etcGameData.txt", {{"eSaveKind_Agree", "1"}, {"eSaveKind_Review", "4"}, {"foreign", "x"}});
    hGameControl* control = hGameControl::sharedInstance();
    control->etcGameData_Save(eSaveKind_HelpFaceBook, 1);
    EXPECT_EQ(
        readFile("etcGameData.txt"),
        (std::map<std::string, std::string>{
            {"eSaveKind_Agree", "1"}, {"eSaveKind_Review", "4"}, {"eSaveKind_HelpFaceBook", "1"}, {"foreign", "x"}}));
    // A kind without a key rewrites the file unchanged.
    auto before = readFile("etcGameData.txt");
    // The value 23 has no key in this file, so the 9 must not turn up under any name.
    control->etcGameData_Save(static_cast<_saveGameDataKind>(23), 9);
    EXPECT_EQ(readFile("etcGameData.txt"), before);
}

TEST_F(GameDataTest, UnreadableFileIsReplacedByTheSavedKeyAlone) {
    std::ofstream(path("etcGameData.txt")) << "not a property list";
    hGameControl* control = hGameControl::sharedInstance();
    // A file that cannot be parsed counts as having no values: the item count keeps its default of
    // 5.
    EXPECT_EQ(control->m_nItemNum, 5);
    control->etcGameData_Save(eSaveKind_Review, 3);
    EXPECT_EQ(readFile("etcGameData.txt"), (std::map<std::string, std::string>{{"eSaveKind_Review", "3"}}));
}

TEST_F(GameDataTest, ItemCountIsCappedAtFive) {
    hGameControl* control = hGameControl::sharedInstance();
    // The cap applies before storing, so 7 ends as 5 both in memory and in the file; 0 is a valid
    // count and stays.
    for (auto [value, expected] : {std::pair{7, 5}, std::pair{5, 5}, std::pair{2, 2}, std::pair{0, 0}}) {
        control->etcGameData_Save(eSaveKind_ItemNum, value);
        EXPECT_EQ(control->m_nItemNum, expected);
        EXPECT_EQ(readFile("etcGameData.txt")["eSaveKind_ItemNum"], std::to_string(expected));
    }
}

TEST_F(GameDataTest, SoundOptionRestartsTheMusicOfTheGameKind) {
    struct Case {
        _gameKind kind;
        const char* music;
    };
    // The main menu has its own track, Classic, TwoPlay and Time share one, and MultiPlay has a
    // third. With no game kind there is nothing to play.
    for (const Case& c : {Case{eGameKind_MainMenu, "sound/01.ogg"}, Case{eGameKind_Classic, "sound/02.ogg"},
                          Case{eGameKind_TwoPlay, "sound/02.ogg"}, Case{eGameKind_Time, "sound/02.ogg"},
                          Case{eGameKind_MultiPlay, "sound/03.ogg"}, Case{eGameKind_None, nullptr}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        hGameControl* control = hGameControl::sharedInstance();
        // Has to be set before the option changes, because switching the sound on looks up the
        // track by this kind.
        control->m_tNowPlayGameKind = c.kind;
        control->setSoundOption(false);
        EXPECT_FALSE(hSound::sharedInstand()->m_bSoundOn);
        EXPECT_FALSE(audio().isMusicPlaying());
        EXPECT_EQ(readFile("etcGameData.txt")["eSaveKind_SoundOption"], "0");
        // Forgets what switching off caused, so the list below holds just what switching on
        // starts.
        audio().clear();
        control->setSoundOption(true);
        EXPECT_TRUE(hSound::sharedInstand()->m_bSoundOn);
        EXPECT_EQ(readFile("etcGameData.txt")["eSaveKind_SoundOption"], "1");
        if (c.music) {
            EXPECT_EQ(audio().describe(), (std::vector<std::string>{std::string("playMusic ") + c.music + " loop"}));
        } else {
            // The option is still stored as "1" in this case; only the music is left out.
            EXPECT_TRUE(audio().describe().empty());
        }
        hGameControl::destroyInstance();
        // The on/off state lives in hSound, a separate singleton, and would carry over into the
        // next case without this.
        hSound::destroyInstance();
    }
}

TEST_F(GameDataTest, StoredValuesReplaceTheInitialOnes) {
    engine::ValueMap records{{"eSaveKind_Time_RightNum", "77"}, {"eSaveKind_MultiPoint", "120"}};
    engine::ValueMap local{{"eSaveKind_Agree", "1"},           {"eSaveKind_ItemNum", "2"},
                           {"eSaveKind_SoundOption", "0"},     {"eSaveKind_Review", "5"},
                           {"eSaveKind_HelpFaceBook", "1"},    {"eSaveKind_SaveDay", "240314"},
                           {"eSaveKind_Classic_FoodFail", "6"}};
    // Ordered by theme index. The last two keys lack the "Clear" ending although their fail
    // counterparts end in "Fail"; they have to stay as they are, or stored counts would no longer
    // be found.
    const std::array<const char*, 8> clearKeys = {
        "eSaveKind_Classic_AnimalClear", "eSaveKind_Classic_FoodClear",     "eSaveKind_Classic_SceneryClear",
        "eSaveKind_Classic_ObjectClear", "eSaveKind_Classic_LandmarkClear", "eSaveKind_Classic_MasterpieceClear",
        "eSaveKind_Classic_Traffic",     "eSaveKind_Classic_Water"};
    // Gives the themes different counts, 0 to 70 in steps of ten, so that two swapped keys show up
    // as a mismatch.
    for (int theme = 0; theme < 8; ++theme)
        records[clearKeys[theme]] = std::to_string(theme * 10);
    writeFile("SavedGameData.txt", records);
    writeFile("etcGameData.txt", local);
    writeFile("savedGameData.txt", {{"bSavedGame", "1"}});

    hGameControl* control = hGameControl::sharedInstance();
    EXPECT_EQ(control->m_nTimeModeRecord, 77);
    EXPECT_EQ(control->m_nMultiWinScore, 120);
    for (int theme = 0; theme < 8; ++theme)
        EXPECT_EQ(control->m_aThemeClear[theme], theme * 10);
    EXPECT_TRUE(control->m_bAgree);
    EXPECT_EQ(control->m_nItemNum, 2);
    // Loading passes the stored option on to hSound; the control is not the one that holds it.
    EXPECT_FALSE(hSound::sharedInstand()->m_bSoundOn);
    EXPECT_EQ(control->m_nReviewState, 5);
    EXPECT_TRUE(control->m_bHelpFaceBook);
    EXPECT_EQ(control->m_sSaveDay, "240314");
    EXPECT_EQ(control->m_aThemeFail[1], 6);
    // Food was the single fail count in the file, so the other themes keep their initial 0.
    EXPECT_EQ(control->m_aThemeFail[0], 0);
    EXPECT_TRUE(control->m_bSavedGame);
    EXPECT_EQ(control->m_tItemThread, 0u); // no stored countdown
    EXPECT_TRUE(host().calls().empty());   // loading reports nothing
}

TEST_F(GameDataTest, CloudFlagWithoutItsKeyStaysFalse) {
    writeFile("savedGameData.txt", {{"other", "1"}});
    hGameControl* control = hGameControl::sharedInstance();
    EXPECT_FALSE(control->m_bSavedGame);
    control->savedGame_Save(true);
    EXPECT_TRUE(control->m_bSavedGame);
    // The save adds its key beside "other" and does not replace the file's contents.
    EXPECT_EQ(readFile("savedGameData.txt"), (std::map<std::string, std::string>{{"bSavedGame", "1"}, {"other", "1"}}));
    control->savedGame_Save(false);
    // False is stored as "0"; the key is not removed.
    EXPECT_EQ(readFile("savedGameData.txt")["bSavedGame"], "0");
}

TEST_F(GameDataTest, FailedWriteSkipsTheUpload) {
    hGameControl* control = hGameControl::sharedInstance();
    // A folder where the file should be makes every write fail.
    std::filesystem::create_directory(path("SavedGameData.txt"));
    host().clear();
    control->savedGameData_Save(eSaveKind_Time_RightNum, 12);
    // The member takes the new value even though nothing reached the file.
    EXPECT_EQ(control->m_nTimeModeRecord, 12);
    // Requests go out before the write is tried, so the achievement is sent despite the failure.
    EXPECT_EQ(host().requests(), (std::vector<std::string>{"int 73 12 0"}));
    ASSERT_EQ(host().lines().size(), 2u) << "the achievement and the notice of the failed save";
    // The second call is the notice to the player, where the upload would otherwise stand.
    EXPECT_NE(host().lines()[1].find("doMsgToast"), std::string::npos);
    EXPECT_TRUE(logged("write plist file failed"));
}

TEST_F(GameDataTest, NumbersReadBackAreKeptToTheirRange) {
    // The values lie above the range, below zero and, for MultiPoint, exactly at the largest int,
    // which is still valid.
    writeFile("SavedGameData.txt", {{"eSaveKind_Classic_FoodClear", engine::Value("500")},
                                    {"eSaveKind_Classic_ObjectClear", engine::Value("-1")},
                                    {"eSaveKind_Time_RightNum", engine::Value("-7")},
                                    {"eSaveKind_MultiPoint", engine::Value("2147483647")}});
    writeFile("etcGameData.txt", {{"eSaveKind_ItemNum", engine::Value("2147483647")},
                                  {"eSaveKind_Classic_AnimalFail", engine::Value("-2")},
                                  {"eSaveKind_ItemDelayTime", engine::Value("-5")},
                                  {"eSaveKind_Review", engine::Value("99")}});
    hGameControl* control = hGameControl::sharedInstance();
    // Clear counts are limited to 0..80: the stored 500 is read as 80, and -1 for Objects as 0.
    EXPECT_EQ(control->m_aThemeClear[1], 80);
    EXPECT_EQ(control->m_aThemeClear[3], 0);
    EXPECT_EQ(control->m_nTimeModeRecord, 0);
    EXPECT_EQ(control->m_nMultiWinScore, 2147483647);
    EXPECT_EQ(control->m_nItemNum, 5);
    EXPECT_EQ(control->m_aThemeFail[0], 0);
    EXPECT_EQ(control->m_nItemDelayTime, 0);
    EXPECT_EQ(control->m_tItemThread, 0u) << "no countdown from a negative value";
    // The review state has a top value of 5, so 99 becomes 5.
    EXPECT_EQ(control->m_nReviewState, 5);
    // The log names the key, the value found, the allowed range and the value used, so a damaged
    // file can be traced.
    EXPECT_TRUE(logged("STATE: eSaveKind_ItemNum holds 2147483647, outside 0..5; read as 5"));

    // The daily bonus on the largest count and more Multi points on the largest total stay in range.
    control->m_sToday = "300101";
    // No day is stored, so the bonus counts as due; with the count already limited to 5 it stays
    // there.
    EXPECT_TRUE(control->checkDailyBonus());
    EXPECT_EQ(control->m_nItemNum, 5);
    EXPECT_EQ(readFile("etcGameData.txt")["eSaveKind_ItemNum"], "5");
    // Adding 3 to the largest int would overflow, which is undefined for signed numbers. The total
    // must stop at the maximum instead.
    control->savedGameData_Save(eSaveKind_MultiPoint, 3);
    EXPECT_EQ(control->m_nMultiWinScore, 2147483647);
    // Saving limits the low end as well: -1 becomes 0.
    control->etcGameData_Save(eSaveKind_ItemNum, -1);
    EXPECT_EQ(control->m_nItemNum, 0);
}

TEST_F(GameDataTest, AFailedSaveIsToldOnceKeptAndWrittenAtTheNextSave) {
    hNetworkMessage::SharedInstance(); // the bridge the notice goes through, there from the app's start
    hGameControl* control = hGameControl::sharedInstance();
    // A folder where the file should be makes every write fail (a full disk does the same).
    std::filesystem::create_directory(path("etcGameData.txt"));
    host().clear();
    // Two saves fail in a row, but the player is told once; a notice for each would repeat at
    // every save while the disk stays full.
    control->etcGameData_Save(eSaveKind_Review, 3);
    control->etcGameData_Save(eSaveKind_ItemNum, 2);
    EXPECT_EQ(control->m_nReviewState, 3);
    EXPECT_EQ(control->m_nItemNum, 2);
    EXPECT_EQ(host().lines(),
              (std::vector<std::string>{"NetworkJNI.doMsgToast(Ljava/lang/String;)V \"Your progress could not be "
                                        "saved. The game tries again at the next save.\""}));

    std::filesystem::remove(path("etcGameData.txt"));
    // Saves a third key. The file must also gain the two that failed earlier, so values that could
    // not be written have to be held until a write succeeds.
    control->etcGameData_Save(eSaveKind_HelpFaceBook, 1);
    EXPECT_EQ(readFile("etcGameData.txt"),
              (std::map<std::string, std::string>{
                  {"eSaveKind_Review", "3"}, {"eSaveKind_ItemNum", "2"}, {"eSaveKind_HelpFaceBook", "1"}}));
    // Failing again after a success is told again.
    std::filesystem::remove(path("etcGameData.txt"));
    std::filesystem::create_directory(path("etcGameData.txt"));
    host().clear();
    // The successful save in between has reset the notice, so this new failure is told again.
    control->etcGameData_Save(eSaveKind_Review, 4);
    EXPECT_EQ(host().lines().size(), 1u);
}

// Runs python3's plistlib on a file and returns "key<TAB>type<TAB>value" lines.
std::vector<std::string> readWithPlistlib(const std::string& file) {
    // The path is set in single quotes for the shell, so it must not contain one. Printing the
    // type name shows whether a value is stored as text or as a number, and 2>&1 puts Python's
    // error text into the returned lines, where it appears in the failed comparison.
    std::string command = "python3 -c 'import plistlib,sys\n"
                          "d=plistlib.load(open(sys.argv[1],\"rb\"))\n"
                          "assert isinstance(d,dict)\n"
                          "[print(k,type(v).__name__,v,sep=\"\\t\") for k,v in sorted(d.items())]' '" +
                          file + "' 2>&1";
    std::vector<std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
    // Without a pipe the result is empty, which fails against the expected lists because none of
    // them is empty.
    if (!pipe)
        return lines;
    // A line longer than 511 characters would arrive as two entries; the lines expected here are
    // far shorter.
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        std::string line(buffer);
        // fgets keeps the line break, and the last line may come without one.
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        lines.push_back(line);
    }
    int status = pclose(pipe);
    // Any failure of the script, even one without output, adds a line and so breaks the
    // comparison. The number is the raw value from pclose, not the plain exit code.
    if (status != 0)
        lines.push_back("python3 exit status " + std::to_string(status));
    return lines;
}

TEST_F(GameDataTest, AnIndependentReaderFindsExactlyTheDocumentedKeysAndTexts) {
    hGameControl* control = hGameControl::sharedInstance();
    // The points are added to the total, so starting from 0 makes the 7 saved below also the
    // stored value.
    control->m_nMultiWinScore = 0;
    // Kinds 0 to 7 are the clear counts in theme order, so the theme index can be cast directly.
    for (int theme = 0; theme < 8; ++theme)
        control->savedGameData_Save(static_cast<_saveGameDataKind>(theme), 80);
    control->savedGameData_Save(eSaveKind_Time_RightNum, 100);
    control->savedGameData_Save(eSaveKind_MultiPoint, 7);
    // Kinds 8 to 15 are the fail counts. Taking 7 away gives each its own value: 8 (Animal) stores
    // 1 and 15 (Water) stores 8, so a mixed-up key would be noticed.
    for (int kind = 8; kind <= 15; ++kind)
        control->etcGameData_Save(static_cast<_saveGameDataKind>(kind), kind - 7);
    control->etcGameData_Save(eSaveKind_ItemNum, 4);
    control->etcGameData_Save(eSaveKind_ItemDelayTime, 0);
    control->etcGameData_Save(eSaveKind_SoundOption, 1);
    control->etcGameData_Save(eSaveKind_Agree, 1);
    control->etcGameData_Save(eSaveKind_Review, 3);
    control->etcGameData_Save(eSaveKind_SaveDay, 240315);
    control->etcGameData_Save(eSaveKind_HelpFaceBook, 1);
    control->savedGame_Save(true);

    // The lists are in Python's key order, not in the order of saving. The type is "str"
    // throughout, since numbers are stored as text.
    EXPECT_EQ(readWithPlistlib(path("SavedGameData.txt")),
              (std::vector<std::string>{
                  "eSaveKind_Classic_AnimalClear\tstr\t80", "eSaveKind_Classic_FoodClear\tstr\t80",
                  "eSaveKind_Classic_LandmarkClear\tstr\t80", "eSaveKind_Classic_MasterpieceClear\tstr\t80",
                  "eSaveKind_Classic_ObjectClear\tstr\t80", "eSaveKind_Classic_SceneryClear\tstr\t80",
                  "eSaveKind_Classic_Traffic\tstr\t80", "eSaveKind_Classic_Water\tstr\t80",
                  "eSaveKind_MultiPoint\tstr\t7", "eSaveKind_Time_RightNum\tstr\t100"}));
    EXPECT_EQ(readWithPlistlib(path("etcGameData.txt")),
              (std::vector<std::string>{"eSaveKind_Agree\tstr\t1", "eSaveKind_Classic_AnimalFail\tstr\t1",
                                        "eSaveKind_Classic_FoodFail\tstr\t2", "eSaveKind_Classic_LandmarkFail\tstr\t5",
                                        "eSaveKind_Classic_MasterpieceFail\tstr\t6",
                                        "eSaveKind_Classic_ObjectFail\tstr\t4", "eSaveKind_Classic_SceneryFail\tstr\t3",
                                        "eSaveKind_Classic_TrafficFail\tstr\t7", "eSaveKind_Classic_WaterFail\tstr\t8",
                                        "eSaveKind_HelpFaceBook\tstr\t1", "eSaveKind_ItemDelayTime\tstr\t0",
                                        "eSaveKind_ItemNum\tstr\t4", "eSaveKind_Review\tstr\t3",
                                        "eSaveKind_SaveDay\tstr\t240315", "eSaveKind_SoundOption\tstr\t1"}));
    EXPECT_EQ(readWithPlistlib(path("savedGameData.txt")), (std::vector<std::string>{"bSavedGame\tstr\t1"}));

    // No save above touches this file; the control wrote it when it started without one.
    std::vector<std::string> stage = readWithPlistlib(path("StageInfo.plist"));
    ASSERT_EQ(stage.size(), 320u);
    std::vector<std::string> expected;
    for (int theme = 0; theme < 8; ++theme)
        for (int i = 0; i < 40; ++i)
            expected.push_back("m_aStageInfo[" + std::to_string(theme) + "][" + std::to_string(i) + "]\tstr\t" +
                               std::to_string(i + 1));
    // Python sorts keys as text, so the expected lines must be sorted the same way: "[0][10]"
    // comes before "[0][2]", because '1' is less than '2'.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(stage, expected);
}

} // namespace
