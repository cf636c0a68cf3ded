/*
 * Checks a vertical scroll view by dragging a simulated finger over it and stepping the director's
 * clock. While the finger is down the container follows it, with resistance past an end; after the
 * release, a glide or a spring back needs frames to run, so tests advance time before they read
 * the final offset. Offset 0 shows the bottom of the content and -700 its top.
 */
#include "UiTestFixture.h"

#include "engine/render/LayerColor.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/ScrollView.h"

#include <cstdlib>

namespace engine {
namespace {

// A 400 x 300 view at (100, 200) over a 400 x 1000 container.
class ScrollViewTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Node* container = Node::create();
        container->setContentSize(Size(400, 1000));
        view = ScrollView::create(Size(400, 300), container);
        view->setPosition(Vec2(100, 200));
        scene()->addChild(view);
    }

    float offsetY() const { return view->getContentOffset().y; }
    // A drag of the finger from one point to another in even steps, one frame apart.
    void drag(Vec2 from, Vec2 to, int steps = 10, bool release = true) {
        // Running a frame after each move gives the view a speed to measure, and the last step
        // lands exactly on the target. With release false the finger stays down, so a test can
        // read the offset in mid-drag.
        down(from);
        for (int i = 1; i <= steps; ++i) {
            move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            Director::getInstance()->runFrame();
        }
        if (release)
            up(to);
    }

    ScrollView* view = nullptr;
};

TEST_F(ScrollViewTest, OffsetLimitsFollowTheContainerSize) {
    // The lower limit is the view height less the content height: 300 - 1000 = -700.
    EXPECT_FLOAT_EQ(view->getMinOffsetY(), -700);
    EXPECT_FLOAT_EQ(view->getMaxOffsetY(), 0);
    view->getContainer()->setScale(0.2f); // 80 x 200: shorter than the view, kept at the top
    // 300 - 200 = 100 for both limits, which leaves no room to scroll.
    EXPECT_FLOAT_EQ(view->getMinOffsetY(), 100);
    EXPECT_FLOAT_EQ(view->getMaxOffsetY(), 100);
}

TEST_F(ScrollViewTest, DragInsideTheRangeMovesTheContainerWithTheFinger) {
    view->setContentOffset(Vec2(0, -500));
    drag(Vec2(300, 250), Vec2(300, 400), 10, false);
    EXPECT_TRUE(view->isDragging());
    EXPECT_FLOAT_EQ(offsetY(), -350);
    EXPECT_FLOAT_EQ(view->getContentOffset().x, 0); // vertical only
    // The finger goes down 100 and sideways 20; only the 100 reaches the offset, from -350 to
    // -450.
    move(Vec2(320, 300));
    EXPECT_FLOAT_EQ(offsetY(), -450);
    up(Vec2(320, 300));
    EXPECT_FALSE(view->isDragging());
}

TEST_F(ScrollViewTest, DragPastAnEndResistsAndSpringsBack) {
    // At offset 0 the content's bottom is on the view's bottom: pulling up goes past that end.
    drag(Vec2(300, 250), Vec2(300, 450), 10, false);
    EXPECT_GT(offsetY(), 50);
    EXPECT_LT(offsetY(), 150); // the finger moved 200
    up(Vec2(300, 450));
    Director::getInstance()->advance(0.1f);
    EXPECT_GT(offsetY(), 0); // springs, does not jump
    Director::getInstance()->advance(1.5f);
    EXPECT_FLOAT_EQ(offsetY(), 0);

    // The top end, pulled down.
    view->setContentOffset(Vec2(0, -700));
    drag(Vec2(300, 450), Vec2(300, 250));
    // Read straight after the release, before a frame has let the spring pull it back.
    EXPECT_LT(offsetY(), -750);
    Director::getInstance()->advance(1.5f);
    EXPECT_FLOAT_EQ(offsetY(), -700);
    EXPECT_FALSE(view->isMoving());
}

TEST_F(ScrollViewTest, WithoutBouncingTheContainerStopsAtTheEnds) {
    view->setBounceable(false);
    drag(Vec2(300, 250), Vec2(300, 450), 10);
    EXPECT_FLOAT_EQ(offsetY(), 0);
    // Only 50 units remain before the top end, so the 200 unit drag is cut off at -700.
    view->setContentOffset(Vec2(0, -650));
    drag(Vec2(300, 450), Vec2(300, 250), 10);
    EXPECT_FLOAT_EQ(offsetY(), -700);
}

TEST_F(ScrollViewTest, FlickGlidesOnAfterTheRelease) {
    view->setContentOffset(Vec2(0, -700));
    drag(Vec2(300, 220), Vec2(300, 320), 4); // fast: 25 units per frame
    float atRelease = offsetY();
    Director::getInstance()->advance(0.5f);
    EXPECT_GT(offsetY(), atRelease + 20);
    Director::getInstance()->advance(3.0f);
    EXPECT_FALSE(view->isMoving());
    // However fast the flick, the glide has to come to rest within the limits.
    EXPECT_GE(offsetY(), -700);
    EXPECT_LE(offsetY(), 0);
}

TEST_F(ScrollViewTest, TouchesOutsideTheViewAreNotClaimed) {
    view->setContentOffset(Vec2(0, -300));
    // The view covers x 100 to 500 and y 200 to 500, and both drags start and stay outside it.
    drag(Vec2(50, 250), Vec2(50, 400));   // left of the view
    drag(Vec2(300, 550), Vec2(300, 650)); // above it
    EXPECT_FLOAT_EQ(offsetY(), -300);
    view->setVisible(false);
    drag(Vec2(300, 250), Vec2(300, 400));
    EXPECT_FLOAT_EQ(offsetY(), -300);
}

TEST_F(ScrollViewTest, AnimatedOffsetGlidesToItsTarget) {
    view->setContentOffset(Vec2(0, -400), true);
    // Starting the animation moves nothing yet; the offset changes once time advances.
    EXPECT_FLOAT_EQ(offsetY(), 0);
    Director::getInstance()->advance(0.1f);
    EXPECT_LT(offsetY(), 0);
    EXPECT_GT(offsetY(), -400);
    Director::getInstance()->advance(2.0f);
    EXPECT_FLOAT_EQ(offsetY(), -400);
}

TEST_F(ScrollViewTest, DrawsTheContainerOnlyInsideTheView) {
    // SDL's dummy video driver needs no display. It has to be chosen before the renderer is
    // created.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto renderer = Renderer::createOffscreen();
    ASSERT_NE(renderer, nullptr);
    view->getContainer()->addChild(LayerColor::create(Color4B{255, 0, 0, 255}, 400, 1000));
    view->setContentOffset(Vec2(0, -300));
    renderer->beginFrame(Color4B{0, 0, 0, 255});
    renderer->drawScene(scene());
    renderer->endFrame();
    EXPECT_EQ(renderer->readPixel(300, 350).r, 255); // inside the view
    // One point beyond each side. The red container spans y -100 to 900 here, so the points below
    // and above the view would be red without clipping.
    for (Vec2 outside : {Vec2(300, 150), Vec2(300, 560), Vec2(50, 350), Vec2(550, 350)}) {
        Color4B c = renderer->readPixel(static_cast<int>(outside.x), static_cast<int>(outside.y));
        EXPECT_EQ(c.r, 0) << "at " << outside.x << "," << outside.y;
    }
}

} // namespace
} // namespace engine
