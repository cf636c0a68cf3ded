// The drawn host view over a running scene: toast timing on the virtual
// clock, the list taking touches and the back key, and what reaches the screen.
#include "desktop/app/DrawnHostView.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "tests/support/GameTestFixture.h"

#include <memory>

namespace {

// The tests drive a DrawnHostView by the virtual clock and by made-up touches, then check what it
// reports and which pixels it paints. A fresh view is made for each test, over a running scene
// whose layer counts the touches that reach it, so sceneTouches shows whether a touch got past the
// view. The view is made after the scene is running and destroyed before the base fixture tears
// down. Points are in a 1280 by 720 style layout with y growing upwards, so a small y lies near
// the bottom.
class DrawnHostViewTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        engine::Scene* scene = engine::Scene::create();
        engine::Layer* layer = engine::Layer::create();
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](engine::Touch*) {
            ++sceneTouches;
            // Returning true claims the touch. The count goes up on touch down, so one tap that
            // gets through adds exactly one.
            return true;
        };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
        scene->addChild(layer);
        runScene(scene);
        view = std::make_unique<DrawnHostView>();
    }
    void TearDown() override {
        view.reset();
        GameTestFixture::TearDown();
    }

    std::unique_ptr<DrawnHostView> view;
    int sceneTouches = 0;
};

TEST_F(DrawnHostViewTest, ToastsFollowOneAnotherForTwoSecondsEach) {
    view->showToast("first");
    view->showToast("second");
    advance(0.5f);
    // Queued at 0.5 s with "second" still waiting, "third" starts at 4 s, where the slot before it
    // ends.
    view->showToast("third");
    struct Step {
        float advanceBy;
        const char* expected;
    };
    // Times from the first toast: 0 .. 2 first, 2 .. 4 second, 4 .. 6 third.
    const Step steps[] = {{0.0f, "first"}, {1.3f, "first"}, {0.4f, "second"}, {1.6f, "second"},
                          {0.4f, "third"}, {1.6f, "third"}, {0.4f, ""}};
    // The checks fall at 0.5, 1.8, 2.2, 3.8, 4.2, 5.8 and 6.2 s, each at least 0.2 s away from a
    // change, so small rounding of the clock cannot flip a result.
    for (const Step& step : steps) {
        advance(step.advanceBy);
        EXPECT_EQ(view->currentToast(), step.expected)
            << "at " << engine::Director::getInstance()->getTotalTime() << " s";
    }
    // A toast after a quiet spell starts when it is shown, not when the last one ended.
    advance(5.0f);
    // Shown at about 11.2 s, it lasts until 13.2 s; the two checks that follow fall at 13.1 and
    // 13.3 s.
    view->showToast("late");
    advance(1.9f);
    EXPECT_EQ(view->currentToast(), "late");
    view->showToast("");
    advance(0.2f);
    EXPECT_EQ(view->currentToast(), "") << "an empty toast is not shown";
}

TEST_F(DrawnHostViewTest, OpenListTakesTouchesAndTheBackKeyUntilClosed) {
    tap(100, 100);
    EXPECT_EQ(sceneTouches, 1);
    EXPECT_FALSE(view->handleBackKey()) << "nothing open: the key belongs to the game";

    view->showOverlay("Leaderboards", {"TimeRightNum: 7"});
    ASSERT_TRUE(view->isOverlayOpen());
    // Down and up are sent apart because the list must outlive the press and close on the release.
    touchDown(640, 360);
    EXPECT_TRUE(view->isOverlayOpen()) << "closes when the finger lifts";
    touchUp(640, 360);
    EXPECT_FALSE(view->isOverlayOpen());
    EXPECT_EQ(sceneTouches, 1) << "the closing tap never reaches the scene";

    view->showOverlay("Achievements", {"[x] First two-player game"});
    // The result tells the caller who owns the key: true when the list used it to close, false
    // when the game should act on it.
    EXPECT_TRUE(view->handleBackKey());
    EXPECT_FALSE(view->isOverlayOpen());
    EXPECT_FALSE(view->handleBackKey());
    tap(100, 100);
    EXPECT_EQ(sceneTouches, 2);
}

TEST_F(DrawnHostViewTest, ChoiceListPicksTheTappedRowOnly) {
    std::vector<int> picks;
    // Each tap or back key closes the list, so it is opened anew for each step. The picks add up
    // across openings, which lets later checks show that nothing was added.
    auto open = [&] {
        view->showChoices("Invite friends", {"Bob (kr)", "Carol (fr)"}, [&](int row) { picks.push_back(row); });
    };
    open();
    ASSERT_TRUE(view->hasChoices());
    // The view is asked where row 1 is, so the test does not depend on the layout; choiceAt() must
    // lead back from that point to the same row.
    engine::Vec2 second = view->choiceCentre(1);
    EXPECT_EQ(view->choiceAt(second), 1);
    tap(second.x, second.y);
    EXPECT_EQ(picks, std::vector<int>{1});
    EXPECT_FALSE(view->isOverlayOpen()) << "a pick closes the list";

    open();
    tap(640, 40); // below the rows, on the panel's hint line
    EXPECT_EQ(picks, std::vector<int>{1}) << "a tap beside the rows picks nothing";
    EXPECT_FALSE(view->isOverlayOpen());
    // The back key closes the list without calling the callback.
    open();
    EXPECT_TRUE(view->handleBackKey());
    EXPECT_EQ(picks, std::vector<int>{1});
    EXPECT_EQ(sceneTouches, 0) << "the list took every tap";

    // The same point that was row 1 a moment ago now gives -1: rows of the earlier choice list
    // must not stay tappable under a plain one.
    view->showOverlay("Leaderboards", {"TimeRightNum: 7"});
    EXPECT_FALSE(view->hasChoices()) << "a plain list after a choice list picks nothing";
    EXPECT_EQ(view->choiceAt(second), -1);
}

TEST_F(DrawnHostViewTest, DrawsTheToastAndTheListOverTheScene) {
    auto renderer = engine::Renderer::createOffscreen();
    ASSERT_TRUE(renderer);
    const engine::Color4B white{255, 255, 255, 255};
    // Each probe clears a frame to white and draws only the view, so a pixel that is not white was
    // painted by the view.
    auto drawn = [&](int x, int y) {
        renderer->beginFrame(white);
        view->draw(*renderer);
        return renderer->readPixel(x, y);
    };
    EXPECT_EQ(drawn(640, 110), white) << "nothing shown, nothing drawn";
    EXPECT_EQ(drawn(640, 360), white);

    view->showToast("Achievement unlocked: First two-player game");
    // Inside the box, just above the line of text.
    engine::Color4B toast = drawn(640, 143);
    EXPECT_LT(toast.r, 100) << "the dark toast box lies across the bottom centre";
    EXPECT_EQ(drawn(640, 360), white) << "a toast leaves the middle of the screen alone";

    view->showOverlay("Leaderboards", {"TimeRightNum: 7"});
    // x = 20 lies near the screen's edge, away from the title bar, so only the dimming can darken
    // it.
    EXPECT_LT(drawn(20, 360).r, 200) << "the list dims the whole screen";
    engine::Color4B title = drawn(640 - 400, 640);
    EXPECT_LT(title.r, 50);
    EXPECT_GT(title.g, 100) << "the title bar";

    // The clock has stood still since the toast was shown, so its full 2 s are still to run; 2.1 s
    // takes it past the end.
    view->closeOverlay();
    advance(2.1f);
    EXPECT_EQ(drawn(640, 143), white) << "the toast is gone after 2 s";
    EXPECT_EQ(drawn(20, 360), white);
}

} // namespace
