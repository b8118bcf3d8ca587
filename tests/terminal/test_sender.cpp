/*
 * Plays the PC against the sending side and compares what goes onto the line with texts written
 * out byte by byte. After start the first ENQ lies in the shared exchange; sent takes it, and from
 * there pc_answers and pc_keeps_silent each return what the sender does next. A test that skipped
 * sent would find that ENQ in front of the next bytes. The SenderTexts tests call the building
 * functions directly, without a transfer.
 */
#include "terminal/sender.h"

#include <gtest/gtest.h>

#include <string>

#include "line_bytes.h"

namespace {

constexpr Millis ANSWER_MS = 100;

// The file DATA.TXT with the fields 3 and 2, and its texts as they must look on the line.
const SendFile data_file{"DATA.TXT", data_layout({3, 2}), {bytes("abc12"), bytes("de   ")}};
// The last byte is the exclusive-or of everything after the start byte, the end byte included. The
// literals are split because a hex escape takes in every hex digit that follows: \x01 joined to
// DATA would swallow the D and the A.
const Bytes heading = bytes(
    "\x01"
    "DATA.TXT    00002020302"
    "\x03"
    "\x54");
const Bytes text1 = bytes(
    "\x02"
    "00001abc12"
    "\x03"
    "\x51");
// The record is filled to the five bytes of its fields with three blanks, which count in the BCC
// too.
const Bytes text2 = bytes(
    "\x02"
    "00002de   "
    "\x03"
    "\x10");
// Spoiling inverts every bit of the BCC and leaves the rest alone: 0x54 becomes 0xAB, and below
// 0x51 becomes 0xAE.
const Bytes spoiled_heading = bytes(
    "\x01"
    "DATA.TXT    00002020302"
    "\x03"
    "\xAB");
const Bytes spoiled_text1 = bytes(
    "\x02"
    "00001abc12"
    "\x03"
    "\xAE");

class SenderTest : public ::testing::Test {
  protected:
    void start(SendFaults faults = {}, int baud = 0) {
        sender_configure({{}, ANSWER_MS, baud, faults}, {data_file});
        sender_start(now);
    }

    // Takes the waiting bytes away, so that each call shows only what came since the last.
    Bytes sent() {
        Bytes out = exchange.to_send;
        exchange.to_send.clear();
        return out;
    }

    Bytes pc_answers(const Bytes& answer) {
        for (std::uint8_t byte : answer) {
            sender_byte(byte, now);
        }
        return sent();
    }

    // Moves now to the deadline and leaves it there, so later waits count from that moment.
    Bytes pc_keeps_silent() {
        now = exchange.deadline;
        sender_time(now);
        return sent();
    }

    bool saw(const std::string& event) const {
        return std::find(exchange.events.begin(), exchange.events.end(), event) !=
               exchange.events.end();
    }

    Millis now = 5000;
};

TEST_F(SenderTest, sendsEnqTheHeadingEveryRecordAndEot) {
    start();
    EXPECT_EQ(sent(), enq);
    EXPECT_EQ(pc_answers(ack), heading);
    EXPECT_EQ(pc_answers(ack), text1);
    EXPECT_EQ(pc_answers(ack), text2);
    EXPECT_EQ(pc_answers(ack), eot);
    // The EOT needs an answer as well; the transfer stays open until its ACK.
    EXPECT_EQ(exchange.end, TransferEnd::running);
    EXPECT_EQ(pc_answers(ack), nothing);
    EXPECT_EQ(exchange.end, TransferEnd::normal);
    EXPECT_TRUE(saw("sent DATA.TXT 2 records"));
}

TEST(SenderTexts, aProgramFileWithoutBccOrSerialNumbers) {
    const TextFormat bare{.bcc = false, .serial = false};
    const Bytes record(128, '0');
    EXPECT_EQ(build_heading({"A.PD3", 1, program_layout(PD3_FILE)}, bare), bytes("\x01"
                                                                                 "A.PD3       00001"
                                                                                 "\x03"));
    // Without BCC and serial numbers only the start byte, the record and the end byte remain; the
    // number 1 does not appear.
    EXPECT_EQ(build_data_text(1, record, program_layout(PD3_FILE), true, bare),
              Bytes{0x02} + record + Bytes{0x03});
}

// The count would still fit into five digits, but 32767 is the largest allowed; an empty result
// reports the refusal.
TEST(SenderTexts, aRecordCountBeyondTheLineFormatCannotBeBuilt) {
    EXPECT_TRUE(build_heading({"DATA.TXT", 32768, data_layout({5})}, {}).empty());
}

TEST_F(SenderTest, aRefusedTextGoesAgainUnchanged) {
    start();
    sent();
    pc_answers(ack);
    ASSERT_EQ(pc_answers(ack), text1);
    EXPECT_EQ(pc_answers(nak), text1);
    EXPECT_EQ(pc_answers(ack), text2);
}

TEST_F(SenderTest, anUnansweredTextBringsEnqAndTheNakToItTheSameText) {
    start();
    sent();
    pc_answers(ack);
    ASSERT_EQ(pc_answers(ack), text1);
    EXPECT_EQ(pc_keeps_silent(), enq);
    // A receiver that still waits for a text answers an ENQ with NAK, so this NAK means that the
    // text did not arrive.
    EXPECT_EQ(pc_answers(nak), text1);
    EXPECT_EQ(pc_answers(ack), text2);
}

TEST_F(SenderTest, theWaitForAnAnswerCountsTheTextsTimeOnTheLine) {
    start({}, 1200);
    sent();
    ASSERT_EQ(pc_answers(ack), heading);
    // The heading has 26 bytes at 10 bits each: 260 bits at 1200 baud take 216 ms, rounded down,
    // so the deadline is 5000 + 100 + 216 = 5316.
    EXPECT_EQ(exchange.deadline, now + ANSWER_MS + 26 * 10 * 1000 / 1200);
}

TEST_F(SenderTest, tenEnqsWithoutAnswerEndWithEot) {
    start();
    EXPECT_EQ(sent(), enq);
    // Counts from 2, as start has sent the first ENQ. The silence after the tenth brings the EOT,
    // and silence after that closes the transfer without another byte.
    for (int i = 2; i <= 10; ++i) {
        EXPECT_EQ(pc_keeps_silent(), enq) << "ENQ " << i;
    }
    EXPECT_EQ(pc_keeps_silent(), eot);
    EXPECT_EQ(pc_keeps_silent(), nothing);
    EXPECT_EQ(exchange.end, TransferEnd::failed);
}

TEST_F(SenderTest, theTenthNakForOneTextEndsWithEot) {
    start();
    sent();
    pc_answers(ack);
    pc_answers(ack);
    // Nine refusals each bring the text again; the tenth ends the attempt.
    for (int i = 1; i < 10; ++i) {
        ASSERT_EQ(pc_answers(nak), text1) << "NAK " << i;
    }
    EXPECT_EQ(pc_answers(nak), eot);
    EXPECT_EQ(pc_answers(ack), nothing);
    EXPECT_EQ(exchange.end, TransferEnd::failed);
}

TEST_F(SenderTest, anEotFromThePcEndsTheTransferWithEot) {
    start();
    sent();
    pc_answers(ack);
    pc_answers(ack);
    // Record 1 is still unanswered here, so the EOT can only be a break-off and the transfer
    // fails, even though the sender's own EOT is acknowledged.
    EXPECT_EQ(pc_answers(eot), eot);
    EXPECT_EQ(pc_answers(ack), nothing);
    EXPECT_EQ(exchange.end, TransferEnd::failed);
}

// A PC that has stored every record answers an ENQ with EOT: the ACK to the last one was lost.
TEST_F(SenderTest, anEotToTheEnqAfterTheLastTextClosesTheTransfer) {
    start();
    sent();
    pc_answers(ack);
    pc_answers(ack);
    ASSERT_EQ(pc_answers(ack), text2);
    ASSERT_EQ(pc_keeps_silent(), enq);
    // The same answer counts as success here because the last text was already out when the ENQ
    // went.
    EXPECT_EQ(pc_answers(eot), eot);
    EXPECT_EQ(pc_answers(ack), nothing);
    EXPECT_EQ(exchange.end, TransferEnd::normal);
}

// The sender goes on to the end as usual, but the ACK for a text with a wrong BCC is remembered
// and decides the result.
TEST_F(SenderTest, aPcThatAcknowledgesADamagedTextFailsTheTransfer) {
    start({.bad_bcc = 1});
    sent();
    pc_answers(ack);
    ASSERT_EQ(pc_answers(ack), spoiled_text1);
    EXPECT_EQ(pc_answers(ack), text2);
    EXPECT_EQ(pc_answers(ack), eot);
    pc_answers(ack);
    EXPECT_EQ(exchange.end, TransferEnd::failed);
    EXPECT_TRUE(saw("text 00001 ACK for a damaged text: the PC missed the damage"));
}

// A fault, and the exchange it must produce after the first ENQ: the PC's answer, the bytes
// that the terminal sends upon it.
struct FaultScript {
    const char* what;
    SendFaults faults;
    std::vector<std::pair<Bytes, Bytes>> steps;
};

class SenderFaultTest : public SenderTest, public ::testing::WithParamInterface<FaultScript> {};

TEST_P(SenderFaultTest, sendsExactlyTheInjectedBytes) {
    start(GetParam().faults);
    ASSERT_EQ(sent(), enq);
    int step = 0;
    for (const auto& [answer, expected] : GetParam().steps) {
        EXPECT_EQ(pc_answers(answer), expected) << "step " << ++step;
    }
}

// In bad_bcc 0 stands for the heading and 1 for the first record, and only the first sending is
// spoiled, while damaged_run = 3 spoils three in a row. wrong_serial sends 00003 for 00001 with a
// BCC that fits (0x53), so the PC can refuse it only for its number; the announced heading has a
// fitting BCC too. twice sends record 1 again after its ACK. silent_after = 1 stops after that
// record and leaves even an ENQ unanswered.
INSTANTIATE_TEST_SUITE_P(
    Cases, SenderFaultTest,
    ::testing::Values(
        FaultScript{"bad_bcc_heading",
                    {.bad_bcc = 0},
                    {{ack, spoiled_heading}, {nak, heading}, {ack, text1}}},
        FaultScript{"bad_bcc_text",
                    {.bad_bcc = 1},
                    {{ack, heading}, {ack, spoiled_text1}, {nak, text1}, {ack, text2}}},
        FaultScript{
            "twice", {.twice = 1}, {{ack, heading}, {ack, text1}, {ack, text1}, {ack, text2}}},
        FaultScript{"wrong_serial",
                    {.wrong_serial = 1},
                    {{ack, heading},
                     {ack, bytes("\x02"
                                 "00003abc12"
                                 "\x03"
                                 "\x53")},
                     {nak, text1}}},
        FaultScript{"enq_in_heading",
                    {.enq_in_heading = true},
                    {{ack, bytes("\x01"
                                 "DATA.TXT    "
                                 "\x05")},
                     {nak, heading}}},
        FaultScript{"announced",
                    {.announce_count = 5, .announce_name = "OTHER.DAT"},
                    {{ack, bytes("\x01"
                                 "OTHER.DAT   00005020302"
                                 "\x03"
                                 "\x2e")},
                     {ack, text1}}},
        FaultScript{"damaged_run",
                    {.damaged_run = 3},
                    {{ack, heading},
                     {ack, spoiled_text1},
                     {nak, spoiled_text1},
                     {nak, spoiled_text1},
                     {nak, text1}}},
        FaultScript{"silent_after",
                    {.silent_after = 1},
                    {{ack, heading}, {ack, text1}, {ack, nothing}, {enq, nothing}}}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
