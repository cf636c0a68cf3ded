// The shared enumerations of the game state. The numbers are stored in files
// and compared across the game, so they never change.
#pragma once

// The kind of game being played (hGameControl::m_tNowPlayGameKind).
enum _gameKind {
    eGameKind_None = 0,
    eGameKind_MainMenu = 1,
    eGameKind_Classic = 3,
    eGameKind_TwoPlay = 4,
    eGameKind_Time = 5,
    eGameKind_MultiPlay = 6,
};

// The state of the running game (hGameControl::m_tGameOrder).
enum _gameOrder {
    eGameOrder_None = 0,
    eGameOrder_Ready = 1,
    eGameOrder_Play = 2,
    eGameOrder_Between = 3,
    eGameOrder_Pause = 4,
    eGameOrder_Retry = 5,
    eGameOrder_Resume = 6,
    eGameOrder_Result = 7,
};

// Every per-theme table is indexed in this order.
enum _themeKind {
    eThemeKind_Animal = 0,
    eThemeKind_Food = 1,
    eThemeKind_Scenery = 2,
    eThemeKind_Object = 3,
    eThemeKind_Landmark = 4,
    eThemeKind_Masterpiece = 5,
    eThemeKind_Traffic = 6,
    eThemeKind_Water = 7,
    eThemeKind_None = 9,
};

constexpr int kThemeCount = 8;
constexpr int kPicturesPerTheme = 40;
// Classic progress of a theme: 0..39 normal, 40..79 master, 80 all clear.
constexpr int kThemeMasterOpen = kPicturesPerTheme;
constexpr int kThemeLastNormalStage = kThemeMasterOpen - 1;
constexpr int kThemeAllClear = 80;

enum _gameLv {
    eGameLv_Normal = 0,
    eGameLv_Master = 1,
};

// Ids of the localised notice texts (hGameControl::getNationWord).
enum _nationWord {
    eNationWord_Exit = 0,
    eNationWord_EnemyWaiting = 7,
    eNationWord_EnemyExit = 9,
    eNationWord_EnemyExitToast = 10,
    eNationWord_MultiInvited = 11,
    eNationWord_Review = 13,
    eNationWord_Rematch = 14,
    eNationWord_GiveupMultiGame = 18,
};

// hGameControl::m_nReviewState, saved as eSaveKind_Review.
enum _reviewState {
    eReviewState_NotAsked = 0,
    // A good result asks for a review; the next result or main menu shows the popup.
    eReviewState_Due = 3,
    // The popup was shown. A retry or next stage moves 4 to 5, and at 5 brings a
    // full-screen advertisement and goes back to 4; leaving brings one in both.
    eReviewState_Shown = 4,
    eReviewState_AdNext = 5,
};

// The kind of a saved value; the enumerator names are also the keys in the
// data files (saveGameDataKey). 23 has no key and is never saved.
enum _saveGameDataKind {
    eSaveKind_Classic_AnimalClear = 0,
    eSaveKind_Classic_FoodClear = 1,
    eSaveKind_Classic_SceneryClear = 2,
    eSaveKind_Classic_ObjectClear = 3,
    eSaveKind_Classic_LandmarkClear = 4,
    eSaveKind_Classic_MasterpieceClear = 5,
    eSaveKind_Classic_Traffic = 6,
    eSaveKind_Classic_Water = 7,
    eSaveKind_Classic_AnimalFail = 8,
    eSaveKind_Classic_FoodFail = 9,
    eSaveKind_Classic_SceneryFail = 10,
    eSaveKind_Classic_ObjectFail = 11,
    eSaveKind_Classic_LandmarkFail = 12,
    eSaveKind_Classic_MasterpieceFail = 13,
    eSaveKind_Classic_TrafficFail = 14,
    eSaveKind_Classic_WaterFail = 15,
    eSaveKind_Time_RightNum = 16,
    eSaveKind_MultiPoint = 17,
    eSaveKind_ItemNum = 18,
    eSaveKind_ItemDelayTime = 19,
    eSaveKind_SoundOption = 20,
    eSaveKind_Agree = 21,
    eSaveKind_Review = 22,
    eSaveKind_SaveDay = 24,
    eSaveKind_HelpFaceBook = 25,
};

// The one kind of cloud saved game; its name on the host is "SavedGame_GameInfo".
enum _savedGameKind {
    eSavedGame_GameInfo = 0,
};
