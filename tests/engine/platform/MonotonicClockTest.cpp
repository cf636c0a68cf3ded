// The monotonic clock: virtual steps that wait for the workers they wake,
// stop flags that wake a sleeper, and readings that never go back when the
// source switches. Also run under the thread sanitizer (scripts/sanitize).
#include "engine/platform/MonotonicClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using engine::MonotonicClock;

class MonotonicClockTest : public ::testing::Test {
protected:
    void SetUp() override { clock().useVirtualTime(); }
    void TearDown() override { clock().useVirtualTime(); }
    static MonotonicClock& clock() { return MonotonicClock::shared(); }
};

// A worker that wakes once per clock second and counts. Registered before it
// starts, so that no step can go by before it sleeps.
struct Counter {
    explicit Counter(double start)
        : thread([this, start] {
              for (int n = 1; sleeper.sleepUntil(start + n, stop); ++n)
                  ++seconds;
          }) {}
    ~Counter() {
        stop = true;
        MonotonicClock::shared().wakeAll();
        thread.join();
    }
    std::atomic<int> seconds{0};
    std::atomic<bool> stop{false};
    MonotonicClock::Sleeper sleeper{MonotonicClock::shared()};
    std::thread thread;
};

TEST_F(MonotonicClockTest, AVirtualStepReturnsOnceTheWorkersItWokeHaveRun) {
    Counter counter(clock().now());
    struct Step {
        double seconds;
        int counted;
    };
    // Steps of a frame add up exactly; one long step wakes the worker for every second in it.
    std::vector<Step> steps;
    for (int i = 0; i < 60; ++i)
        steps.push_back({1.0 / 60, i == 59 ? 1 : 0});
    steps.push_back({0.5, 1});
    steps.push_back({0.5, 2});
    steps.push_back({400, 402});
    for (const Step& step : steps) {
        clock().advance(step.seconds);
        ASSERT_EQ(counter.seconds, step.counted) << "after a step of " << step.seconds;
    }
}

TEST_F(MonotonicClockTest, StopWakesASleeperThatWouldWaitForever) {
    std::atomic<bool> stop{false};
    std::atomic<bool> reached{true};
    double start = clock().now();
    std::thread sleeper([&] {
        MonotonicClock::Sleeper registration(clock());
        reached = registration.sleepUntil(start + 1e6, stop);
    });
    clock().advance(10); // the sleeper is not due: this returns at once
    stop = true;
    clock().wakeAll();
    sleeper.join();
    EXPECT_FALSE(reached);
}

TEST_F(MonotonicClockTest, SwitchingSourcesNeverGoesBackAndSystemTimeWakesSleepers) {
    double before = clock().now();
    clock().advance(1000); // far ahead of the system clock's reading
    double ahead = clock().now();
    // The clock counts in nanoseconds from wherever the system clock stood: the difference of two
    // readings in seconds is exact only to a few nanoseconds.
    EXPECT_NEAR(ahead - before, 1000, 1e-6);
    clock().useSystemTime();
    EXPECT_FALSE(clock().isVirtual());
    EXPECT_GE(clock().now(), ahead);
    clock().advance(5); // not in system time: logged and ignored
    EXPECT_LT(clock().now(), ahead + 5);
    // In system time a sleeper wakes by itself (a short real wait).
    std::atomic<bool> stop{false};
    MonotonicClock::Sleeper registration(clock());
    EXPECT_TRUE(registration.sleepUntil(clock().now() + 0.02, stop));
    clock().useVirtualTime();
    EXPECT_GE(clock().now(), ahead);
}

} // namespace
