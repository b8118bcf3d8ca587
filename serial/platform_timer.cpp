#include "platform_timer.h"

namespace {

// Like the system timers it stands for, the timer never runs faster than one tick: an interval
// that wrapped to 0 would otherwise be due at every dispatch and turn each wait into a busy loop.
constexpr Millis MINIMUM_INTERVAL = 10;

}  // namespace

bool platform_set_timer(PlatformTimer& timer, Clock& clock, std::uint16_t interval_ms,
                        TimerCallback callback) {
    if (!timer.available) {
        return false;
    }
    timer.running = true;
    timer.interval = interval_ms < MINIMUM_INTERVAL ? MINIMUM_INTERVAL : interval_ms;
    timer.due = clock.now() + timer.interval;
    timer.callback = callback;
    return true;
}

bool platform_kill_timer(PlatformTimer& timer) {
    const bool existed = timer.running;
    timer.running = false;
    return existed;
}

Millis platform_timer_due_in(const PlatformTimer& timer, Clock& clock) {
    if (!timer.running) {
        return -1;
    }
    const Millis left = timer.due - clock.now();
    return left > 0 ? left : 0;
}

bool platform_timer_take_tick(PlatformTimer& timer, Clock& clock) {
    if (!timer.running) {
        return false;
    }
    const Millis now = clock.now();
    if (now < timer.due) {
        return false;
    }
    // One tick per period, as the system posts one however late it is served; a dispatch that
    // came very late does not owe a burst of ticks.
    timer.due += timer.interval;
    if (timer.due <= now) {
        timer.due = now + timer.interval;
    }
    return true;
}
