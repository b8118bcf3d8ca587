/*
 * Receives the terminal's file as a chain of states: each waits for its event, a byte handler
 * reacts, and finish puts the next state into receive.us for the driver to run. After the opening
 * ENQ a heading passes US2, US3 and, with the BCC on, US4. Each data text passes US5, then US6 or,
 * for the last record, US7, and US8 when the BCC is on. US9 and US10 wait for the closing EOT. The
 * states share the buffer, its flags and the record counts in receive, so each text must reset
 * them before its first byte is stored.
 */
#include "receive_states.h"

#include "data_check.h"
#include "frames.h"
#include "heading_check.h"
#include "receive_buffer.h"
#include "receive_cycle.h"
#include "serial/timer.h"

namespace {

// A NAK that sends the terminal back to the start of the text.
void refuse(StateRun& run, std::uint16_t retry) {
    // At the tenth NAK in a row nak returns US10 and Er_RXRETRY instead of the retry state, which
    // ends the driver's loop.
    ResultCode result = Er_NOERROR;
    const std::uint16_t next = nak(retry, US10, result);
    finish(run, next, result);
}

void heading_started(StateRun& run) {
    receive.rcv_pos = 0;
    receive.rcv_limit = HEADING_RCV_LIMIT;
    receive.rcv_overflow = 0;
    // A line error in a refused heading must not spoil the heading sent again.
    receive.rcv_damaged = 0;
    finish(run, US3, Er_NOERROR);
}

void data_text_started(StateRun& run) {
    receive.rcv_pos = 0;
    receive.rcv_overflow = 0;
    // The last record ends with ETX and so has its own state: with 3 records announced, 0 or 1
    // stored leads to US6, and 2 stored leads to US7.
    finish(run, receive.last_serial_no + 1 < receive.rcv_serial_no ? US6 : US7, Er_NOERROR);
}

// An accepted heading leads to US5, or to US9 when it announces no records. A refused one goes
// back to US2, and an error that ends the receive goes to US10.
void check_heading(StateRun& run) {
    ResultCode result = Er_NOERROR;
    const std::uint16_t next = pkt_hdr_chk(US5, US2, US9, US10, result);
    finish(run, next, result);
}

void check_data_text(StateRun& run) {
    ResultCode result = Er_NOERROR;
    const std::uint16_t next = pkt_dat_chk(US5, US9, US10, result);
    finish(run, next, result);
}

// Bytes before a start sequence are never stored; an ENQ among them asks for an answer.
void wait_for_start(StateRun& run, std::int16_t value, void (*started)(StateRun&),
                    std::uint16_t retry) {
    if (!is_good_byte(value)) {
        return;
    }
    const auto byte = static_cast<std::uint8_t>(value);
    // The match is tried first, so an ENQ that fits the start sequence counts as part of it and is
    // not answered with NAK.
    const Match match = match_byte(run.first, byte);
    if (match == Match::complete) {
        started(run);
    } else if (match == Match::mismatch && byte == ENQ) {
        refuse(run, retry);
    }
}

void heading_ended(StateRun& run) {
    // With the BCC on, one more byte belongs to the heading, so the check has to wait until US4
    // has stored it.
    if (bcc_length() != 0) {
        finish(run, US4, Er_NOERROR);
    } else {
        check_heading(run);
    }
}

void data_text_ended(StateRun& run) {
    if (bcc_length() != 0) {
        finish(run, US8, Er_NOERROR);
    } else if (run.own == US6 || receive.last_serial_no + 1 >= receive.rcv_serial_no) {
        check_data_text(run);
    } else {
        refuse(run, US5);
    }
}

// The byte after the end sequence, whatever its value: the text's BCC.
void take_bcc(StateRun& run, std::int16_t value, void (*check)(StateRun&)) {
    if (!is_good_byte(value)) {
        receive.rcv_damaged = 1;
        return;
    }
    // The BCC is stored behind the end sequence, because the check works on the text in the
    // buffer.
    store_byte(static_cast<std::uint8_t>(value));
    check(run);
}

void us1_byte(StateRun& run, std::int16_t value) {
    // A line error needs no test of its own here, since its value lies outside 0 to 255 and cannot
    // equal ENQ.
    if (value == ENQ) {
        finish(run, ack_eot(ACK, US2), Er_NOERROR);
    }
}

void us2_byte(StateRun& run, std::int16_t value) {
    wait_for_start(run, value, heading_started, US2);
}

void us3_byte(StateRun& run, std::int16_t value) {
    if (!is_good_byte(value)) {
        receive.rcv_damaged = 1;
        return;
    }
    const auto byte = static_cast<std::uint8_t>(value);
    store_byte(byte);
    // ETB and ETX are tried in this order; which one the heading needed is judged by its check.
    if (match_byte(run.first, byte) == Match::complete) {
        heading_ended(run);
    }
    // Skipped once ETB has ended the state; a second end would overwrite the outcome and, with the
    // BCC off, judge and answer the same heading twice.
    if (!run.done && match_byte(run.second, byte) == Match::complete) {
        heading_ended(run);
    }
    if (!run.done && byte == ENQ) {
        refuse(run, US2);
    }
}

void us4_byte(StateRun& run, std::int16_t value) {
    take_bcc(run, value, check_heading);
}

void us5_byte(StateRun& run, std::int16_t value) {
    wait_for_start(run, value, data_text_started, US5);
}

// The body is taken by count, so the record may hold any byte; only then is the end looked for.
void data_byte(StateRun& run, std::int16_t value) {
    if (!is_good_byte(value)) {
        receive.rcv_damaged = 1;
        return;
    }
    const auto byte = static_cast<std::uint8_t>(value);
    store_byte(byte);
    // rcv_pos already counts this byte: with a body of 80 bytes, the 80th still returns here and
    // the 81st is the first one compared with the end sequence.
    if (receive.rcv_pos <= run.body_length) {
        return;
    }
    const Match match = match_byte(run.first, byte);
    if (match == Match::complete) {
        data_text_ended(run);
    } else if (match == Match::mismatch && byte == ENQ) {
        refuse(run, US5);
    }
}

void us8_byte(StateRun& run, std::int16_t value) {
    take_bcc(run, value, check_data_text);
}

// The terminal's EOT is acknowledged; an ENQ asks whether this side is still there.
void closing_byte(StateRun& run, std::int16_t value) {
    if (value == EOT) {
        finish(run, ack_eot(ACK, UQ), Er_NOERROR);
    } else if (value == ENQ) {
        // The state is not finished here: the EOT goes out, the wait starts again at its full
        // length, and the closing EOT is still awaited.
        ack_eot(EOT, run.own);
        timer_set(RECEIVE_WAIT_TICKS);
    }
}

ResultCode collect_data_text(std::uint16_t own, const ControlSequence& end) {
    StateRun run = begin_state(own);
    run.first.sequence = &end;
    run.body_length = data_body_length();
    // Cleared before the first byte, so damage in a refused text does not count against its
    // repetition. US8 leaves the flag alone, so damage in the body is still marked when the text
    // is checked after its BCC.
    receive.rcv_damaged = 0;
    return wait_for_outcome(run, cycle_read_first, data_byte);
}

ResultCode wait_for_closing_eot(std::uint16_t own) {
    StateRun run = begin_state(own);
    return wait_for_outcome(run, cycle_read_first, closing_byte);
}

}  // namespace

namespace receive_states {

// Inside this namespace the plain name means the function, so the state's index needs the leading
// colons.
ResultCode US1() {
    StateRun run = begin_state(::US1);
    return wait_for_outcome(run, cycle_dispatch_first, us1_byte);
}

ResultCode US2() {
    // An empty sequence has no byte to compare, so the heading starts without reading anything and
    // the next byte from the port is stored by US3.
    if (sequences.SOH.length == 0) {
        return run_at_once(::US2, heading_started);
    }
    StateRun run = begin_state(::US2);
    run.first.sequence = &sequences.SOH;
    return wait_for_outcome(run, cycle_dispatch_first, us2_byte);
}

ResultCode US3() {
    StateRun run = begin_state(::US3);
    run.first.sequence = &sequences.ETB;
    run.second.sequence = &sequences.ETX;
    return wait_for_outcome(run, cycle_read_first_timeout_before, us3_byte);
}

ResultCode US4() {
    StateRun run = begin_state(::US4);
    return wait_for_outcome(run, cycle_read_first_timeout_at_end, us4_byte);
}

ResultCode US5() {
    // As in US2, nothing is read here; the next byte already belongs to the body that US6 or US7
    // counts.
    if (sequences.STX.length == 0) {
        return run_at_once(::US5, data_text_started);
    }
    StateRun run = begin_state(::US5);
    run.first.sequence = &sequences.STX;
    return wait_for_outcome(run, cycle_dispatch_first, us5_byte);
}

ResultCode US6() {
    return collect_data_text(::US6, sequences.ETB);
}

ResultCode US7() {
    return collect_data_text(::US7, sequences.ETX);
}

ResultCode US8() {
    StateRun run = begin_state(::US8);
    return wait_for_outcome(run, cycle_read_first, us8_byte);
}

ResultCode US9() {
    return wait_for_closing_eot(::US9);
}

// Differs from US9 only in its index, but that matters: a time-out here notes no new cause, and
// the driver calls this state after its loop to keep the earlier error.
ResultCode US10() {
    return wait_for_closing_eot(::US10);
}

}  // namespace receive_states
