#include <gtest/gtest.h>

#include "base/transfer_progress.h"
#include "serial/dispatch.h"
#include "serial/port.h"
#include "serial/timer.h"
#include "serial/transfer_limit.h"
#include "tests/support/memory_port.h"
#include "tests/support/noted_cause.h"
#include "tests/support/recording_fixture.h"

namespace {

class DispatchPendingTest : public RecordingFixture {
  protected:
    void SetUp() override {
        RecordingFixture::SetUp();
        port = PortState{};
        set_clock(&clock);
        start = clock.now();
    }
    void TearDown() override {
        timer_stop();
        transfer_limit = TransferLimit{};
        port = PortState{};
        set_clock(nullptr);
        RecordingFixture::TearDown();
    }

    Millis start = 0;
};

TEST_F(DispatchPendingTest, DoesNotBlockUnlessTheLoopFoundThePortEmpty) {
    dispatch_pending();
    EXPECT_EQ(recorder.pumps, 1);
    EXPECT_EQ(recorder.waits, 0);
    EXPECT_EQ(clock.now(), start);
}

TEST_F(DispatchPendingTest, AnEmptyPortBlocksOnceAndTheFlagIsTaken) {
    ASSERT_EQ(timer_start(), Er_NOERROR);
    port.polled_empty = true;
    dispatch_pending();
    dispatch_pending();
    EXPECT_EQ(recorder.pumps, 2);
    EXPECT_EQ(recorder.waits, 1);
}

TEST_F(DispatchPendingTest, WithoutATimerAnEmptyPortWaitsTheIdleInterval) {
    port.polled_empty = true;
    dispatch_pending();
    EXPECT_EQ(clock.now() - start, IDLE_INTERVAL);
}

TEST_F(DispatchPendingTest, BlocksUntilTheArmedWaitRunsOutAndThenFiresTheTimer) {
    ASSERT_EQ(timer_start(), Er_NOERROR);
    ASSERT_EQ(timer_set(30), Er_NOERROR);
    ASSERT_EQ(timer.timer_expired, 0);

    port.polled_empty = true;
    dispatch_pending();

    EXPECT_EQ(clock.now() - start, 300);
    EXPECT_EQ(timer.timer_expired, 1);
}

// The wait before the port closes polls nothing, yet must sleep rather than spin until the
// timer is due.
TEST_F(DispatchPendingTest, AWaitForTheTimerAloneBlocksWithoutAnEmptyPort) {
    ASSERT_EQ(timer_start(), Er_NOERROR);
    ASSERT_EQ(timer_set(2), Er_NOERROR);

    dispatch_until_timer();

    EXPECT_EQ(recorder.waits, 1);
    EXPECT_EQ(clock.now() - start, 20);
    EXPECT_EQ(timer.timer_expired, 1);
}

// The wait before the port closes follows an abort, while the terminal may still be sending: its
// bytes must not end the wait, which nobody would read.
TEST_F(DispatchPendingTest, AWaitForTheTimerAloneSleepsThroughArrivingBytes) {
    MemoryPort peer{clock};
    RecordingFrontend watching{clock, &peer};
    set_frontend(&watching);
    set_port_backend(&peer);
    ASSERT_EQ(com_open(), Er_NOERROR);
    ASSERT_EQ(timer_start(), Er_NOERROR);
    ASSERT_EQ(timer_set(7), Er_NOERROR);
    peer.deliver({0x52}, 5);

    dispatch_until_timer();

    EXPECT_EQ(clock.now() - start, 70);
    EXPECT_EQ(timer.timer_expired, 1);
    com_close();
    set_port_backend(nullptr);
}

// A terminal that keeps a transfer alive stops no wait from ending at the transfer's time limit,
// which aborts it once, as a user's Abort does, but asks for no end of what follows.
TEST_F(DispatchPendingTest, TheTimeLimitEndsTheWaitThatItFallsInAndAbortsOnce) {
    take_failure_cause();
    transfer_limit.length = 2500;
    start_transfer_limit();
    port.polled_empty = true;
    dispatch_pending();
    EXPECT_EQ(clock.now() - start, 2500);
    EXPECT_EQ(progress.abort_request, Er_ABORT);
    EXPECT_FALSE(progress.pressed);
    EXPECT_TRUE(transfer_limit.passed);
    EXPECT_EQ(take_failure_cause(),
              cause_text({"", "the transfer reached its time limit of 2.5 s",
                          "give it more time, or see what keeps the terminal so long"}));

    progress.abort_request = 0;
    dispatch_pending();
    EXPECT_EQ(progress.abort_request, 0) << "told once";
    stop_transfer_limit();
    EXPECT_TRUE(transfer_limit.passed) << "the command asks after the transfer";
    EXPECT_EQ(transfer_limit_due_in(), -1);

    start_transfer_limit();
    EXPECT_FALSE(transfer_limit.passed);
    transfer_limit = TransferLimit{};
    start_transfer_limit();
    EXPECT_EQ(transfer_limit_due_in(), -1) << "no bound unless one is set";
}

}  // namespace
