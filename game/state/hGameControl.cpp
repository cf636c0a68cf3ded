// The game-state singleton: creation, the saved files and the refill countdown.
#include "game/state/hGameControl.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "game/bridge/hNetworkMessage.h"
#include "game/sound/hSound.h"
#include "game/state/NationWordTable.h"
#include "game/state/RecordFile.h"
#include "game/state/SaveGameDataKey.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

// Null until sharedInstance() creates the object, and null again once that object's destructor has
// run. The pointer is stored before init() runs, so a call back into sharedInstance() during
// loading finds the same object instead of creating a second one.
hGameControl* s_instance = nullptr;
std::function<void()> s_releaseGameLayer;
// Ids are raised before use, so the first run is 1 and 0 stays free to mean that no countdown
// runs. The counter lives outside the object, so a new object never reuses the id of a run its
// predecessor started.
unsigned long s_lastRefillRun = 0;

// The largest date number a record can hold: 31 December 2099.
constexpr int kLastDateNumber = 991231;
constexpr int kMaxReviewState = 5;
// No translation of this notice exists yet; every language shows the English words.
const char* const kSaveFailedNotice = "Your progress could not be saved. The game tries again at the next save.";
// Each name must match the path methods in the header, and a new record file belongs here too, or
// init() leaves its temporary files behind. The two names that differ only in their first letter
// are separate records: the scores, and the flag that the cloud copy was taken over.
const char* const kRecordNames[] = {"StageInfo.plist", "SavedGameData.txt", "savedGameData.txt", "etcGameData.txt"};

// Theme 2, position 0 gives "m_aStageInfo[2][0]". This text is the file format: with another
// spelling, loadStageInfo would take every stored theme for missing and give it the straight
// order. Two ints of full length need 39 characters with the terminator, so the buffer holds any
// pair.
std::string stageKey(int theme, int position) {
    char key[40];
    std::snprintf(key, sizeof key, "m_aStageInfo[%d][%d]", theme, position);
    return key;
}

} // namespace

// setSoundOption relies on the null result to start nothing, for example while the kind is still
// eGameKind_None as init() sets it.
const char* hGameControl::musicOfGameKind(_gameKind kind) {
    switch (kind) {
    case eGameKind_MainMenu:
        return "sound/01.ogg";
    case eGameKind_Classic:
    case eGameKind_TwoPlay:
    case eGameKind_Time:
        return "sound/02.ogg";
    case eGameKind_MultiPlay:
        return "sound/03.ogg";
    default:
        return nullptr;
    }
}

hGameControl* hGameControl::sharedInstance() {
    if (!s_instance) {
        s_instance = new hGameControl();
        s_instance->init();
    }
    return s_instance;
}

hGameControl* hGameControl::existingInstance() {
    return s_instance;
}

void hGameControl::destroyInstance() {
    if (!s_instance)
        return;
    // Every way out ends here (quit dialog, window closed, SIGTERM through the window's quit
    // event, end of a script): the countdown left must outlive the process.
    s_instance->saveItemDelayTime();
    // Comes after the save because it can delete the object; the destructor then stops the
    // countdown and clears s_instance.
    s_instance->release();
}

void hGameControl::saveItemDelayTime() {
    // Copied once because the refill thread may count down between the test and the save. Reading
    // the field twice could pass the test with 1 and then save 0.
    int delay = m_nItemDelayTime;
    if (delay != 0)
        etcGameData_Save(eSaveKind_ItemDelayTime, delay);
}

// The hook is kept outside the object, so it outlives destroyInstance(). An empty function removes
// it, since setGameExitInfo tests it before the call.
void hGameControl::setGameLayerReleaseHook(std::function<void()> hook) {
    s_releaseGameLayer = std::move(hook);
}

hGameControl::~hGameControl() {
    // The refill thread counts down a field of this object, so it has to end before the fields are
    // destroyed.
    m_refillTimer.stop();
    if (s_instance == this)
        s_instance = nullptr;
}

// The order matters. Defaults come first, because the load methods return early and leave them in
// place when a file cannot be loaded. The failure hook and the writable path come before any
// record is read or written, since loading can itself write repaired or reset records.
bool hGameControl::init() {
    m_tThemeKind = eThemeKind_None;
    m_tMasterOpenTheme = eThemeKind_None;
    m_tNowPlayGameKind = eGameKind_None;
    m_nNowStage = 0;
    m_tGameOrder = eGameOrder_None;
    m_bShowYoutube = true;
    m_nReviewState = 0;
    m_tUpdataInfo = 0;
    // A player without a loadable etcGameData.txt starts with the full five items and no
    // countdown.
    m_nItemNum = kMaxItemNum;
    m_nItemDelayTime = 0;
    m_bHelpFaceBook = false;

    RecordFile::setWriteFailedHook([](const std::string& path) {
        ENGINE_LOG_WARN("STATE: %s is not saved; the player is told and the next save tries again", path.c_str());
        // Not brought back while the app closes (the bridge goes first then).
        if (hNetworkMessage* network = hNetworkMessage::existingInstance())
            network->setToastMsg(kSaveFailedNotice);
    });
    setToday();
    m_sWritablePath = engine::FileUtils::getInstance()->getWritablePath();
    // A crash during a save leaves its temporary file; nothing writes records yet.
    std::vector<std::string> written;
    // Both the record and its last good copy are listed, as each has a name of its own under which
    // a temporary file can be left.
    for (const char* name : kRecordNames) {
        written.emplace_back(name);
        written.push_back(RecordFile::lastGoodPath(name));
    }
    engine::FileUtils::getInstance()->removeStaleTemporaryFiles(m_sWritablePath, written);

    for (auto& order : m_aStageInfo) {
        order.clear();
        order.reserve(kPicturesPerTheme);
    }
    if (!loadStageInfo()) {
        // One write for all themes: a kill during the first start leaves no file or a whole one.
        std::vector<int> themes;
        for (int theme = 0; theme < kThemeCount; ++theme) {
            fillStraightOrder(theme);
            themes.push_back(theme);
        }
        writeStageThemes(themes);
    }

    m_nTimeModeRecord = 0;
    m_nMultiWinScore = 0;
    m_aThemeClear.fill(0);
    m_aThemeFail.fill(0);
    m_bAgree = false;
    m_bSavedGame = false;
    // Has to precede etcGameData_Load, which may start a countdown and put its id here. Cleared
    // afterwards, the id would no longer match and grantRefilledItem would drop the finished run.
    m_tItemThread = 0;

    savedGameData_Load();
    etcGameData_Load();
    // Needed before the check below. The upload hold is not stored itself: it is rebuilt from this
    // flag being off while a ".damaged" file lies beside the scores.
    savedGame_Load();
    // A reset of an earlier run stays held until the cloud copy is taken over.
    if (!m_bSavedGame && engine::FileUtils::getInstance()->isFileExist(savedGameDataPath() + ".damaged"))
        m_bCloudUploadHeld = true;
    return true;
}

const char* hGameControl::getNationWord(_nationWord word) const {
    // Read anew at each call, so a language change shows with the next text fetched. An index of
    // -1 or 16 becomes 0.
    int language = hNetworkMessage::SharedInstance()->m_nLanguageCode;
    if (language < 0 || language >= kNationWordLanguageCount)
        language = 0;
    return nationWordTableText(word, language);
}

void hGameControl::setGameExitInfo() {
    if (s_releaseGameLayer)
        s_releaseGameLayer();
    else
        ENGINE_LOG_WARN("setGameExitInfo: no in-game layer release installed; nothing released");
    // Cleared after the release, so the hook still sees the order of the game being left.
    m_tGameOrder = eGameOrder_None;
}

// --- picture order -----------------------------------------------------------

void hGameControl::saveStageInfo(_themeKind theme) {
    // The check belongs here because writeStageThemes uses the number as an array index without
    // testing it.
    if (theme < 0 || theme >= kThemeCount) {
        ENGINE_LOG_WARN("saveStageInfo: no theme %d", static_cast<int>(theme));
        return;
    }
    writeStageThemes({theme});
}

// Loads the file, replaces the entries of the given themes and writes once. If the file cannot be
// loaded for a rewrite, it is left alone and only the orders in memory are current. Positions
// count from 0 and pictures from 1, so a straight theme 1 runs from "m_aStageInfo[1][0]" = "1" to
// "m_aStageInfo[1][39]" = "40". A shorter order would leave old entries behind its end, so orders
// must be whole before they get here.
void hGameControl::writeStageThemes(const std::vector<int>& themes) {
    std::string path = stageInfoPath();
    engine::ValueMap map;
    if (!RecordFile::loadForRewrite(path, map))
        return;
    for (int theme : themes) {
        const std::vector<int>& order = m_aStageInfo[theme];
        for (std::size_t i = 0; i < order.size(); ++i)
            map[stageKey(theme, static_cast<int>(i))] = engine::Value(std::to_string(order[i]));
    }
    RecordFile::write(path, map);
}

// Changes memory only. The caller saves, which lets init() and loadStageInfo fill several themes
// and write them together.
void hGameControl::fillStraightOrder(int theme) {
    m_aStageInfo[theme].clear();
    for (int picture = 1; picture <= kPicturesPerTheme; ++picture)
        m_aStageInfo[theme].push_back(picture);
}

// The order 1..40, saved: a new player's, a theme missing from the file, a level completed.
void hGameControl::resetStageInfo(_themeKind theme) {
    if (theme < 0 || theme >= kThemeCount) {
        ENGINE_LOG_WARN("resetStageInfo: no theme %d", static_cast<int>(theme));
        return;
    }
    fillStraightOrder(theme);
    saveStageInfo(theme);
}

// False means that no file could be loaded and the orders are untouched; init() then fills all
// themes. On true, each theme holds every picture once.
bool hGameControl::loadStageInfo() {
    engine::ValueMap map;
    if (!RecordFile::load(stageInfoPath(), map))
        return false;
    int missing = 0;
    // Themes added or repaired are saved together, in one write.
    std::vector<int> changed;
    for (int theme = 0; theme < kThemeCount; ++theme) {
        std::vector<int>& order = m_aStageInfo[theme];
        order.clear();
        // The first position decides for the whole theme: without it the theme counts as missing,
        // even if later positions are stored.
        if (!map.count(stageKey(theme, 0))) {
            fillStraightOrder(theme);
            changed.push_back(theme);
            ++missing;
            continue;
        }
        // Unreadable entries are skipped, not replaced, so the order may come out short here;
        // completeThemeOrder fills it up.
        for (int i = 0; i < kPicturesPerTheme; ++i) {
            int picture = 0;
            if (RecordFile::readInt(map, stageKey(theme, i), picture))
                order.push_back(picture);
        }
        if (completeThemeOrder(theme))
            changed.push_back(theme);
    }
    if (!changed.empty())
        writeStageThemes(changed);
    // Only themes without a first entry count, not repaired ones. Two or four missing themes give
    // 2; none, one or three give 0.
    m_tUpdataInfo = (missing == 2 || missing == 4) ? 2 : 0;
    ENGINE_LOG_DEBUG("count = %zu", m_aStageInfo[0].size());
    return true;
}

// A damaged file can leave gaps, repeats or foreign numbers in a theme; the
// flow controller indexes the order by progress up to 39, so the order must
// hold each picture once. Keeps the stored order of the valid numbers and
// appends the missing ones in ascending order; true when the order changed.
bool hGameControl::completeThemeOrder(int theme) {
    std::vector<int>& order = m_aStageInfo[theme];
    // One slot more than there are pictures, so a picture number is its own index and slot 0 stays
    // unused.
    std::array<bool, kPicturesPerTheme + 1> seen{};
    std::vector<int> repaired;
    repaired.reserve(kPicturesPerTheme);
    // Stored numbers 3, 3, 41, 1 keep 3 and 1; the loop after this one appends 2, 4, 5 and so on
    // up to 40. The range test stands before seen[picture] because a foreign number would index
    // outside the array.
    for (int picture : order) {
        if (picture < 1 || picture > kPicturesPerTheme || seen[picture])
            continue;
        seen[picture] = true;
        repaired.push_back(picture);
    }
    for (int picture = 1; picture <= kPicturesPerTheme; ++picture)
        if (!seen[picture])
            repaired.push_back(picture);
    // An intact order ends here, so a normal start does not rewrite the file.
    if (repaired == order)
        return false;
    ENGINE_LOG_WARN("StageInfo: theme %d held %zu valid of %d pictures; order completed", theme,
                    static_cast<std::size_t>(std::count(seen.begin(), seen.end(), true)), kPicturesPerTheme);
    order = std::move(repaired);
    return true;
}

// --- records -----------------------------------------------------------------

void hGameControl::savedGameData_Save(_saveGameDataKind kind, int value) {
    ENGINE_LOG_DEBUG("SavedGameData = %d %d", static_cast<int>(kind), value);
    hNetworkMessage* network = hNetworkMessage::SharedInstance();
    const char* key = nullptr;
    int stored = value;
    // These kinds serve directly as theme numbers, here and in savedGameData_Load, so their values
    // must start at 0 and follow the theme order. Saving a theme's progress also makes it the
    // current theme.
    if (kind >= eSaveKind_Classic_AnimalClear && kind <= eSaveKind_Classic_Water) {
        m_aThemeClear[kind] = value;
        m_tThemeKind = static_cast<_themeKind>(kind);
        key = saveGameDataKey(kind);
        network->setAchievementRecode(eAchieveType_ClassicClear, value);
    } else if (kind == eSaveKind_Time_RightNum) {
        m_nTimeModeRecord = value;
        key = saveGameDataKey(kind);
        network->setAchievementRecode(eAchieveType_TimeRightNum, m_nTimeModeRecord);
        network->setLeaderBoardRecode(eLeaderBoard_TimeRightNum, m_nTimeModeRecord);
    } else if (kind == eSaveKind_MultiPoint) {
        // Here value is an amount to add, not the new total, and it may be negative. The sum is
        // made in long long so it cannot overflow before it is limited: 10 points and -25 give 0.
        // The total is stored, while eAchieveType_MultiPointAdd receives the -25 unchanged.
        m_nMultiWinScore =
            static_cast<int>(std::clamp<long long>(static_cast<long long>(m_nMultiWinScore) + value, 0, INT_MAX));
        stored = m_nMultiWinScore;
        key = saveGameDataKey(kind);
        network->setAchievementRecode(eAchieveType_MultiPoint, m_nMultiWinScore);
        network->setAchievementRecode(eAchieveType_MultiPointAdd, value);
        network->setLeaderBoardRecode(eLeaderBoard_MultiPoint, m_nMultiWinScore);
    } else {
        ENGINE_LOG_WARN("savedGameData_Save: kind %d is not a record of this file", static_cast<int>(kind));
    }
    RecordFile::Found found = RecordFile::Found::Dictionary;
    bool written = RecordFile::setAndWrite(savedGameDataPath(), key, stored, &found);
    // Looked at before the write result, so the hold is set even if the write failed, and before
    // the upload, which it must stop in this same call.
    if (found == RecordFile::Found::Reset)
        holdCloudUpload();
    if (!written)
        return;
    if (m_bCloudUploadHeld) {
        ENGINE_LOG_WARN("STATE: SavedGameData.txt is not uploaded: its records were reset and the cloud copy is "
                        "taken over first");
        return;
    }
    // The upload is given the file's path and not the values, so it comes only after the new
    // record has been written.
    network->savedGame_SaveInfo(eSavedGame_GameInfo, "SavedGame_GameInfo", savedGameDataPath());
}

// Records that start over must not replace the player's cloud progress: the cloud copy is asked
// for again at the next sign-in, and nothing is uploaded until its answer came.
void hGameControl::holdCloudUpload() {
    m_bCloudUploadHeld = true;
    // Passing false leaves the hold in place; only savedGame_Save(true) lifts it. The flag written
    // here lets init() set the hold again after a restart.
    savedGame_Save(false);
}

void hGameControl::savedGameData_Load() {
    std::string path = savedGameDataPath();
    ENGINE_LOG_DEBUG("savedGameData_Load %s", path.c_str());
    engine::ValueMap map;
    RecordFile::Found found = RecordFile::Found::Dictionary;
    bool read = RecordFile::load(path, map, &found);
    if (found == RecordFile::Found::Reset)
        holdCloudUpload();
    if (!read)
        return;
    for (int theme = 0; theme < kThemeCount; ++theme)
        RecordFile::readInt(map, saveGameDataKey(theme), 0, kThemeAllClear, m_aThemeClear[theme]);
    RecordFile::readInt(map, saveGameDataKey(eSaveKind_Time_RightNum), 0, INT_MAX, m_nTimeModeRecord);
    RecordFile::readInt(map, saveGameDataKey(eSaveKind_MultiPoint), 0, INT_MAX, m_nMultiWinScore);
}

// A kind that belongs to this file changes its field first and the file last, so the running game
// keeps the new value even when the write fails.
void hGameControl::etcGameData_Save(_saveGameDataKind kind, int value) {
    ENGINE_LOG_DEBUG("etcGameData_Save = %d %d", static_cast<int>(kind), value);
    const char* key = nullptr;
    int stored = value;
    if (kind >= eSaveKind_Classic_AnimalFail && kind <= eSaveKind_Classic_WaterFail) {
        m_aThemeFail[kind - eSaveKind_Classic_AnimalFail] = value;
        key = saveGameDataKey(kind);
    } else {
        switch (kind) {
        case eSaveKind_ItemNum:
            // This is the limit that the daily bonus and the refill rely on: both may ask for 6,
            // and 5 is kept and stored.
            m_nItemNum = std::clamp(value, 0, kMaxItemNum);
            stored = m_nItemNum;
            key = saveGameDataKey(kind);
            break;
        case eSaveKind_ItemDelayTime:
            // This is the counter the refill thread works on, so a value saved during a countdown
            // changes that countdown too.
            m_nItemDelayTime = value;
            key = saveGameDataKey(kind);
            break;
        case eSaveKind_SoundOption:
            hSound::sharedInstand()->m_bSoundOn = value != 0;
            key = saveGameDataKey(kind);
            break;
        case eSaveKind_Agree:
            m_bAgree = value != 0;
            key = saveGameDataKey(kind);
            break;
        case eSaveKind_Review:
            m_nReviewState = value;
            key = saveGameDataKey(kind);
            break;
        case eSaveKind_SaveDay:
            // The number loses a leading zero, so "090305" becomes "90305". checkDailyBonus
            // compares numbers and not texts, so this does no harm.
            m_sSaveDay = std::to_string(value);
            key = saveGameDataKey(kind);
            break;
        case eSaveKind_HelpFaceBook:
            m_bHelpFaceBook = value != 0;
            key = saveGameDataKey(kind);
            break;
        default:
            ENGINE_LOG_WARN("etcGameData_Save: kind %d is not a record of this file", static_cast<int>(kind));
            break;
        }
    }
    ENGINE_LOG_DEBUG("Before Save");
    RecordFile::setAndWrite(etcGameDataPath(), key, stored);
}

void hGameControl::setSoundOption(bool on) {
    hSound* sound = hSound::sharedInstand();
    sound->m_bSoundOn = on;
    // Switching on during a game kind without a track starts nothing; the option is saved in every
    // case.
    if (!on)
        sound->Sound_StopBg();
    else if (const char* music = musicOfGameKind(m_tNowPlayGameKind))
        sound->Sound_StartBg(music);
    etcGameData_Save(eSaveKind_SoundOption, on ? 1 : 0);
}

void hGameControl::etcGameData_Load() {
    std::string path = etcGameDataPath();
    ENGINE_LOG_DEBUG("etcGameData_Load %s", path.c_str());
    engine::ValueMap map;
    if (!RecordFile::load(path, map))
        return;
    int number = 0;
    if (RecordFile::readInt(map, saveGameDataKey(eSaveKind_Agree), number))
        m_bAgree = number != 0;
    RecordFile::readInt(map, saveGameDataKey(eSaveKind_ItemNum), 0, kMaxItemNum, m_nItemNum);
    // The seconds left are put into the field before startItemDelay, which counts from there. A
    // stored 120 goes on with 120 seconds, so time spent with the app closed does not count; 0
    // starts nothing.
    if (RecordFile::readInt(map, saveGameDataKey(eSaveKind_ItemDelayTime), 0, kItemRefillSeconds, number)) {
        m_nItemDelayTime = number;
        if (number != 0 && m_tItemThread == 0)
            startItemDelay();
    }
    if (RecordFile::readInt(map, saveGameDataKey(eSaveKind_SoundOption), number))
        hSound::sharedInstand()->m_bSoundOn = number != 0;
    RecordFile::readInt(map, saveGameDataKey(eSaveKind_Review), 0, kMaxReviewState, m_nReviewState);
    if (RecordFile::readInt(map, saveGameDataKey(eSaveKind_HelpFaceBook), number))
        m_bHelpFaceBook = number != 0;
    if (RecordFile::readInt(map, saveGameDataKey(eSaveKind_SaveDay), 0, kLastDateNumber, number))
        m_sSaveDay = std::to_string(number);
    // Adding the theme number to the first kind requires the fail kinds to be consecutive and in
    // theme order, as etcGameData_Save also assumes.
    for (int theme = 0; theme < kThemeCount; ++theme)
        RecordFile::readInt(map, saveGameDataKey(eSaveKind_Classic_AnimalFail + theme), 0, INT_MAX,
                            m_aThemeFail[theme]);
}

void hGameControl::savedGame_Save(bool taken) {
    m_bSavedGame = taken;
    // Lifted in memory whether or not the flag can be written, so the next savedGameData_Save
    // uploads again.
    if (taken)
        m_bCloudUploadHeld = false;
    RecordFile::setAndWrite(savedGameFlagPath(), "bSavedGame", taken ? 1 : 0);
}

void hGameControl::savedGame_Load() {
    std::string path = savedGameFlagPath();
    ENGINE_LOG_DEBUG("savedGame_Load %s", path.c_str());
    if (!engine::FileUtils::getInstance()->isFileExist(path)) {
        m_bSavedGame = false;
        return;
    }
    engine::ValueMap map;
    int number = 0;
    if (RecordFile::load(path, map) && RecordFile::readInt(map, "bSavedGame", number))
        m_bSavedGame = number != 0;
}

// --- date and refill -----------------------------------------------------------

std::string hGameControl::dateText(const std::tm& date) {
    // tm_year counts from 1900 and tm_mon from 0: 5 March 2024 arrives as 124, 2, 5 and becomes
    // "240305". With the year first and fixed widths, a later day is also a larger number.
    char text[40];
    std::snprintf(text, sizeof text, "%.2d%.2d%.2d", date.tm_year + 1900 - 2000, date.tm_mon + 1, date.tm_mday);
    return text;
}

void hGameControl::setToday() {
    // The one read of the wall clock: the daily bonus counts calendar days.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Stays as it is until the next call, so a session running past midnight keeps the day it
    // started with.
    m_sToday = dateText(local);
}

// With no stored day and today 240305, 240304 is stored first, the bonus is granted and 240305
// replaces it; a second call that day returns false. On the first of a month the day before
// becomes 240300, which is no real date but is only compared. With five items already held, the
// day is still used up and the result is true.
bool hGameControl::checkDailyBonus() {
    int today = std::atoi(m_sToday.c_str());
    if (m_sSaveDay.empty())
        etcGameData_Save(eSaveKind_SaveDay, today - 1);
    // Only a date past the last granted day counts: a clock turned back and forward again
    // must not grant the same day twice.
    if (today <= std::atoi(m_sSaveDay.c_str()))
        return false;
    // The item is saved before the day, so a kill between the two writes can repeat the bonus but
    // not lose it.
    etcGameData_Save(eSaveKind_ItemNum, m_nItemNum + 1);
    etcGameData_Save(eSaveKind_SaveDay, today);
    return true;
}

void hGameControl::startItemDelay() {
    ENGINE_LOG_DEBUG("startItemDelay %d", m_nItemDelayTime.load());
    if (m_tItemThread != 0) {
        // A second thread would count the same countdown twice.
        ENGINE_LOG_WARN("startItemDelay: a countdown already runs");
        return;
    }
    // Recorded before the thread can end and clear it.
    unsigned long run = ++s_lastRefillRun;
    m_tItemThread = run;
    // The callback carries only the run's id and looks the object up again, because the object may
    // be gone by then. It must not run on the refill thread, which grantRefilledItem joins.
    m_refillTimer.start([run] {
        if (hGameControl* control = existingInstance())
            control->grantRefilledItem(run);
    });
}

void hGameControl::grantRefilledItem(unsigned long run) {
    if (m_tItemThread != run)
        return; // a countdown that was stopped meanwhile
    // The finished thread is joined while the id is still set, since startItemDelay refuses a new
    // run until the id is cleared at the end.
    m_refillTimer.join();
    m_nItemNum += 1;
    // Also brings the count back to 5 if the daily bonus had already filled the items and the line
    // above made it 6.
    etcGameData_Save(eSaveKind_ItemNum, m_nItemNum);
    m_tItemThread = 0;
}
