/*
 * Drives a scheduler by hand with chosen time steps and checks when callbacks fire, which delta
 * they get and how pausing and unscheduling behave. Each test owns its scheduler, so nothing
 * carries over between tests. Targets are addresses of local integers: a timer is identified by
 * its target address and key together, and no node is needed. A table covers interval, repeat and
 * delay, and the later tests change the schedule from inside callbacks, while an update is still
 * walking its timers.
 */
#include "engine/core/Scheduler.h"
#include "engine/core/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// The step is the number of the update in which the call arrived, counted from 1, so several calls
// may share one step.
struct Call {
    int step;
    float delta;
};

// repeat counts the calls after the first, so 0 fires once and 2 fires three times. dt is the
// length of each of the steps updates.
struct TimingCase {
    const char* name;
    float interval;
    unsigned repeat;
    float delay;
    float dt;
    int steps;
    std::vector<Call> expected;
};

class SchedulerTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(SchedulerTiming, FiresAtTheExpectedStepsWithTheExpectedDeltas) {
    const TimingCase& c = GetParam();
    Scheduler scheduler;
    int target = 0;
    // Declared outside the loop because the callback captures it by reference and stamps each call
    // with the update now running.
    int step = 0;
    std::vector<Call> calls;
    scheduler.schedule(
        [&](float delta) {
            calls.push_back({step, delta});
        },
        &target, c.interval, c.repeat, c.delay, false, "timer");
    for (step = 1; step <= c.steps; ++step)
        scheduler.update(c.dt);

    // Stops the test on a mismatch, since the loop below indexes both lists with one counter.
    ASSERT_EQ(calls.size(), c.expected.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].step, c.expected[i].step) << "call " << i;
        EXPECT_NEAR(calls[i].delta, c.expected[i].delta, 1e-5) << "call " << i;
    }
    // Every finite case runs enough updates to use up its calls, after which its timer must have
    // removed itself.
    bool shouldRemain = c.repeat == kRepeatForever;
    EXPECT_EQ(scheduler.isScheduled("timer", &target), shouldRemain);
}

// This fraction has no exact float form, so sixty of them need not add up to exactly 1. A
// one-second timer is still expected on update 60, not 61.
constexpr float kFrame = 1.0f / 60.0f;

// A step of 1.6 holds three intervals of 0.5, so three calls come in one update, each with delta
// 0.5 instead of the step length. A delay replaces the first interval and is passed as its delta:
// with steps of 0.5 and a delay of 2 the first call comes at step 4, then interval 1 gives steps 6
// and 8. With interval 0 and no delay, the callback gets the frame time itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, SchedulerTiming,
    ::testing::Values(
        TimingCase{"EverySecondAtSixtyFps", 1.0f, kRepeatForever, 0, kFrame, 180, {{60, 1}, {120, 1}, {180, 1}}},
        TimingCase{"LargeStepFiresSeveralTimes", 0.5f, kRepeatForever, 0, 1.6f, 1, {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}}},
        TimingCase{"RepeatCountsCallsAfterTheFirst", 0.5f, 2, 0, 2.0f, 2, {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}}},
        TimingCase{"DelayThenInterval", 1.0f, kRepeatForever, 2.0f, 0.5f, 8, {{4, 2}, {6, 1}, {8, 1}}},
        TimingCase{"DelayAndIntervalInOneLargeStep", 1.0f, 1, 0.5f, 10.0f, 2, {{1, 0.5f}, {1, 1}}},
        TimingCase{"OnceAfterDelay", 0, 0, 1.5f, 0.5f, 10, {{3, 1.5f}}},
        TimingCase{"OnceWithAStepLongerThanTheDelay", 0, 0, 0.3f, 5.0f, 3, {{1, 0.3f}}},
        TimingCase{"DelayAtSixtyFps", 0, 0, 0.2f, kFrame, 30, {{12, 0.2f}}},
        TimingCase{
            "EveryFramePassesTheFrameTime", 0, kRepeatForever, 0, 0.25f, 3, {{1, 0.25f}, {2, 0.25f}, {3, 0.25f}}},
        TimingCase{"EveryFrameWithRepeat", 0, 1, 0, 0.1f, 5, {{1, 0.1f}, {2, 0.1f}}}),
    [](const ::testing::TestParamInfo<TimingCase>& param) { return std::string(param.param.name); });

TEST(Scheduler, PausedTargetKeepsItsElapsedTime) {
    Scheduler scheduler;
    int target = 0;
    int calls = 0;
    scheduler.schedule([&](float) { ++calls; }, &target, 1.0f, kRepeatForever, 0, false, "tick");
    for (int i = 0; i < 36; ++i)
        scheduler.update(kFrame); // 0.6 s
    scheduler.pauseTarget(&target);
    EXPECT_TRUE(scheduler.isTargetPaused(&target));
    // Ten seconds pass while paused, and none of it may count towards the interval.
    for (int i = 0; i < 600; ++i)
        scheduler.update(kFrame);
    EXPECT_EQ(calls, 0);
    scheduler.resumeTarget(&target);
    // 36 + 23 = 59 frames have counted so far, one short of a second.
    for (int i = 0; i < 23; ++i)
        scheduler.update(kFrame);
    EXPECT_EQ(calls, 0);
    scheduler.update(kFrame); // 0.6 s + 0.4 s
    EXPECT_EQ(calls, 1);
}

TEST(Scheduler, PausingOneTargetLeavesOthersRunning) {
    Scheduler scheduler;
    int a = 0, b = 0;
    int callsA = 0, callsB = 0;
    scheduler.schedule([&](float) { ++callsA; }, &a, 0, kRepeatForever, 0, false, "x");
    // The true argument starts this timer paused. Both timers use the key "x", which is no clash
    // because their targets differ.
    scheduler.schedule([&](float) { ++callsB; }, &b, 0, kRepeatForever, 0, true, "x");
    scheduler.update(kFrame);
    EXPECT_EQ(callsA, 1);
    EXPECT_EQ(callsB, 0);
}

TEST(Scheduler, ScheduleAddedDuringACallbackRunsFromTheNextUpdate) {
    Scheduler scheduler;
    int first = 0, later = 0, fresh = 0;
    int addedSameTarget = 0, addedLaterTarget = 0, addedNewTarget = 0;
    bool added = false;
    scheduler.schedule(
        [&](float) {
            // Adds the three timers only once; without the flag, every update would schedule them
            // again.
            if (added)
                return;
            added = true;
            // Three situations are covered: the target being walked now, a target still ahead in
            // the walk, and one the scheduler has not seen. All three must wait for the next
            // update.
            scheduler.schedule([&](float) { ++addedSameTarget; }, &first, 0, kRepeatForever, 0, false, "added");
            // later's timers are walked after this callback in the same update
            scheduler.schedule([&](float) { ++addedLaterTarget; }, &later, 0, kRepeatForever, 0, false, "added");
            scheduler.schedule([&](float) { ++addedNewTarget; }, &fresh, 0, kRepeatForever, 0, false, "added");
        },
        &first, 0, kRepeatForever, 0, false, "adder");
    // Gives the later target an entry before the walk starts, so the timer added to it joins a
    // list that this update has yet to reach.
    scheduler.schedule([](float) {}, &later, 0, kRepeatForever, 0, false, "existing");
    scheduler.update(kFrame);
    EXPECT_EQ(addedSameTarget, 0);
    EXPECT_EQ(addedLaterTarget, 0);
    EXPECT_EQ(addedNewTarget, 0);
    scheduler.update(kFrame);
    EXPECT_EQ(addedSameTarget, 1);
    EXPECT_EQ(addedLaterTarget, 1);
    EXPECT_EQ(addedNewTarget, 1);
}

TEST(Scheduler, UnscheduleInsideCallbacksIsSafe) {
    Scheduler scheduler;
    int a = 0, b = 0;
    int selfCalls = 0, laterCalls = 0, otherCalls = 0;
    scheduler.schedule(
        [&](float) {
            ++selfCalls;
            scheduler.unschedule("self", &a);
            scheduler.unscheduleAllForTarget(&b); // b comes later in this walk
        },
        &a, 0, kRepeatForever, 0, false, "self");
    scheduler.schedule([&](float) { ++laterCalls; }, &a, 0, kRepeatForever, 0, false, "later");
    scheduler.schedule([&](float) { ++otherCalls; }, &b, 0, kRepeatForever, 0, false, "other");
    scheduler.update(kFrame);
    scheduler.update(kFrame);
    EXPECT_EQ(selfCalls, 1);
    // "self" removes itself while its target's timers are being walked. The timer behind it must
    // not be skipped, so it runs in both updates.
    EXPECT_EQ(laterCalls, 2);
    EXPECT_EQ(otherCalls, 0);
    EXPECT_FALSE(scheduler.isScheduled("self", &a));
    EXPECT_FALSE(scheduler.isScheduled("other", &b));
}

TEST(Scheduler, UnscheduleAllOfItsOwnTargetStopsTheRestOfTheWalk) {
    Scheduler scheduler;
    int a = 0;
    int firstCalls = 0, secondCalls = 0;
    scheduler.schedule(
        [&](float) {
            ++firstCalls;
            // Clears the list that is being walked, including the timer that is running. "second"
            // would have been next and must not fire, even in this same update.
            scheduler.unscheduleAllForTarget(&a);
        },
        &a, 0, kRepeatForever, 0, false, "first");
    scheduler.schedule([&](float) { ++secondCalls; }, &a, 0, kRepeatForever, 0, false, "second");
    scheduler.update(kFrame);
    scheduler.update(kFrame);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);
}

TEST(Scheduler, CallbackMayRescheduleItsOwnKey) {
    Scheduler scheduler;
    int target = 0;
    int calls = 0;
    // The function captures itself by reference so that it can schedule itself again, which means
    // the variable must live as long as the updates do.
    std::function<void(float)> once = [&](float) {
        ++calls;
        // The finished once-timer is gone; this is a fresh one for the next update.
        scheduler.schedule(once, &target, 0, 0, 0, false, "again");
    };
    scheduler.schedule(once, &target, 0, 0, 0, false, "again");
    scheduler.update(kFrame);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(scheduler.isScheduled("again", &target));
    scheduler.update(kFrame);
    scheduler.update(kFrame);
    // One call per update. A fresh timer that ran at once would keep one update from ever
    // finishing.
    EXPECT_EQ(calls, 3);
}

TEST(Scheduler, SchedulingTheSameKeyAgainKeepsOneTimer) {
    Scheduler scheduler;
    int target = 0;
    int calls = 0;
    scheduler.schedule([&](float) { ++calls; }, &target, 1.0f, kRepeatForever, 0, false, "tick");
    scheduler.update(0.5f);
    // The key is already in use, so this must neither add a second timer nor restart the first. A
    // restart would leave the count at 0 after the next half second, and a second timer would make
    // it 3 at the end.
    scheduler.schedule([&](float) { ++calls; }, &target, 1.0f, kRepeatForever, 0, false, "tick");
    scheduler.update(0.5f); // the first timer's phase is kept
    EXPECT_EQ(calls, 1);
    scheduler.update(1.0f);
    EXPECT_EQ(calls, 2);
}

TEST(Scheduler, UnscheduleAllStopsEveryTarget) {
    Scheduler scheduler;
    int a = 0, b = 0;
    int calls = 0;
    scheduler.schedule([&](float) { ++calls; }, &a, 0, kRepeatForever, 0, false, "x");
    scheduler.schedule([&](float) { ++calls; }, &b, 0, kRepeatForever, 0, false, "x");
    // Both targets use the same key, so the call must clear across targets and not just one entry.
    scheduler.unscheduleAll();
    scheduler.update(kFrame);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(scheduler.isScheduled("x", &a));
}

} // namespace
} // namespace engine
