/*
 * Exercises file lookup, folder handling, whole-file writes and dictionary files against a real
 * temporary folder. Each test gets a new FileUtils instance whose writable path lies inside that
 * folder, so searches, settings and files do not carry over. Test files are mostly planted with
 * plain streams and then read through FileUtils, or written through it and checked on disk. Two
 * rules recur: a failed read leaves the caller's output as it was, and a failed write leaves the
 * old file complete with no temporary beside it.
 */
#include "engine/platform/FileUtils.h"
#include "tests/engine/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>

using engine::FileUtils;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// Bypasses FileUtils so that a test's input does not depend on the code being tested. Binary mode
// keeps the bytes as given. The parent folder must exist already, because a stream does not create
// it, and a failed open goes unreported here.
void writeRaw(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Names in folder other than the expected ones (temporary files left behind).
std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    // The directory iterator promises no order, so the names are sorted to let tests compare the
    // whole list.
    std::sort(names.begin(), names.end());
    return names;
}

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_dir.path().empty());
        // Drops whatever instance exists, with its search paths, so the next call builds a new
        // one. Pointers from before this call are no longer valid.
        FileUtils::destroyInstance();
        files = FileUtils::getInstance();
        files->setWritablePath(m_dir.file("writable"));
    }
    void TearDown() override { FileUtils::destroyInstance(); }

    // The returned path ends in a slash, so that tests can append a file name directly.
    std::string folder(const std::string& name) {
        std::string path = m_dir.file(name) + "/";
        std::filesystem::create_directories(path);
        return path;
    }

    platformtest::TempDir m_dir;
    FileUtils* files = nullptr;
};

TEST_F(FileUtilsTest, RelativeNamesAreTriedInSearchOrderThenTheWritablePath) {
    std::string first = folder("first");
    std::string second = folder("second");
    // One path is given without its final slash and one with it; both must come back with it.
    files->setSearchPaths({m_dir.file("first"), second});
    EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{first, second}));

    // The same name is planted in both search folders and in the writable folder, each with
    // different text, so the content shows which copy won. The other two names exist in one place
    // each and prove that the search goes on after a miss.
    writeRaw(second + "both.txt", "second");
    writeRaw(first + "both.txt", "first");
    writeRaw(second + "only.txt", "second only");
    writeRaw(files->getWritablePath() + "saved.txt", "writable");
    writeRaw(files->getWritablePath() + "both.txt", "writable");

    EXPECT_EQ(files->fullPathForFilename("both.txt"), first + "both.txt");
    EXPECT_EQ(files->fullPathForFilename("only.txt"), second + "only.txt");
    EXPECT_EQ(files->fullPathForFilename("saved.txt"), files->getWritablePath() + "saved.txt");
    EXPECT_EQ(files->fullPathForFilename("missing.txt"), "");
    EXPECT_EQ(files->fullPathForFilename(""), "");
    EXPECT_EQ(files->getStringFromFile("both.txt"), "first");

    // The flag puts the path at the front. As it is already in the list, it moves there, so the
    // order becomes second, first and the size stays 2.
    files->addSearchPath(m_dir.file("second"), true);
    EXPECT_EQ(files->getStringFromFile("both.txt"), "second");
    EXPECT_EQ(files->getSearchPaths().size(), 2u) << "adding a known path again must not duplicate it";
}

TEST_F(FileUtilsTest, AbsolutePathsAreReturnedOnlyWhenTheyExist) {
    std::string path = m_dir.file("absolute.bin");
    EXPECT_EQ(files->fullPathForFilename(path), "");
    EXPECT_FALSE(files->isFileExist(path));
    // The length is passed because the data starts with a zero byte; without it the string would
    // end there and the file would be empty.
    writeRaw(path, std::string("\0\1\2", 3));
    EXPECT_EQ(files->fullPathForFilename(path), path);
    EXPECT_TRUE(files->isFileExist(path));
    EXPECT_EQ(files->getDataFromFile(path), (std::vector<std::uint8_t>{0, 1, 2}));
}

TEST_F(FileUtilsTest, FoldersAreNotFilesAndAreCreatedRecursively) {
    std::string nested = m_dir.file("a/b/c");
    EXPECT_FALSE(files->isDirectoryExist(nested));
    EXPECT_TRUE(files->createDirectory(nested));
    EXPECT_TRUE(files->isDirectoryExist(nested));
    EXPECT_FALSE(files->isFileExist(nested));
    EXPECT_TRUE(files->createDirectory(nested)) << "an existing folder is fine";

    // A regular file stands where a parent folder is needed, so the creation has to fail and log.
    writeRaw(m_dir.file("plain"), "x");
    platformtest::LogCapture log;
    EXPECT_FALSE(files->createDirectory(m_dir.file("plain/sub")));
    EXPECT_TRUE(log.contains("FILE: cannot create folder"));
}

TEST_F(FileUtilsTest, RemoveFileDeletesAndReportsMissingFiles) {
    std::string path = m_dir.file("gone.txt");
    writeRaw(path, "x");
    EXPECT_TRUE(files->removeFile(path));
    EXPECT_FALSE(files->isFileExist(path));
    platformtest::LogCapture log;
    EXPECT_FALSE(files->removeFile(path));
}

TEST_F(FileUtilsTest, MissingAndEmptyFilesAreToldApart) {
    // The 9 is a marker. A missing file returns false and leaves it in place, while an empty file
    // returns true and clears it, so callers can tell the two apart by the result.
    std::vector<std::uint8_t> out{9};
    EXPECT_FALSE(files->readDataFromFile(m_dir.file("none"), out));
    EXPECT_EQ(out, std::vector<std::uint8_t>{9});
    writeRaw(m_dir.file("empty"), "");
    EXPECT_TRUE(files->readDataFromFile(m_dir.file("empty"), out));
    EXPECT_TRUE(out.empty());
}

TEST_F(FileUtilsTest, WritablePathEndsInSlashAndIsCreatedOnFirstUse) {
    std::string chosen = m_dir.file("later/deeper");
    files->setWritablePath(chosen);
    EXPECT_FALSE(std::filesystem::exists(chosen)) << "choosing a path touches nothing";
    // Asking for the path is what creates the folder, so the check that nothing exists yet has to
    // come before this call.
    EXPECT_EQ(files->getWritablePath(), chosen + "/");
    EXPECT_TRUE(files->isDirectoryExist(chosen));

    // The generation lets callers notice a changed folder without comparing paths. Adding just the
    // final slash names the same folder and must leave it alone; a different folder must change
    // it.
    unsigned generation = files->getWritablePathGeneration();
    files->setWritablePath(chosen + "/");
    EXPECT_EQ(files->getWritablePathGeneration(), generation) << "the same folder is no change";
    files->setWritablePath(m_dir.file("other"));
    EXPECT_NE(files->getWritablePathGeneration(), generation);
}

// Restores an environment variable when the test ends.
class ScopedEnv {
public:
    // The old value is copied into a string, because the pointer from getenv may become invalid
    // once the variable is changed. A null value means that the variable is to be unset for the
    // scope.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (m_old) {
            ::setenv(m_name, m_old->c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }

private:
    // Kept as a bare pointer, so the name must outlive this object; the callers pass literals.
    const char* m_name;
    // Stays empty if the variable did not exist, so that the destructor removes it again and does
    // not leave it set to an empty string.
    std::optional<std::string> m_old;
};

TEST_F(FileUtilsTest, DefaultWritablePathFollowsTheDataHomeRules) {
    struct Case {
        std::optional<std::string> xdg; // unset when empty
        std::string expected;
    };
    const std::string home = m_dir.file("home");
    // A final slash in the variable must not be doubled. An unset, an empty and a relative value
    // all fall back to the folder under the home directory.
    const Case cases[] = {
        {m_dir.file("data"), m_dir.file("data/diffaro/")},
        {m_dir.file("data/"), m_dir.file("data/diffaro/")},
        {std::nullopt, home + "/.local/share/diffaro/"},
        {std::string(), home + "/.local/share/diffaro/"},
        // A relative XDG_DATA_HOME is invalid and ignored.
        {std::string("relative/data"), home + "/.local/share/diffaro/"},
    };
    ScopedEnv homeEnv("HOME", home.c_str());
    for (const Case& c : cases) {
        ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdg ? c.xdg->c_str() : nullptr);
        // The default is worked out for a new instance, so each case needs one. The fixture's
        // pointer is stale from here until it is fetched again after the loop.
        FileUtils::destroyInstance();
        EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), c.expected) << c.xdg.value_or("(unset)");
        EXPECT_TRUE(std::filesystem::is_directory(c.expected));
    }
    FileUtils::destroyInstance();
    files = FileUtils::getInstance();
    files->setWritablePath(m_dir.file("writable"));
}

TEST_F(FileUtilsTest, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
    std::string target = files->getWritablePath() + "record.txt";
    EXPECT_TRUE(files->writeStringToFile("first", target));
    ::chmod(target.c_str(), 0640);
    EXPECT_TRUE(files->writeDataToFile({'s', 'e', 'c', 'o', 'n', 'd'}, target));
    EXPECT_EQ(files->getStringFromFile(target), "second");
    // Replacing a file by a new one would normally give it fresh default permissions. The mode
    // 0640 set between the two writes shows that the old permissions are carried over.
    struct stat info;
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "the replaced file keeps its mode";
    EXPECT_EQ(entriesOf(files->getWritablePath()), std::vector<std::string>{"record.txt"});
}

TEST_F(FileUtilsTest, FailedWritesKeepTheOldFileAndLog) {
    std::string base = files->getWritablePath();
    writeRaw(base + "plain", "I am a file");
    files->createDirectory(base + "folder");
    // Each target fails for a different reason, and each must leave both the planted entries and
    // the folder listing unchanged.
    const std::string targets[] = {
        base + "folder",        // the target is a folder
        base + "missing/x.txt", // the parent does not exist
        base + "plain/x.txt",   // the parent is a file
        base + "trailing/",     // not a file name
    };
    for (const std::string& target : targets) {
        platformtest::LogCapture log;
        EXPECT_FALSE(files->writeStringToFile("new", target)) << target;
        EXPECT_TRUE(log.contains("FILE: ")) << target;
    }
    EXPECT_EQ(files->getStringFromFile(base + "plain"), "I am a file");
    EXPECT_TRUE(files->isDirectoryExist(base + "folder"));
    EXPECT_EQ(entriesOf(base), (std::vector<std::string>{"folder", "plain"}));
}

TEST_F(FileUtilsTest, WriteFailingPartWayKeepsTheOldContent) {
    std::string target = files->getWritablePath() + "SavedGameData.txt";
    ASSERT_TRUE(files->writeValueMapToFile({{"eSaveKind_ItemNum", Value("3")}}, target));
    std::string before = files->getStringFromFile(target);

    // A file-size limit makes write() fail with EFBIG part-way, even for root.
    struct sigaction ignore {};
    struct sigaction previous {};
    // By default this signal ends the process when a write passes the size limit. Ignored, it lets
    // the write call return an error that the code can handle.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &previous);
    rlimit oldLimit{};
    ::getrlimit(RLIMIT_FSIZE, &oldLimit);
    rlimit small = oldLimit;
    // Just the soft limit is lowered, so it can be raised again without special rights. The 4096
    // bytes written below cannot fit in 64, so the write has to stop early.
    small.rlim_cur = 64;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // The result is stored and checked later, because the limit holds for the whole process and
    // would also cut short other files, such as test reports. Limit and signal handling are
    // restored first.
    bool written = files->writeStringToFile(std::string(4096, 'x'), target);
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    ::sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_FALSE(written);
    EXPECT_EQ(files->getStringFromFile(target), before);
    EXPECT_EQ(entriesOf(files->getWritablePath()), std::vector<std::string>{"SavedGameData.txt"});
}

TEST_F(FileUtilsTest, DictionariesRoundTripThroughFiles) {
    ValueMap map{{"eSaveKind_ItemNum", Value("5")}, {"이름", Value("名前")}, {"list", Value(ValueVector{Value(1)})}};
    std::string path = files->getWritablePath() + "StageInfo.plist";
    ASSERT_TRUE(files->writeValueMapToFile(map, path));
    EXPECT_EQ(files->getValueMapFromFile("StageInfo.plist"), map) << "found through the writable path";
    ValueMap out;
    EXPECT_TRUE(files->readValueMapFromFile(path, out));
    EXPECT_EQ(out, map);
}

TEST_F(FileUtilsTest, UnreadableDictionariesLeaveTheOutputUntouched) {
    std::string base = files->getWritablePath();
    // The four files fail in different ways: a key without a value, a dictionary that is not
    // closed, a valid document with an array at its root, and no content at all. The first name in
    // the loop has no file.
    writeRaw(base + "malformed.plist", "<plist><dict><key>a</key></dict></plist>");
    writeRaw(base + "truncated.plist", "<?xml version=\"1.0\"?><plist><dict><key>a</key><string>1</string>");
    writeRaw(base + "array.plist", "<plist><array><string>a</string></array></plist>");
    writeRaw(base + "empty.plist", "");
    platformtest::LogCapture log;
    for (const char* name : {"missing.plist", "malformed.plist", "truncated.plist", "array.plist", "empty.plist"}) {
        // Made anew for each name, so a change caused by one bad file cannot hide behind another.
        ValueMap out{{"keep", Value(1)}};
        EXPECT_FALSE(files->readValueMapFromFile(name, out)) << name;
        EXPECT_EQ(out, (ValueMap{{"keep", Value(1)}})) << name;
        EXPECT_TRUE(files->getValueMapFromFile(name).empty()) << name;
    }
    EXPECT_TRUE(log.contains("FILE: array.plist does not hold a dictionary"));
}

TEST_F(FileUtilsTest, ArrayRootsAreReadAsVectors) {
    ValueVector items{Value("a"), Value(2), Value(ValueMap{{"k", Value(true)}})};
    std::string path = files->getWritablePath() + "list.plist";
    ASSERT_TRUE(files->writeValueVectorToFile(items, path));
    EXPECT_EQ(files->getValueVectorFromFile("list.plist"), items);
    // The same path now holds a dictionary, so reading it as a vector has to give an empty one.
    ASSERT_TRUE(files->writeValueMapToFile({{"a", Value(1)}}, path));
    platformtest::LogCapture log;
    EXPECT_TRUE(files->getValueVectorFromFile("list.plist").empty());
}

TEST_F(FileUtilsTest, UnwritableDictionaryKeepsTheOldFile) {
    std::string path = files->getWritablePath() + "etcGameData.txt";
    ASSERT_TRUE(files->writeValueMapToFile({{"a", Value("1")}}, path));
    platformtest::LogCapture log;
    // XML 1.0 has no way to hold the control character 1, so the map cannot be written. The old
    // content must survive this just as it survives a disk error.
    EXPECT_FALSE(files->writeValueMapToFile({{"a", Value("bad\x01")}}, path));
    EXPECT_EQ(files->getValueMapFromFile(path), (ValueMap{{"a", Value("1")}}));
    EXPECT_TRUE(log.contains("FILE: cannot write"));
}

} // namespace
