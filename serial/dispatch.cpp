#include "dispatch.h"

#include "base/frontend.h"
#include "port.h"
#include "timer.h"

namespace {

void dispatch(bool may_block) {
    // A device that is gone brings nothing more: the wait ends now, as its time-out would, with
    // the result that its state gives then.
    const bool gone = com_device_gone();
    Millis wait = 0;
    if (may_block && !gone) {
        wait = timer_due_in();
        if (wait < 0) {
            wait = IDLE_INTERVAL;
        }
    }
    frontend().pump(wait, com_wait_fd());
    timer_fire_due();
    if (gone) {
        TIMERPROC();
    }
}

}  // namespace

void dispatch_pending() {
    // Only a loop that found the port empty may block; the others just serve what is waiting.
    dispatch(com_take_polled_empty());
}

void dispatch_until_timer() {
    dispatch(true);
}
