#include <gtest/gtest.h>

#include "serial/line_context.h"
#include "serial/platform_timer.h"
#include "serial/timer.h"
#include "tests/serial/line_test_context.h"
#include "tests/support/virtual_clock.h"

namespace {

// The timer started and idle over a virtual clock; elapse() serves the ticks as a dispatch
// loop would, at the moments they fall due.
class TimerTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(timer_start(ctx), Er_NOERROR); }

    void elapse(Millis ms) {
        const Millis until = clock.now() + ms;
        for (Millis due = timer_due_in(ctx); due >= 0 && clock.now() + due <= until;
             due = timer_due_in(ctx)) {
            clock.advance(due);
            timer_fire_due(ctx);
        }
        clock.set(until);
    }

    void expect_flags(int armed, int expired) {
        EXPECT_EQ(ctx.timer.timer_armed, armed);
        EXPECT_EQ(ctx.timer.timer_expired, expired);
    }

    VirtualClock clock;
    LineContext ctx = line_test_context(quiet_frontend(), clock);
};

TEST_F(TimerTest, IdleTimerReadsAsExpiredAndItsTicksChangeNothing) {
    expect_flags(0, 1);
    EXPECT_EQ(timer_due_in(ctx), IDLE_INTERVAL);
    elapse(3 * Millis{IDLE_INTERVAL});
    expect_flags(0, 1);
    EXPECT_EQ(timer_due_in(ctx), IDLE_INTERVAL);
}

TEST_F(TimerTest, SettingZeroWhileIdleStaysIdle) {
    elapse(1000);
    EXPECT_EQ(timer_set(ctx, 0), Er_NOERROR);
    expect_flags(0, 1);
    EXPECT_EQ(timer_due_in(ctx), IDLE_INTERVAL);
}

TEST_F(TimerTest, WaitRunsOutAfterItsTicksAndStaysArmed) {
    ASSERT_EQ(timer_set(ctx, 303), Er_NOERROR);
    expect_flags(1, 0);
    elapse(3029);
    expect_flags(1, 0);
    elapse(1);
    expect_flags(1, 1);
    // Still running with the wait's interval until the next timer_set replaces it.
    EXPECT_EQ(timer_due_in(ctx), 3030);
    elapse(3030);
    expect_flags(1, 1);
}

TEST_F(TimerTest, WaitEndedEarlyReturnsToIdle) {
    ASSERT_EQ(timer_set(ctx, 303), Er_NOERROR);
    elapse(1000);
    ASSERT_EQ(timer_set(ctx, 0), Er_NOERROR);
    expect_flags(0, 1);
    EXPECT_EQ(timer_due_in(ctx), IDLE_INTERVAL);
    elapse(5000);
    expect_flags(0, 1);
}

TEST_F(TimerTest, RearmingRestartsTheCountAndClearsExpired) {
    ASSERT_EQ(timer_set(ctx, 303), Er_NOERROR);
    elapse(3000);
    ASSERT_EQ(timer_set(ctx, 100), Er_NOERROR);
    elapse(999);
    expect_flags(1, 0);
    elapse(1);
    expect_flags(1, 1);

    ASSERT_EQ(timer_set(ctx, 50), Er_NOERROR);
    expect_flags(1, 0);
    elapse(500);
    expect_flags(1, 1);
}

TEST_F(TimerTest, FiringBeforeTheDueTimeDoesNothing) {
    ASSERT_EQ(timer_set(ctx, 10), Er_NOERROR);
    clock.advance(99);
    timer_fire_due(ctx);
    expect_flags(1, 0);
    EXPECT_EQ(timer_due_in(ctx), 1);
}

TEST_F(TimerTest, LateDispatchGetsOneTickAndTheNextPeriodFromNow) {
    ASSERT_EQ(timer_set(ctx, 10), Er_NOERROR);
    clock.advance(1050);
    timer_fire_due(ctx);
    expect_flags(1, 1);
    EXPECT_EQ(timer_due_in(ctx), 100);
}

struct IntervalCase {
    std::uint16_t ticks;
    Millis interval;
};

class TimerIntervalTest : public TimerTest, public ::testing::WithParamInterface<IntervalCase> {};

// The interval is a 16-bit product of ticks and 10 ms; a product that wraps below one tick runs
// as one tick, never as a timer that is due at every dispatch.
TEST_P(TimerIntervalTest, IntervalIsTheSixteenBitProduct) {
    const IntervalCase c = GetParam();
    ASSERT_EQ(timer_set(ctx, c.ticks), Er_NOERROR);
    EXPECT_EQ(timer_due_in(ctx), c.interval);
    elapse(c.interval - 1);
    expect_flags(1, 0);
    elapse(1);
    expect_flags(1, 1);
}

INSTANTIATE_TEST_SUITE_P(Ticks, TimerIntervalTest,
                         ::testing::Values(IntervalCase{1, 10}, IntervalCase{3003, 30030},
                                           IntervalCase{6553, 65530},  // the largest unwrapped
                                           IntervalCase{6555, 14},     // 65550 - 65536
                                           IntervalCase{6560, 64},
                                           IntervalCase{6554, 10},     // wraps to 4 ms
                                           IntervalCase{32768, 10}));  // wraps to 0 ms

TEST_F(TimerTest, UnavailableTimerFailsAndArmingLeavesTheFlags) {
    ASSERT_EQ(timer_set(ctx, 303), Er_NOERROR);
    ctx.timer.platform.available = false;
    EXPECT_EQ(timer_set(ctx, 100), Er_TIMER);
    expect_flags(1, 0);
    // The earlier wait keeps running with its own interval.
    elapse(3030);
    expect_flags(1, 1);
}

TEST_F(TimerTest, UnavailableTimerAfterARunOutWaitEndsTheNextWaitAtOnce) {
    ASSERT_EQ(timer_set(ctx, 1), Er_NOERROR);
    elapse(10);
    ctx.timer.platform.available = false;
    EXPECT_EQ(timer_set(ctx, 303), Er_TIMER);
    expect_flags(1, 1);
}

TEST_F(TimerTest, StartFailsWithoutATimerAndStopReportsWhetherOneRan) {
    ASSERT_EQ(timer_stop(ctx), Er_NOERROR);
    EXPECT_EQ(timer_due_in(ctx), -1);
    EXPECT_EQ(timer_stop(ctx), Er_TIMER);

    ctx.timer.platform.available = false;
    EXPECT_EQ(timer_start(ctx), Er_TIMER);
    expect_flags(0, 1);
    EXPECT_EQ(timer_due_in(ctx), -1);
}

// Each transfer's timer runs on its own: the ticks of one arm nothing of another's.
TEST_F(TimerTest, AnotherTransfersTimerKeepsItsOwnCount) {
    LineContext other = line_test_context(quiet_frontend(), clock);
    ASSERT_EQ(timer_start(other), Er_NOERROR);
    ASSERT_EQ(timer_set(other, 30), Er_NOERROR);
    ASSERT_EQ(timer_set(ctx, 10), Er_NOERROR);
    elapse(100);
    expect_flags(1, 1);
    EXPECT_EQ(other.timer.timer_expired, 0);
    EXPECT_EQ(timer_due_in(other), 200);
}

TEST_F(TimerTest, StoppedTimerNeverFires) {
    ASSERT_EQ(timer_set(ctx, 1), Er_NOERROR);
    ASSERT_EQ(timer_stop(ctx), Er_NOERROR);
    clock.advance(1000);
    timer_fire_due(ctx);
    expect_flags(1, 0);
}

}  // namespace
