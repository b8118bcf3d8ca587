#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "base/cause.h"
#include "files/transfer_files.h"
#include "line_fixture.h"
#include "protocol/send_driver.h"
#include "protocol/send_wait.h"
#include "send_peer.h"
#include "serial/dispatch.h"

using namespace send_terminal;

namespace {

// The terminal's NAK, not the receive side's nak() that sends one.
using send_terminal::nak;

using Writes = std::vector<Bytes>;

constexpr std::uint8_t SOH_BYTE = 0x01;
constexpr std::uint8_t STX_BYTE = 0x02;
constexpr std::uint8_t END_BYTE = 0x03;
// The wait after a single byte such as ENQ or EOT, in milliseconds: 303 ticks of 10 ms. Longer
// texts wait longer, as the TextTimeout cases show.
constexpr Millis ANSWER_WAIT_MS = 3030;

// The text checks that the line's settings switch on.
struct TextChecks {
    bool serial = true;
    bool bcc = true;
};

void append(Bytes& text, const std::string& chars) {
    text.insert(text.end(), chars.begin(), chars.end());
}

// The sum is the XOR of what follows the start byte, up to and including the end byte. That is why
// the loop begins at 1 and the end byte is pushed first. For a text holding "AC" it is 0x41 ^ 0x43
// ^ 0x03 = 0x01.
void end_text(Bytes& text, bool bcc) {
    text.push_back(END_BYTE);
    if (bcc) {
        std::uint8_t sum = 0;
        for (std::size_t i = 1; i < text.size(); ++i) {
            sum ^= text[i];
        }
        text.push_back(sum);
    }
}

// Pads with leading zeros, so digits(2, 5) gives "00002". The buffer has room for seven characters
// and the terminating zero; snprintf cuts off what is longer.
std::string digits(int value, int width) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    return buffer;
}

// The heading as the terminal expects it; `layout` is the field count and the field-length codes
// of a data file, empty for a program file.
Bytes heading(const std::string& name, int records, const std::string& layout, TextChecks line) {
    Bytes text{SOH_BYTE};
    append(text, name + std::string(12 - name.size(), ' '));
    append(text, digits(records, 5));
    append(text, layout);
    end_text(text, line.bcc);
    return text;
}

Bytes data(int serial_no, const std::string& record, TextChecks line) {
    Bytes text{STX_BYTE};
    if (line.serial) {
        append(text, digits(serial_no, 5));
    }
    append(text, record);
    end_text(text, line.bcc);
    return text;
}

Writes repeated(const Bytes& text, int times) {
    return Writes(times, text);
}

// The two overloads let sent() take single writes and runs side by side; the type of each argument
// picks the one that fits.
void add(Writes& to, const Bytes& text) {
    to.push_back(text);
}
void add(Writes& to, const Writes& texts) {
    to.insert(to.end(), texts.begin(), texts.end());
}

// The writes of the PC in order: single writes and runs of them.
template <typename... Parts>
Writes sent(const Parts&... parts) {
    Writes writes;
    (add(writes, parts), ...);
    return writes;
}

const Bytes line_enq{ENQ};
const Bytes line_eot{EOT};

class SendTest : public LineFixture {
  public:
    // The cases' preparations reach the transfer as the test bodies do.
    using LineFixture::ctx;
    using LineFixture::transfer;

    // A data file of two fields, 5 and 3 bytes long, stored as sales.dat and sent as SALES.DAT.
    void data_file(const std::string& contents) {
        // The numbers below belong together: fields of 5 and 3 bytes make the total and the record
        // length 8, and sales_heading() spells the same layout as "020503". Change one and the
        // others must follow.
        dir.write("sales.dat", contents);
        transfer.paths = {"", dir / "", "SALES", ".DAT"};
        transfer.given_path = dir / "sales.dat";
        transfer.file_kind = KIND_DATA;
        transfer.layout.field_count = 2;
        transfer.layout.field_len[0] = 5;
        transfer.layout.field_len[1] = 3;
        transfer.layout.field_total = 8;
        transfer.layout.record_len = 8;
    }

    void press_abort_at_once() {
        front.on_pump = [](RecordingFrontend& f) { f.press_abort(); };
    }

    Bytes sales_heading(int records, TextChecks line = {}) {
        return heading("SALES.DAT", records, "020503", line);
    }

    SendPeer terminal{peer, clock};
};

// --- what a whole send puts on the line ---

class SendLineOptions : public SendTest, public ::testing::WithParamInterface<TextChecks> {};

TEST_P(SendLineOptions, DataFileGoesOutFieldByFieldWithControlBytesUntouched) {
    const TextChecks line = GetParam();
    ctx.line.comm.serial_numbers = line.serial;
    ctx.line.comm.bcc_enabled = line.bcc;
    data_file("AB\003DE123\r\nFGH\r\n");

    EXPECT_EQ(download(ctx), Er_NOERROR);

    EXPECT_EQ(peer.writes, sent(line_enq, sales_heading(2, line), data(1, "AB\003DE123", line),
                                data(2, "FGH     ", line), line_eot));
    EXPECT_EQ(front.progress_texts,
              (std::vector<std::string>{"00000 / 00002", "00001 / 00002", "00002 / 00002"}));
}

INSTANTIATE_TEST_SUITE_P(SerialAndBcc, SendLineOptions,
                         ::testing::Values(TextChecks{true, true}, TextChecks{true, false},
                                           TextChecks{false, true}, TextChecks{false, false}));

TEST_F(SendTest, FileWithoutRecordsSendsOnlyTheHeadingEndedByEtx) {
    data_file("");
    EXPECT_EQ(download(ctx), Er_NOERROR);
    EXPECT_EQ(peer.writes, sent(line_enq, sales_heading(0), line_eot));
    EXPECT_EQ(front.progress_texts, std::vector<std::string>{"00000 / 00000"});
}

TEST_F(SendTest, ProgramFileRecordIsFilledWithZerosAndNamedInCapitals) {
    dir.write("a.pd3", "HELLO\r\n");
    transfer.paths = {"", dir / "", "A", ".PD3"};
    transfer.given_path = dir / "a.pd3";
    transfer.file_kind = KIND_PD3;
    transfer.layout.record_len = 128;

    EXPECT_EQ(download(ctx), Er_NOERROR);

    EXPECT_EQ(peer.writes, sent(line_enq, heading("A.PD3", 1, "", {}),
                                data(1, "HELLO" + std::string(123, '0'), {}), line_eot));
}

TEST_F(SendTest, RefusedTextsGoOutAgainUnchangedAndEachTextHasItsOwnNineRefusals) {
    data_file("ABCDE123\r\n");
    terminal.then(ack);
    terminal.then(nak, 9);
    terminal.then(ack);
    terminal.then(nak, 9);

    EXPECT_EQ(download(ctx), Er_NOERROR);

    EXPECT_EQ(peer.writes, sent(line_enq, repeated(sales_heading(1), 10),
                                repeated(data(1, "ABCDE123", {}), 10), line_eot));
}

TEST_F(SendTest, TenthRefusalEndsWithEotRepeatedUntilAcknowledged) {
    data_file("ABCDE123\r\n");
    terminal.then(ack);
    terminal.then(nak, 10);
    terminal.then(silence, 2);

    EXPECT_EQ(download(ctx), Er_TXRETRY);

    EXPECT_EQ(peer.writes, sent(line_enq, repeated(sales_heading(1), 10), repeated(line_eot, 3)));
}

TEST_F(SendTest, TerminalGivingUpOnATextIsAnsweredWithEot) {
    data_file("ABCDE123\r\nFGH\r\n");
    terminal.then(ack, 2);
    terminal.then(eot);

    EXPECT_EQ(download(ctx), Er_PEEREOT);

    EXPECT_EQ(peer.writes, sent(line_enq, sales_heading(2), data(1, "ABCDE123", {}), line_eot));
}

TEST_F(SendTest, SilentTerminalGetsTenEnqsThreeSecondsApartThenOneEot) {
    data_file("ABCDE123\r\n");
    terminal.otherwise = silence;

    EXPECT_EQ(download(ctx), Er_NORESPONSE);

    EXPECT_EQ(peer.writes, sent(repeated(line_enq, 10), line_eot));
    ASSERT_EQ(terminal.write_times.size(), 11u);
    for (std::size_t i = 1; i < terminal.write_times.size(); ++i) {
        EXPECT_EQ(terminal.write_times[i] - terminal.write_times[i - 1], ANSWER_WAIT_MS) << i;
    }
}

TEST_F(SendTest, UnansweredClosingEotIsSentTenTimesAndNoMore) {
    data_file("ABCDE123\r\n");
    terminal.then(ack, 3);
    terminal.otherwise = silence;

    EXPECT_EQ(download(ctx), Er_NORESPONSE);

    EXPECT_EQ(peer.writes,
              sent(line_enq, sales_heading(1), data(1, "ABCDE123", {}), repeated(line_eot, 10)));
}

TEST_F(SendTest, UnansweredTextIsAskedForWithEnqAndSentAgainOnNak) {
    data_file("ABCDE123\r\n");
    terminal.then(ack);
    terminal.then(silence);     // the heading
    terminal.then(silence, 8);  // ENQs: nine time-outs for this text so far
    terminal.then(nak);         // ENQ: send the heading again
    terminal.then(silence);     // the heading again: a fresh count of time-outs
    terminal.then(silence, 8);
    terminal.then(ack);  // ENQ: the heading was taken after all

    EXPECT_EQ(download(ctx), Er_NOERROR);

    EXPECT_EQ(peer.writes, sent(line_enq, sales_heading(1), repeated(line_enq, 9), sales_heading(1),
                                repeated(line_enq, 9), data(1, "ABCDE123", {}), line_eot));
    // The 26-byte heading waits its time on the line at 19200 baud longer than an ENQ does.
    const auto& at = terminal.write_times;
    EXPECT_EQ(at[2] - at[1], 3040);
    EXPECT_EQ(at[3] - at[2], ANSWER_WAIT_MS);
}

TEST_F(SendTest, DamagedAndUnknownBytesAndStrayAnswersToEnqAreIgnored) {
    data_file("ABCDE123\r\n");
    terminal.then({{NAK, EOT, 'x', ACK}});          // ENQ: only the ACK counts
    terminal.then({{ACK, NAK}, /*damaged=*/true});  // heading: the damaged ACK is not one

    EXPECT_EQ(download(ctx), Er_NOERROR);

    EXPECT_EQ(peer.writes,
              sent(line_enq, repeated(sales_heading(1), 2), data(1, "ABCDE123", {}), line_eot));
}

TEST_F(SendTest, AbortWhileWaitingDiscardsTheQueueAndSendsOneEot) {
    data_file("ABCDE123\r\n");
    terminal.then(ack);
    terminal.then(silence);
    front.on_pump = [this](RecordingFrontend& f) {
        if (peer.writes.size() == 2) {
            f.press_abort();
        }
    };
    const int flushes_before = peer.flush_tx_count;

    EXPECT_EQ(download(ctx), Er_ABORT);

    EXPECT_EQ(peer.writes, sent(line_enq, sales_heading(1), line_eot));
    // Once opening the line, once for the abort, once before the EOT.
    EXPECT_EQ(peer.flush_tx_count - flushes_before, 3);
}

TEST_F(SendTest, BinaryRecordNotEndedByCrLfEndsTheSendAfterTheRecordsBeforeIt) {
    ctx.files.binary = true;
    data_file("ABCDEFGH\r\nIJKLMNOPQ\r\n");

    EXPECT_EQ(download(ctx), Er_RECLEN);

    EXPECT_EQ(peer.writes, sent(line_enq, sales_heading(2), data(1, "ABCDEFGH", {}), line_eot));
}

TEST_F(SendTest, LayoutThatWouldOverrunTheTextIsRefusedAsAnUnbuildableHeading) {
    data_file("ABCDE123\r\n");
    transfer.layout.field_count = MAX_FIELDS + 1;

    EXPECT_EQ(download(ctx), Er_PATH);

    EXPECT_EQ(peer.writes, sent(line_enq, line_eot));
}

// --- sends that end before anything goes out ---

struct EarlyEnd {
    const char* what;
    // A plain function pointer, so the lambdas of the cases can capture nothing and reach the
    // fixture through the argument. They stand outside the class, which is why data_file() and
    // press_abort_at_once() are public.
    void (*prepare)(SendTest&);
    ResultCode result;
};

class SendEndsEarly : public SendTest, public ::testing::WithParamInterface<EarlyEnd> {};

TEST_P(SendEndsEarly, NothingIsSent) {
    GetParam().prepare(*this);
    EXPECT_EQ(download(ctx), GetParam().result);
    EXPECT_TRUE(peer.line.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SendEndsEarly,
                         ::testing::Values(EarlyEnd{"missing file",
                                                    [](SendTest& test) {
                                                        test.data_file("x\r\n");
                                                        test.transfer.given_path += ".gone";
                                                    },
                                                    Er_FILENOTFOUND},
                                           EarlyEnd{"too many records",
                                                    [](SendTest& test) {
                                                        test.data_file(std::string(32768, '\n'));
                                                    },
                                                    Er_RECORDS},
                                           EarlyEnd{"abort while counting",
                                                    [](SendTest& test) {
                                                        test.data_file("ABCDE123\r\n");
                                                        test.press_abort_at_once();
                                                    },
                                                    Er_PATH},
                                           EarlyEnd{"abort before the line is opened",
                                                    [](SendTest& test) {
                                                        // a binary file's count ignores Abort
                                                        test.ctx.files.binary = true;
                                                        test.data_file("ABCDE123\r\n");
                                                        test.press_abort_at_once();
                                                    },
                                                    Er_ABORT}),
                         [](const auto& info) {
                             std::string name = info.param.what;
                             for (char& c : name) {
                                 if (c == ' ') {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

// --- the trace ---

TEST_F(SendTest, TraceFollowsEveryStateOfASmallSend) {
    ctx.tracing = true;
    data_file("ABCDE123\r\n");

    EXPECT_EQ(download(ctx), Er_NOERROR);

    EXPECT_EQ(front.log, (std::vector<std::string>{
                             "<download()",
                             " <datlines()",
                             " >datlines()=1",
                             " <DS1()",
                             " >DS1();ds=DS2",
                             " <DS2()",
                             " <make_hd_text()",
                             " >make_hd_text();",
                             "data",
                             " >DS2();ds=DS3",
                             " <DS3()",
                             " <make_dt_text()",
                             " >make_dt_text();serial_no=1",
                             " >DS3();ds=DS4",
                             " <DS4()",
                             " >DS4();ds=DQ",
                             " >download()",
                         }));
}

TEST_F(SendTest, TraceOfAFailedSendEndsWithItsResult) {
    ctx.tracing = true;
    data_file("");
    terminal.then(ack);
    terminal.then(eot);

    EXPECT_EQ(download(ctx), Er_PEEREOT);

    const std::vector<std::string> tail(front.log.end() - 5, front.log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{" >DS2();ds=DS5", " <DS5()", " >DS5();ds=DQ",
                                              " >download()", ";er=55 "}));
}

TEST_F(SendTest, NoTraceBelowLevelTwo) {
    data_file("ABCDE123\r\n");
    EXPECT_EQ(download(ctx), Er_NOERROR);
    EXPECT_TRUE(front.log.empty());
}

// --- the wait for the answer to a text ---

// --- what a send that the line ended says of its cause ---

struct GivingUp {
    const char* name;
    std::vector<Answer> answers;  // then silence
    ResultCode result;
    const char* cause;  // after the device
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GivingUp. Without it a failing case would be shown as raw bytes.
void PrintTo(const GivingUp& giving_up, std::ostream* out) {
    *out << giving_up.name;
}

class SendGivesUp : public SendTest, public ::testing::WithParamInterface<GivingUp> {
  protected:
    // Two records to a terminal that gives the case's answers, and then `then` to every write.
    ResultCode send_answered_then(const Answer& then) {
        data_file("ABCDE123\r\nFGH\r\n");
        for (const Answer& answer : GetParam().answers) {
            terminal.then(answer);
        }
        terminal.otherwise = then;
        return download(ctx);
    }

    void expect_the_cause() {
        const std::vector<Cause> noted = ctx.causes.take(true);
        ASSERT_EQ(noted.size(), 1u);
        EXPECT_EQ(noted[0].what, default_port_devices[0]);
        EXPECT_EQ(noted[0].cause, GetParam().cause);
    }
};

TEST_P(SendGivesUp, NamingWhatWasAwaitedForHowLongOrWhatTheTerminalDid) {
    EXPECT_EQ(send_answered_then(silence), GetParam().result);
    expect_the_cause();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SendGivesUp,
    ::testing::Values(
        GivingUp{"no_answer_to_enq", {}, Er_NORESPONSE, "no answer to ENQ after 10 tries in 30 s"},
        GivingUp{"no_answer_to_the_heading",
                 {ack},
                 Er_NORESPONSE,
                 "no answer to the heading after 10 tries in 30 s"},
        GivingUp{"no_answer_to_a_record",
                 {ack, ack, ack},
                 Er_NORESPONSE,
                 "no answer to record 2 of 2 after 10 tries in 30 s"},
        GivingUp{"no_answer_to_eot",
                 {ack, ack, ack, ack},
                 Er_NORESPONSE,
                 "no answer to EOT after 10 tries in 30 s"},
        GivingUp{"refused_record",
                 {ack, ack, nak, nak, nak, nak, nak, nak, nak, nak, nak, nak, ack},
                 Er_TXRETRY,
                 "the terminal refused record 1 of 2 10 times (NAK)"},
        GivingUp{"terminal_gave_up",
                 {ack, eot, ack},
                 Er_PEEREOT,
                 "the terminal gave up (EOT) at the heading"}),
    [](const auto& info) { return std::string(info.param.name); });

// A terminal that floods the line where it should answer leaves no gap in which the wait is
// served: each wait runs out at its time all the same, and the send ends as it does in silence.
TEST_P(SendGivesUp, AFloodInsteadOfTheSilenceEndsTheSendAlikeAtTheSameTimes) {
    EXPECT_EQ(send_answered_then(flood), GetParam().result);

    expect_the_cause();
    // Every write after the flood began came when the wait for the answer to the one before it
    // had run out.
    const auto& at = terminal.write_times;
    for (std::size_t i = GetParam().answers.size() + 1; i < peer.writes.size(); ++i) {
        const Bytes& before = peer.writes[i - 1];
        const Millis waited =
            before.size() == 1
                ? ANSWER_WAIT_MS
                : Millis{text_timeout(ctx.line.comm, static_cast<int>(before.size()))} * 10;
        EXPECT_EQ(at[i] - at[i - 1], waited) << "write " << i;
    }
}

// Ctrl-C while the terminal floods the line: the send ends within a tick, with one EOT.
TEST_F(SendTest, AStopDuringAFloodEndsTheSendAtOnceWithOneEot) {
    data_file("ABCDE123\r\n");
    terminal.then(ack);
    terminal.otherwise = flood;
    constexpr Millis PRESSED_AFTER = 1005;
    Millis pressed = -1;
    front.on_pump = [&](RecordingFrontend& f) {
        if (pressed < 0 && peer.flooding() &&
            clock.now() >= terminal.write_times.back() + PRESSED_AFTER) {
            pressed = clock.now();
            f.send_stop_signal();
        }
    };

    EXPECT_EQ(download(ctx), Er_ABORT);

    EXPECT_EQ(peer.writes, sent(line_enq, sales_heading(1), line_eot));
    ASSERT_GE(pressed, 0);
    EXPECT_LE(pressed - (terminal.write_times[1] + PRESSED_AFTER), STREAM_TURN_MS) << "seen late";
    EXPECT_EQ(terminal.write_times.back(), pressed) << "ended late";
}

// An adapter pulled out while the send waits for an answer: the wait ends at once, as its ten
// time-outs would have, and the cause is the device, not the missing answer.
TEST_F(SendTest, DeviceThatGoesAwayEndsTheWaitAtOnceWithItsResult) {
    data_file("ABCDE123\r\n");
    terminal.then(ack);
    terminal.otherwise = silence;
    // It goes while the heading waits for its answer; the hang-up wakes the wait, as a byte does.
    front.on_pump = [this](RecordingFrontend&) {
        if (peer.writes.size() == 2 && !peer.went_away) {
            peer.went_away = true;
            peer.deliver({'?'}, 5);
        }
    };
    const Millis start = clock.now();

    EXPECT_EQ(download(ctx), Er_NORESPONSE);

    EXPECT_LT(clock.now() - start, ANSWER_WAIT_MS);
    const std::vector<Cause> noted = ctx.causes.take(true);
    ASSERT_EQ(noted.size(), 1u);
    EXPECT_EQ(noted[0].cause,
              "the device went away (unplugged, switched off, or its far end closed)");
}

TEST(TextTimeout, IsTheTimeOnTheLinePlusTheAnswerTime) {
    struct Case {
        std::uint32_t baud;
        int length;
        std::uint16_t ticks;
    };
    const Case cases[] = {
        {19200, 131, 309}, {300, 131, 739},   {38400, 131, 306},
        {9600, 20, 305},   {57600, 131, 305}, {115200, 131, 304},
    };
    for (const Case& c : cases) {
        CommSettings comm;
        comm.baud_rate = c.baud;
        EXPECT_EQ(text_timeout(comm, c.length), c.ticks)
            << c.baud << " baud, " << c.length << " bytes";
    }
}

}  // namespace
