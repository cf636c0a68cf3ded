// The game-state object: what is being played, the per-theme picture order
// and progress, records, hint items and their refill, and the localised
// notice texts. Every screen reads and writes its fields directly.
#pragma once

#include "engine/base/Ref.h"
#include "game/state/GameTypes.h"
#include "game/state/ItemRefillTimer.h"

#include <array>
#include <atomic>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

class hGameControl : public engine::Ref {
public:
    // Creates the object on the first call and runs init() only after it is
    // stored, so code reached from init() gets the same object. Never null.
    static hGameControl* sharedInstance();
    // The object if it exists; never creates one.
    static hGameControl* existingInstance();
    // Releases the object (the app closing, tests): the refill thread is
    // stopped and joined first.
    static void destroyInstance();

    // The in-game layer installs how it is released when a game is left;
    // until then setGameExitInfo logs that nothing was released.
    static void setGameLayerReleaseHook(std::function<void()> hook);

    bool init();
    ~hGameControl() override;

    // The text of word in the current language; null for a word without a
    // table. A language index outside 0..15 reads as English.
    const char* getNationWord(_nationWord word) const;
    // Ends the running game: releases the in-game layer, order none.
    void setGameExitInfo();

    // Picture order per theme, "StageInfo.plist".
    bool loadStageInfo();
    void saveStageInfo(_themeKind theme);
    void resetStageInfo(_themeKind theme);

    // Records: "SavedGameData.txt" (travels to the cloud), "etcGameData.txt"
    // (local) and "savedGameData.txt" (the cloud copy was taken over).
    void savedGameData_Save(_saveGameDataKind kind, int value);
    void savedGameData_Load();
    void etcGameData_Save(_saveGameDataKind kind, int value);
    void etcGameData_Load();
    // The option switch: starts the music of the current game kind or stops
    // it, then saves the option.
    void setSoundOption(bool on);
    // The background music of a game kind; null for a kind without one.
    static const char* musicOfGameKind(_gameKind kind);
    void savedGame_Save(bool taken);
    void savedGame_Load();

    // Today's date at start, and the refill countdown.
    void setToday();
    // "%.2d%.2d%.2d" of year - 2000, month, day.
    static std::string dateText(const std::tm& date);
    // The daily bonus of the main menu: on the first entry of a new day adds
    // one item (at most 5) and stores today; true when it was granted. With
    // no stored day, the day before today is stored first.
    bool checkDailyBonus();
    // Starts the refill countdown of m_nItemDelayTime (callers check that
    // m_tItemThread is 0 and the countdown is not 0).
    void startItemDelay();
    // Saves a running countdown's seconds left (the app leaving or ending).
    void saveItemDelayTime();
    // True while records that started over wait for the cloud copy and nothing is uploaded.
    bool isCloudUploadHeld() const { return m_bCloudUploadHeld; }

    std::string stageInfoPath() const { return m_sWritablePath + "StageInfo.plist"; }
    std::string savedGameDataPath() const { return m_sWritablePath + "SavedGameData.txt"; }
    std::string savedGameFlagPath() const { return m_sWritablePath + "savedGameData.txt"; }
    std::string etcGameDataPath() const { return m_sWritablePath + "etcGameData.txt"; }

    _gameKind m_tNowPlayGameKind = eGameKind_None;
    _themeKind m_tThemeKind = eThemeKind_None;
    _themeKind m_tMasterOpenTheme = eThemeKind_None;
    _gameOrder m_tGameOrder = eGameOrder_None;
    bool m_bShowYoutube = true;
    std::string m_sToday;
    std::string m_sSaveDay; // empty: no daily bonus yet
    int m_tUpdataInfo = 0;
    int m_nNowStage = 0;
    std::string m_sWritablePath;
    int m_nReviewState = 0;
    int m_nMultiWinScore = 0;
    int m_nTimeModeRecord = 0;
    bool m_bAgree = false;
    bool m_bSavedGame = false;
    std::array<std::vector<int>, kThemeCount> m_aStageInfo;
    std::array<int, kThemeCount> m_aThemeClear{};
    std::array<int, kThemeCount> m_aThemeFail{};
    bool m_bHelpFaceBook = false;
    int m_nItemNum = 5;
    // Counted down by the refill thread; read by the item bar on the main thread.
    std::atomic<int> m_nItemDelayTime{0};
    // Non-zero while a refill countdown runs (an id of the run); main thread only.
    unsigned long m_tItemThread = 0;

private:
    hGameControl() = default;
    void grantRefilledItem(unsigned long run);
    bool completeThemeOrder(int theme);
    void fillStraightOrder(int theme);
    // Rewrites "StageInfo.plist" with the orders of these themes, keeping the others' entries.
    void writeStageThemes(const std::vector<int>& themes);
    void holdCloudUpload();

    // Set while reset records wait for the cloud copy (no upload may replace it).
    bool m_bCloudUploadHeld = false;

    ItemRefillTimer m_refillTimer{m_nItemDelayTime};
};

constexpr int kMaxItemNum = 5;
constexpr int kItemRefillSeconds = 300;
