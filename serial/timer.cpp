#include "timer.h"

#include "line_context.h"

ResultCode timer_start(LineContext& ctx) {
    TimerState& timer = ctx.timer;
    timer.timer_expired = 1;
    timer.timer_armed = 0;
    return platform_set_timer(timer.platform, *ctx.line.clock, IDLE_INTERVAL, TIMERPROC)
               ? Er_NOERROR
               : Er_TIMER;
}

ResultCode timer_set(LineContext& ctx, std::uint16_t ticks) {
    TimerState& timer = ctx.timer;
    if (ticks == 0) {
        timer.timer_armed = 0;
        timer.timer_expired = 1;
        return platform_set_timer(timer.platform, *ctx.line.clock, IDLE_INTERVAL, TIMERPROC)
                   ? Er_NOERROR
                   : Er_TIMER;
    }
    // The product is 16 bits wide: above 6553 ticks the interval wraps around.
    const auto interval = static_cast<std::uint16_t>(ticks * TICK_MS);
    if (!platform_set_timer(timer.platform, *ctx.line.clock, interval, TIMERPROC)) {
        return Er_TIMER;
    }
    timer.timer_expired = 0;
    timer.timer_armed = 1;
    return Er_NOERROR;
}

ResultCode timer_stop(LineContext& ctx) {
    return platform_kill_timer(ctx.timer.platform) ? Er_NOERROR : Er_TIMER;
}

// Not disarmed here: a wait that ran out keeps ticking until the next timer_set replaces it, and
// every further tick only sets the flag again.
void TIMERPROC(TimerState& timer) {
    if (timer.timer_armed > 0) {
        timer.timer_expired = 1;
    }
}

Millis timer_due_in(LineContext& ctx) {
    return platform_timer_due_in(ctx.timer.platform, *ctx.line.clock);
}

void timer_fire_due(LineContext& ctx) {
    if (platform_timer_take_tick(ctx.timer.platform, *ctx.line.clock)) {
        ctx.timer.platform.callback(ctx.timer);
    }
}
