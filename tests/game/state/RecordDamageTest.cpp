// Record files that cannot be read: the damaged bytes are kept before anything replaces them,
// a non-file in a record's place is not read, and unfinished writes of a crash are removed.
#include "tests/game/state/StateFixture.h"

#include <fstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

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
        clearLog();
        hGameControl* control = hGameControl::sharedInstance();
        c.save(control);
        EXPECT_EQ(readRaw(std::string(c.file) + ".damaged"), kTruncated);
        EXPECT_TRUE(logged(path(c.file) + " is unreadable; kept as"));
        EXPECT_FALSE(readFile(c.file).empty()) << "the new file is readable";
        hGameControl::destroyInstance();
        fs::remove(path(std::string(c.file) + ".damaged"));
    }
}

TEST_F(RecordDamageTest, ADamagedRecordThatCannotBeSetAsideIsNeverOverwritten) {
    writeRaw("SavedGameData.txt", kTruncated);
    // A non-empty folder where the copy would go makes the rename fail.
    fs::create_directories(path("SavedGameData.txt.damaged/x"));
    hGameControl* control = hGameControl::sharedInstance();
    control->savedGameData_Save(eSaveKind_Classic_FoodClear, 3);
    EXPECT_EQ(readRaw("SavedGameData.txt"), kTruncated);
    EXPECT_TRUE(logged("SavedGameData.txt is not saved: an unreadable file is in its place"));
    EXPECT_EQ(control->m_aThemeClear[1], 3) << "the record stays in memory";
}

TEST_F(RecordDamageTest, AFolderOrFifoInARecordsPlaceIsLoggedNotRead) {
    fs::create_directory(path("SavedGameData.txt"));
    ASSERT_EQ(::mkfifo(path("etcGameData.txt").c_str(), 0600), 0);
    // Opening the FIFO for reading would block here for ever.
    hGameControl* control = hGameControl::sharedInstance();
    EXPECT_TRUE(logged(path("SavedGameData.txt") + " is not a regular file; not read"));
    EXPECT_TRUE(logged(path("etcGameData.txt") + " is not a regular file; not read"));
    control->savedGameData_Save(eSaveKind_Classic_FoodClear, 3);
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
