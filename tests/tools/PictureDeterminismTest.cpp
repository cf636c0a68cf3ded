// Real picture atlases: same seed gives the same bytes whatever the thread
// count, each atlas holds its eleven frames, and --verify catches damage.
#include "tools/assetgen/Generator.h"
#include "tools/assetgen/PackRunner.h"
#include "tools/assetgen/common/Atlas.h"
#include "tools/assetgen/common/FileUtil.h"
#include "tools/assetgen/pictures/PictureAtlas.h"
#include "tools/assetgen/pictures/PictureFamily.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace assetgen {
namespace {

// Builds three picture atlases into a temporary folder per test, then compares, damages or
// rebuilds them. Tests start with build(), which runs a PackRunner over the entries that sample()
// picks from the full picture list, and read the results back through bytes(), readAtlas() or the
// verify calls. This list drives both the picking and the comparing, so the names, numbers and
// line counts asserted in the tests depend on it.
const char* const kSample[] = {"picture/animal_1.plist", "picture/masterpiece_3.plist", "picture/traffic_40.plist"};

class PictureFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The running test's own name is part of the folder name, so two tests of this fixture do
        // not write into each other's files.
        m_root = std::filesystem::temp_directory_path() /
                 ("assetgen_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers of a run that died before TearDown must go: a runner skips files it finds
        // unchanged, so old output could pass for new.
        std::filesystem::remove_all(m_root);
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    // Builds the sample atlases into root/name with the given thread count.
    std::string build(const std::string& name, int threads, std::uint64_t seed = 7) {
        GenConfig config;
        config.outDir = (m_root / name).string();
        config.seed = seed;
        PackRunner runner(config, sample(config));
        EXPECT_TRUE(runner.build(threads, false));
        return config.outDir;
    }

    // The weakest pointer goes into the file entries, and its lines are read after a verify run,
    // so the object has to outlive that run.
    static std::vector<OutputFile> sample(const GenConfig& config, pictures::WeakestPatches* weakest = nullptr) {
        std::vector<OutputFile> all, picked;
        addPictureFiles(all, config, weakest);
        // The result keeps the order of the full list, not of kSample. A sample path that is not
        // in the list is dropped without a failure here.
        for (auto& f : all)
            for (const char* path : kSample)
                if (f.path == path)
                    picked.push_back(f);
        return picked;
    }

    static std::vector<std::uint8_t> bytes(const std::string& path) {
        std::vector<std::uint8_t> data;
        EXPECT_TRUE(readFile(path, data)) << path;
        return data;
    }

    std::filesystem::path m_root;
};

TEST_F(PictureFilesTest, SameSeedGivesIdenticalBytesOnAnyThreadCount) {
    // The first two builds differ only in thread count and share seed 7; the third keeps three
    // threads and changes only the seed to 8.
    const std::string one = build("one", 1), many = build("many", 3), other = build("other", 3, 8);
    for (const char* path : kSample) {
        // Cuts the five letters "plist" and keeps the dot, so "picture/animal_1.plist" becomes
        // "picture/animal_1.webp".
        const std::string texture = std::string(path).replace(std::string(path).size() - 5, 5, "webp");
        EXPECT_EQ(bytes(one + "/" + path), bytes(many + "/" + path)) << path;
        EXPECT_EQ(bytes(one + "/" + texture), bytes(many + "/" + texture)) << texture;
        EXPECT_NE(bytes(one + "/" + texture), bytes(other + "/" + texture)) << "seed ignored for " << texture;
    }
}

TEST_F(PictureFilesTest, AtlasHoldsThePictureAndTenPlacedPatches) {
    const std::string dir = build("pack", 2);
    Atlas atlas;
    std::string error;
    ASSERT_TRUE(readAtlas(dir + "/picture/masterpiece_3.plist", atlas, error)) << error;
    EXPECT_EQ(atlas.textureFileName, "masterpiece_3.webp");
    ASSERT_EQ(atlas.frames.size(), 11u);
    std::vector<std::string> names;
    for (const auto& f : atlas.frames) {
        names.push_back(f.name);
        EXPECT_EQ(f.sourceWidth, 600);
        EXPECT_EQ(f.sourceHeight, 600);
    }
    // Sorting frees the test from the order of frames in the atlas. '.' sorts before '_', so the
    // plain picture comes first, and the two-digit numbers keep patch 10 last.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names.front(), "masterpiece03.webp");
    EXPECT_EQ(names[1], "masterpiece03_01.webp");
    EXPECT_EQ(names.back(), "masterpiece03_10.webp");
    EXPECT_EQ(pictures::verifyPictureAtlas(dir + "/picture/masterpiece_3.plist", "masterpiece", 3), "");
}

TEST_F(PictureFilesTest, VerifyReportsMissingFramesAndDamagedTextures) {
    const std::string dir = build("pack", 2);
    const std::string plist = dir + "/picture/animal_1.plist";
    std::vector<std::uint8_t> data = bytes(plist);
    std::string text(data.begin(), data.end());
    const auto at = text.find("<key>animal01_04.webp</key>");
    ASSERT_NE(at, std::string::npos);
    // 27 is the length of the whole key element: 5 for the opening tag, 16 for the name and 6 for
    // the closing tag. Frame 04 vanishes while the atlas still has eleven frames, so a mere count
    // would not notice.
    text.replace(at, 27, "<key>animal01_44.webp</key>");
    ASSERT_TRUE(writeFileAtomic(plist, text));
    EXPECT_NE(pictures::verifyPictureAtlas(plist, "animal", 1).find("animal01_04.webp missing"), std::string::npos);

    const std::string texture = dir + "/picture/traffic_40.webp";
    std::vector<std::uint8_t> image = bytes(texture);
    image.resize(image.size() / 2);
    ASSERT_TRUE(writeFileAtomic(texture, image.data(), image.size()));
    EXPECT_NE(pictures::verifyPictureAtlas(dir + "/picture/traffic_40.plist", "traffic", 40), "");
}

TEST_F(PictureFilesTest, VerifyReportsTheWeakestPatchOfEachThemeInEveryVision) {
    GenConfig config;
    config.outDir = build("pack", 2);
    // Has to equal the default seed of build(), so that the runners describe the files already on
    // disk.
    config.seed = 7;
    pictures::WeakestPatches one, many;
    // Each run gets its own collector, so the comparison below shows that one and three threads
    // report the same figures in the same order.
    EXPECT_TRUE(PackRunner(config, sample(config, &one)).verify(1).empty());
    EXPECT_TRUE(PackRunner(config, sample(config, &many)).verify(3).empty());
    const std::vector<std::string> lines = one.lines();
    EXPECT_EQ(lines, many.lines());
    ASSERT_EQ(lines.size(), 3u); // the sample's three themes, in theme order
    EXPECT_EQ(lines[0].rfind("animal: weakest patch normal ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("masterpiece: ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("traffic: ", 0), 0u) << lines[2];
    for (const std::string& line : lines) {
        for (const char* vision : {"protan", "deutan", "tritan", "lightness"})
            EXPECT_NE(line.find(std::string(", ") + vision + " "), std::string::npos) << line;
        // Every figure passes the rule (at least 15 %).
        for (auto at = line.find(" %"); at != std::string::npos; at = line.find(" %", at + 1)) {
            // Finds the number between two spaces. In "normal 18 %" the match is at 9, the space
            // before the number at 6, so start is 7 and the two characters "18" are parsed.
            const auto start = line.rfind(' ', at - 1) + 1;
            EXPECT_GE(std::stod(line.substr(start, at - start)), 15.0) << line;
        }
    }
}

TEST_F(PictureFilesTest, UnchangedFilesAreNotMadeAgain) {
    GenConfig config;
    config.outDir = build("pack", 2);
    config.seed = 7;
    PackRunner again(config, sample(config));
    ASSERT_TRUE(again.build(2, false));
    EXPECT_EQ(again.madeCount(), 0);
    std::filesystem::remove(config.outDir + "/picture/animal_1.webp"); // a companion gone: remake its atlas
    PackRunner repair(config, sample(config));
    ASSERT_TRUE(repair.build(2, false));
    // Only one of the three atlases lost a file, so a count of 3 would mean that intact ones were
    // made again too.
    EXPECT_EQ(repair.madeCount(), 1);
    EXPECT_TRUE(repair.verify(2).empty());
}

} // namespace
} // namespace assetgen
