#include "dispatch.h"

#include <algorithm>
#include <utility>

#include "base/port_wait.h"
#include "line_context.h"

namespace {

constexpr int NO_PORT_WAIT = -1;
constexpr std::int64_t MICROS_PER_MILLI = 1000;
// A wait planned to the microsecond ends this much earlier: on a loaded machine a timed wake-up
// comes a few hundred microseconds late, and the text's last byte would wait for it.
constexpr std::int64_t WAKE_LATENESS_US = 300;

// The nearest of the deadlines that end every wait: the timer's and the whole transfer's, and
// the caller's own bound.
Millis nearest_deadline(LineContext& ctx, const Wait& bound) {
    Millis wait = timer_due_in(ctx);
    if (wait < 0) {
        wait = IDLE_INTERVAL;
    }
    if (const Millis limit = transfer_limit_due_in(ctx); limit >= 0) {
        wait = std::min(wait, limit);
    }
    if (bound.most_ms >= 0) {
        wait = std::min(wait, bound.most_ms);
    }
    return wait;
}

void ask_stop(LineContext& ctx, StopReason stop) {
    if (stop != StopReason::none) {
        ctx.abort_request.ask(stop);
    }
}

void pump(LineContext& ctx, Millis wait_ms, int port_fd) {
    ask_stop(ctx, ctx.frontend->pump(wait_ms, port_fd));
}

// What every wait ends with: the timer's tick when due, and the time limit.
WaitEnd after_wait(LineContext& ctx) {
    timer_fire_due(ctx);
    enforce_transfer_limit(ctx);
    ctx.dispatch.last_turn = ctx.line.clock->now();
    return WaitEnd::served;
}

// Whether a look that found bytes must leave them for now, so that the loop does what it does in
// a gap. What the next dispatch would fire, the look fires itself.
bool stream_gives_way(LineContext& ctx) {
    timer_fire_due(ctx);
    enforce_transfer_limit(ctx);
    const TimerState& timer = ctx.timer;
    if (ctx.abort_request.asked() || (timer.timer_armed != 0 && timer.timer_expired != 0)) {
        return true;
    }
    Millis& last_turn = ctx.dispatch.last_turn;
    const Millis now = ctx.line.clock->now();
    if (last_turn < 0) {
        last_turn = now;
    }
    return now - last_turn >= STREAM_TURN_MS;
}

// How long the rest of a text may be slept through, in microseconds: all of it but the last
// burst, which a wait on the port then catches as it comes.
std::int64_t paced_sleep_us(const LineContext& ctx, std::uint16_t bytes_to_come) {
    const std::uint16_t burst = ctx.dispatch.burst;
    if (bytes_to_come <= burst || !waits_end_on_time()) {
        return 0;
    }
    const std::int64_t due_us = com_line_us(ctx, bytes_to_come - burst) - WAKE_LATENESS_US;
    return std::min(due_us, PACED_WAIT_MOST_MS * MICROS_PER_MILLI);
}

}  // namespace

std::uint16_t port_look(LineContext& ctx) {
    const std::uint16_t pending = com_pending(ctx);
    DispatchState& dispatch = ctx.dispatch;
    // The last look decides: a byte handed back to the port (com_put_back) is no byte of the
    // device, and a wait that slept on the device for it would sleep until the timer.
    dispatch.polled_empty = pending == 0;
    if (pending > 0 && dispatch.woken_by_port) {
        dispatch.burst = pending;
    }
    dispatch.woken_by_port = false;
    if (pending == 0) {
        dispatch.unclocked_looks = 0;
        return 0;
    }
    // A burst is looked at once: what waited then comes before any deadline that passes while
    // it is read.
    if (dispatch.unclocked_looks > 0) {
        --dispatch.unclocked_looks;
        return pending;
    }
    dispatch.unclocked_looks = static_cast<std::uint16_t>(pending - 1);
    // Not found empty: the dispatch that follows only serves, without sleeping.
    if (stream_gives_way(ctx)) {
        dispatch.unclocked_looks = 0;
        return 0;
    }
    return pending;
}

WaitEnd dispatch_pending(LineContext& ctx, Wait wait) {
    // A wait for the timer alone leaves what the looks found to the next wait for bytes.
    const bool found_empty =
        wait.what == WaitFor::bytes && std::exchange(ctx.dispatch.polled_empty, false);
    if (com_gone(ctx)) {
        pump(ctx, 0, NO_PORT_WAIT);
        return WaitEnd::gone;
    }
    if (wait.what == WaitFor::timer) {
        // Bytes that keep coming (a terminal still sending when an abort ends the receive) must
        // not end this wait, or it would spin on them until the timer is due: nobody reads them.
        pump(ctx, nearest_deadline(ctx, wait), NO_PORT_WAIT);
        return after_wait(ctx);
    }
    if (!found_empty) {
        // Only a loop that found the port empty may block; the others just serve what is waiting.
        pump(ctx, 0, com_wait_fd(ctx));
        return after_wait(ctx);
    }
    const std::int64_t sleep_us = std::min(paced_sleep_us(ctx, wait.text_left),
                                           nearest_deadline(ctx, wait) * MICROS_PER_MILLI);
    // Below a millisecond the few bytes' own wake-ups cost little; and a sleep that short passes
    // no time on a clock of whole milliseconds, which would never end the plan.
    if (sleep_us >= MICROS_PER_MILLI) {
        // Not woken by the port: every byte the line brings meanwhile would wake it. Planned to
        // the microsecond, since at 115200 baud a millisecond is 11 bytes, each of which a wait
        // on the port would wake for.
        ask_stop(ctx, ctx.frontend->sleep_through(sleep_us));
        return after_wait(ctx);
    }
    pump(ctx, nearest_deadline(ctx, wait), com_wait_fd(ctx));
    ctx.dispatch.woken_by_port = true;
    return after_wait(ctx);
}
