/*
 * Checks the mapping between a node's own space, its parent's space and the world, along with the
 * bounding box. A table of cases runs one 100 by 50 node without a parent through anchor, scale
 * and rotation settings, testing each point pair in both directions. The remaining tests cover a
 * scaled parent with a rotated child, conversions measured from the anchor, and visibility through
 * ancestors. With no parent, parent space and world space are the same, so the table can compare
 * bounding boxes and world points directly.
 */
#include "CoreTestFixture.h"

#include "engine/core/Node.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// The anchor is a fraction of the content size and the rotation is in degrees. nodePoint and
// worldPoint are two names for the same spot, so one pair serves both directions; the bounding box
// is in the parent's space.
struct TransformCase {
    const char* name;
    Vec2 position;
    Vec2 anchor;
    bool ignoreAnchor;
    float scaleX, scaleY;
    float rotation;
    Vec2 nodePoint;
    Vec2 worldPoint;
    Rect boundingBox;
};

class NodeTransform : public ::testing::TestWithParam<TransformCase> {
protected:
    // This fixture does not derive from CoreTest, so it has to drop the shared director itself to
    // keep state from reaching the next test.
    void TearDown() override { Director::destroyInstance(); }
};

// Rotation goes through floating-point sine and cosine, so exact comparison would fail on harmless
// rounding.
void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3);
    EXPECT_NEAR(actual.y, expected.y, 1e-3);
}

TEST_P(NodeTransform, MapsPointsBothWaysAndBoundsTheContent) {
    const TransformCase& c = GetParam();
    Node* node = Node::create();
    node->setContentSize({100, 50});
    node->setPosition(c.position);
    node->setAnchorPoint(c.anchor);
    node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
    node->setScale(c.scaleX, c.scaleY);
    node->setRotation(c.rotation);

    expectNear(node->convertToWorldSpace(c.nodePoint), c.worldPoint);
    expectNear(node->convertToNodeSpace(c.worldPoint), c.nodePoint);
    // The box is the upright rectangle around the turned content. At 90 degrees about (10, 10) the
    // corners reach from x 10 to 60 and from y -90 to 10, so a 100 by 50 node reports 50 by 100.
    Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, c.boundingBox.origin.x, 1e-3);
    EXPECT_NEAR(box.origin.y, c.boundingBox.origin.y, 1e-3);
    EXPECT_NEAR(box.size.width, c.boundingBox.size.width, 1e-3);
    EXPECT_NEAR(box.size.height, c.boundingBox.size.height, 1e-3);
}

// In IgnoredAnchorStillPivotsScale the unscaled origin sits at (200, 100), so the pivot is at
// (250, 125); doubling about it moves the origin to (150, 75). In RotationAboutTheCentre the point
// (100, 25) lies 50 to the right of the pivot, and a clockwise quarter turn puts it 50 below, at
// (200, 50). Each name becomes part of a test name, so names must be unique and purely
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeTransform,
    ::testing::Values(
        TransformCase{"Plain", {10, 20}, {0, 0}, false, 1, 1, 0, {5, 5}, {15, 25}, {10, 20, 100, 50}},
        TransformCase{"CentredAnchor", {200, 100}, {0.5f, 0.5f}, false, 1, 1, 0, {0, 0}, {150, 75}, {150, 75, 100, 50}},
        TransformCase{"AnchorPointLandsOnPosition",
                      {200, 100},
                      {0.5f, 0.5f},
                      false,
                      1,
                      1,
                      0,
                      {50, 25},
                      {200, 100},
                      {150, 75, 100, 50}},
        TransformCase{
            "ScaleAboutTheAnchor", {200, 100}, {0.5f, 0.5f}, false, 2, 2, 0, {0, 0}, {100, 50}, {100, 50, 200, 100}},
        TransformCase{"UnevenScale", {0, 0}, {0, 0}, false, 2, 0.5f, 0, {10, 10}, {20, 5}, {0, 0, 200, 25}},
        // Clockwise with y up: +x turns to -y.
        TransformCase{"RotationIsClockwise", {10, 10}, {0, 0}, false, 1, 1, 90, {1, 0}, {10, 9}, {10, -90, 50, 100}},
        TransformCase{"RotationAboutTheCentre",
                      {200, 100},
                      {0.5f, 0.5f},
                      false,
                      1,
                      1,
                      90,
                      {100, 25},
                      {200, 50},
                      {175, 50, 50, 100}},
        TransformCase{"IgnoredAnchorPutsTheOriginOnPosition",
                      {200, 100},
                      {0.5f, 0.5f},
                      true,
                      1,
                      1,
                      0,
                      {0, 0},
                      {200, 100},
                      {200, 100, 100, 50}},
        TransformCase{"IgnoredAnchorStillPivotsScale",
                      {200, 100},
                      {0.5f, 0.5f},
                      true,
                      2,
                      2,
                      0,
                      {0, 0},
                      {150, 75},
                      {150, 75, 200, 100}}),
    [](const ::testing::TestParamInfo<TransformCase>& param) { return std::string(param.param.name); });

using engine::testing::CoreTest;

TEST_F(CoreTest, NestedTransformsCompose) {
    Node* parent = Node::create();
    parent->setPosition(100, 0);
    // A point p in the parent lands at (100 + 2 * p.x, 2 * p.y) in the world.
    parent->setScale(2);
    Node* child = Node::create();
    child->setPosition(10, 10);
    child->setContentSize({20, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setRotation(180);
    parent->addChild(child);

    // child (10, 10) is its anchor: parent (10, 10), world (120, 20).
    Vec2 world = child->convertToWorldSpace({10, 10});
    EXPECT_NEAR(world.x, 120, 1e-3);
    EXPECT_NEAR(world.y, 20, 1e-3);
    // child (20, 10) is 10 right of the anchor, turned half round: parent (0, 10).
    world = child->convertToWorldSpace({20, 10});
    EXPECT_NEAR(world.x, 100, 1e-3);
    EXPECT_NEAR(world.y, 20, 1e-3);
    // The inverse must undo the parent's scale and offset first and the child's half turn second,
    // which leads back to (20, 10).
    Vec2 back = child->convertToNodeSpace({100, 20});
    EXPECT_NEAR(back.x, 20, 1e-3);
    EXPECT_NEAR(back.y, 10, 1e-3);
}

TEST_F(CoreTest, AnchorRelativeConversions) {
    Node* node = Node::create();
    node->setContentSize({100, 50});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(200, 100);
    // Half of 100 by 50, in the node's own units.
    EXPECT_EQ(node->getAnchorPointInPoints(), Vec2(50, 25));
    EXPECT_EQ(node->convertToNodeSpaceAR({200, 100}), Vec2(0, 0));
    // The AR variants measure from the anchor, which lies at (200, 100) in the world, so (210, 90)
    // becomes (10, -10). The plain conversion would give (60, 15).
    EXPECT_EQ(node->convertToNodeSpaceAR({210, 90}), Vec2(10, -10));
    EXPECT_EQ(node->convertToWorldSpaceAR({10, -10}), Vec2(210, 90));
}

TEST_F(CoreTest, VisibleInTreeNeedsEveryAncestorVisible) {
    Node* root = Node::create();
    Node* middle = Node::create();
    Node* leaf = Node::create();
    root->addChild(middle);
    middle->addChild(leaf);
    EXPECT_TRUE(leaf->isVisibleInTree());
    root->setVisible(false);
    EXPECT_FALSE(leaf->isVisibleInTree());
    // Hiding an ancestor leaves the leaf's own flag alone, so showing the root again needs no
    // repair further down.
    EXPECT_TRUE(leaf->isVisible());
}

} // namespace
} // namespace engine
