#include "receive_cycle.h"

#include <algorithm>
#include <string>

#include "line_causes.h"
#include "receive_buffer.h"
#include "serial/dispatch.h"
#include "serial/port.h"
#include "serial/timer.h"
#include "state_trace.h"
#include "transfer_context.h"

namespace {

// Until the terminal's closing EOT has come, an abort tells the terminal that this side gives up,
// after throwing away whatever answer is still queued.
void abort_action(TransferContext& ctx, StateRun& run) {
    const ResultCode result = ctx.abort_request.result();
    if (run.own <= US8) {
        com_flush_tx(ctx);
        finish(ctx, run, ack_eot(ctx, EOT, UQ), result);
    } else {
        run.result = result;
        run.done = true;
    }
}

// What the state was waiting for, as the cause of its time-out names it.
std::string awaited(const TransferContext& ctx, std::uint16_t state) {
    if (state == US1) {
        return "the terminal's ENQ";
    }
    if (state <= US4) {
        return "the heading";
    }
    if (state <= US8) {
        return record_text(ctx.receive.last_serial_no + 1, ctx.receive.rcv_serial_no);
    }
    return "the terminal's closing EOT";
}

void timeout_action(TransferContext& ctx, StateRun& run) {
    const Millis waited = Millis{RECEIVE_WAIT_TICKS} * TICK_MS;
    // After an error the wait for the closing EOT keeps the error's own cause.
    if (run.terminal_ended) {
        note_terminal_ended_early(ctx, ctx.receive.last_serial_no, ctx.receive.rcv_serial_no,
                                  waited);
    } else if (run.own != US10) {
        note_nothing_came(ctx, awaited(ctx, run.own), waited);
    }
    finish(ctx, run, ack_eot(ctx, EOT, UQ), Er_COMM);
}

bool take_byte(TransferContext& ctx, StateRun& run, ByteHandler on_byte) {
    if (port_look(ctx) == 0) {
        return false;
    }
    on_byte(ctx, run, com_getc(ctx));
    return true;
}

// What is still missing of a data text (its body, its end sequence and its BCC) while it is
// collected; 0 in the states that do not know the length of what they wait for.
std::uint16_t bytes_to_come(const TransferContext& ctx, const StateRun& run) {
    if (run.body_length == 0) {
        return 0;
    }
    const int body_left = std::max(run.body_length - ctx.receive.rcv_pos, 0);
    const int end_left = run.first.sequence->length - run.first.matched;
    return static_cast<std::uint16_t>(body_left + end_left + bcc_length(ctx.line.comm));
}

// The outside world's turn; a device that went away ends the wait as its time-out would, so that
// every state gives up with its own result.
void serve(TransferContext& ctx, StateRun& run, Wait wait = {}) {
    if (dispatch_pending(ctx, wait) == WaitEnd::gone) {
        run.device_gone = true;
    }
}

bool abort_requested(const TransferContext& ctx) {
    return ctx.abort_request.asked();
}

bool timed_out(const TransferContext& ctx, const StateRun& run) {
    return ctx.timer.timer_expired != 0 || run.device_gone;
}

void poll_cycle(TransferContext& ctx, StateRun& run, CycleShape shape, ByteHandler on_byte) {
    switch (shape) {
        case CycleShape::dispatch_first:
            serve(ctx, run);
            if (abort_requested(ctx)) {
                abort_action(ctx, run);
            } else if (!take_byte(ctx, run, on_byte) && timed_out(ctx, run)) {
                timeout_action(ctx, run);
            }
            return;
        case CycleShape::timeout_before_dispatch:
            if (take_byte(ctx, run, on_byte)) {
                return;
            }
            if (timed_out(ctx, run)) {
                timeout_action(ctx, run);
                return;
            }
            serve(ctx, run);
            if (abort_requested(ctx)) {
                abort_action(ctx, run);
            }
            return;
        case CycleShape::timeout_at_end:
            if (!take_byte(ctx, run, on_byte)) {
                serve(ctx, run);
                if (abort_requested(ctx)) {
                    abort_action(ctx, run);
                }
            }
            if (timed_out(ctx, run)) {
                timeout_action(ctx, run);
            }
            return;
        case CycleShape::read_first:
            if (take_byte(ctx, run, on_byte)) {
                return;
            }
            serve(ctx, run, {.text_left = bytes_to_come(ctx, run)});
            if (abort_requested(ctx)) {
                abort_action(ctx, run);
            } else if (timed_out(ctx, run)) {
                timeout_action(ctx, run);
            }
            return;
    }
}

}  // namespace

Match match_byte(SequenceMatcher& matcher, std::uint8_t byte) {
    if (byte != matcher.sequence->bytes[matcher.matched]) {
        matcher.matched = 0;
        return Match::mismatch;
    }
    if (++matcher.matched < matcher.sequence->length) {
        return Match::advanced;
    }
    matcher.matched = 0;
    return Match::complete;
}

StateRun begin_state(TransferContext& ctx, std::uint16_t own) {
    trace_enter_state(ctx, own);
    timer_set(ctx, RECEIVE_WAIT_TICKS);
    StateRun run{};
    run.own = own;
    return run;
}

ResultCode wait_for_outcome(TransferContext& ctx, StateRun& run, CycleShape shape,
                            ByteHandler on_byte) {
    while (!run.done) {
        poll_cycle(ctx, run, shape, on_byte);
    }
    if (!timed_out(ctx, run)) {
        timer_set(ctx, 0);
    }
    trace_leave_state(ctx, run.own, ctx.receive.us, run.result);
    return run.result;
}

ResultCode run_at_once(TransferContext& ctx, std::uint16_t own,
                       void (*event)(TransferContext& ctx, StateRun& run)) {
    trace_enter_state(ctx, own);
    StateRun run{};
    run.own = own;
    event(ctx, run);
    trace_leave_state(ctx, own, ctx.receive.us, run.result);
    return run.result;
}

void finish(TransferContext& ctx, StateRun& run, std::uint16_t next, ResultCode result) {
    ctx.receive.us = next;
    run.result = result;
    run.done = true;
}
