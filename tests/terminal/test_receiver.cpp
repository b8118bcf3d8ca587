/*
 * Plays the PC against the receiving side and checks its answers, its events and the files it
 * leaves. A test calls start, feeds bytes through pc_sends and reads the shared exchange and
 * receiver state; receiver_finish comes after the transfer's end and before a look at the
 * directory. Time is a plain number handed in with each call, so no test waits. Tables of bad
 * headings, bad texts and injected faults run through parameterised fixtures.
 */
#include "terminal/receiver.h"

#include <gtest/gtest.h>

#include <string>

#include "line_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr Millis GIVE_UP_MS = 1000;

// Three records of the fields 3 and 2.
const Bytes good_heading = framed(soh, "DATA.TXT    00003020302\x03");
// Four fixed zeros stand before the number, so only 0 to 9 give the five digits of a serial
// number: text(1, "abcde") has the body 00001abcde and the end byte.
Bytes text(int number, std::string_view record) {
    return framed(stx, "0000" + std::to_string(number) + std::string(record) + "\x03");
}

class ReceiverTest : public ::testing::Test {
  protected:
    // The receiver's state lives outside the fixture, so a test must start it anew before sending
    // anything. The defaults leave out all faults and keep both the BCC and the serial numbers.
    void start(ReceiveFaults faults = {}, TextFormat format = {}) {
        receiver_configure({format, GIVE_UP_MS, dir.path().string(), faults});
        receiver_start(now);
    }

    // Feeds the bytes from the PC and returns what the terminal answered to them.
    Bytes pc_sends(const Bytes& sent) {
        // All the bytes arrive at the same moment, as now stands still here; no deadline can pass
        // between them.
        for (std::uint8_t byte : sent) {
            receiver_byte(byte, now);
        }
        Bytes answer = exchange.to_send;
        exchange.to_send.clear();
        return answer;
    }

    // A failed ASSERT leaves only this helper, not the test that called it, so the test's own
    // checks still run afterwards.
    void open_with_heading() {
        ASSERT_EQ(pc_sends(enq), ack);
        ASSERT_EQ(pc_sends(good_heading), ack);
    }

    // The event must match in full, but may stand anywhere in the list.
    bool saw(const std::string& event) const {
        return std::find(exchange.events.begin(), exchange.events.end(), event) !=
               exchange.events.end();
    }

    TempDir dir;
    Millis now = 5000;
};

TEST_F(ReceiverTest, takesAWholeFileAndStoresItsRecordsAsLines) {
    start();
    open_with_heading();
    EXPECT_EQ(pc_sends(text(1, "abcde")), ack);
    // The fields 3 and 2 make a record of five bytes, taken by count, so neither \x03 nor \x05
    // ends it early.
    EXPECT_EQ(pc_sends(text(2, "fg\x03\x05h")), ack);  // control bytes inside a record are data
    EXPECT_EQ(pc_sends(text(3, "ijklm")), ack);
    // The last announced record does not end the transfer; only the PC's EOT does.
    EXPECT_EQ(exchange.end, TransferEnd::running);
    EXPECT_EQ(pc_sends(eot), ack);
    EXPECT_EQ(exchange.end, TransferEnd::normal);

    receiver_finish();
    // Each record of five bytes becomes a line of seven, with CR LF after it. The single entry in
    // the snapshot shows that no working file stays beside it.
    EXPECT_EQ(dir.read("DATA.TXT"), "abcde\r\nfg\x03\x05h\r\nijklm\r\n");
    EXPECT_EQ(dir.snapshot().size(), 1u);
    EXPECT_TRUE(saw("heading DATA.TXT records=3 fields=3,2"));
    EXPECT_TRUE(saw("text 00002 ok"));
    EXPECT_TRUE(saw("stored DATA.TXT 3 records"));
}

// A program file's heading stops after the record count: it has no field part, and .PD3 alone
// stands for 128 bytes. With the BCC off, the texts end at their end byte, hence unchecked in
// place of framed.
TEST_F(ReceiverTest, aProgramFileTakesItsRecordLengthFromTheName) {
    start({}, {.bcc = false, .serial = true});
    ASSERT_EQ(pc_sends(enq), ack);
    ASSERT_EQ(pc_sends(unchecked(soh, "PROG.PD3    00001\x03")), ack);
    EXPECT_EQ(pc_sends(unchecked(stx, "00001" + std::string(128, '7') + "\x03")), ack);
    EXPECT_EQ(pc_sends(eot), ack);
    EXPECT_EQ(receiver.records, std::vector<Bytes>{Bytes(128, '7')});
    EXPECT_TRUE(saw("heading PROG.PD3 records=1 record=128"));
}

// One heading to refuse. The member what becomes part of the test's name, so it must be unique in
// its table and hold only letters, digits and underscores; reason is the event's text after
// "heading NAK: ".
struct BadHeading {
    const char* what;
    Bytes heading;
    const char* reason;
};

class ReceiverHeadingTest : public ReceiverTest,
                            public ::testing::WithParamInterface<BadHeading> {};

// The good heading follows without a new ENQ: a refusal must leave the receiver waiting for a
// heading, with nothing kept from the bad one.
TEST_P(ReceiverHeadingTest, isRefusedAndTheNextGoodOneTaken) {
    start();
    ASSERT_EQ(pc_sends(enq), ack);
    EXPECT_EQ(pc_sends(GetParam().heading), nak);
    EXPECT_TRUE(saw(std::string("heading NAK: ") + GetParam().reason)) << exchange.events.back();
    EXPECT_EQ(pc_sends(good_heading), ack);
}

// Turns one bit of the last byte, which in a framed text is the BCC, so the body stays right and
// only the check can fail.
Bytes spoiled(Bytes text) {
    text.back() ^= 0x40;
    return text;
}

// A heading's body is 12 columns of name, 5 digits of record count, 2 digits of field count and 2
// characters for each length: "DATA.TXT    ", 00003, 02, 03, 02. Apart from the cases bcc and
// enq_inside, the BCC is right, so the refusal must come from the contents. Some values lie just
// past a limit, such as 32768 records or 17 fields. The 800 letters of runaway must bring a single
// NAK, not one for each byte too many.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiverHeadingTest,
    ::testing::Values(
        BadHeading{"bcc", spoiled(good_heading), "bad BCC"},
        BadHeading{"small_letters", framed(soh, "data.txt    00003020302\x03"), "bad name field"},
        BadHeading{"blank_inside", framed(soh, "DA TA.TXT   00003020302\x03"), "bad name field"},
        BadHeading{"hyphen_first", framed(soh, "-DATA.TXT   00003020302\x03"), "bad name field"},
        BadHeading{"nine_letters", framed(soh, "ABCDEFGHI.TX00003020302\x03"), "bad name field"},
        BadHeading{"four_letter_ext", framed(soh, "DATA.TEXT   00003020302\x03"), "bad name field"},
        BadHeading{"count_blank", framed(soh, "DATA.TXT    0 003020302\x03"), "bad record count"},
        BadHeading{"count_too_big", framed(soh, "DATA.TXT    32768020302\x03"), "bad record count"},
        BadHeading{"field_count_17",
                   framed(soh, "DATA.TXT    0000317" + std::string(34, '1') + "\x03"),
                   "bad field count"},
        BadHeading{"field_count_00", framed(soh, "DATA.TXT    000030003\x03"), "bad field count"},
        BadHeading{"field_len_00", framed(soh, "DATA.TXT    00003020300\x03"),
                   "field lengths of 1 to 254"},
        BadHeading{"field_len_255", framed(soh, "DATA.TXT    0000301U5\x03"),
                   "field lengths of 1 to 254"},
        BadHeading{"span_over_255", framed(soh, "DATA.TXT    0000302P055\x03"),
                   "field lengths plus their number above 255"},
        BadHeading{"code_missing", framed(soh, "DATA.TXT    000030203\x03"),
                   "wrong length for its field count"},
        BadHeading{"program_with_codes", framed(soh, "PROG.PD3    000010105\x03"),
                   "wrong length for a program file"},
        BadHeading{"no_field_count", framed(soh, "DATA.TXT    00003\x03"),
                   "too short for a data file"},
        BadHeading{"enq_inside", unchecked(soh, "DATA.TX\x05"), "ENQ inside the heading"},
        BadHeading{"runaway", framed(soh, std::string(800, 'A') + "\x03"), "too long"}),
    [](const auto& info) { return std::string(info.param.what); });

// One text to refuse when record 1 is due. Unlike the reason of a BadHeading, event is the whole
// event.
struct BadText {
    const char* what;
    Bytes text;
    const char* event;
};

class ReceiverTextTest : public ReceiverTest, public ::testing::WithParamInterface<BadText> {};

// A refused text must not move the expected number on, so record 1 is still taken afterwards.
TEST_P(ReceiverTextTest, isRefusedAndNothingStored) {
    start();
    open_with_heading();
    EXPECT_EQ(pc_sends(GetParam().text), nak);
    EXPECT_TRUE(saw(GetParam().event)) << exchange.events.back();
    EXPECT_TRUE(receiver.records.empty());
    EXPECT_EQ(pc_sends(text(1, "abcde")), ack);
}

// In cut_short the five record bytes are a, b, c, the end byte and the BCC, so the ENQ falls where
// the end byte is due. In one_byte_long the X falls there. For serial_not_digits the event names
// the number that was due, as none can be read from the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiverTextTest,
    ::testing::Values(BadText{"bcc", spoiled(text(1, "abcde")), "text 00001 NAK: bad BCC"},
                      BadText{"ahead", text(2, "abcde"), "text 00002 NAK: out of order"},
                      BadText{"number_zero", text(0, "abcde"), "text 00000 NAK: out of order"},
                      BadText{"serial_not_digits", framed(stx, "000x1abcde\x03"),
                              "text 00001 NAK: bad serial number"},
                      BadText{"one_byte_long", text(1, "abcdeX"), "text 00001 NAK: wrong length"},
                      // The record is taken by count: cut short, the text runs into the ENQ
                      // the PC sends when no answer comes.
                      BadText{"cut_short", framed(stx, "00001abc\x03") + enq,
                              "text 00001 NAK: ENQ in place of its end"}),
    [](const auto& info) { return std::string(info.param.what); });

// A PC that missed the ACK sends its last record again, so the receiver must acknowledge it
// without storing it twice. Both the number and the contents have to match for that.
TEST_F(ReceiverTest, aRepeatOfTheLastRecordIsAcknowledgedAndStoredOnce) {
    start();
    open_with_heading();
    ASSERT_EQ(pc_sends(text(1, "abcde")), ack);
    ASSERT_EQ(pc_sends(text(2, "fghij")), ack);
    EXPECT_EQ(pc_sends(text(2, "fghij")), ack);
    EXPECT_TRUE(saw("text 00002 repeat: ACK, not stored"));
    EXPECT_EQ(pc_sends(text(2, "XXXXX")), nak);  // a "repeat" that is not one is the PC's fault
    // Record 1 lies before the last one stored, so even an exact copy is refused.
    EXPECT_EQ(pc_sends(text(1, "abcde")), nak);
    EXPECT_EQ(receiver.records, (std::vector<Bytes>{bytes("abcde"), bytes("fghij")}));
}

// The NAK asks for the text that is due and changes nothing else: the heading is still taken after
// it.
TEST_F(ReceiverTest, anEnqWhileATextIsDueIsAnsweredNak) {
    start();
    ASSERT_EQ(pc_sends(enq), ack);
    EXPECT_EQ(pc_sends(enq), nak);  // waiting for the heading
    ASSERT_EQ(pc_sends(good_heading), ack);
    EXPECT_EQ(pc_sends(enq), nak);
    EXPECT_TRUE(saw("enq NAK: waiting for text 00001"));
}

// While record 1 is due the heading may come once more, since its ACK can be lost like any other.
// It does not disturb the count: record 1 is still the next.
TEST_F(ReceiverTest, theHeadingSentAgainForALostAckIsAcknowledgedAgain) {
    start();
    open_with_heading();
    EXPECT_EQ(pc_sends(enq), nak);
    EXPECT_EQ(pc_sends(good_heading), ack);
    EXPECT_EQ(pc_sends(text(1, "abcde")), ack);
}

// With no number to compare, an equal text counts as a new record and not as a repeat. The heading
// announces two, so the third is refused, and the EOT then finds the count complete.
TEST_F(ReceiverTest, withoutSerialNumbersEveryTextIsTheNextRecordUpToTheCount) {
    start({}, {.bcc = true, .serial = false});
    ASSERT_EQ(pc_sends(enq), ack);
    ASSERT_EQ(pc_sends(framed(soh, "DATA.TXT    00002020302\x03")), ack);
    EXPECT_EQ(pc_sends(framed(stx, "abcde\x03")), ack);
    EXPECT_EQ(pc_sends(framed(stx, "abcde\x03")), ack);
    EXPECT_EQ(pc_sends(framed(stx, "abcde\x03")), nak);
    EXPECT_TRUE(saw("text 00003 NAK: more texts than announced"));
    EXPECT_EQ(pc_sends(eot), ack);
    EXPECT_EQ(exchange.end, TransferEnd::normal);
}

// The heading announces 00000 records with 01 field of length 05, so no text is due and the EOT is
// in order at once.
TEST_F(ReceiverTest, aFileWithoutRecordsEndsAfterItsHeading) {
    start();
    ASSERT_EQ(pc_sends(enq), ack);
    ASSERT_EQ(pc_sends(framed(soh, "EMPTY.DAT   000000105\x03")), ack);
    EXPECT_EQ(pc_sends(eot), ack);
    EXPECT_EQ(exchange.end, TransferEnd::normal);
    receiver_finish();
    EXPECT_EQ(dir.read("EMPTY.DAT"), "");
}

// The ACK only confirms the EOT; whether the transfer succeeded shows in exchange.end. One record
// of three is not enough, and the part received must not appear as a file.
TEST_F(ReceiverTest, anEotBeforeTheLastRecordIsAcknowledgedButFailsTheTransfer) {
    start();
    open_with_heading();
    ASSERT_EQ(pc_sends(text(1, "abcde")), ack);
    EXPECT_EQ(pc_sends(eot), ack);
    EXPECT_EQ(exchange.end, TransferEnd::failed);
    EXPECT_TRUE(saw("eot ACK: the PC ended the transfer after 1 of 3 records"));
    receiver_finish();
    EXPECT_TRUE(dir.snapshot().empty());
}

TEST_F(ReceiverTest, anEotInPlaceOfTheHeadingFailsTheTransfer) {
    start();
    ASSERT_EQ(pc_sends(enq), ack);
    EXPECT_EQ(pc_sends(eot), ack);
    EXPECT_EQ(exchange.end, TransferEnd::failed);
    receiver_finish();
    EXPECT_TRUE(dir.snapshot().empty());
}

// Before the first ENQ there is no deadline at all. From then on silence is limited: with now at
// 5000 the deadline is 6000, and reaching it exactly is enough to give up.
TEST_F(ReceiverTest, givesUpWithEotWhenThePcFallsSilentButWaitsForTheFirstEnqForever) {
    start();
    EXPECT_EQ(exchange.deadline, NO_DEADLINE);
    ASSERT_EQ(pc_sends(enq), ack);
    ASSERT_EQ(exchange.deadline, now + GIVE_UP_MS);
    receiver_time(exchange.deadline);
    EXPECT_EQ(exchange.to_send, eot);
    EXPECT_EQ(exchange.end, TransferEnd::failed);
}

// The directory "missing" does not exist, so the receiver has nowhere to write. The end is checked
// after receiver_finish because the exchange with the PC itself goes through without a refusal.
TEST_F(ReceiverTest, aFileThatCannotBeStoredFailsTheTransfer) {
    receiver_configure({{}, GIVE_UP_MS, dir / "missing", {}});
    receiver_start(now);
    ASSERT_EQ(pc_sends(enq), ack);
    ASSERT_EQ(pc_sends(framed(soh, "EMPTY.DAT   000000105\x03")), ack);
    ASSERT_EQ(pc_sends(eot), ack);
    receiver_finish();
    EXPECT_EQ(exchange.end, TransferEnd::failed);
}

// A fault, and the exchange it must produce: what the PC sends, what the terminal answers.
struct FaultScript {
    const char* what;
    // Changes a default ReceiveFaults, so that a case sets only its own fault.
    void (*inject)(ReceiveFaults& faults);
    // An answer of nothing demands silence. Each answer is compared whole, so one byte too many
    // fails as well.
    std::vector<std::pair<Bytes, Bytes>> steps;
    TransferEnd end;
};

class ReceiverFaultTest : public ReceiverTest, public ::testing::WithParamInterface<FaultScript> {};

TEST_P(ReceiverFaultTest, answersExactlyAsInjected) {
    ReceiveFaults faults;
    GetParam().inject(faults);
    start(faults);
    for (const auto& [sent, answer] : GetParam().steps) {
        EXPECT_EQ(pc_sends(sent), answer) << exchange.events.back();
    }
    EXPECT_EQ(exchange.end, GetParam().end);
}

// Sent in one go, this brings two answers, hence ack + ack. Objects of one file are built in the
// order of their definitions, so this must stay below good_heading.
const Bytes opening = enq + good_heading;

// The numbers are of two kinds. nak_heading and ignore_enq say how many times to misbehave: 2
// spoils two tries and the third succeeds. eot_text and stop_after name a record, and nak_text has
// both, so nak_text[2] = 2 refuses record 2 twice. After stop_after or silent the receiver answers
// nothing, yet the PC's EOT still brings the transfer to a failed end.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiverFaultTest,
    ::testing::Values(
        FaultScript{"nak_heading",
                    [](ReceiveFaults& f) { f.nak_heading = 2; },
                    {{enq, ack}, {good_heading, nak}, {good_heading, nak}, {good_heading, ack}},
                    TransferEnd::running},
        FaultScript{"nak_text",
                    [](ReceiveFaults& f) { f.nak_text[2] = 2; },
                    {{opening, ack + ack},
                     {text(1, "abcde"), ack},
                     {text(2, "fghij"), nak},
                     {text(2, "fghij"), nak},
                     {text(2, "fghij"), ack}},
                    TransferEnd::running},
        FaultScript{
            "eot_text",
            [](ReceiveFaults& f) { f.eot_text = 2; },
            {{opening, ack + ack}, {text(1, "abcde"), ack}, {text(2, "fghij"), eot}, {eot, ack}},
            TransferEnd::failed},
        FaultScript{"ignore_enq",
                    [](ReceiveFaults& f) { f.ignore_enq = 2; },
                    {{enq, nothing}, {enq, nothing}, {enq, ack}},
                    TransferEnd::running},
        FaultScript{"stop_after",
                    [](ReceiveFaults& f) { f.stop_after = 1; },
                    {{opening, ack + ack},
                     {text(1, "abcde"), ack},
                     {text(2, "fghij"), nothing},
                     {enq, nothing},
                     {eot, nothing}},
                    TransferEnd::failed},
        FaultScript{"silent",
                    [](ReceiveFaults& f) { f.silent = true; },
                    {{opening, nothing}, {text(1, "abcde"), nothing}, {eot, nothing}},
                    TransferEnd::failed}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
