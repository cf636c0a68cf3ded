// The refill countdown on the Director's clock. Also run under the thread
// sanitizer (build with -DDIFFARO_SANITIZE=thread).
#include "tests/game/state/StateFixture.h"

namespace {

class ItemRefillTest : public StateFixture {
protected:
    // Runs the virtual clock in one-second steps (frames of 1/60 s).
    void advanceSeconds(int seconds) {
        for (int i = 0; i < seconds; ++i) engine::Director::getInstance()->advance(1.0f);
    }
};

TEST_F(ItemRefillTest, CountdownOfThreeHundredGrantsOneItemTwoHundredNinetyNineSecondsLater) {
    hGameControl* control = hGameControl::sharedInstance();
    control->etcGameData_Save(eSaveKind_ItemNum, 0);
    control->m_nItemDelayTime = kItemRefillSeconds;
    control->etcGameData_Save(eSaveKind_ItemDelayTime, kItemRefillSeconds);
    control->startItemDelay();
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
    hGameControl* control = hGameControl::sharedInstance();
    control->etcGameData_Save(eSaveKind_ItemNum, 3);
    control->m_nItemDelayTime = 3;
    control->startItemDelay();
    engine::Director* director = engine::Director::getInstance();
    director->advance(1.0f);
    EXPECT_EQ(control->m_nItemDelayTime, 1);
    // Second tick ends the countdown; the grant is posted to the main thread.
    while (control->m_nItemDelayTime != 0) director->runFrame();
    EXPECT_EQ(control->m_nItemNum, 3);
    director->runFrame();
    EXPECT_EQ(control->m_nItemNum, 4);
    EXPECT_EQ(control->m_tItemThread, 0u);
}

// The app in the background stops the Director's animation (no timers or
// actions), but the countdown keeps running, so the item is there on return.
TEST_F(ItemRefillTest, CountdownRunsOnWhileTheAppIsInTheBackground) {
    hGameControl* control = hGameControl::sharedInstance();
    control->etcGameData_Save(eSaveKind_ItemNum, 0);
    control->m_nItemDelayTime = 10;
    control->startItemDelay();
    engine::Director* director = engine::Director::getInstance();
    director->stopAnimation();
    advanceSeconds(4);
    EXPECT_EQ(control->m_nItemDelayTime, 5);
    advanceSeconds(5);
    EXPECT_EQ(control->m_nItemDelayTime, 0);
    director->runFrame(); // the grant, in the frame after the last second
    EXPECT_EQ(control->m_nItemNum, 1);
    EXPECT_EQ(control->m_tItemThread, 0u);
    EXPECT_EQ(readFile("etcGameData.txt")["eSaveKind_ItemNum"], "1");
    director->startAnimation();
    advanceSeconds(3);
    EXPECT_EQ(control->m_nItemNum, 1);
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
    hGameControl* control = hGameControl::sharedInstance();
    control->etcGameData_Save(eSaveKind_ItemNum, 0);
    control->m_nItemDelayTime = 10;
    control->startItemDelay();
    unsigned long run = control->m_tItemThread;
    control->startItemDelay();
    EXPECT_EQ(control->m_tItemThread, run);
    EXPECT_TRUE(logged("a countdown already runs"));
    advanceSeconds(10);
    EXPECT_EQ(control->m_nItemNum, 1); // one grant, not two
}

TEST_F(ItemRefillTest, MainThreadSavesDuringTheCountdownDoNotInterfere) {
    hGameControl* control = hGameControl::sharedInstance();
    control->etcGameData_Save(eSaveKind_ItemNum, 0);
    control->m_nItemDelayTime = 30;
    control->startItemDelay();
    for (int second = 0; second < 30; ++second) {
        control->etcGameData_Save(eSaveKind_Review, second); // the other writer of the file
        EXPECT_GE(control->m_nItemDelayTime, 0);             // the item bar's read
        advanceSeconds(1);
    }
    EXPECT_EQ(control->m_nItemNum, 1);
    auto stored = readFile("etcGameData.txt");
    EXPECT_EQ(stored["eSaveKind_ItemNum"], "1");
    EXPECT_EQ(stored["eSaveKind_Review"], "29");
}

TEST_F(ItemRefillTest, QuittingWhileCountingStopsTheThreadWithoutAGrant) {
    hGameControl* control = hGameControl::sharedInstance();
    control->etcGameData_Save(eSaveKind_ItemNum, 0);
    control->m_nItemDelayTime = 300;
    control->startItemDelay();
    advanceSeconds(3);
    hGameControl::destroyInstance();
    EXPECT_EQ(hGameControl::existingInstance(), nullptr);
    advanceSeconds(400); // no tick may reach the released object
    EXPECT_EQ(readFile("etcGameData.txt")["eSaveKind_ItemNum"], "0");
}

TEST_F(ItemRefillTest, QuittingInTheFrameOfTheGrantDropsIt) {
    hGameControl* control = hGameControl::sharedInstance();
    control->etcGameData_Save(eSaveKind_ItemNum, 2);
    control->m_nItemDelayTime = 1; // ends at once: the grant is already posted
    control->startItemDelay();
    hGameControl::destroyInstance();
    engine::Director::getInstance()->runFrame();
    EXPECT_EQ(readFile("etcGameData.txt")["eSaveKind_ItemNum"], "2");
}

} // namespace
