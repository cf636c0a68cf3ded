// The refill countdown on the engine's monotonic clock, which runs whether or
// not frames run. Also run under the thread sanitizer (scripts/sanitize).
#include "tests/game/state/StateFixture.h"

#include "engine/platform/MonotonicClock.h"

#include <thread>
#include <vector>

namespace {

class ItemRefillTest : public StateFixture {
protected:
    engine::MonotonicClock& clock() { return engine::MonotonicClock::shared(); }
    engine::Director* director() { return engine::Director::getInstance(); }

    // Clock and frames together, one second (60 frames) at a time.
    void advanceSeconds(int seconds) {
        for (int i = 0; i < seconds * 60; ++i) {
            clock().advance(1.0 / 60);
            director()->runFrame();
        }
    }

    hGameControl* startCountdown(int items, int seconds) {
        hGameControl* control = hGameControl::sharedInstance();
        control->etcGameData_Save(eSaveKind_ItemNum, items);
        control->m_nItemDelayTime = seconds;
        control->startItemDelay();
        return control;
    }
};

TEST_F(ItemRefillTest, CountdownOfThreeHundredGrantsOneItemTwoHundredNinetyNineSecondsLater) {
    hGameControl::sharedInstance()->etcGameData_Save(eSaveKind_ItemDelayTime, kItemRefillSeconds);
    hGameControl* control = startCountdown(0, kItemRefillSeconds);
    EXPECT_NE(control->m_tItemThread, 0u);
    EXPECT_EQ(control->m_nItemDelayTime, 299); // the first second is taken at once

    advanceSeconds(150);
    EXPECT_EQ(control->m_nItemDelayTime, 149);
    EXPECT_EQ(control->m_nItemNum, 0);

    advanceSeconds(148);
    EXPECT_EQ(control->m_nItemDelayTime, 1);
    EXPECT_EQ(control->m_nItemNum, 0);
    EXPECT_NE(control->m_tItemThread, 0u);

    advanceSeconds(2);
    EXPECT_EQ(control->m_nItemDelayTime, 0);
    EXPECT_EQ(control->m_nItemNum, 1);
    EXPECT_EQ(control->m_tItemThread, 0u);
    auto stored = readFile("etcGameData.txt");
    EXPECT_EQ(stored["eSaveKind_ItemNum"], "1");
    // The end of a countdown leaves the stored countdown as it was.
    EXPECT_EQ(stored["eSaveKind_ItemDelayTime"], "300");

    // Nothing more happens once it ended.
    advanceSeconds(5);
    EXPECT_EQ(control->m_nItemNum, 1);
    EXPECT_EQ(control->m_nItemDelayTime, 0);
}

TEST_F(ItemRefillTest, GrantHappensInTheFrameAfterTheLastSecond) {
    hGameControl* control = startCountdown(3, 3);
    clock().advance(1.0);
    EXPECT_EQ(control->m_nItemDelayTime, 1);
    clock().advance(1.0); // the countdown ends; the grant is posted to the main thread
    EXPECT_EQ(control->m_nItemDelayTime, 0);
    EXPECT_EQ(control->m_nItemNum, 3);
    director()->runFrame();
    EXPECT_EQ(control->m_nItemNum, 4);
    EXPECT_EQ(control->m_tItemThread, 0u);
}

// A phone stops its frame loop in the background: the countdown goes on by
// the clock, and the grant with its save waits for the first frame back.
TEST_F(ItemRefillTest, FramesStoppedFourHundredSecondsGrantTheItemOnceOnResume) {
    hGameControl* control = startCountdown(0, kItemRefillSeconds);
    director()->stopAnimation();
    clock().advance(400);
    EXPECT_EQ(control->m_nItemDelayTime, 0);
    EXPECT_EQ(control->m_nItemNum, 0) << "granted off the main thread";
    EXPECT_EQ(readFile("etcGameData.txt")["eSaveKind_ItemNum"], "0");
    director()->startAnimation();
    director()->runFrame();
    EXPECT_EQ(control->m_nItemNum, 1);
    EXPECT_EQ(control->m_tItemThread, 0u);
    EXPECT_EQ(readFile("etcGameData.txt")["eSaveKind_ItemNum"], "1");
    advanceSeconds(2);
    EXPECT_EQ(control->m_nItemNum, 1);
}

// A frame that takes long (a stall) must not hold the countdown back: the
// seconds are the clock's, not the frames'.
TEST_F(ItemRefillTest, AStallOfFramesDoesNotSlowTheCountdown) {
    hGameControl* control = startCountdown(0, 100);
    advanceSeconds(2);
    EXPECT_EQ(control->m_nItemDelayTime, 97);
    for (double stall : {10.0, 30.5, 0.5}) {
        clock().advance(stall);
        director()->runFrame();
    }
    EXPECT_EQ(control->m_nItemDelayTime, 56); // 41 clock seconds in three frames
    advanceSeconds(1);
    EXPECT_EQ(control->m_nItemDelayTime, 55);
}

TEST_F(ItemRefillTest, StoredCountdownRestartsAtStartAndKeepsTheCap) {
    writeFile("etcGameData.txt", {{"eSaveKind_ItemNum", "5"}, {"eSaveKind_ItemDelayTime", "120"}});
    hGameControl* control = hGameControl::sharedInstance();
    EXPECT_NE(control->m_tItemThread, 0u);
    EXPECT_EQ(control->m_nItemDelayTime, 119);
    advanceSeconds(120);
    EXPECT_EQ(control->m_tItemThread, 0u);
    EXPECT_EQ(control->m_nItemNum, 5);
    EXPECT_EQ(readFile("etcGameData.txt")["eSaveKind_ItemNum"], "5");
}

TEST_F(ItemRefillTest, ASecondStartWhileCountingIsRefused) {
    hGameControl* control = startCountdown(0, 10);
    unsigned long run = control->m_tItemThread;
    control->startItemDelay();
    EXPECT_EQ(control->m_tItemThread, run);
    EXPECT_TRUE(logged("a countdown already runs"));
    advanceSeconds(10);
    EXPECT_EQ(control->m_nItemNum, 1); // one grant, not two
}

// The clock is moved by another thread while the main thread reads the
// countdown for the item bar and saves the same file; the refill thread
// counts in between. Every reading is a countdown that only goes down by
// whole seconds, and neither writer's value is lost.
TEST_F(ItemRefillTest, MainThreadSavesWhileTheClockRunsOnAnotherThread) {
    hGameControl* control = startCountdown(0, 30);
    std::thread driver([this] {
        for (int second = 0; second < 40; ++second)
            clock().advance(1.0);
    });
    std::vector<int> readings;
    int saves = 0;
    while (control->m_nItemNum == 0 && saves < 100000) {
        readings.push_back(control->m_nItemDelayTime.load());
        control->etcGameData_Save(eSaveKind_Review, saves++ % 7);
        director()->runFrame();
    }
    driver.join();
    director()->runFrame();
    ASSERT_FALSE(readings.empty());
    for (std::size_t i = 1; i < readings.size(); ++i) {
        ASSERT_LE(readings[i], readings[i - 1]) << "the countdown went up at reading " << i;
        ASSERT_GE(readings[i], 0) << "the countdown went past zero";
    }
    EXPECT_LE(readings.front(), 29);
    EXPECT_EQ(control->m_nItemDelayTime, 0);
    EXPECT_EQ(control->m_nItemNum, 1);
    auto stored = readFile("etcGameData.txt");
    EXPECT_EQ(stored["eSaveKind_ItemNum"], "1");
    EXPECT_EQ(stored["eSaveKind_Review"], std::to_string((saves - 1) % 7));
}

TEST_F(ItemRefillTest, QuittingWhileCountingStopsTheThreadWithoutAGrant) {
    hGameControl* control = startCountdown(0, 300);
    advanceSeconds(3);
    hGameControl::destroyInstance();
    EXPECT_EQ(hGameControl::existingInstance(), nullptr);
    advanceSeconds(400); // no tick may reach the released object
    EXPECT_EQ(readFile("etcGameData.txt")["eSaveKind_ItemNum"], "0");
    (void)control;
}

TEST_F(ItemRefillTest, EveryWayOutSavesTheSecondsLeft) {
    // Quit dialog, window closed and the end of a script all release the game state; only going
    // to the background saved the countdown, so the next start counted from an older value.
    hGameControl::sharedInstance()->etcGameData_Save(eSaveKind_ItemDelayTime, kItemRefillSeconds);
    startCountdown(0, kItemRefillSeconds);
    advanceSeconds(10);
    hGameControl::destroyInstance();
    EXPECT_EQ(readFile("etcGameData.txt")["eSaveKind_ItemDelayTime"], "289");
}

TEST_F(ItemRefillTest, QuittingInTheFrameOfTheGrantDropsIt) {
    startCountdown(2, 1); // ends at once: the grant is already posted
    hGameControl::destroyInstance();
    director()->runFrame();
    EXPECT_EQ(readFile("etcGameData.txt")["eSaveKind_ItemNum"], "2");
}

} // namespace
