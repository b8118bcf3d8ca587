#include <ostream>
#include <string>

#include "file_transfer.h"

namespace {

struct Silence {
    Direction direction;
    int result;
    const char* cause;  // after the device
};

void PrintTo(const Silence& silence, std::ostream* out) {
    *out << "result " << silence.result;
}

// A terminal that never says a word: the PC waits out its time-outs (ten tries of 3.03 s for an
// answer to ENQ; 30.03 s for the terminal's ENQ) and then says what it waited for, how long, and
// what to look at.
class SlowSilentTerminal : public FileTransfer, public ::testing::WithParamInterface<Silence> {};

TEST_P(SlowSilentTerminal, SaysWhatWasAwaitedAndForHowLong) {
    direction = GetParam().direction;
    dir.write(std::string("pc/") + NAME, OLDER_CONTENTS);
    // Whichever way the file was to go, it says nothing.
    start_terminal({"receive", "--dir", dir / "terminal", "--silent"});

    const Finished run = this->run();

    EXPECT_EQ(run.status, GetParam().result);
    EXPECT_EQ(run.out, std::to_string(GetParam().result) + " : Communication error.\n");
    EXPECT_NE(run.err.find("ostrel: " + device + ": " + GetParam().cause), std::string::npos)
        << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Directions, SlowSilentTerminal,
    ::testing::Values(Silence{Direction::send, 52,
                              "no answer to ENQ after 10 tries in 30 s; check the cable, that "
                              "the terminal is on and ready, and that it uses 19200,n,8,1 as this "
                              "side does\n"},
                      Silence{Direction::receive, 51,
                              "the terminal's ENQ did not come within 30 s; check the cable"}),
    [](const auto& info) { return info.param.direction == Direction::send ? "Send" : "Receive"; });

}  // namespace
