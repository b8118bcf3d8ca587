#include "dispatch.h"

#include <algorithm>

#include "base/frontend.h"
#include "base/port_wait.h"
#include "port.h"
#include "timer.h"
#include "transfer_limit.h"

namespace {

constexpr int NO_PORT_WAIT = -1;
constexpr std::int64_t MICROS_PER_MILLI = 1000;
// A wait planned to the microsecond ends this much earlier: on a loaded machine a timed wake-up
// comes a few hundred microseconds late, and the text's last byte would wait for it.
constexpr std::int64_t WAKE_LATENESS_US = 300;

// Until the timer or the limit of the whole transfer is due, whichever comes first.
Millis until_timer() {
    Millis wait = timer_due_in();
    if (wait < 0) {
        wait = IDLE_INTERVAL;
    }
    if (const Millis limit = transfer_limit_due_in(); limit >= 0) {
        wait = std::min(wait, limit);
    }
    return wait;
}

// A device that went away answers nothing any more: the wait in progress ends at once, as its
// time-out would have, so that every state gives up with its own result.
bool ended_because_gone() {
    if (!com_gone()) {
        return false;
    }
    frontend().pump(0, NO_PORT_WAIT);
    TIMERPROC();
    return true;
}

void after_wait() {
    timer_fire_due();
    enforce_transfer_limit();
}

void dispatch(bool may_block) {
    if (ended_because_gone()) {
        return;
    }
    if (!may_block) {
        frontend().pump(0, com_wait_fd());
    } else {
        frontend().pump(until_timer(), com_wait_fd());
        com_waited_on_port();
    }
    after_wait();
}

// How long the rest of a text may be slept through, in microseconds: all of it but the last
// burst, which a wait on the port then catches as it comes.
std::int64_t paced_sleep_us(std::uint16_t bytes_to_come) {
    if (bytes_to_come <= port.burst || !waits_end_on_time()) {
        return 0;
    }
    const std::int64_t due_us = com_line_us(bytes_to_come - port.burst) - WAKE_LATENESS_US;
    return std::min(due_us, PACED_WAIT_MOST_MS * MICROS_PER_MILLI);
}

}  // namespace

void dispatch_pending() {
    // Only a loop that found the port empty may block; the others just serve what is waiting.
    dispatch(com_take_polled_empty());
}

void dispatch_pending_within_text(std::uint16_t bytes_to_come) {
    if (!com_take_polled_empty()) {
        dispatch(false);
        return;
    }
    const std::int64_t sleep_us =
        std::min(paced_sleep_us(bytes_to_come), until_timer() * MICROS_PER_MILLI);
    // Below a millisecond the few bytes' own wake-ups cost little; and a sleep that short passes
    // no time on a clock of whole milliseconds, which would never end the plan.
    if (sleep_us < MICROS_PER_MILLI) {
        dispatch(true);
        return;
    }
    if (ended_because_gone()) {
        return;
    }
    // Not woken by the port: every byte the line brings meanwhile would wake it. Planned to the
    // microsecond, since at 115200 baud a millisecond is 11 bytes, each of which a wait on the
    // port would wake for.
    frontend().sleep_through(sleep_us);
    after_wait();
}

void dispatch_until_timer() {
    if (ended_because_gone()) {
        return;
    }
    // Bytes that keep coming (a terminal still sending when an abort ends the receive) must not
    // end this wait, or it would spin on them until the timer is due: nobody reads them.
    frontend().pump(until_timer(), NO_PORT_WAIT);
    after_wait();
}
