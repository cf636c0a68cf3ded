// Char-map labels: each character picks its cell from the strip and lands in its own slot.
#include "RenderTestFixture.h"

#include "engine/render/LabelAtlas.h"

namespace engine::testing {
namespace {

// Generates small character maps of solid colours, draws labels from them and reads one pixel in
// the middle of each character slot. A slot's colour therefore tells which cell was picked. The
// map must be written before the label is created, and place puts the label at the fixed position
// that slot counts from. Cells are 10 x 12 throughout.
class LabelAtlasTest : public RenderTest {
protected:
    static constexpr Color4B kCells[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};

    // Four solid 10 x 12 cells for '0'..'3', either side by side or two by two.
    void writeCharMap(const std::string& name, int columns) {
        // Four columns give one row, a 40 x 12 image; two give two rows, 20 x 24. In the second,
        // pixel (15, 13) falls in cell 1 * 2 + 1 = 3.
        const int rows = 4 / columns;
        writeImage(name, 10 * columns, 12 * rows,
                   [columns](int x, int y) { return kCells[(y / 12) * columns + x / 10]; });
    }

    LabelAtlas* place(LabelAtlas* label) {
        label->setPosition(Vec2(100, 100));
        m_scene->addChild(label);
        return label;
    }

    // Colour at the middle of character slot i of a label placed at (100, 100) with anchor (0, 0).
    Color4B slot(int i) { return pixel(100 + 10 * i + 5, 106); }
};

struct MapCase {
    const char* name;
    int columns;
};

// Runs the same checks on both layouts, so a cell index must be split into column and row by the
// image's real width.
class LabelAtlasLayouts : public LabelAtlasTest, public ::testing::WithParamInterface<MapCase> {};

TEST_P(LabelAtlasLayouts, EachCharacterShowsItsCell) {
    writeCharMap("digits.png", GetParam().columns);
    // The characters are out of map order, so copying the strip as it stands would fail. With two
    // columns, '3' is cell 3: column 1 of the second row.
    LabelAtlas* label = place(LabelAtlas::create("3102", "digits.png", 10, 12, '0'));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(40, 12));
    render();
    EXPECT_TRUE(sameColor(slot(0), kCells[3])) << describe(slot(0));
    EXPECT_TRUE(sameColor(slot(1), kCells[1])) << describe(slot(1));
    EXPECT_TRUE(sameColor(slot(2), kCells[0])) << describe(slot(2));
    EXPECT_TRUE(sameColor(slot(3), kCells[2])) << describe(slot(3));
    EXPECT_TRUE(sameColor(slot(4), kBlack)) << "nothing past the last character";
    EXPECT_TRUE(sameColor(pixel(105, 114), kBlack)) << "nothing above the cell height";
}

INSTANTIATE_TEST_SUITE_P(Maps, LabelAtlasLayouts, ::testing::Values(MapCase{"Strip", 4}, MapCase{"TwoRows", 2}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(LabelAtlasTest, SetStringResizesAndRedraws) {
    writeCharMap("digits.png", 4);
    LabelAtlas* label = place(LabelAtlas::create("0", "digits.png", 10, 12, '0'));
    // Grows from one character to seven, so the label needs room for more than it was created
    // with.
    label->setString("2222222");
    EXPECT_EQ(label->getString(), "2222222");
    EXPECT_EQ(label->getContentSize(), Size(70, 12));
    render();
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(sameColor(slot(i), kCells[2])) << i;
    // An empty text has no width but keeps the height of one cell.
    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size(0, 12));
}

TEST_F(LabelAtlasTest, StartCharacterShiftsTheCells) {
    writeCharMap("letters.png", 4);
    // The cell is the character less the start character: 'D' - 'A' = 3 and 'A' - 'A' = 0.
    LabelAtlas* label = place(LabelAtlas::create("DA", "letters.png", 10, 12, 'A'));
    render();
    EXPECT_TRUE(sameColor(slot(0), kCells[3])) << describe(slot(0));
    EXPECT_TRUE(sameColor(slot(1), kCells[0])) << describe(slot(1));
    EXPECT_EQ(label->getItemWidth(), 10);
}

TEST_F(LabelAtlasTest, CharactersOutsideTheMapLeaveBlankSlots) {
    writeCharMap("digits.png", 4);
    // '/' comes just before '0', giving -1, while '9' and 'x' give 9 and 72, past the last cell,
    // 3. All three still take up width.
    LabelAtlas* label = place(LabelAtlas::create("1/9x2", "digits.png", 10, 12, '0'));
    EXPECT_EQ(label->getContentSize(), Size(50, 12));
    render();
    EXPECT_TRUE(sameColor(slot(0), kCells[1]));
    for (int i : {1, 2, 3})
        EXPECT_TRUE(sameColor(slot(i), kBlack)) << i;
    EXPECT_TRUE(sameColor(slot(4), kCells[2])) << "later characters keep their slot";
}

TEST_F(LabelAtlasTest, TakesNodeColourAndOpacity) {
    // White cells let the node's colour come through unchanged when it is multiplied in.
    writeSolidImage("white.png", 40, 12, kWhite);
    LabelAtlas* label = place(LabelAtlas::create("0", "white.png", 10, 12, '0'));
    label->setColor(Color3B{0, 255, 0});
    render();
    EXPECT_TRUE(sameColor(slot(0), kGreen)) << describe(slot(0));
    label->setOpacity(0);
    render();
    EXPECT_TRUE(sameColor(slot(0), kBlack));
}

TEST_F(LabelAtlasTest, MissingImageKeepsTheSizeAndDrawsNothing) {
    LabelAtlas* label = place(LabelAtlas::create("123", "nowhere.png", 10, 12, '0'));
    // A missing image still yields a label, unlike a bad cell size, which yields null.
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(logged("nowhere.png"));
    // The size comes from the text and the cell size, 3 * 10 by 12, and needs no image.
    EXPECT_EQ(label->getContentSize(), Size(30, 12));
    render();
    EXPECT_TRUE(sameColor(slot(0), kBlack));
}

TEST_F(LabelAtlasTest, CellSizeMustBePositive) {
    writeCharMap("digits.png", 4);
    // Each call spoils one dimension and leaves the other valid, so width and height are both
    // shown to be checked, for zero and for a negative value.
    EXPECT_EQ(LabelAtlas::create("1", "digits.png", 0, 12, '0'), nullptr);
    EXPECT_EQ(LabelAtlas::create("1", "digits.png", 10, -1, '0'), nullptr);
    EXPECT_TRUE(logged("positive cell size"));
}

} // namespace
} // namespace engine::testing
