#include "dispatch.h"

#include <algorithm>

#include "base/frontend.h"
#include "port.h"
#include "timer.h"
#include "transfer_limit.h"

namespace {

void dispatch(bool may_block) {
    if (com_gone()) {
        // A device that went away answers nothing any more: the wait in progress ends at once,
        // as its time-out would have, so that every state gives up with its own result.
        frontend().pump(0, -1);
        TIMERPROC();
        return;
    }
    Millis wait = 0;
    if (may_block) {
        wait = timer_due_in();
        if (wait < 0) {
            wait = IDLE_INTERVAL;
        }
        if (const Millis limit = transfer_limit_due_in(); limit >= 0) {
            wait = std::min(wait, limit);
        }
    }
    frontend().pump(wait, com_wait_fd());
    timer_fire_due();
    enforce_transfer_limit();
}

}  // namespace

void dispatch_pending() {
    // Only a loop that found the port empty may block; the others just serve what is waiting.
    dispatch(com_take_polled_empty());
}

void dispatch_until_timer() {
    dispatch(true);
}
