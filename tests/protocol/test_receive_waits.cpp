#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "base/cause.h"
#include "protocol/frames.h"
#include "protocol/receive_buffer.h"
#include "protocol/receive_driver.h"
#include "serial/dispatch.h"
#include "serial/timer.h"
#include "serial/transfer_limit.h"
#include "tests/protocol/receive_terminal.h"

using namespace receive_terminal;

namespace {

const Bytes ENQ_ = {ENQ};

// A terminal that falls silent, or floods the line, while the PC waits in the given state.
struct StopCase {
    const char* title;
    std::uint16_t state;
    std::vector<Burst> script;
    Bytes answers;           // what the PC sent before it waited in vain
    ResultCode error_first;  // the error that led to the wait, if any
    // What the flood sends: a byte that the state passes over. Where every good byte is the
    // awaited BCC, a byte with a line error (negative).
    std::int16_t flood = 'x';
};

void PrintTo(const StopCase& c, std::ostream* out) {
    *out << c.title;
}

// The texts carry the BCC of the built-in line settings, which every case's context has.
std::vector<StopCase> stop_cases() {
    const Bytes one_record = heading(fields({"DATA.TXT    ", "00001", "01", "03"}));
    const Bytes heading_without_bcc(one_record.begin(), one_record.end() - 1);
    const Bytes text = data_text("00001ABC");
    return {
        {"US1", US1, {}, {}, Er_NOERROR},
        {"US2", US2, {{ENQ_}}, {ACK}, Er_NOERROR},
        {"US3", US3, {{ENQ_}, {Bytes{0x01} + bytes_of("DATA")}}, {ACK}, Er_NOERROR},
        {"US4", US4, {{ENQ_}, {heading_without_bcc}}, {ACK}, Er_NOERROR, 'x' - 256},
        {"US5",
         US5,
         {{ENQ_}, {heading(fields({"DATA.TXT    ", "00002", "01", "03"}))}},
         {ACK, ACK},
         Er_NOERROR},
        {"US6",
         US6,
         {{ENQ_},
          {heading(fields({"DATA.TXT    ", "00002", "01", "03"}))},
          {Bytes{0x02} + bytes_of("00001A")}},
         {ACK, ACK},
         Er_NOERROR},
        {"US7",
         US7,
         {{ENQ_}, {one_record}, {Bytes{0x02} + bytes_of("00001A")}},
         {ACK, ACK},
         Er_NOERROR},
        {"US8",
         US8,
         {{ENQ_}, {one_record}, {Bytes(text.begin(), text.end() - 1)}},
         {ACK, ACK},
         Er_NOERROR,
         'x' - 256},
        {"US9",
         US9,
         {{ENQ_}, {heading(fields({"DATA.TXT    ", "00000", "01", "03"}))}},
         {ACK, ACK},
         Er_NOERROR},
        {"US10",
         US10,
         {{ENQ_}, {heading(fields({"-BAD        ", "00000", "01", "03"}))}},
         {ACK, EOT},
         Er_HEADING},
    };
}

class ReceiveStop : public ReceiveFixture, public ::testing::WithParamInterface<StopCase> {
  protected:
    void SetUp() override {
        ReceiveFixture::SetUp();
        dir.write("DATA.TXT", "an older file");
        before = dir.snapshot();
        play(peer, GetParam().script);
    }

    // The terminal floods the line from the moment the PC begins to wait in the state; returns
    // when that was.
    void flood_in_state(Millis& began) {
        front.on_pump = [this, &began](RecordingFrontend&) {
            if (receive.us == GetParam().state && began < 0) {
                began = clock.now();
                peer.flood(clock, GetParam().flood);
            }
        };
    }

    std::map<std::string, std::string> before;
};

TEST_P(ReceiveStop, SilenceEndsWithEotAfterTheTimeOut) {
    const StopCase& c = GetParam();
    const Millis start = clock.now();
    const ResultCode result = upload(ctx);
    EXPECT_EQ(result, c.error_first != Er_NOERROR ? c.error_first : Er_COMM);
    Bytes expected = c.answers;
    expected.push_back(EOT);
    EXPECT_EQ(peer.line, expected);
    EXPECT_GE(clock.now() - start, Millis{RECEIVE_WAIT_TICKS} * 10);
    EXPECT_EQ(dir.snapshot(), before);
    // The cause names what was awaited; after an error, the wait for the closing EOT names none.
    const std::string waited = " did not come within 30 s";
    const std::vector<Cause> noted = ctx.causes.take(true);
    const bool named = !noted.empty() && noted[0].cause.ends_with(waited);
    EXPECT_EQ(named, c.state != US10);
    if (c.state == US1) {
        EXPECT_EQ(noted.at(0).cause, "the terminal's ENQ" + waited);
    }
}

TEST_P(ReceiveStop, AbortEndsTheReceive) {
    const StopCase& c = GetParam();
    // A real front end ends its wait as soon as Abort is pressed; a byte on its way keeps this one
    // from waiting until the time-out, which would end the state as well.
    front.on_pump = [this, state = c.state](RecordingFrontend& f) {
        if (receive.us == state && !ctx.abort_request.asked()) {
            f.press_abort();
            peer.deliver({'x'}, 1000);
        }
    };
    const int flushes_before = peer.flush_tx_count;
    EXPECT_EQ(upload(ctx), Er_ABORT);
    Bytes expected = c.answers;
    const bool terminal_still_sending = c.state <= US8;
    if (terminal_still_sending) {
        expected.push_back(EOT);
    }
    EXPECT_EQ(peer.line, expected);
    EXPECT_EQ(peer.flush_tx_count - flushes_before, terminal_still_sending ? 1 : 0);
    EXPECT_EQ(dir.snapshot(), before);
}

// A terminal that never pauses leaves no gap in which the wait is served: the time-out ends it
// all the same, at its time, as silence does.
TEST_P(ReceiveStop, AFloodEndsOnTheTimeOutAsSilenceDoes) {
    const StopCase& c = GetParam();
    Millis began = -1;
    flood_in_state(began);

    EXPECT_EQ(upload(ctx), c.error_first != Er_NOERROR ? c.error_first : Er_COMM);

    Bytes expected = c.answers;
    expected.push_back(EOT);
    EXPECT_EQ(peer.line, expected);
    ASSERT_GE(began, 0) << "the PC never waited in " << c.title;
    EXPECT_EQ(peer.write_times.back() - began, Millis{RECEIVE_WAIT_TICKS} * 10);
    EXPECT_EQ(dir.snapshot(), before);
}

// Ctrl-C in the middle of a flood ends the receive within a tick of being pressed, and the
// terminal is told as an abort in a gap tells it.
TEST_P(ReceiveStop, AStopDuringAFloodEndsTheReceiveAtOnce) {
    const StopCase& c = GetParam();
    Millis began = -1;
    flood_in_state(began);
    constexpr Millis PRESSED_AFTER = 1005;
    Millis pressed = -1;
    auto flood = front.on_pump;
    front.on_pump = [&, flood](RecordingFrontend& f) {
        flood(f);
        if (pressed < 0 && began >= 0 && clock.now() >= began + PRESSED_AFTER) {
            pressed = clock.now();
            f.send_stop_signal();
        }
    };

    EXPECT_EQ(upload(ctx), Er_ABORT);

    ASSERT_GE(pressed, 0);
    EXPECT_LE(pressed - (began + PRESSED_AFTER), STREAM_TURN_MS) << "seen late";
    EXPECT_EQ(clock.now(), pressed) << "ended late";
    Bytes expected = c.answers;
    if (c.state <= US8) {
        expected.push_back(EOT);
    }
    EXPECT_EQ(peer.line, expected);
    EXPECT_EQ(dir.snapshot(), before);
}

// The time limit falls due in the middle of a flood: the receive ends at it, as an abort.
TEST_P(ReceiveStop, TheTimeLimitEndsAFloodAtItsTime) {
    const StopCase& c = GetParam();
    Millis began = -1;
    flood_in_state(began);
    constexpr Millis LIMIT = 20'000;
    ctx.line.time_limit = LIMIT;
    start_transfer_limit(ctx);
    const Millis start = clock.now();

    EXPECT_EQ(upload(ctx), Er_ABORT);

    EXPECT_EQ(clock.now() - start, LIMIT);
    EXPECT_TRUE(ctx.transfer_limit.passed);
    Bytes expected = c.answers;
    if (c.state <= US8) {
        expected.push_back(EOT);
    }
    EXPECT_EQ(peer.line, expected);
    EXPECT_EQ(dir.snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(States, ReceiveStop, ::testing::ValuesIn(stop_cases()),
                         [](const auto& info) { return std::string(info.param.title); });

// A terminal that ends with EOT before the records its heading announced have all come: the EOT
// is passed over, the receive waits out its time, and the cause says what the terminal did.
struct EarlyEnd {
    const char* title;
    std::vector<Burst> script;
    Bytes answers;
    const char* cause;
};

void PrintTo(const EarlyEnd& c, std::ostream* out) {
    *out << c.title;
}

class ReceiveEndedEarly : public ReceiveFixture, public ::testing::WithParamInterface<EarlyEnd> {};

TEST_P(ReceiveEndedEarly, TheTimeOutsCauseSaysTheTerminalEndedWithEot) {
    dir.write("DATA.TXT", "an older file");
    const auto before = dir.snapshot();
    play(peer, GetParam().script);

    EXPECT_EQ(upload(ctx), Er_COMM);

    Bytes expected = GetParam().answers;
    expected.push_back(EOT);
    EXPECT_EQ(peer.line, expected);
    EXPECT_EQ(dir.snapshot(), before);
    const std::vector<Cause> noted = ctx.causes.take(true);
    ASSERT_EQ(noted.size(), 1u);
    EXPECT_EQ(noted[0].cause, GetParam().cause);
    EXPECT_EQ(noted[0].hint,
              "it sent fewer records than its heading announced: see what the terminal shows");
}

std::vector<EarlyEnd> early_ends() {
    const Bytes two_records = heading(fields({"DATA.TXT    ", "00002", "01", "03"}));
    return {
        {"after_the_heading",
         {{ENQ_}, {two_records}, {{EOT}}},
         {ACK, ACK},
         "the terminal ended with EOT after the heading, before record 1 of 2, and nothing more "
         "came within 30 s"},
        {"after_a_record",
         {{ENQ_}, {two_records}, {data_text("00001ABC")}, {{EOT}}},
         {ACK, ACK, ACK},
         "the terminal ended with EOT after record 1 of 2, and nothing more came within 30 s"},
    };
}

INSTANTIATE_TEST_SUITE_P(Texts, ReceiveEndedEarly, ::testing::ValuesIn(early_ends()),
                         [](const auto& info) { return std::string(info.param.title); });

}  // namespace
