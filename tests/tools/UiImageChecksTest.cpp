// Interface images: the digit strip and the popup panel have the geometry the
// game slices them with, the checks catch broken ones, output is deterministic.
#include "tools/assetgen/Generator.h"
#include "tools/assetgen/common/FileUtil.h"
#include "tools/assetgen/common/ImageIo.h"
#include "tools/assetgen/ui/UiChecks.h"
#include "tools/assetgen/ui/UiImageDef.h"

#include "tests/tools/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

namespace {

using assetgen::RgbaImage;

class UiImages : public ::testing::Test {
protected:
    const assetgen::ui::UiImageDef& def(const std::string& path) {
        for (const auto& s : m_defs)
            if (s.path == path)
                return s;
        ADD_FAILURE() << "no image " << path;
        return m_defs.front();
    }
    RgbaImage make(const std::string& path, const std::string& fileName = "") {
        const std::string full = (m_dir / (fileName.empty() ? path : fileName)).string();
        EXPECT_TRUE(assetgen::ui::writeUiImage(def(path), full));
        RgbaImage image;
        EXPECT_TRUE(path.ends_with(".png") ? assetgen::readPng(full, image) : assetgen::readWebp(full, image));
        return image;
    }

    const ScratchDir m_scratch{"diffaro_ui_img"};
    const std::filesystem::path& m_dir = m_scratch.path();
    std::vector<assetgen::ui::UiImageDef> m_defs = assetgen::ui::allUiImages();
};

TEST_F(UiImages, DigitStripHasTenCellsOf57By86) {
    const RgbaImage strip = make("global/global_text_num.webp");
    EXPECT_EQ(strip.width, 570);
    EXPECT_EQ(strip.height, 86);
    EXPECT_EQ(assetgen::ui::checkDigitStrip(strip), "");
}

TEST_F(UiImages, DigitSeparatorsMatchTheStripHeight) {
    for (const char* path : {"global/global_text_colon.webp", "global/global_text_comma.webp"}) {
        const RgbaImage image = make(path);
        EXPECT_EQ(image.height, 86) << path;
        EXPECT_LE(image.width, 57) << path;
    }
}

// Rows (from the top) of the first and last pixel row holding ink in columns [x0, x1).
std::pair<int, int> inkRows(const RgbaImage& image, int x0, int x1) {
    int first = -1, last = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = x0; x < x1; ++x)
            if (image.at(x, y)[3] > 128) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first, last};
}

// The theme card's layout: the number is the digit strip at 0.5 centred 8 units
// below the gauge, the percent sign is drawn at 0.4 inside it, and the master
// text stands 0.34 sign widths above the gauge's centre. The sign must read
// beside the digits, and the master text must clear the number.
TEST_F(UiImages, ThemeCardPercentSignAndMasterTextFitAroundTheNumber) {
    const RgbaImage digits = make("global/global_text_num.webp");
    const RgbaImage percent = make("global/global_text_percent.webp");
    const RgbaImage master = make("selecttheme/selecttheme_text_master.webp");
    const auto [digitTop, digitBottom] = inkRows(digits, 0, 57); // the "0" of a fresh card
    const auto [signTop, signBottom] = inkRows(percent, 0, percent.width);
    const auto [masterTop, masterBottom] = inkRows(master, 0, master.width);
    ASSERT_GE(digitTop, 0);
    ASSERT_GE(signTop, 0);
    ASSERT_GE(masterTop, 0);

    const double digitHeight = 0.5 * (digitBottom - digitTop + 1);
    const double signHeight = 0.2 * (signBottom - signTop + 1);
    EXPECT_GE(signHeight, 0.6 * digitHeight) << "the percent sign is too small beside the digits";
    EXPECT_LE(signHeight, 1.0 * digitHeight) << "the percent sign outgrows the digits";

    // Heights above the gauge's centre, y up.
    const double numberTop = -8 + 0.5 * (digits.height / 2.0 - digitTop);
    const double masterInkBottom = 0.34 * percent.width + (master.height / 2.0 - (masterBottom + 1));
    EXPECT_GE(masterInkBottom, numberTop + 2) << "the master text covers the percentage";
}

TEST_F(UiImages, DigitStripCheckCatchesBrokenStrips) {
    const RgbaImage good = make("global/global_text_num.webp");
    RgbaImage narrow = good;
    narrow.width = 560;
    narrow.pixels.resize(560 * 86 * 4);
    RgbaImage emptyCell = good;
    for (int y = 0; y < 86; ++y)
        for (int x = 3 * 57; x < 4 * 57; ++x)
            emptyCell.at(x, y)[3] = 0;
    RgbaImage bleeding = good;
    for (int y = 30; y < 50; ++y)
        bleeding.at(57 * 5, y)[3] = 255; // ink on the first column of cell 5
    for (const RgbaImage* bad : {&narrow, &emptyCell, &bleeding})
        EXPECT_NE(assetgen::ui::checkDigitStrip(*bad), "");
}

TEST_F(UiImages, PopupPanelIsAStretchableNinePatch) {
    const RgbaImage panel = make("global/global_popup_bg.webp");
    EXPECT_EQ(assetgen::ui::checkNinePatch(panel), "");
    RgbaImage streaked = panel;
    streaked.at(24, 24)[0] = static_cast<std::uint8_t>(streaked.at(24, 24)[0] + 60);
    EXPECT_NE(assetgen::ui::checkNinePatch(streaked), "");
    RgbaImage square = panel;
    square.at(0, 0)[3] = 255;
    EXPECT_NE(assetgen::ui::checkNinePatch(square), "");
}

TEST_F(UiImages, CoversGaugeAndFlagsFitTheirPlacesOnScreen) {
    // Two covers side by side with the gauge between them fill the 1280-wide screen.
    const RgbaImage cover = make("game/game_img_cover.webp");
    const RgbaImage gauge = make("game/game_img_gauge0.webp");
    EXPECT_EQ(cover.width, 600);
    EXPECT_EQ(cover.height, 600);
    EXPECT_LE(2 * cover.width + gauge.width, 1280);
    EXPECT_GT(gauge.height, gauge.width * 5); // a vertical bar
    const RgbaImage warning = make("game/game_img_gauge1.webp");
    EXPECT_EQ(warning.width, gauge.width);
    EXPECT_EQ(warning.height, gauge.height);
    const RgbaImage flag = make("flag/kr.webp");
    EXPECT_EQ(flag.width * 2, flag.height * 3);
}

TEST_F(UiImages, VerifyReportsWrongSizeAndUnreadableFiles) {
    const auto& s = def("game/game_img_mark_0.webp");
    const std::string full = (m_dir / "mark.webp").string();
    ASSERT_TRUE(assetgen::ui::writeUiImage(s, full));
    EXPECT_EQ(assetgen::ui::verifyUiImage(s, full), "");
    auto other = s;
    other.width += 1;
    EXPECT_NE(assetgen::ui::verifyUiImage(other, full), "");
    ASSERT_TRUE(assetgen::writeFileAtomic(full, std::string("not an image")));
    EXPECT_NE(assetgen::ui::verifyUiImage(s, full), "");
}

TEST_F(UiImages, SameDefinitionGivesTheSameBytes) {
    for (const char* path :
         {"mainmenu/mainmenu_text_title_1.webp", "global/global_img_mainbg.webp", "intro/intro_img_ci.png"}) {
        const std::string ext = std::filesystem::path(path).extension().string();
        make(path, "a" + ext);
        make(path, "b" + ext);
        std::vector<std::uint8_t> a, b;
        ASSERT_TRUE(assetgen::readFile((m_dir / ("a" + ext)).string(), a));
        ASSERT_TRUE(assetgen::readFile((m_dir / ("b" + ext)).string(), b));
        EXPECT_EQ(a, b) << path;
    }
}

} // namespace
