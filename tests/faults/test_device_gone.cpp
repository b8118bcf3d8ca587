#include <chrono>
#include <ostream>
#include <string>

#include "file_transfer.h"
#include "record_lines.h"

namespace {

using namespace std::chrono_literals;

struct Vanishing {
    Direction direction;
    int result;  // of the wait the PC was in when the device went
};

void PrintTo(const Vanishing& vanishing, std::ostream* out) {
    *out << "result " << vanishing.result;
}

// The terminal is killed in the middle of the transfer, and with it the far end of the
// pseudo-terminal: the PC waits out the time-out of the state it was in (ten waits of 3.03 s
// for an answer to a text, one of 30.03 s for the next text), asleep.
class SlowDeviceGone : public FileTransfer, public ::testing::WithParamInterface<Vanishing> {};

TEST_P(SlowDeviceGone, ProgramEndsAfterItsWaitWithoutSpinningOrLeavingAFile) {
    // Answers held back on the line, so that the transfer is still running when the terminal dies.
    prepare(GetParam().direction, record_lines(100, RECORD_LEN, 3), {"--delay", "50"});
    const auto before = target_files();
    const auto ostrel = start();
    ASSERT_TRUE(wait_for_event("text 00005 ok"));

    terminal->stop();
    const auto gone = std::chrono::steady_clock::now();
    const Finished run = ostrel->wait();
    const auto waited = std::chrono::steady_clock::now() - gone;

    EXPECT_EQ(run.status, GetParam().result) << run.out << run.err;
    EXPECT_LT(waited, 35s);
    EXPECT_LT(run.cpu_seconds, 1.0) << "the PC spun while it waited";
    EXPECT_EQ(target_files(), before) << "a partial file was left, or the older one touched";
}

INSTANTIATE_TEST_SUITE_P(Directions, SlowDeviceGone,
                         ::testing::Values(Vanishing{Direction::send, 52},
                                           Vanishing{Direction::receive, 51}),
                         [](const auto& info) {
                             return info.param.direction == Direction::send ? "Send" : "Receive";
                         });

}  // namespace
