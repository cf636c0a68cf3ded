// The browser build's refill countdown (a Director schedule on the monotonic clock), built here
// on its own with the engine: the thread's contract without the thread.
#include "engine/core/Director.h"
#include "engine/platform/MonotonicClock.h"
#include "game/state/ItemRefillTimer.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

class ItemRefillTimerWebTest : public ::testing::Test {
protected:
    void SetUp() override { engine::MonotonicClock::shared().useVirtualTime(); }
    void TearDown() override { engine::Director::destroyInstance(); }

    // Clock and frames together, a sixtieth of a second at a time.
    void play(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
            engine::MonotonicClock::shared().advance(1.0 / 60);
            engine::Director::getInstance()->runFrame();
        }
    }
    // The clock alone: a tab whose frames the browser held back.
    static void holdFrames(double seconds) { engine::MonotonicClock::shared().advance(seconds); }

    std::atomic<int> counter{0};
    int zeros = 0;
    ItemRefillTimer timer{counter};
};

TEST_F(ItemRefillTimerWebTest, CountsOnePerClockSecondAndEndsOnceAtZero) {
    counter = 3;
    timer.start([this] { ++zeros; });
    EXPECT_EQ(counter, 2); // the first decrement at once
    play(0.9);
    EXPECT_EQ(counter, 2);
    play(0.2);
    EXPECT_EQ(counter, 1);
    play(1.0);
    EXPECT_EQ(counter, 0);
    play(0.1); // onZero runs at the start of a frame after the last second
    EXPECT_EQ(zeros, 1);
    play(5);
    EXPECT_EQ(counter, 0);
    EXPECT_EQ(zeros, 1);
}

TEST_F(ItemRefillTimerWebTest, HeldBackFramesCatchUpWithoutOvershooting) {
    struct Case {
        int start;
        double held;
        int left;
        int zeros;
    };
    // Deadlines count from the start: what the held seconds owe is taken at the next frames.
    const Case cases[] = {{300, 100.2, 199, 0}, {300, 400, 0, 1}, {10, 8.5, 1, 0}, {2, 0.5, 1, 0}};
    for (const Case& c : cases) {
        counter = c.start;
        zeros = 0;
        timer.start([this] { ++zeros; });
        holdFrames(c.held);
        play(0.3);
        EXPECT_EQ(counter, c.left) << c.start << " held " << c.held;
        EXPECT_EQ(zeros, c.zeros) << c.start << " held " << c.held;
        timer.stop();
    }
}

TEST_F(ItemRefillTimerWebTest, StopEndsTheCountdownWithoutOnZero) {
    counter = 2;
    timer.start([this] { ++zeros; });
    play(0.5);
    timer.stop();
    play(5);
    EXPECT_EQ(counter, 1);
    EXPECT_EQ(zeros, 0);
}

TEST_F(ItemRefillTimerWebTest, ADamagedCountdownOfZeroEndsAtOnce) {
    counter = 0;
    timer.start([this] { ++zeros; });
    EXPECT_EQ(counter, -1);
    play(0.1);
    EXPECT_EQ(zeros, 1);
    play(3);
    EXPECT_EQ(counter, -1);
}

} // namespace
