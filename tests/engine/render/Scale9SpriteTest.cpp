// Nine-patch sprites: corners keep their size, edges and centre stretch, the source rectangle is respected.
#include "RenderTestFixture.h"

#include "engine/render/Scale9Sprite.h"

namespace engine::testing {
namespace {

class Scale9SpriteTest : public RenderTest {
protected:
    // No probe in these tests expects orange, so a panel that samples outside its source rectangle
    // shows up as a wrong colour at the corners or edges.
    static constexpr Color4B kOrange{255, 128, 0, 255};
    static constexpr Color4B kCyan{0, 255, 255, 255};
    static constexpr Color4B kMagenta{255, 0, 255, 255};
    static constexpr Color4B kGray{128, 128, 128, 255};

    // A 52 x 52 image: a 2-pixel orange frame around a 48 x 48 patch whose 18-pixel corners are
    // red (top-left), green (top-right), blue (bottom-left), yellow (bottom-right); edges cyan,
    // centre magenta.
    void writePatch() {
        writeImage("panel.png", 52, 52, [](int x, int y) {
            if (x < 2 || y < 2 || x >= 50 || y >= 50)
                return kOrange;
            int u = x - 2;
            int v = y - 2;
            // The cap insets split the 48 pixels as 18 + 12 + 18. For example, image x = 20 gives
            // u = 18, the first edge column, and x = 32 gives u = 30, the first right-hand column.
            int column = u < 18 ? 0 : u < 30 ? 1 : 2;
            int row = v < 18 ? 0 : v < 30 ? 1 : 2;
            if (row == 1 && column == 1)
                return kMagenta;
            if (row == 1 || column == 1)
                return kCyan;
            if (row == 0)
                return column == 0 ? kRed : kGreen;
            return column == 0 ? kBlue : kYellow;
        });
    }
};

TEST_F(Scale9SpriteTest, CornersKeepTheirSizeWhileTheRestStretches) {
    writePatch();
    Scale9Sprite* panel = Scale9Sprite::create("panel.png", Rect(2, 2, 48, 48), Rect(18, 18, 12, 12));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getOriginalSize(), Size(48, 48));
    panel->setPreferredSize(Size(300, 200));
    EXPECT_EQ(panel->getContentSize(), Size(300, 200));
    panel->setPosition(640, 360); // spans (490..790, 260..460)
    m_scene->addChild(panel);
    // Gray appears nowhere in the picture, so a gray probe can only be background.
    render(kGray);

    // Scene y grows upwards, so the image's top row lies near y = 460. The red corner should cover
    // x 490..508 and y 442..460, and the two probes sit just inside its opposite ends.
    expectPixels({{491, 459}, {507, 443}}, kRed, "top-left corner");
    expectPixels({{789, 459}, {773, 443}}, kGreen, "top-right corner");
    expectPixels({{491, 261}, {507, 277}}, kBlue, "bottom-left corner");
    expectPixels({{789, 261}, {773, 277}}, kYellow, "bottom-right corner");
    // Just past an 18-unit corner is already edge: a stretched corner would reach much further.
    expectPixels({{512, 455}, {640, 455}, {495, 360}, {785, 360}, {640, 265}}, kCyan, "edges");
    // Scaling the whole picture evenly would make a corner 18 * 300 / 48 = 112.5 units wide, and
    // (512, 284) would then be blue instead of magenta.
    expectPixels({{512, 284}, {640, 360}, {768, 436}}, kMagenta, "stretched centre");
    expectPixels({{489, 360}, {791, 360}, {640, 461}, {640, 258}}, kGray, "outside");
}

TEST_F(Scale9SpriteTest, CornersShrinkWhenThePanelIsSmallerThanThem) {
    writePatch();
    Scale9Sprite* panel = Scale9Sprite::create("panel.png", Rect(2, 2, 48, 48), Rect(18, 18, 12, 12));
    // Two 18-unit corners need 36 units but only 24 are available, so on both axes nothing is left
    // for the edges and the centre.
    panel->setPreferredSize(Size(24, 24));
    panel->setAnchorPoint(Vec2(0, 0));
    panel->setPosition(100, 100);
    m_scene->addChild(panel);
    render(kGray);
    expectPixels({{102, 121}}, kRed, "top-left");
    expectPixels({{121, 121}}, kGreen, "top-right");
    expectPixels({{102, 102}}, kBlue, "bottom-left");
    expectPixels({{121, 102}}, kYellow, "bottom-right");
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    // A quad is two triangles, hence six indices. Empty edge and centre patches must be left out,
    // as nine quads would give 54 indices instead of 24.
    panel->buildGeometry(vertices, indices);
    EXPECT_EQ(indices.size(), 4u * 6u) << "only the four corners remain";
}

TEST_F(Scale9SpriteTest, EmptyInsetsUseTheMiddleThird) {
    writeSolidImage("plain.png", 30, 30, kWhite);
    Scale9Sprite* panel = Scale9Sprite::create("plain.png");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getOriginalSize(), Size(30, 30));
    EXPECT_EQ(panel->getCapInsets(), Rect(10, 10, 10, 10));
    // The requested insets run from 20 to 60 in a 30-pixel source. The origin stays and the size
    // is cut to 30 - 20 = 10.
    panel->setCapInsets(Rect(20, 20, 40, 40));
    EXPECT_EQ(panel->getCapInsets(), Rect(20, 20, 10, 10)) << "insets are kept inside the source";
    EXPECT_TRUE(logged("nine-patch insets reach outside"));
}

TEST_F(Scale9SpriteTest, MissingImageGivesAnEmptyPanel) {
    Scale9Sprite* panel = Scale9Sprite::create("nothing.png", Rect(0, 0, 48, 48), Rect(18, 18, 12, 12));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getTexture(), nullptr);
    // The panel gets a real size and a visible position, so the zero triangle count below comes
    // from the missing texture and not from an empty or off-screen panel.
    panel->setPreferredSize(Size(500, 400));
    panel->setPosition(640, 360);
    m_scene->addChild(panel);
    render();
    EXPECT_EQ(m_renderer->getTrianglesThisFrame(), 0);
    EXPECT_TRUE(logged("TEXTURE: cannot decode nothing.png"));
}

} // namespace
} // namespace engine::testing
