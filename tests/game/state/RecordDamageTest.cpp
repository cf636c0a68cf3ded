// Record files that cannot be read: the damaged bytes are kept before anything replaces them,
// a non-file in a record's place is not read, and unfinished writes of a crash are removed.
#include "tests/game/state/StateFixture.h"

#include "game/state/RecordFile.h"

#include <fstream>
#include <set>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Puts unreadable bytes, oversized files, folders and a FIFO where the game's records belong, then
// checks what the next start makes of them. writeRaw and readRaw work on plain bytes, while the
// inherited writeFile and readFile go through the property list code, so damage is planted with
// the former and a readable result proved with the latter. The records are read when
// hGameControl::sharedInstance() first creates the object, so damage must be in place before that
// call, and destroyInstance() must come before another start can be played.
class RecordDamageTest : public StateFixture {
protected:
    void writeRaw(const std::string& name, const std::string& bytes) {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string readRaw(const std::string& name) {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// The smallest damage: a property list cut short.
const char* const kTruncated = "<?xml version=\"1.0\"?><plist><dict><key>eSaveKind_Classic_AnimalClear</key>";

// SavedGameData.txt and savedGameData.txt are two separate records whose names differ only in the
// case of the first letter, so these tests need a file system that tells them apart.
TEST_F(RecordDamageTest, DamagedRecordFilesAreKeptBesideTheNewOnes) {
    struct Case {
        const char* file;
        std::function<void(hGameControl*)> save; // a save that rewrites the file
    };
    const Case cases[] = {
        {"SavedGameData.txt", [](hGameControl* c) { c->savedGameData_Save(eSaveKind_Classic_FoodClear, 3); }},
        {"etcGameData.txt", [](hGameControl* c) { c->etcGameData_Save(eSaveKind_Review, 2); }},
        {"savedGameData.txt", [](hGameControl* c) { c->savedGame_Save(true); }},
        {"StageInfo.plist", [](hGameControl* c) { c->saveStageInfo(eThemeKind_Animal); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        writeRaw(c.file, kTruncated);
        // The log is emptied per case, so the message found below was written by this start and
        // not by an earlier one.
        clearLog();
        hGameControl* control = hGameControl::sharedInstance();
        c.save(control);
        EXPECT_EQ(readRaw(std::string(c.file) + ".damaged"), kTruncated);
        EXPECT_TRUE(logged(path(c.file) + " is unreadable; kept as"));
        // readFile gives an empty map for a file it cannot parse, so a non-empty one shows that
        // the save replaced the cut-off list with a whole one.
        EXPECT_FALSE(readFile(c.file).empty()) << "the new file is readable";
        // Without the release the next case would get the same object back, and its damaged file
        // would not be read at all.
        hGameControl::destroyInstance();
        fs::remove(path(std::string(c.file) + ".damaged"));
    }
}

TEST_F(RecordDamageTest, ADamagedRecordThatCannotBeSetAsideIsNeverOverwritten) {
    writeRaw("SavedGameData.txt", kTruncated);
    // Non-empty folders under every name a copy could take make the rename fail.
    fs::create_directories(path("SavedGameData.txt.damaged/x"));
    // The first copy has no number and the later ones count from 2, so the names run .damaged,
    // .damaged.2 and so on up to kDamagedCopies. All of them must be blocked, since one free name
    // would let the rename succeed.
    for (int copy = 2; copy <= engine::FileUtils::kDamagedCopies; ++copy)
        fs::create_directories(path("SavedGameData.txt.damaged." + std::to_string(copy) + "/x"));
    hGameControl* control = hGameControl::sharedInstance();
    control->savedGameData_Save(eSaveKind_Classic_FoodClear, 3);
    // With nowhere to keep the damaged bytes, the save gives way: the old file stays byte for byte
    // and the new value lives in memory for this run.
    EXPECT_EQ(readRaw("SavedGameData.txt"), kTruncated);
    EXPECT_TRUE(logged("SavedGameData.txt is not saved: an unreadable file is in its place"));
    EXPECT_EQ(control->m_aThemeClear[1], 3) << "the record stays in memory";
}

// Plays two starts per record. The first saves a value and leaves a .last-good copy; the file is
// then cut short, and the second start has to bring the value back from that copy. Each restored
// check looks at the very value its save wrote, so a record that merely started over would fail.
TEST_F(RecordDamageTest, ADamagedRecordIsRestoredFromItsLastGoodCopy) {
    struct Case {
        const char* file;
        std::function<void(hGameControl*)> save;
        std::function<bool(hGameControl*)> restored;
    };
    const Case cases[] = {
        {"SavedGameData.txt", [](hGameControl* c) { c->savedGameData_Save(eSaveKind_Classic_FoodClear, 3); },
         [](hGameControl* c) { return c->m_aThemeClear[1] == 3; }},
        {"etcGameData.txt", [](hGameControl* c) { c->etcGameData_Save(eSaveKind_Classic_WaterFail, 4); },
         [](hGameControl* c) { return c->m_aThemeFail[7] == 4; }},
        {"savedGameData.txt", [](hGameControl* c) { c->savedGame_Save(true); },
         [](hGameControl* c) { return c->m_bSavedGame; }},
        {"StageInfo.plist",
         [](hGameControl* c) {
             // The first two pictures are swapped, 2 then 1 where the straight order has 1 then 2,
             // so the order stays a permutation and can still be told from a straight one.
             c->m_aStageInfo[2][0] = 2;
             c->m_aStageInfo[2][1] = 1;
             c->saveStageInfo(eThemeKind_Scenery);
         },
         [](hGameControl* c) { return c->m_aStageInfo[2][0] == 2 && c->m_aStageInfo[2][1] == 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        c.save(hGameControl::sharedInstance());
        // The release must come before the damage: a save by the living object could otherwise
        // write over the planted bytes.
        hGameControl::destroyInstance();
        writeRaw(c.file, kTruncated);
        clearLog();
        hGameControl* control = hGameControl::sharedInstance();
        EXPECT_TRUE(c.restored(control));
        EXPECT_TRUE(logged(path(c.file) + " is unreadable; kept as " + path(c.file) + ".damaged, restored from " +
                           path(c.file) + ".last-good"));
        EXPECT_EQ(readRaw(std::string(c.file) + ".damaged"), kTruncated);
        // The restore must also repair the file on disk, not just the values in memory, or the
        // following start would find the same damage again.
        EXPECT_EQ(readRaw(c.file), readRaw(std::string(c.file) + ".last-good")) << "the record is whole again";
        hGameControl::destroyInstance();
    }
}

TEST_F(RecordDamageTest, EveryDamageIsKeptInABoundedNumberOfCopies) {
    // Two starts more than there are places for copies, so the limit is passed and the replacing
    // of old copies is seen twice.
    const int starts = engine::FileUtils::kDamagedCopies + 2;
    for (int start = 1; start <= starts; ++start) {
        // The start's number at the end makes the bytes of each damage unique, so the copies that
        // survive can be told apart.
        writeRaw("etcGameData.txt", std::string(kTruncated) + std::to_string(start));
        hGameControl::sharedInstance();
        hGameControl::destroyInstance();
    }
    // Contents are compared as a set because which numbered name holds which damage does not
    // matter. The prefix match takes in the plain .damaged name and the numbered ones alike.
    std::set<std::string> kept;
    for (const auto& entry : fs::directory_iterator(writableDir()))
        if (entry.path().filename().string().rfind("etcGameData.txt.damaged", 0) == 0)
            kept.insert(readRaw(entry.path().filename().string()));
    // The oldest two were replaced by the newest two.
    std::set<std::string> expected;
    // With N places there are N + 2 starts: damages 1 and 2 are gone and 3 to N + 2 remain, which
    // is N copies.
    for (int start = 3; start <= starts; ++start)
        expected.insert(std::string(kTruncated) + std::to_string(start));
    EXPECT_EQ(kept, expected);
}

// Records that started over are nearly empty, and uploading them would replace a good cloud copy.
// Uploads are therefore held until the cloud has been asked and has answered; the test follows
// that hold through a save, a restart, a sign-in and the answer.
TEST_F(RecordDamageTest, RecordsThatStartOverNeverReplaceTheCloudCopy) {
    // The cloud copy was taken over long ago; the records and their copy are both unreadable.
    writeFile("savedGameData.txt", {{"bSavedGame", engine::Value("1")}});
    writeRaw("SavedGameData.txt", kTruncated);
    writeRaw("SavedGameData.txt.last-good", kTruncated);
    hGameControl* control = hGameControl::sharedInstance();
    EXPECT_TRUE(logged("no readable copy: its records start over"));
    EXPECT_FALSE(control->m_bSavedGame) << "the cloud copy is asked for at the next sign-in";
    control->savedGameData_Save(eSaveKind_Classic_AnimalClear, 1);
    for (const std::string& line : host().lines())
        EXPECT_EQ(line.find("doSaveGame_SaveInfo"), std::string::npos) << line;

    // Still held after a restart that finds the file readable again.
    hGameControl::destroyInstance();
    // The host's lines are emptied so that the loop below judges the second run alone. The hold
    // has to outlive the object just released.
    host().clear();
    control = hGameControl::sharedInstance();
    control->savedGameData_Save(eSaveKind_Classic_AnimalClear, 2);
    for (const std::string& line : host().lines())
        EXPECT_EQ(line.find("doSaveGame_SaveInfo"), std::string::npos) << line;

    // The sign-in asks for the cloud copy; its answer releases the uploads.
    const std::int8_t signIn[] = {'g', 1};
    hNetworkMessage::SharedInstance()->RiceiveGooglePlayMsg(signIn, sizeof signIn);
    // Stops the test here if nothing was sent, because back() on an empty list is undefined.
    ASSERT_FALSE(host().lines().empty());
    EXPECT_NE(host().lines().back().find("doSaveGame_LoadInfo"), std::string::npos);
    const std::int8_t noCopy[] = {'v', 1};
    hNetworkMessage::SharedInstance()->RiceiveGooglePlayMsg(noCopy, sizeof noCopy);
    // The load request and anything sent with the answer are dropped, so the upload looked for
    // next can only come from the save that follows.
    host().clear();
    control->savedGameData_Save(eSaveKind_Classic_AnimalClear, 3);
    EXPECT_NE(host().lines().back().find("doSaveGame_SaveInfo"), std::string::npos);
}

TEST_F(RecordDamageTest, ARecordFileLargerThanTheCapIsTreatedAsDamaged) {
    // A valid property list, one byte of string past the cap: never read into memory.
    std::string big(RecordFile::kMaxBytes, '7');
    writeFile("StageInfo.plist", {{"m_aStageInfo[0][0]", engine::Value(big)}});
    hGameControl* control = hGameControl::sharedInstance();
    EXPECT_TRUE(logged("more than a record can"));
    EXPECT_TRUE(fs::exists(path("StageInfo.plist.damaged")));
    // No save is called here, so the small file in its place was written by the start itself. The
    // large one was moved aside, and theme 0 is back in the straight order.
    EXPECT_LT(fs::file_size(path("StageInfo.plist")), 64u * 1024);
    EXPECT_EQ(control->m_aStageInfo[0], straightOrder());
}

TEST_F(RecordDamageTest, AFolderOrFifoInARecordsPlaceIsLoggedNotRead) {
    fs::create_directory(path("SavedGameData.txt"));
    ASSERT_EQ(::mkfifo(path("etcGameData.txt").c_str(), 0600), 0);
    // Opening the FIFO for reading would block here for ever.
    hGameControl* control = hGameControl::sharedInstance();
    EXPECT_TRUE(logged(path("SavedGameData.txt") + " is not a regular file; not read"));
    EXPECT_TRUE(logged(path("etcGameData.txt") + " is not a regular file; not read"));
    control->savedGameData_Save(eSaveKind_Classic_FoodClear, 3);
    // The save must not remove or replace the folder; as with a damaged file that cannot be set
    // aside, the value is kept in memory.
    EXPECT_TRUE(fs::is_directory(path("SavedGameData.txt")));
    EXPECT_EQ(control->m_aThemeClear[1], 3);
}

TEST_F(RecordDamageTest, UnfinishedWritesOfOurRecordsAreRemovedAtStart) {
    const std::vector<std::string> stale = {"SavedGameData.txt.tmp-Ab3xYz", "StageInfo.plist.tmp-000000",
                                            "etcGameData.txt.tmp-qqqqqq", "savedGameData.txt.tmp-Z9Z9Z9"};
    // Not ours, or not the shape of our temporary names: left alone.
    const std::vector<std::string> foreign = {"notes.txt.tmp-Ab3xYz", "SavedGameData.txt.tmp-short",
                                              "SavedGameData.txt.tmp-Ab3xYz.bak", "StageInfo.plist.tmp-ab.def"};
    for (const std::string& name : stale)
        writeRaw(name, "half");
    for (const std::string& name : foreign)
        writeRaw(name, "other");
    hGameControl::sharedInstance();
    for (const std::string& name : stale)
        EXPECT_FALSE(fs::exists(path(name))) << name;
    for (const std::string& name : foreign)
        EXPECT_TRUE(fs::exists(path(name))) << name;
    EXPECT_TRUE(logged("FILE: removed 4 unfinished writes"));
}

} // namespace
