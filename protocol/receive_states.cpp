#include "receive_states.h"

#include "data_check.h"
#include "frames.h"
#include "heading_check.h"
#include "receive_buffer.h"
#include "receive_cycle.h"
#include "serial/timer.h"
#include "transfer_context.h"

namespace {

// A NAK that sends the terminal back to the start of the text.
void refuse(TransferContext& ctx, StateRun& run, std::uint16_t retry) {
    ResultCode result = Er_NOERROR;
    const std::uint16_t next = nak(ctx, retry, US10, result);
    finish(ctx, run, next, result);
}

void heading_started(TransferContext& ctx, StateRun& run) {
    ctx.receive.rcv_pos = 0;
    ctx.receive.rcv_limit = HEADING_RCV_LIMIT;
    ctx.receive.rcv_overflow = 0;
    // A line error in a refused heading must not spoil the heading sent again.
    ctx.receive.rcv_damaged = 0;
    finish(ctx, run, US3, Er_NOERROR);
}

void data_text_started(TransferContext& ctx, StateRun& run) {
    ctx.receive.rcv_pos = 0;
    ctx.receive.rcv_overflow = 0;
    finish(ctx, run, ctx.receive.last_serial_no + 1 < ctx.receive.rcv_serial_no ? US6 : US7,
           Er_NOERROR);
}

void check_heading(TransferContext& ctx, StateRun& run) {
    ResultCode result = Er_NOERROR;
    const std::uint16_t next = pkt_hdr_chk(ctx, US5, US2, US9, US10, result);
    finish(ctx, run, next, result);
}

void check_data_text(TransferContext& ctx, StateRun& run) {
    ResultCode result = Er_NOERROR;
    const std::uint16_t next = pkt_dat_chk(ctx, US5, US9, US10, result);
    finish(ctx, run, next, result);
}

// Bytes before a start sequence are never stored; an ENQ among them asks for an answer.
void wait_for_start(TransferContext& ctx, StateRun& run, std::int16_t value,
                    void (*started)(TransferContext&, StateRun&), std::uint16_t retry) {
    if (!is_good_byte(value)) {
        return;
    }
    const auto byte = static_cast<std::uint8_t>(value);
    const Match match = match_byte(run.first, byte);
    if (match == Match::complete) {
        started(ctx, run);
    } else if (match == Match::mismatch && byte == ENQ) {
        refuse(ctx, run, retry);
    }
}

void heading_ended(TransferContext& ctx, StateRun& run) {
    if (bcc_length(ctx.line.comm) != 0) {
        finish(ctx, run, US4, Er_NOERROR);
    } else {
        check_heading(ctx, run);
    }
}

void data_text_ended(TransferContext& ctx, StateRun& run) {
    if (bcc_length(ctx.line.comm) != 0) {
        finish(ctx, run, US8, Er_NOERROR);
    } else if (run.own == US6 || ctx.receive.last_serial_no + 1 >= ctx.receive.rcv_serial_no) {
        check_data_text(ctx, run);
    } else {
        refuse(ctx, run, US5);
    }
}

// The byte after the end sequence, whatever its value: the text's BCC.
void take_bcc(TransferContext& ctx, StateRun& run, std::int16_t value,
              void (*check)(TransferContext&, StateRun&)) {
    if (!is_good_byte(value)) {
        ctx.receive.rcv_damaged = 1;
        return;
    }
    store_byte(ctx.receive, static_cast<std::uint8_t>(value));
    check(ctx, run);
}

void us1_byte(TransferContext& ctx, StateRun& run, std::int16_t value) {
    if (value == ENQ) {
        finish(ctx, run, ack_eot(ctx, ACK, US2), Er_NOERROR);
    }
}

void us2_byte(TransferContext& ctx, StateRun& run, std::int16_t value) {
    wait_for_start(ctx, run, value, heading_started, US2);
}

void us3_byte(TransferContext& ctx, StateRun& run, std::int16_t value) {
    if (!is_good_byte(value)) {
        ctx.receive.rcv_damaged = 1;
        return;
    }
    const auto byte = static_cast<std::uint8_t>(value);
    store_byte(ctx.receive, byte);
    // ETB and ETX are tried in this order; which one the heading needed is judged by its check.
    if (match_byte(run.first, byte) == Match::complete) {
        heading_ended(ctx, run);
    }
    if (!run.done && match_byte(run.second, byte) == Match::complete) {
        heading_ended(ctx, run);
    }
    if (!run.done && byte == ENQ) {
        refuse(ctx, run, US2);
    }
}

void us4_byte(TransferContext& ctx, StateRun& run, std::int16_t value) {
    take_bcc(ctx, run, value, check_heading);
}

// An EOT here is passed over like any byte before the STX; if nothing follows, the time-out's
// cause tells that the terminal ended before all its records had come.
void us5_byte(TransferContext& ctx, StateRun& run, std::int16_t value) {
    if (value == EOT) {
        run.terminal_ended = true;
    }
    wait_for_start(ctx, run, value, data_text_started, US5);
}

// The body is taken by count, so the record may hold any byte; only then is the end looked for.
void data_byte(TransferContext& ctx, StateRun& run, std::int16_t value) {
    if (!is_good_byte(value)) {
        ctx.receive.rcv_damaged = 1;
        return;
    }
    const auto byte = static_cast<std::uint8_t>(value);
    store_byte(ctx.receive, byte);
    if (ctx.receive.rcv_pos <= run.body_length) {
        return;
    }
    const Match match = match_byte(run.first, byte);
    if (match == Match::complete) {
        data_text_ended(ctx, run);
    } else if (match == Match::mismatch && byte == ENQ) {
        refuse(ctx, run, US5);
    }
}

void us8_byte(TransferContext& ctx, StateRun& run, std::int16_t value) {
    take_bcc(ctx, run, value, check_data_text);
}

// The terminal's EOT is acknowledged; an ENQ asks whether this side is still there.
void closing_byte(TransferContext& ctx, StateRun& run, std::int16_t value) {
    if (value == EOT) {
        finish(ctx, run, ack_eot(ctx, ACK, UQ), Er_NOERROR);
    } else if (value == ENQ) {
        ack_eot(ctx, EOT, run.own);
        timer_set(ctx, RECEIVE_WAIT_TICKS);
    }
}

ResultCode collect_data_text(TransferContext& ctx, std::uint16_t own, const ControlSequence& end) {
    StateRun run = begin_state(ctx, own);
    run.first.sequence = &end;
    run.body_length = data_body_length(ctx);
    ctx.receive.rcv_damaged = 0;
    return wait_for_outcome(ctx, run, CycleShape::read_first, data_byte);
}

ResultCode wait_for_closing_eot(TransferContext& ctx, std::uint16_t own) {
    StateRun run = begin_state(ctx, own);
    return wait_for_outcome(ctx, run, CycleShape::read_first, closing_byte);
}

}  // namespace

namespace receive_states {

ResultCode US1(TransferContext& ctx) {
    StateRun run = begin_state(ctx, ::US1);
    return wait_for_outcome(ctx, run, CycleShape::dispatch_first, us1_byte);
}

ResultCode US2(TransferContext& ctx) {
    if (sequences.SOH.length == 0) {
        return run_at_once(ctx, ::US2, heading_started);
    }
    StateRun run = begin_state(ctx, ::US2);
    run.first.sequence = &sequences.SOH;
    return wait_for_outcome(ctx, run, CycleShape::dispatch_first, us2_byte);
}

ResultCode US3(TransferContext& ctx) {
    StateRun run = begin_state(ctx, ::US3);
    run.first.sequence = &sequences.ETB;
    run.second.sequence = &sequences.ETX;
    return wait_for_outcome(ctx, run, CycleShape::timeout_before_dispatch, us3_byte);
}

ResultCode US4(TransferContext& ctx) {
    StateRun run = begin_state(ctx, ::US4);
    return wait_for_outcome(ctx, run, CycleShape::timeout_at_end, us4_byte);
}

ResultCode US5(TransferContext& ctx) {
    if (sequences.STX.length == 0) {
        return run_at_once(ctx, ::US5, data_text_started);
    }
    StateRun run = begin_state(ctx, ::US5);
    run.first.sequence = &sequences.STX;
    return wait_for_outcome(ctx, run, CycleShape::dispatch_first, us5_byte);
}

ResultCode US6(TransferContext& ctx) {
    return collect_data_text(ctx, ::US6, sequences.ETB);
}

ResultCode US7(TransferContext& ctx) {
    return collect_data_text(ctx, ::US7, sequences.ETX);
}

ResultCode US8(TransferContext& ctx) {
    StateRun run = begin_state(ctx, ::US8);
    return wait_for_outcome(ctx, run, CycleShape::read_first, us8_byte);
}

ResultCode US9(TransferContext& ctx) {
    return wait_for_closing_eot(ctx, ::US9);
}

ResultCode US10(TransferContext& ctx) {
    return wait_for_closing_eot(ctx, ::US10);
}

}  // namespace receive_states
