// A data text's length is known once its STX has come, and the receive sleeps through most of it
// instead of waking for each byte. What that must not change: every text is read whole whatever
// its pace, it is answered as soon as its last byte is there, bytes after it are seen, and Abort
// and the time-out stay as prompt as before.
#include <string>
#include <vector>

#include "base/port_wait.h"
#include "protocol/frames.h"
#include "protocol/receive_driver.h"
#include "serial/dispatch.h"
#include "tests/protocol/receive_terminal.h"

using namespace receive_terminal;

namespace {

const Bytes ENQ_ = {ENQ};
const Bytes EOT_ = {EOT};
const std::string RECORD(240, 'R');

// One record of three fields of 80 bytes: a data text of 248 bytes, long enough to be slept
// through.
Bytes one_record_heading() {
    return heading(fields({"DATA.TXT    ", "00001", "03", "80", "80", "80"}));
}
Bytes the_text() {
    return data_text("00001" + RECORD);
}

// The settings' rate is the built-in 19200 baud unless a test sets another.
class PacedReceive : public ReceiveFixture {
  protected:
    // When the text's last byte reached the PC: the terminal began to send it on the PC's
    // answer to the heading, the second write.
    Millis last_byte_at(std::size_t length, std::uint32_t baud) const {
        return peer.write_times.at(1) + (baud == 0 ? 0 : line_time(length, baud));
    }
};

struct PaceCase {
    const char* name;
    std::uint32_t settings_baud;
    std::uint32_t baud;  // of the terminal's bytes; 0: all at once, as over a pseudo-terminal
    Millis most_late;    // how long after its last byte the text may be answered
};

class TextPace : public PacedReceive, public ::testing::WithParamInterface<PaceCase> {};

TEST_P(TextPace, TextIsReadWholeAndAnsweredWhenItsLastByteIsThere) {
    const PaceCase& c = GetParam();
    ctx.line.comm.baud_rate = c.settings_baud;
    play(peer, {{ENQ_}, {one_record_heading()}, {the_text(), -1, c.baud}, {EOT_}});

    EXPECT_EQ(upload(ctx), Er_NOERROR);
    EXPECT_EQ(peer.line, Bytes(4, ACK));
    EXPECT_EQ(dir.read("DATA.TXT"), RECORD + "\r\n");
    const Millis last = last_byte_at(the_text().size(), c.baud);
    EXPECT_GE(peer.write_times.at(2), last);
    EXPECT_LE(peer.write_times.at(2), last + c.most_late);
}

// A line faster than its settings (a pseudo-terminal carrying bytes at another rate) costs at
// most one sleep.
INSTANTIATE_TEST_SUITE_P(Paces, TextPace,
                         ::testing::Values(PaceCase{"at_the_lines_speed", 19200, 19200, 0},
                                           PaceCase{"at_a_slow_lines_speed", 2400, 2400, 0},
                                           PaceCase{"slower_than_the_line", 19200, 4800, 0},
                                           PaceCase{"all_at_once", 19200, 0, 0},
                                           PaceCase{"faster_than_the_line", 19200, 115200,
                                                    PACED_WAIT_MOST_MS}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PacedReceive, TextAtTheLinesSpeedCostsAFewWaitsNotOneEachByte) {
    if (!waits_end_on_time()) {
        GTEST_SKIP() << "this system's waits end too late to be planned: each byte wakes it";
    }
    play(peer, {{ENQ_}, {one_record_heading()}, {the_text(), -1, 19200}, {EOT_}});
    // Every pump of these states comes after the port was found empty: each is a wait.
    int text_waits = 0;
    front.on_pump = [&](RecordingFrontend&) {
        if (receive.us == US7 || receive.us == US8) {
            ++text_waits;
        }
    };

    EXPECT_EQ(upload(ctx), Er_NOERROR);
    EXPECT_LE(text_waits, 8) << "for " << the_text().size() << " bytes";
}

// At 300 baud the text takes 8 s: a front end that sees the Abort button only when the program
// dispatches still ends the receive within a tenth of a second.
TEST_F(PacedReceive, AbortDuringASlowTextEndsTheReceiveAtOnce) {
    ctx.line.comm.baud_rate = 300;
    play(peer, {{ENQ_}, {one_record_heading()}, {the_text(), -1, 300}});
    // Pressed as a pump begins, and seen when the program next looks, after that pump's wait.
    Millis pressed_at = -1;
    front.on_pump = [&](RecordingFrontend& f) {
        if (pressed_at < 0 && receive.us == US7 && clock.now() >= peer.write_times.at(1) + 1000) {
            pressed_at = clock.now();
            f.press_abort();
        }
    };

    EXPECT_EQ(upload(ctx), Er_ABORT);
    EXPECT_EQ(peer.line, (Bytes{ACK, ACK, EOT}));
    ASSERT_GE(pressed_at, 0);
    EXPECT_LT(peer.write_times.at(2) - pressed_at, 100);
}

TEST_F(PacedReceive, TerminalFallingSilentInATextEndsItOnTheTimeOut) {
    ctx.line.comm.baud_rate = 300;
    const Bytes text = the_text();
    const Bytes first_part(text.begin(), text.begin() + 100);
    play(peer, {{ENQ_}, {one_record_heading()}, {first_part, -1, 300}});

    EXPECT_EQ(upload(ctx), Er_COMM);
    EXPECT_EQ(peer.line, (Bytes{ACK, ACK, EOT}));
    // The wait for the text's end began when its STX came.
    const Millis stx_at = last_byte_at(1, 300);
    EXPECT_GE(peer.write_times.at(2) - stx_at, Millis{RECEIVE_WAIT_TICKS} * 10);
    EXPECT_LE(peer.write_times.at(2) - stx_at, Millis{RECEIVE_WAIT_TICKS} * 10 + 10);
}

// The body is taken by count; an ENQ where the end should be is the terminal asking, and is
// answered as soon as it comes, after which the text sent again is taken.
TEST_F(PacedReceive, EnqAfterTheBodyIsAnsweredAtOnce) {
    const Bytes text = the_text();
    Bytes asking(text.begin(), text.end() - 2);
    asking.push_back(ENQ);
    play(peer, {{ENQ_}, {one_record_heading()}, {asking, -1, 19200}, {text}, {EOT_}});

    EXPECT_EQ(upload(ctx), Er_NOERROR);
    EXPECT_EQ(peer.line, (Bytes{ACK, ACK, NAK, ACK, ACK}));
    EXPECT_EQ(peer.write_times.at(2), last_byte_at(asking.size(), 19200));
    EXPECT_EQ(dir.read("DATA.TXT"), RECORD + "\r\n");
}

}  // namespace
