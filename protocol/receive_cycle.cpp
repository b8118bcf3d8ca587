#include "receive_cycle.h"

#include <algorithm>
#include <string>

#include "base/transfer_progress.h"
#include "line_causes.h"
#include "receive_buffer.h"
#include "serial/dispatch.h"
#include "serial/port.h"
#include "serial/timer.h"

namespace {

// Until the terminal's closing EOT has come, an abort tells the terminal that this side gives up,
// after throwing away whatever answer is still queued.
void abort_action(StateRun& run) {
    const auto result = static_cast<ResultCode>(progress.abort_request);
    if (run.own <= US8) {
        com_flush_tx();
        finish(run, ack_eot(EOT, UQ), result);
    } else {
        run.result = result;
        run.done = true;
    }
}

// What the state was waiting for, as the cause of its time-out names it.
std::string awaited(std::uint16_t state) {
    if (state == US1) {
        return "the terminal's ENQ";
    }
    if (state <= US4) {
        return "the heading";
    }
    if (state <= US8) {
        return record_text(receive.last_serial_no + 1, receive.rcv_serial_no);
    }
    return "the terminal's closing EOT";
}

void timeout_action(StateRun& run) {
    // After an error the wait for the closing EOT keeps the error's own cause.
    if (run.own != US10) {
        note_nothing_came(awaited(run.own), Millis{RECEIVE_WAIT_TICKS} * TICK_MS);
    }
    finish(run, ack_eot(EOT, UQ), Er_COMM);
}

bool take_byte(StateRun& run, ByteHandler on_byte) {
    if (com_pending() == 0) {
        return false;
    }
    on_byte(run, com_getc());
    return true;
}

// What is still missing of a data text (its body, its end sequence and its BCC) while it is
// collected; 0 in the states that do not know the length of what they wait for.
std::uint16_t bytes_to_come(const StateRun& run) {
    if (run.body_length == 0) {
        return 0;
    }
    const int body_left = std::max(run.body_length - receive.rcv_pos, 0);
    const int end_left = run.first.sequence->length - run.first.matched;
    return static_cast<std::uint16_t>(body_left + end_left + bcc_length());
}

bool abort_requested() {
    return progress.abort_request != 0;
}
bool timed_out() {
    return timer.timer_expired != 0;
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

StateRun begin_state(std::uint16_t own) {
    trace_enter_state(own);
    timer_set(RECEIVE_WAIT_TICKS);
    StateRun run{};
    run.own = own;
    return run;
}

ResultCode wait_for_outcome(StateRun& run, PollCycle cycle, ByteHandler on_byte) {
    while (!run.done) {
        cycle(run, on_byte);
    }
    if (!timed_out()) {
        timer_set(0);
    }
    trace_leave_state(run.own, receive.us, run.result);
    return run.result;
}

ResultCode run_at_once(std::uint16_t own, void (*event)(StateRun& run)) {
    trace_enter_state(own);
    StateRun run{};
    run.own = own;
    event(run);
    trace_leave_state(own, receive.us, run.result);
    return run.result;
}

void finish(StateRun& run, std::uint16_t next, ResultCode result) {
    receive.us = next;
    run.result = result;
    run.done = true;
}

void cycle_dispatch_first(StateRun& run, ByteHandler on_byte) {
    dispatch_pending();
    if (abort_requested()) {
        abort_action(run);
    } else if (!take_byte(run, on_byte) && timed_out()) {
        timeout_action(run);
    }
}

void cycle_read_first_timeout_before(StateRun& run, ByteHandler on_byte) {
    if (take_byte(run, on_byte)) {
        return;
    }
    if (timed_out()) {
        timeout_action(run);
        return;
    }
    dispatch_pending();
    if (abort_requested()) {
        abort_action(run);
    }
}

void cycle_read_first_timeout_at_end(StateRun& run, ByteHandler on_byte) {
    if (!take_byte(run, on_byte)) {
        dispatch_pending();
        if (abort_requested()) {
            abort_action(run);
        }
    }
    if (timed_out()) {
        timeout_action(run);
    }
}

void cycle_read_first(StateRun& run, ByteHandler on_byte) {
    if (take_byte(run, on_byte)) {
        return;
    }
    dispatch_pending_within_text(bytes_to_come(run));
    if (abort_requested()) {
        abort_action(run);
    } else if (timed_out()) {
        timeout_action(run);
    }
}
