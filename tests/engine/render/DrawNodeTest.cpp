// DrawNode shapes: fills, outlines, concave polygons, circles and clearing.
#include "RenderTestFixture.h"

#include "engine/render/DrawNode.h"

namespace engine::testing {
namespace {

// Draws shapes through a DrawNode added to the scene, renders, and probes chosen pixels inside, on
// and just beyond their edges. Shapes use float colours, while the probes expect the matching byte
// colours on a black or blue clear. Adding a node must come before render, and a test that renders
// twice changes the node or the scene in between.
class DrawNodeTest : public RenderTest {
protected:
    static constexpr Color4F kRedF{1, 0, 0, 1};
    static constexpr Color4F kGreenF{0, 1, 0, 1};

    DrawNode* addNode() {
        DrawNode* node = DrawNode::create();
        m_scene->addChild(node);
        return node;
    }
};

TEST_F(DrawNodeTest, SolidRectFillsAndOutlineLeavesTheInsideEmpty) {
    DrawNode* node = addNode();
    node->drawSolidRect(Vec2(100, 100), Vec2(200, 150), kRedF);
    node->drawRect(Vec2(300, 100), Vec2(400, 200), kGreenF, 4);
    render();
    expectPixels({{101, 101}, {199, 149}, {150, 125}}, kRed, "solid rect");
    expectPixels({{150, 155}, {205, 125}}, kBlack, "outside the solid rect");
    // The outline of width 4 is centred on the edge and reaches 2 to either side, so (301, 199) is
    // still covered while (310, 110) below is not.
    expectPixels({{300, 150}, {400, 150}, {350, 100}, {350, 200}, {301, 199}}, kGreen, "outline");
    expectPixels({{350, 150}, {310, 110}}, kBlack, "inside the outline");
}

TEST_F(DrawNodeTest, ConcavePolygonLeavesItsNotchEmpty) {
    // An L shape: its notch (the top-right square) must stay empty, whichever winding is given.
    const Vec2 counterClockwise[] = {{100, 100}, {300, 100}, {300, 200}, {200, 200}, {200, 300}, {100, 300}};
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "clockwise" : "counter-clockwise");
        // Removes the first winding's node, whose pixels would otherwise hide a failure of the
        // second.
        m_scene->removeAllChildren();
        std::vector<Vec2> points(std::begin(counterClockwise), std::end(counterClockwise));
        if (reversed)
            std::reverse(points.begin(), points.end());
        DrawNode* node = addNode();
        node->drawPolygon(points.data(), static_cast<int>(points.size()), kRedF, 2, kGreenF);
        render();
        expectPixels({{150, 150}, {250, 150}, {150, 250}}, kRed, "the L's arms");
        // The notch spans 200 to 300 both ways. Filling the outline as if it were convex would
        // colour (250, 250)'s side of the shape.
        expectPixels({{250, 250}, {290, 290}}, kBlack, "the notch");
        expectPixels({{300, 150}, {100, 200}, {250, 200}}, kGreen, "the border on the edges");
    }
}

TEST_F(DrawNodeTest, CirclesAndDotsAreRound) {
    DrawNode* node = addNode();
    node->drawSolidCircle(Vec2(200, 200), 50, 0, 64, kRedF);
    node->drawDot(Vec2(500, 200), 20, kGreenF);
    node->drawCircle(Vec2(800, 200), 50, 0, 64, false, kGreenF, 3);
    render();
    // (230, 230) lies about 42.4 from the centre, inside the radius of 50; (245, 245) below lies
    // about 63.6 away.
    expectPixels({{200, 200}, {245, 200}, {200, 155}, {230, 230}}, kRed, "inside the disc");
    expectPixels({{245, 245}, {255, 200}}, kBlack, "outside the disc, inside its square");
    // (515, 210) is about 18 from the centre, so the dot's 20 is a radius and not a diameter.
    expectPixels({{500, 200}, {515, 210}}, kGreen, "dot");
    expectPixels({{850, 200}, {800, 150}, {750, 200}}, kGreen, "circle outline");
    expectPixels({{800, 200}, {830, 230}}, kBlack, "inside the outline");
}

TEST_F(DrawNodeTest, LinesHaveTheirWidth) {
    DrawNode* node = addNode();
    node->drawLine(Vec2(100, 400), Vec2(500, 400), kRedF, 10);
    node->drawSegment(Vec2(100, 500), Vec2(500, 500), 8, kGreenF);
    render();
    // Width 10 covers y 395 to 405, so 396 and 404 are just inside and 393 and 407 just outside.
    expectPixels({{300, 396}, {300, 404}, {100, 400}, {500, 400}}, kRed, "thick line");
    expectPixels({{300, 407}, {300, 393}}, kBlack, "beyond the line's width");
    // For a segment the 8 is a radius: y 506 would be missed by a total width of 8. The round ends
    // reach x 92 and 508.
    expectPixels({{300, 506}, {95, 500}, {505, 500}}, kGreen, "segment with round ends");
}

TEST_F(DrawNodeTest, ClearRemovesEveryShapeAndOpacityFades) {
    DrawNode* node = addNode();
    node->drawSolidRect(Vec2(0, 0), Vec2(100, 100), kRedF);
    node->setOpacity(128);
    render(kBlue);
    // Opacity 128 mixes 128/255 of red with 127/255 of the blue behind it.
    expectPixels({{50, 50}}, Color4B{128, 0, 127, 255}, "half opacity");
    node->clear();
    EXPECT_TRUE(node->getTriangles().empty());
    render(kBlue);
    expectPixels({{50, 50}}, kBlue, "cleared");
}

TEST_F(DrawNodeTest, DegeneratePolygonIsRefused) {
    DrawNode* node = addNode();
    const Vec2 two[] = {{0, 0}, {10, 10}};
    node->drawPolygon(two, 2, kRedF, 1, kGreenF);
    // The refused call must add no geometry at all, not even a border between the two points.
    EXPECT_TRUE(node->getTriangles().empty());
    EXPECT_TRUE(logged("DRAW: a polygon needs at least three points"));
}

} // namespace
} // namespace engine::testing
