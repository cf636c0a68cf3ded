// Colour layers: fill their box, default to the design size, blend by opacity.
#include "RenderTestFixture.h"

#include "engine/render/LayerColor.h"

namespace engine::testing {
namespace {

using LayerColorTest = RenderTest;

TEST_F(LayerColorTest, FillsTheDesignSizeByDefault) {
    LayerColor* layer = LayerColor::create(Color4B{0, 255, 0, 255});
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getContentSize(), Size(1280, 720));
    m_scene->addChild(layer);
    render();
    // Samples the first and last pixel of the frame, where a layer one pixel too small would show.
    expectPixels({{0, 0}, {1279, 719}, {640, 360}, {0, 719}}, kGreen, "full screen");
}

TEST_F(LayerColorTest, SizedLayerFillsFromItsPosition) {
    LayerColor* layer = LayerColor::create(Color4B{255, 0, 0, 255}, 200, 100);
    layer->setPosition(100, 50);
    m_scene->addChild(layer);
    render();
    // The layer covers x 100 to 300 and y 50 to 150. These points lie just within two corners, and
    // the next ones just beyond the four sides.
    expectPixels({{101, 51}, {299, 149}}, kRed, "inside");
    expectPixels({{99, 100}, {301, 100}, {200, 49}, {200, 151}}, kBlack, "outside");

    // The bottom-left corner stays put, so the layer now ends at x 150 and y 100: (200, 120) is
    // uncovered while (140, 90) is still inside.
    layer->changeWidthAndHeight(50, 50);
    render();
    expectPixels({{200, 120}}, kBlack, "after shrinking");
    expectPixels({{140, 90}}, kRed, "still inside");
}

TEST_F(LayerColorTest, OpacityDimsWhatIsBehind) {
    // The popups' touch blocker: black at opacity 120 over the scene.
    m_scene->addChild(LayerColor::create(Color4B{255, 255, 255, 255}));
    LayerColor* dim = LayerColor::create(Color4B{0, 0, 0, 120});
    m_scene->addChild(dim);
    render();
    // White under black at opacity 120 keeps 255 * (1 - 120 / 255) = 135 in each channel.
    expectPixels({{640, 360}}, Color4B{135, 135, 135, 255}, "dimmed white");

    dim->setOpacity(0);
    render();
    expectPixels({{640, 360}}, kWhite, "transparent layer");
    // Colour and opacity are set separately; the opacity of 0 from before has to be raised again
    // for the red to show.
    dim->setColor(Color3B{255, 0, 0});
    dim->setOpacity(255);
    render();
    expectPixels({{640, 360}}, kRed, "recoloured");
}

TEST_F(LayerColorTest, CreateWithoutColourIsTransparent) {
    LayerColor* layer = LayerColor::create();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getOpacity(), 0);
    m_scene->addChild(layer);
    // Cleared to blue rather than black, so that a layer drawn as opaque black would be noticed.
    render(kBlue);
    expectPixels({{640, 360}}, kBlue, "nothing drawn");
}

} // namespace
} // namespace engine::testing
