#include "timer.h"

#include "platform_timer.h"

TimerState timer;

ResultCode timer_start() {
    timer.timer_expired = 1;
    timer.timer_armed = 0;
    return platform_set_timer(IDLE_INTERVAL, TIMERPROC) ? Er_NOERROR : Er_TIMER;
}

ResultCode timer_set(std::uint16_t ticks) {
    if (ticks == 0) {
        timer.timer_armed = 0;
        timer.timer_expired = 1;
        return platform_set_timer(IDLE_INTERVAL, TIMERPROC) ? Er_NOERROR : Er_TIMER;
    }
    // The product is 16 bits wide: above 6553 ticks the interval wraps around.
    const auto interval = static_cast<std::uint16_t>(ticks * TICK_MS);
    if (!platform_set_timer(interval, TIMERPROC)) {
        return Er_TIMER;
    }
    timer.timer_expired = 0;
    timer.timer_armed = 1;
    return Er_NOERROR;
}

ResultCode timer_stop() {
    return platform_kill_timer() ? Er_NOERROR : Er_TIMER;
}

// Not disarmed here: a wait that ran out keeps ticking until the next timer_set replaces it, and
// every further tick only sets the flag again.
void TIMERPROC() {
    if (timer.timer_armed > 0) {
        timer.timer_expired = 1;
    }
}
