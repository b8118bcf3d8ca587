/*
 * Checks the front end that other tests use to let time pass: a pump never sleeps but moves the
 * virtual clock. It stops at the deadline or, if the port is watched, at the arrival of the next
 * byte, whichever comes first. Tests of time-outs rest on this, so it has tests of its own.
 */
#include <gtest/gtest.h>

#include <optional>

#include "tests/support/memory_port.h"
#include "tests/support/recording_frontend.h"
#include "tests/support/virtual_clock.h"

namespace {

// One pump and what it must do: advanced is how far the clock moves in milliseconds, waits how
// many real waits are counted.
struct WaitCase {
    const char* name;
    std::int64_t wait_ms;
    std::optional<Millis> arrival_in;  // when the peer's next byte arrives, from now
    Millis advanced;
    int waits;
};

void PrintTo(const WaitCase& c, std::ostream* out) {
    *out << c.name;
}

class RecordingFrontendWaitTest : public ::testing::TestWithParam<WaitCase> {
  protected:
    // The order matters: the port is built on the clock, and the recorder on both.
    VirtualClock clock;
    MemoryPort port{clock};
    RecordingFrontend recorder{clock, &port};
};

TEST_P(RecordingFrontendWaitTest, MovesTheClockToTheDeadlineOrTheNextArrival) {
    const WaitCase& c = GetParam();
    if (c.arrival_in) {
        port.deliver({0x06}, *c.arrival_in);
    }
    const Millis start = clock.now();

    recorder.pump(c.wait_ms, port.wait_fd());

    EXPECT_EQ(clock.now() - start, c.advanced);
    EXPECT_EQ(recorder.pumps, 1);
    EXPECT_EQ(recorder.waits, c.waits);
}

// With a byte due in 200 ms, a wait of 3030 ends after 200; with one due in 5000 it runs its full
// 3030. A byte already due moves the clock by 0 but still counts as a wait, unlike a pump asked
// for 0 ms.
INSTANTIATE_TEST_SUITE_P(
    Waits, RecordingFrontendWaitTest,
    ::testing::Values(WaitCase{"no_wait", 0, std::nullopt, 0, 0},
                      WaitCase{"nothing_scheduled", 3030, std::nullopt, 3030, 1},
                      WaitCase{"bytes_before_the_deadline", 3030, 200, 200, 1},
                      WaitCase{"bytes_after_the_deadline", 3030, 5000, 3030, 1},
                      WaitCase{"bytes_already_due", 3030, 0, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecordingFrontendTest, BytesDeliveredWhilePumpingEndTheWait) {
    VirtualClock clock;
    MemoryPort port{clock};
    RecordingFrontend recorder{clock, &port};
    // The byte arrives from within the hook, so the pump has to look at the port after calling it;
    // otherwise the clock would jump by the full 30,030 ms.
    recorder.on_pump = [&port](RecordingFrontend&) { port.deliver({0x05}); };
    const Millis start = clock.now();

    recorder.pump(30'030, port.wait_fd());

    EXPECT_EQ(clock.now(), start);
}

// A wait that sleeps through the rest of a text does not watch the port.
TEST(RecordingFrontendTest, AWaitThatDoesNotWatchThePortRunsToItsDeadline) {
    VirtualClock clock;
    MemoryPort port{clock};
    RecordingFrontend recorder{clock, &port};
    port.deliver({0x06}, 10);
    const Millis start = clock.now();
    // The -1 in place of the port's descriptor means that nothing is watched, so the byte due
    // after 10 ms doesn't shorten the 50.
    recorder.pump(50, -1);
    EXPECT_EQ(clock.now() - start, 50);
}

TEST(RecordingFrontendTest, WithoutAPortAWaitRunsToItsDeadline) {
    VirtualClock clock;
    RecordingFrontend recorder{clock, nullptr};
    const Millis start = clock.now();
    recorder.pump(65'535, -1);
    EXPECT_EQ(clock.now() - start, 65'535);
}

}  // namespace
