// Where the design space lands in outputs of other shapes, and the way back for touches.
#include "engine/render/Viewport.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(ViewportTest, FitsTheDesignSpaceIntoOutputsOfEveryShape) {
    struct Case {
        const char* name;
        Size output;
        Viewport::Fit fit;
        float scaleX, scaleY, left, top, width, height;
    };
    const Case cases[] = {
        {"same size", {1280, 720}, Viewport::Fit::Letterbox, 1, 1, 0, 0, 1280, 720},
        {"twice, same shape", {2560, 1440}, Viewport::Fit::Letterbox, 2, 2, 0, 0, 2560, 1440},
        {"square: bars above and below",
         {1000, 1000},
         Viewport::Fit::Letterbox,
         0.78125f,
         0.78125f,
         0,
         218,
         1000,
         562.5f},
        {"wide: bars at the sides", {1920, 720}, Viewport::Fit::Letterbox, 1, 1, 320, 0, 1280, 720},
        {"odd border rounds down", {1281, 720}, Viewport::Fit::Letterbox, 1, 1, 0, 0, 1280, 720},
        {"stretched square", {1000, 1000}, Viewport::Fit::Stretch, 0.78125f, 1000.0f / 720, 0, 0, 1000, 1000},
        {"no output yet", {0, 0}, Viewport::Fit::Letterbox, 1, 1, 0, 0, 1280, 720},
    };
    for (const Case& c : cases) {
        Viewport v = Viewport::fit(Size(1280, 720), c.output, c.fit);
        EXPECT_FLOAT_EQ(v.scaleX, c.scaleX) << c.name;
        EXPECT_FLOAT_EQ(v.scaleY, c.scaleY) << c.name;
        EXPECT_FLOAT_EQ(v.left, c.left) << c.name;
        EXPECT_FLOAT_EQ(v.top, c.top) << c.name;
        EXPECT_FLOAT_EQ(v.width, c.width) << c.name;
        EXPECT_FLOAT_EQ(v.height, c.height) << c.name;
    }
}

TEST(ViewportTest, TouchesMapBackThroughTheDrawingTransform) {
    Viewport square = Viewport::fit(Size(1280, 720), Size(1000, 1000), Viewport::Fit::Letterbox);
    // Corners of the design space: bottom-left is low in the window (y down), top-right high.
    EXPECT_EQ(square.toOutput(Vec2(0, 0)), Vec2(0, 218 + 562.5f));
    EXPECT_EQ(square.toOutput(Vec2(1280, 720)), Vec2(1000, 218));
    for (Vec2 design : {Vec2(0, 0), Vec2(640, 360), Vec2(1280, 720), Vec2(17, 700)}) {
        Vec2 output = square.toOutput(design);
        Vec2 back = square.toDesign(output.x, output.y);
        EXPECT_NEAR(back.x, design.x, 1e-3) << design.x << "," << design.y;
        EXPECT_NEAR(back.y, design.y, 1e-3) << design.x << "," << design.y;
    }
    // A touch on the bar above the picture lies above the design space: it hits nothing.
    EXPECT_GT(square.toDesign(500, 100).y, 720);
    EXPECT_TRUE(Viewport::fit(Size(1280, 720), Size(1000, 1000), Viewport::Fit::Stretch).fillsOutput(Size(1000, 1000)));
    EXPECT_FALSE(square.fillsOutput(Size(1000, 1000)));
}

} // namespace
} // namespace engine
