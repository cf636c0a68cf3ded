/*
 * Checks rectangle containment and affine transforms against values small enough to work out by
 * hand.
 */
#include "engine/base/Geometry.h"

#include <gtest/gtest.h>

using engine::AffineTransform;
using engine::Rect;
using engine::Vec2;

TEST(Geometry, RectContainsPointWithInclusiveEdges) {
    // Covers x from 10 to 40 and y from 20 to 60, so {40, 60} is the far corner and still counts
    // as inside.
    Rect r(10, 20, 30, 40);
    struct Case {
        Vec2 p;
        bool inside;
    };
    const Case cases[] = {
        {{10, 20}, true},      {{40, 60}, true},      {{25, 40}, true},     {{9.99f, 30}, false},
        {{40.01f, 30}, false}, {{20, 60.01f}, false}, {{20, 19.9f}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
    }
}

TEST(Geometry, TransformInverseUndoesTransform) {
    AffineTransform rotate{0, 1, -1, 0, 0, 0}; // 90 degrees counter-clockwise
    AffineTransform move{1, 0, 0, 1, 5, -3};
    AffineTransform scale{2, 0, 0, 3, 0, 0};
    // Each concat makes its argument apply before what is already there, so the chain runs from
    // right to left.
    AffineTransform t = move.concat(rotate).concat(scale);
    Vec2 p(7, 11);
    Vec2 q = t.apply(p);
    // scale (14, 33), rotate (-33, 14), move (-28, 11)
    EXPECT_FLOAT_EQ(q.x, -28);
    EXPECT_FLOAT_EQ(q.y, 11);
    Vec2 back = t.inverse().apply(q);
    EXPECT_NEAR(back.x, 7, 1e-4);
    EXPECT_NEAR(back.y, 11, 1e-4);
}

TEST(Geometry, TransformedRectIsBoundingBoxOfCorners) {
    AffineTransform rotate{0, 1, -1, 0, 0, 0};
    // The corners (0,0), (10,0), (0,20) and (10,20) turn into (0,0), (0,10), (-20,0) and (-20,10).
    Rect r = rotate.applyToRect(Rect(0, 0, 10, 20));
    EXPECT_FLOAT_EQ(r.getMinX(), -20);
    EXPECT_FLOAT_EQ(r.getMaxX(), 0);
    EXPECT_FLOAT_EQ(r.getMinY(), 0);
    EXPECT_FLOAT_EQ(r.getMaxY(), 10);
}
