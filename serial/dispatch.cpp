#include "dispatch.h"

#include <algorithm>

#include "base/frontend.h"
#include "base/port_wait.h"
#include "port.h"
#include "timer.h"

namespace {

constexpr int NO_PORT_WAIT = -1;

Millis until_timer() {
    const Millis wait = timer_due_in();
    return wait < 0 ? IDLE_INTERVAL : wait;
}

void dispatch(bool may_block) {
    if (!may_block) {
        frontend().pump(0, com_wait_fd());
    } else {
        frontend().pump(until_timer(), com_wait_fd());
        com_waited_on_port();
    }
    timer_fire_due();
}

// How long the rest of a text may be slept through: all of it but the last burst, which a wait
// on the port then catches as it comes.
Millis paced_sleep(std::uint16_t bytes_to_come) {
    if (bytes_to_come <= port.burst || !waits_end_on_time()) {
        return 0;
    }
    return std::min(com_line_ms(bytes_to_come - port.burst), PACED_WAIT_MOST_MS);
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
    const Millis sleep = std::min(paced_sleep(bytes_to_come), until_timer());
    if (sleep <= 0) {
        dispatch(true);
        return;
    }
    // Not woken by the port: every byte the line brings meanwhile would wake it.
    frontend().pump(sleep, NO_PORT_WAIT);
    timer_fire_due();
}

void dispatch_until_timer() {
    // Bytes that keep coming (a terminal still sending when an abort ends the receive) must not
    // end this wait, or it would spin on them until the timer is due: nobody reads them.
    frontend().pump(until_timer(), NO_PORT_WAIT);
    timer_fire_due();
}
