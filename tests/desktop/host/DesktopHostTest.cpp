// The desktop host answering the game's requests, with its state kept in a
// fresh data folder per test.
#include "desktop/host/DesktopHost.h"

#include "game/bridge/NativeMethods.h"
#include "tests/game/state/StateFixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Keeps every toast and overlay title, but only the lines of the latest overlay. Choice lists are
// not overridden here, so HostView's own behaviour applies to them.
class RecordingView : public HostView {
public:
    void showToast(const std::string& text) override { toasts.push_back(text); }
    void showOverlay(const std::string& title, const std::vector<std::string>& lines) override {
        overlays.push_back(title);
        overlayLines = lines;
    }
    std::vector<std::string> toasts;
    std::vector<std::string> overlays;
    std::vector<std::string> overlayLines;
};

class DesktopHostTest : public StateFixture {
protected:
    void SetUp() override {
        StateFixture::SetUp();
        dropRecordingHost(); // the desktop host takes the recorder's place
        makeHost();
    }
    void TearDown() override {
        host.reset();
        StateFixture::TearDown();
    }
    // Also serves as a restart in the middle of a test. The old host is destroyed before the new
    // one opens the same data folder, so what the new one knows comes from disk. The view is kept,
    // toasts included, and JavaLayer is given the new pointer because the old one is gone.
    void makeHost() {
        host.reset();
        DesktopHost::Options options;
        options.dataFolder = path("host/");
        options.country = "kr";
        options.language = "ko";
        host = std::make_unique<DesktopHost>(options, &view);
        JavaLayer::install(host.get());
    }
    // Moves the engine's clock by hand, so delayed answers arrive without real waiting. The tests
    // use 0.6 s to get past the host's answer delay.
    void advance(float seconds) { engine::Director::getInstance()->advance(seconds); }
    // A file that cannot be opened gives an empty string, the same as an empty file.
    static std::string readText(const std::string& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    RecordingView view;
    std::unique_ptr<DesktopHost> host;
};

TEST_F(DesktopHostTest, SignInAnswersAMomentLaterOnTheMainThread) {
    hNetworkMessage* network = hNetworkMessage::SharedInstance();
    hGameControl::sharedInstance()->m_tNowPlayGameKind = eGameKind_MainMenu;
    network->JniMessage(40, 0);
    // The answer must not come from inside the request call: the flag is still false here and
    // changes only once the clock has moved. Signing out below is delayed in the same way.
    EXPECT_FALSE(network->m_bGoogleLogin);
    advance(0.6f);
    EXPECT_TRUE(network->m_bGoogleLogin);
    EXPECT_TRUE(host->isSignedIn());
    // The sign-in shows and places the plus button.
    EXPECT_TRUE(host->isPlusButtonShown());
    EXPECT_FLOAT_EQ(host->plusButtonPosition()[0], 395.0f);
    EXPECT_FLOAT_EQ(host->plusButtonPosition()[3], 52.0f);

    network->JniMessage(41, 0);
    advance(0.6f);
    EXPECT_FALSE(network->m_bGoogleLogin);
}

TEST_F(DesktopHostTest, AchievementsAreKeptAndToastedOnce) {
    hNetworkMessage* network = hNetworkMessage::SharedInstance();
    network->JniMessage(76, 9);
    network->JniMessage(76, 9);
    // One report of 120 passes two thresholds, 30 and 100, and must unlock both, the lower one
    // first. Together with the doubled call for 9 above, four possible unlocks leave exactly three
    // toasts.
    network->setAchievementRecode(eAchieveType_MultiPoint, 120);
    EXPECT_EQ(view.toasts, (std::vector<std::string>{"Achievement unlocked: First two-player game",
                                                     "Achievement unlocked: 30 multiplayer points",
                                                     "Achievement unlocked: 100 multiplayer points"}));
    // Steps add up to the step achievement.
    network->setAchievementRecode(eAchieveType_MultiPointAdd, 60);
    network->setAchievementRecode(eAchieveType_MultiPointAdd, 50);
    EXPECT_EQ(view.toasts.back(), "Achievement unlocked: Multiplayer marathon");

    makeHost(); // a restart reads the data folder again
    EXPECT_EQ(host->store().achievements(), (std::set<int>{9, 12, 13, 15}));
    EXPECT_EQ(host->store().steps(), 110);
    view.toasts.clear();
    // 12 is in the set just read back from disk. No toast now means that the check for duplicates
    // uses the stored set and not only what this host has seen since it started.
    network->JniMessage(76, 12);
    EXPECT_TRUE(view.toasts.empty());
}

TEST_F(DesktopHostTest, LeaderboardsKeepTheBestScoreAndListOnRequest) {
    hNetworkMessage* network = hNetworkMessage::SharedInstance();
    network->setLeaderBoardRecode(eLeaderBoard_TimeRightNum, 40);
    // A lower score after a higher one is ignored, so 40 stays. It is read once from the running
    // host and once after a restart, to cover both the value in memory and the one on disk.
    network->setLeaderBoardRecode(eLeaderBoard_TimeRightNum, 25);
    network->setLeaderBoardRecode(eLeaderBoard_MultiPoint, 7);
    EXPECT_EQ(host->store().bestScore("TimeRightNum"), 40);
    makeHost();
    EXPECT_EQ(host->store().bestScore("TimeRightNum"), 40);
    network->JniMessage(70, 0);
    EXPECT_EQ(view.overlays.back(), "Leaderboards");
    EXPECT_EQ(view.overlayLines, (std::vector<std::string>{"TimeRightNum: 40", "MultiPoint: 7"}));
    network->JniMessage(71, 0);
    EXPECT_EQ(view.overlays.back(), "Achievements");
    // This test reports no achievement, yet 17 lines are listed, so the overlay shows locked
    // achievements as well as unlocked ones.
    EXPECT_EQ(view.overlayLines.size(), 17u);
}

TEST_F(DesktopHostTest, OnlyARealBestIsToastedAndInWords) {
    hNetworkMessage* network = hNetworkMessage::SharedInstance();
    struct Case {
        _leaderBoardType board;
        int score;
        std::vector<std::string> toasts; // all toasts so far
    };
    // The rows build on each other because they share one host and one view, so their order
    // matters. A first score of 0 is no best, 40 is, a second 40 is not since a best must be
    // beaten, and on the other board 57 is a best while the later 12 is not.
    const Case cases[] = {
        {eLeaderBoard_MultiPoint, 0, {}}, // the loser's first match
        {eLeaderBoard_MultiPoint, 40, {"New best in Multi: 40 points"}},
        {eLeaderBoard_MultiPoint, 40, {"New best in Multi: 40 points"}},
        {eLeaderBoard_TimeRightNum, 57, {"New best in Multi: 40 points", "New best in Time attack: 57 differences"}},
        {eLeaderBoard_TimeRightNum, 12, {"New best in Multi: 40 points", "New best in Time attack: 57 differences"}},
    };
    for (const Case& c : cases) {
        network->setLeaderBoardRecode(c.board, c.score);
        EXPECT_EQ(view.toasts, c.toasts) << "after " << c.score;
    }
}

TEST_F(DesktopHostTest, CloudCopyTravelsBothWays) {
    hGameControl* control = hGameControl::sharedInstance();
    hNetworkMessage* network = hNetworkMessage::SharedInstance();
    // No cloud copy yet: 'v' 1, nothing reloaded, taken over.
    network->savedGame_LoadInfo(eSavedGame_GameInfo, "SavedGame_GameInfo", control->savedGameDataPath());
    advance(0.6f);
    EXPECT_TRUE(control->m_bSavedGame);

    control->savedGameData_Save(eSaveKind_Time_RightNum, 33);
    // After the takeover a save reaches both places: the cloud file must have the same text as the
    // local one, without a separate upload request from the test.
    EXPECT_EQ(readText(path("host/cloud/SavedGame_GameInfo")), readText(path("SavedGameData.txt")));

    // Another installation: its local record is replaced by the cloud copy.
    control->savedGame_Save(false);
    control->savedGameData_Save(eSaveKind_Time_RightNum, 5);                         // uploads 5 ...
    writeFile("host/cloud/SavedGame_GameInfo", {{"eSaveKind_Time_RightNum", "90"}}); // ... another device wrote 90
    // A raw sign-in answer as the bridge would deliver it: the kind 'g' followed by 1 for success.
    // It starts another cloud load, which brings in the 90 written after the upload of 5; written
    // before that upload, the 90 would have been overwritten.
    std::int8_t signIn[2] = {'g', 1};
    doneGooPlayMessage(signIn, 2);
    advance(0.6f);
    EXPECT_EQ(control->m_nTimeModeRecord, 90);
    EXPECT_TRUE(control->m_bSavedGame);
}

// The host answers 'v' with 0 (the copy is in the file), 1 (no cloud copy)
// or 2 (a cloud folder it cannot read); only the first two take the copy over.
TEST_F(DesktopHostTest, CloudLoadAnswersLoadedNoCopyOrUnreadable) {
    enum class Cloud { Copy, Empty, Unreadable };
    struct Case {
        Cloud cloud;
        bool takenOver;
        int record;
    };
    // An empty cloud folder and an unreadable one both leave the record at 0; only the takeover
    // flag tells them apart. Unreadable stays last, so the log line it causes cannot be seen by
    // the rows that expect none.
    const std::vector<Case> cases = {{Cloud::Copy, true, 90}, {Cloud::Empty, true, 0}, {Cloud::Unreadable, false, 0}};
    hGameControl* control = hGameControl::sharedInstance();
    hNetworkMessage* network = hNetworkMessage::SharedInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.cloud));
        std::filesystem::remove_all(path("host/cloud"));
        makeHost(); // makes the cloud folder again
        if (c.cloud == Cloud::Copy)
            writeFile("host/cloud/SavedGame_GameInfo", {{"eSaveKind_Time_RightNum", "90"}});
        if (c.cloud == Cloud::Unreadable) {
            // A file where the folder should be: listing it fails, even for root.
            std::filesystem::remove_all(path("host/cloud"));
            // The temporary stream is closed at the end of this statement, so the file is in place
            // before the load is requested.
            std::ofstream(path("host/cloud")) << "not a folder";
        }
        // The control object is shared by all rows, so what the last one left is reset here.
        // Without that, row two's takeover and row one's 90 could pass for results of the next
        // load.
        control->savedGame_Save(false);
        control->m_nTimeModeRecord = 0;
        network->savedGame_LoadInfo(eSavedGame_GameInfo, "SavedGame_GameInfo", control->savedGameDataPath());
        advance(0.6f);
        EXPECT_EQ(control->m_bSavedGame, c.takenOver);
        EXPECT_EQ(control->m_nTimeModeRecord, c.record);
        EXPECT_EQ(logged("cannot read the cloud folder"), c.cloud == Cloud::Unreadable);
    }
    std::filesystem::remove_all(path("host/cloud"));
}

TEST_F(DesktopHostTest, ToastsActionsAndMatchCodes) {
    hNetworkMessage* network = hNetworkMessage::SharedInstance();
    // Six calls but five expected toasts: one of the codes shows nothing, and the exact comparison
    // would catch a toast for it.
    network->setToastMsg("hello");
    network->JniMessage(102, 0);
    network->JniMessage(92, 0);
    network->JniMessage(84, 0);
    network->JniMessage(81, 0); // display moments only
    network->moregameCall("com.example.app");
    // The player sees what happens, not the package id; the log keeps the id.
    EXPECT_EQ(view.toasts, (std::vector<std::string>{"hello", "Review in the store", "Share", "Advertisement",
                                                     "Opening the game's store page"}));
    EXPECT_TRUE(logged("HOST: store page com.example.app"));
}

TEST_F(DesktopHostTest, AnalyticsAndPushTopicsArePersisted) {
    hNetworkMessage* network = hNetworkMessage::SharedInstance();
    network->analytics_ScreenName("MAINMENU");
    network->analytics_Event("SIDEBAR", "SELECT", "SIDE_\"X\"");
    // One JSON object per line, appended in call order. The keys come out sorted, action before
    // area, although the area is the first argument, and quotes inside a label are escaped so that
    // the line stays valid JSON.
    EXPECT_EQ(readText(path("host/analytics.jsonl")),
              "{\"screen\":\"MAINMENU\"}\n"
              "{\"action\":\"SELECT\",\"area\":\"SIDEBAR\",\"label\":\"SIDE_\\\"X\\\"\"}\n");

    JavaLayer::callVoid(JavaLayer::kCrossManagerClass, "cross_setSubscribeTopic", "(Ljava/lang/String;)V",
                        {std::string("notion_ko")});
    JavaLayer::callVoid(JavaLayer::kCrossManagerClass, "cross_setSubscribeTopic", "(Ljava/lang/String;)V",
                        {std::string("notion_other")});
    JavaLayer::callVoid(JavaLayer::kCrossManagerClass, "cross_setUnsubscribeTopic", "(Ljava/lang/String;)V",
                        {std::string("notion_other")});
    // Of two subscribed topics one was dropped again, so exactly one may be left after the
    // restart. This covers both the removal and the writing to disk.
    makeHost();
    EXPECT_EQ(host->store().topics(), (std::set<std::string>{"notion_ko"}));
    EXPECT_EQ(JavaLayer::callString(JavaLayer::kCrossManagerClass, "cross_getCountry", "()Ljava/lang/String;", {}),
              "kr");
    EXPECT_EQ(JavaLayer::callString(JavaLayer::kCrossManagerClass, "cross_getLanguage", "()Ljava/lang/String;", {}),
              "ko");
    // The return value tells whether the host knows the method; an unknown name is reported as
    // false and does not stop the game.
    EXPECT_FALSE(JavaLayer::callVoid(JavaLayer::kNetworkClass, "doSomethingElse", "()V", {}));
}

TEST_F(DesktopHostTest, DeviceLanguageMapsToTheGameTables) {
    // A region after "_" or "-" is accepted, as in ja_JP. For Chinese it also decides the table:
    // zh-TW gives 3 and plain zh gives 9. An unknown code falls back to 0, the same index as
    // English.
    for (auto [code, index] : {std::pair{"en", 0}, std::pair{"ko", 1}, std::pair{"ja_JP", 2}, std::pair{"zh-TW", 3},
                               std::pair{"zh", 9}, std::pair{"tr", 15}, std::pair{"xx", 0}}) {
        EXPECT_EQ(DesktopHost::languageIndex(code), index) << code;
    }
    host->reportDevice();
    EXPECT_EQ(hNetworkMessage::SharedInstance()->m_nLanguageCode, 1);
}

} // namespace

namespace {

TEST(DesktopHostMatchIdTest, LoginIsKeptPrivateAndADamagedOneIsNotUsed) {
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal. Afterwards it holds the folder's real name.
    char pattern[] = "/tmp/diffaro-id-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string file = std::string(pattern) + "/match-login";
    EXPECT_FALSE(MatchClient::loadCredentials(file)) << "none before the first sign-in";
    match::Credentials issued{match::randomHex(128), match::randomHex(128)};
    ASSERT_TRUE(MatchClient::saveCredentials(file, issued));
    std::optional<match::Credentials> kept = MatchClient::loadCredentials(file);
    ASSERT_TRUE(kept) << "kept across starts";
    EXPECT_EQ(kept->id, issued.id);
    EXPECT_EQ(kept->secret, issued.secret);
    auto privateOnly = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all, privateOnly);
    // Adds read access for group and others, taking the mode from 0600 to 0644. The next load must
    // still succeed and also put the mode back to 0600.
    std::filesystem::permissions(file, std::filesystem::perms::group_read | std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::add);
    EXPECT_TRUE(MatchClient::loadCredentials(file));
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all, privateOnly)
        << "a secret others could read is made private again";
    // Three kinds of damage: an id of the wrong form, an empty file, and a 32-digit hex id with no
    // secret after it. Opening the stream truncates the file, so each text replaces the one
    // before.
    for (const char* damaged : {"not an id\nsecret\n", "", "0123456789abcdef0123456789abcdef\n"}) {
        std::ofstream(file) << damaged;
        EXPECT_FALSE(MatchClient::loadCredentials(file)) << "a damaged login is not used: " << damaged;
    }
    std::filesystem::remove_all(pattern);
}

} // namespace
