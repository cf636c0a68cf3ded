/*
 * Tests the key-value store that keeps settings in a property list under the writable path.
 * Setters change only memory; flush, destroying the instance or a change of writable path brings
 * the values to disk. Tests therefore destroy and fetch the store again to prove a value was
 * saved, or read the file through FileUtils to bypass the store's memory. Both singletons are
 * reset around each test, and each test has its own temporary folder.
 */
#include "engine/platform/UserDefault.h"

#include "engine/platform/FileUtils.h"
#include "tests/engine/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using engine::FileUtils;
using engine::UserDefault;
using engine::Value;
using engine::ValueMap;

namespace {

class UserDefaultTest : public ::testing::Test {
protected:
    // The store goes first, because destroying it writes pending changes under the path that
    // FileUtils holds. Only then is the path pointed at this test's folder.
    void SetUp() override {
        UserDefault::destroyInstance();
        FileUtils::destroyInstance();
        FileUtils::getInstance()->setWritablePath(m_dir.file("writable"));
    }
    void TearDown() override {
        UserDefault::destroyInstance();
        FileUtils::destroyInstance();
    }

    std::string storeFile(const std::string& folder = "writable") { return m_dir.file(folder) + "/UserDefault.xml"; }

    platformtest::TempDir m_dir;
};

TEST_F(UserDefaultTest, MissingKeysGiveTheDefaults) {
    UserDefault* store = UserDefault::getInstance();
    EXPECT_EQ(store->getStringForKey("CDN_CROSS_APPID", "empty"), "empty");
    EXPECT_EQ(store->getIntegerForKey("CDN_CROSS_CNT", 7), 7);
    EXPECT_TRUE(store->getBoolForKey("CDN_CROSS_ON", true));
    EXPECT_FLOAT_EQ(store->getFloatForKey("volume", 0.25f), 0.25f);
    // Asking for a key with a default must not create the key.
    EXPECT_FALSE(store->hasKey("CDN_CROSS_CNT"));
}

TEST_F(UserDefaultTest, ValuesSurviveDestroyInstance) {
    UserDefault* store = UserDefault::getInstance();
    store->setStringForKey("CDN_CROSS_PACKAGE0", "com.example.puzzle");
    store->setStringForKey("CDN_CROSS_LANG", "한국어 日本語");
    store->setIntegerForKey("CDN_CROSS_PLCNT", -12);
    store->setBoolForKey("CDN_CROSS_NOTION", true);
    store->setBoolForKey("CDN_CROSS_START_ON", false);
    store->setFloatForKey("volume", 0.75f);
    UserDefault::destroyInstance(); // writes the pending changes

    // The old pointer died with the instance, so the store must be fetched again.
    store = UserDefault::getInstance();
    EXPECT_EQ(store->getStringForKey("CDN_CROSS_PACKAGE0"), "com.example.puzzle");
    EXPECT_EQ(store->getStringForKey("CDN_CROSS_LANG"), "한국어 日本語");
    EXPECT_EQ(store->getIntegerForKey("CDN_CROSS_PLCNT"), -12);
    EXPECT_TRUE(store->getBoolForKey("CDN_CROSS_NOTION"));
    // The default is true here, so false can only come from the saved value.
    EXPECT_FALSE(store->getBoolForKey("CDN_CROSS_START_ON", true));
    EXPECT_FLOAT_EQ(store->getFloatForKey("volume"), 0.75f);
    EXPECT_TRUE(store->hasKey("CDN_CROSS_LANG"));
}

TEST_F(UserDefaultTest, FlushWritesAPropertyListOfTheValues) {
    UserDefault* store = UserDefault::getInstance();
    store->setIntegerForKey("CDN_CROSS_CNT", 3);
    store->setStringForKey("CDN_CROSS_OS", "aos");
    EXPECT_FALSE(std::filesystem::exists(storeFile())) << "nothing is written before flush";
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(UserDefault::getFilePath(), storeFile());
    // Comparing the whole map shows that the number keeps its type and that the store adds no
    // entries of its own.
    EXPECT_EQ(FileUtils::getInstance()->getValueMapFromFile(storeFile()),
              (ValueMap{{"CDN_CROSS_CNT", Value(3)}, {"CDN_CROSS_OS", Value("aos")}}));
}

TEST_F(UserDefaultTest, DeletedKeysStayDeleted) {
    UserDefault* store = UserDefault::getInstance();
    store->setIntegerForKey("a", 1);
    store->setIntegerForKey("b", 2);
    // Puts both keys on disk first, so the deletion has to reach the file too; otherwise a would
    // return on reload. Deleting a key that does not exist does nothing.
    store->flush();
    store->deleteValueForKey("a");
    store->deleteValueForKey("never there");
    EXPECT_FALSE(store->hasKey("a"));
    UserDefault::destroyInstance();
    store = UserDefault::getInstance();
    EXPECT_FALSE(store->hasKey("a"));
    EXPECT_EQ(store->getIntegerForKey("b"), 2);
}

// Values convert when read: the text "42" gives 42, the integer 1 counts as true, and 5 reads as
// "5" or 5.0.
TEST_F(UserDefaultTest, ValuesOfAnotherTypeConvertLeniently) {
    UserDefault* store = UserDefault::getInstance();
    store->setStringForKey("count", "42");
    store->setIntegerForKey("flag", 1);
    store->setIntegerForKey("number", 5);
    EXPECT_EQ(store->getIntegerForKey("count"), 42);
    EXPECT_TRUE(store->getBoolForKey("flag"));
    EXPECT_EQ(store->getStringForKey("number"), "5");
    EXPECT_FLOAT_EQ(store->getFloatForKey("number"), 5.0f);
}

TEST_F(UserDefaultTest, ChangingTheWritablePathReloadsAndKeepsPendingChanges) {
    UserDefault* store = UserDefault::getInstance();
    store->setStringForKey("where", "first");
    // Not flushed: the change belongs to the first folder and must reach its file.
    FileUtils::getInstance()->setWritablePath(m_dir.file("second"));
    // The same store pointer stays valid across the change of path and now shows the contents of
    // the new folder.
    EXPECT_FALSE(store->hasKey("where")) << "the second folder has its own store";
    store->setStringForKey("where", "second");
    store->flush();

    // The first file holds the value that was never flushed by hand, untouched by the later
    // "second".
    EXPECT_EQ(FileUtils::getInstance()->getValueMapFromFile(storeFile("writable")),
              (ValueMap{{"where", Value("first")}}));
    FileUtils::getInstance()->setWritablePath(m_dir.file("writable"));
    EXPECT_EQ(store->getStringForKey("where"), "first");
}

TEST_F(UserDefaultTest, DamagedFileIsSetAsideAndTheStoreStartsEmpty) {
    std::filesystem::create_directories(m_dir.file("writable"));
    // The text breaks off inside a key, so it cannot be parsed.
    std::ofstream(storeFile()) << "<plist><dict><key>half";
    // Must be in place before the store is fetched, so that messages from loading are caught.
    platformtest::LogCapture log;
    UserDefault* store = UserDefault::getInstance();
    EXPECT_FALSE(store->hasKey("half"));
    EXPECT_TRUE(log.contains("SETTINGS: "));
    // The unreadable file is kept under a new name, so the next flush does not overwrite it.
    EXPECT_TRUE(std::filesystem::exists(storeFile() + ".damaged"));
    store->setIntegerForKey("fresh", 1);
    EXPECT_TRUE(store->flush());
    EXPECT_EQ(FileUtils::getInstance()->getValueMapFromFile(storeFile()), (ValueMap{{"fresh", Value(1)}}));
}

TEST_F(UserDefaultTest, FailedFlushKeepsTheValuesAndRetries) {
    // A folder where the store's file should be makes every write fail.
    std::filesystem::create_directories(storeFile());
    platformtest::LogCapture log;
    UserDefault* store = UserDefault::getInstance();
    store->setIntegerForKey("kept", 9);
    EXPECT_FALSE(store->flush());
    EXPECT_TRUE(log.contains("SETTINGS: cannot save"));
    EXPECT_EQ(store->getIntegerForKey("kept"), 9);

    // Removing the empty folder clears the way. No setter runs before the next flush, so it writes
    // only if the failed one left the changes marked as unsaved.
    std::filesystem::remove(storeFile());
    EXPECT_TRUE(store->flush()) << "still dirty, so the next flush writes";
    EXPECT_EQ(FileUtils::getInstance()->getValueMapFromFile(storeFile()), (ValueMap{{"kept", Value(9)}}));
}

} // namespace
