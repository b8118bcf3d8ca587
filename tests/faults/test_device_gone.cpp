#include <chrono>
#include <iostream>
#include <ostream>
#include <string>

#include "file_transfer.h"
#include "record_lines.h"

namespace {

using namespace std::chrono_literals;

// Far more than the program needs once the device is gone, far less than any wait of the line.
constexpr auto AT_ONCE = 2s;

struct Vanishing {
    Direction direction;
    int result;  // of the wait the PC was in when the device went
};

void PrintTo(const Vanishing& vanishing, std::ostream* out) {
    *out << "result " << vanishing.result;
}

// The terminal is killed in the middle of the transfer, and with it the far end of the
// pseudo-terminal, as when an adapter is pulled out: the wait in progress ends at once with the
// result that its time-out would have given (the PC's ten tries for an answer to a text, or its
// wait for the next text), and says why.
class DeviceGone : public FileTransfer, public ::testing::WithParamInterface<Vanishing> {};

TEST_P(DeviceGone, ProgramEndsAtOnceWithTheResultOfItsWaitAndLeavesNoFile) {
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
    EXPECT_EQ(run.out, std::to_string(GetParam().result) + " : Communication error.\n");
    EXPECT_NE(run.err.find("ostrel: " + device + ": the device went away"), std::string::npos)
        << run.err;
    EXPECT_LT(waited, AT_ONCE);
    std::cout << "ended " << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()
              << " ms after the device went\n";
    EXPECT_EQ(target_files(), before) << "a partial file was left, or the older one touched";
}

INSTANTIATE_TEST_SUITE_P(Directions, DeviceGone,
                         ::testing::Values(Vanishing{Direction::send, 52},
                                           Vanishing{Direction::receive, 51}),
                         [](const auto& info) {
                             return info.param.direction == Direction::send ? "Send" : "Receive";
                         });

}  // namespace
