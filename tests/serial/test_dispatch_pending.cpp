#include "serial/dispatch.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "serial/line_context.h"
#include "serial/port.h"
#include "serial/timer.h"
#include "serial/transfer_limit.h"
#include "tests/serial/line_test_context.h"
#include "tests/support/memory_port.h"
#include "tests/support/noted_cause.h"
#include "tests/support/recording_frontend.h"
#include "tests/support/virtual_clock.h"

namespace {

class DispatchPendingTest : public ::testing::Test {
  protected:
    VirtualClock clock;
    RecordingFrontend recorder{clock, nullptr};
    LineContext ctx = line_test_context(recorder, clock);
    const Millis start = clock.now();
};

TEST_F(DispatchPendingTest, DoesNotBlockUnlessTheLoopFoundThePortEmpty) {
    EXPECT_EQ(dispatch_pending(ctx), WaitEnd::served);
    EXPECT_EQ(recorder.pumps, 1);
    EXPECT_EQ(recorder.waits, 0);
    EXPECT_EQ(clock.now(), start);
}

TEST_F(DispatchPendingTest, AnEmptyPortBlocksOnceAndTheFlagIsTaken) {
    ASSERT_EQ(timer_start(ctx), Er_NOERROR);
    ctx.dispatch.polled_empty = true;
    dispatch_pending(ctx);
    dispatch_pending(ctx);
    EXPECT_EQ(recorder.pumps, 2);
    EXPECT_EQ(recorder.waits, 1);
}

TEST_F(DispatchPendingTest, WithoutATimerAnEmptyPortWaitsTheIdleInterval) {
    ctx.dispatch.polled_empty = true;
    dispatch_pending(ctx);
    EXPECT_EQ(clock.now() - start, IDLE_INTERVAL);
}

// A caller with something of its own to look at bounds the wait, never lengthens it.
TEST_F(DispatchPendingTest, TheCallersBoundShortensTheWaitAndNeverLengthensIt) {
    ctx.dispatch.polled_empty = true;
    dispatch_pending(ctx, {.most_ms = 50});
    EXPECT_EQ(clock.now() - start, 50);

    ASSERT_EQ(timer_start(ctx), Er_NOERROR);
    ASSERT_EQ(timer_set(ctx, 3), Er_NOERROR);
    ctx.dispatch.polled_empty = true;
    dispatch_pending(ctx, {.most_ms = 50});
    EXPECT_EQ(clock.now() - start, 80);
    EXPECT_EQ(ctx.timer.timer_expired, 1);
}

TEST_F(DispatchPendingTest, BlocksUntilTheArmedWaitRunsOutAndThenFiresTheTimer) {
    ASSERT_EQ(timer_start(ctx), Er_NOERROR);
    ASSERT_EQ(timer_set(ctx, 30), Er_NOERROR);
    ASSERT_EQ(ctx.timer.timer_expired, 0);

    ctx.dispatch.polled_empty = true;
    EXPECT_EQ(dispatch_pending(ctx), WaitEnd::served);

    EXPECT_EQ(clock.now() - start, 300);
    EXPECT_EQ(ctx.timer.timer_expired, 1);
}

// The wait before the port closes polls nothing, yet must sleep rather than spin until the
// timer is due.
TEST_F(DispatchPendingTest, AWaitForTheTimerAloneBlocksWithoutAnEmptyPort) {
    ASSERT_EQ(timer_start(ctx), Er_NOERROR);
    ASSERT_EQ(timer_set(ctx, 2), Er_NOERROR);

    EXPECT_EQ(dispatch_pending(ctx, {.what = WaitFor::timer}), WaitEnd::served);

    EXPECT_EQ(recorder.waits, 1);
    EXPECT_EQ(clock.now() - start, 20);
    EXPECT_EQ(ctx.timer.timer_expired, 1);
}

// The wait before the port closes follows an abort, while the terminal may still be sending: its
// bytes must not end the wait, which nobody would read.
TEST_F(DispatchPendingTest, AWaitForTheTimerAloneSleepsThroughArrivingBytes) {
    MemoryPort peer{clock};
    RecordingFrontend watching{clock, &peer};
    LineContext watched = line_test_context(watching, clock, &peer);
    ASSERT_EQ(com_open(watched), Er_NOERROR);
    ASSERT_EQ(timer_start(watched), Er_NOERROR);
    ASSERT_EQ(timer_set(watched, 7), Er_NOERROR);
    peer.deliver({0x52}, 5);

    dispatch_pending(watched, {.what = WaitFor::timer});

    EXPECT_EQ(clock.now() - start, 70);
    EXPECT_EQ(watched.timer.timer_expired, 1);
    com_close(watched);
}

// A terminal that keeps a transfer alive stops no wait from ending at the transfer's time limit,
// which aborts it once, as a user's Abort does, but asks for no end of what follows.
TEST_F(DispatchPendingTest, TheTimeLimitEndsTheWaitThatItFallsInAndAbortsOnce) {
    ctx.line.time_limit = 2500;
    start_transfer_limit(ctx);
    ctx.dispatch.polled_empty = true;
    dispatch_pending(ctx);
    EXPECT_EQ(clock.now() - start, 2500);
    EXPECT_EQ(ctx.abort_request.result(), Er_ABORT);
    EXPECT_FALSE(ctx.abort_request.ends_command());
    EXPECT_TRUE(ctx.transfer_limit.passed);
    EXPECT_EQ(take_failure_cause(ctx.causes),
              cause_text({"", "the transfer reached its time limit of 2.5 s",
                          "give it more time, or see what keeps the terminal so long"}));

    ctx.abort_request = StopRequest{};
    dispatch_pending(ctx);
    EXPECT_EQ(ctx.abort_request.result(), Er_NOERROR) << "told once";
    stop_transfer_limit(ctx);
    EXPECT_TRUE(ctx.transfer_limit.passed) << "the command asks after the transfer";
    EXPECT_EQ(transfer_limit_due_in(ctx), -1);

    start_transfer_limit(ctx);
    EXPECT_FALSE(ctx.transfer_limit.passed);
    ctx.line.time_limit = -1;
    start_transfer_limit(ctx);
    EXPECT_EQ(transfer_limit_due_in(ctx), -1) << "no bound unless one is set";
}

// Abort is pressed while the transfer waits: the waits and the driver learn of it from the
// transfer's stop request.
TEST_F(DispatchPendingTest, AStopThatTheFrontEndTellsGoesIntoTheStopRequest) {
    recorder.on_pump = [](RecordingFrontend& front) { front.press_abort(); };
    ASSERT_EQ(timer_start(ctx), Er_NOERROR);
    ASSERT_EQ(timer_set(ctx, 3), Er_NOERROR);

    dispatch_pending(ctx, {.what = WaitFor::timer});

    EXPECT_EQ(ctx.abort_request.reason, StopReason::abort);
    EXPECT_EQ(ctx.abort_request.result(), Er_ABORT);
}

struct GoneCase {
    const char* name;
    Wait wait;
};

void PrintTo(const GoneCase& c, std::ostream* out) {
    *out << c.name;
}

// A context over the in-memory port, whose front end wakes at the peer's bytes.
class WatchedPortTest : public DispatchPendingTest {
  protected:
    MemoryPort peer{clock};
    RecordingFrontend watching{clock, &peer};
    LineContext watched = line_test_context(watching, clock, &peer);
};

class GoneDeviceTest : public WatchedPortTest, public ::testing::WithParamInterface<GoneCase> {};

// A device that went away answers nothing any more: every wait ends at once, without sleeping
// and without a tick of the timer, and says why, so that the state that waited gives up as at
// its time-out. The cause is noted once.
TEST_P(GoneDeviceTest, EveryWaitEndsAtOnceAndSaysTheDeviceIsGone) {
    watched.line.port_devices[0] = "ttyGONE";
    ASSERT_EQ(com_open(watched), Er_NOERROR);
    ASSERT_EQ(timer_start(watched), Er_NOERROR);
    ASSERT_EQ(timer_set(watched, 3003), Er_NOERROR);
    peer.went_away = true;
    watched.dispatch.polled_empty = true;

    EXPECT_EQ(dispatch_pending(watched, GetParam().wait), WaitEnd::gone);

    EXPECT_EQ(clock.now(), start);
    EXPECT_EQ(watching.pumps, 1);
    EXPECT_EQ(watching.waits, 0);
    EXPECT_EQ(watched.timer.timer_expired, 0);
    EXPECT_EQ(take_failure_cause(watched.causes),
              cause_text({"ttyGONE",
                          "the device went away (unplugged, switched off, or its far "
                          "end closed)",
                          "connect it again and repeat the transfer"}));
    EXPECT_EQ(dispatch_pending(watched, GetParam().wait), WaitEnd::gone);
    EXPECT_EQ(take_failure_cause(watched.causes), std::nullopt);
    com_close(watched);
}

INSTANTIATE_TEST_SUITE_P(Waits, GoneDeviceTest,
                         ::testing::Values(GoneCase{"for_bytes", {}},
                                           GoneCase{"within_a_text", {.text_left = 120}},
                                           GoneCase{"for_the_timer", {.what = WaitFor::timer}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A peer that never pauses, and what lets a loop that reads it byte by byte (a millisecond each)
// serve the outside world: the look that finds bytes tells it of none.
struct StreamCase {
    const char* name;
    std::uint16_t timer_ticks;  // the armed wait; 0: the timer idle
    Millis time_limit;          // -1: none
    Millis stop_at;             // when the front end tells of Ctrl-C; -1: never
    Millis ended_at;            // when the loop saw the stop or the time-out
    StopReason stop;
};

void PrintTo(const StreamCase& c, std::ostream* out) {
    *out << c.name;
}

class StreamTest : public WatchedPortTest, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(StreamTest, TheLookGivesWayToWhatIsDueWhileBytesKeepComing) {
    const StreamCase& c = GetParam();
    ASSERT_EQ(com_open(watched), Er_NOERROR);
    ASSERT_EQ(timer_start(watched), Er_NOERROR);
    if (c.timer_ticks != 0) {
        ASSERT_EQ(timer_set(watched, c.timer_ticks), Er_NOERROR);
    }
    watched.line.time_limit = c.time_limit;
    start_transfer_limit(watched);
    std::vector<Millis> turns;
    watching.on_pump = [&](RecordingFrontend& front) {
        turns.push_back(clock.now() - start);
        if (c.stop_at >= 0 && clock.now() - start >= c.stop_at) {
            front.send_stop_signal();
        }
    };
    peer.flood(clock, 'x');

    // The shape of every waiting loop: a byte when one is found, else the gap's work.
    for (;;) {
        if (port_look(watched) > 0) {
            com_getc(watched);
            continue;
        }
        dispatch_pending(watched);
        const TimerState& timer = watched.timer;
        if (watched.abort_request.asked() || (timer.timer_armed != 0 && timer.timer_expired != 0)) {
            break;
        }
    }

    EXPECT_EQ(clock.now() - start, c.ended_at);
    EXPECT_EQ(watched.abort_request.reason, c.stop);
    EXPECT_EQ(watching.waits, 0) << "a wait slept while bytes were waiting";
    ASSERT_FALSE(turns.empty());
    for (std::size_t i = 1; i < turns.size(); ++i) {
        EXPECT_LE(turns[i] - turns[i - 1], STREAM_TURN_MS) << "turn " << i;
    }
    com_close(watched);
}

INSTANTIATE_TEST_SUITE_P(
    Deadlines, StreamTest,
    ::testing::Values(StreamCase{"the_timer", 25, -1, -1, 250, StopReason::none},
                      StreamCase{"the_time_limit", 0, 95, -1, 95, StopReason::time_limit},
                      StreamCase{"ctrl_c", 0, -1, 1005, 1010, StopReason::signal}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
