#include "platform_timer.h"

#include "clock.h"
#include "timer.h"

namespace {

// Like the system timers it stands for, the timer never runs faster than one tick: an interval
// that wrapped to 0 would otherwise be due at every dispatch and turn each wait into a busy loop.
constexpr Millis MINIMUM_INTERVAL = 10;

struct PlatformTimer {
    bool available = true;
    bool running = false;
    Millis interval = 0;
    Millis due = 0;
    TimerCallback callback = nullptr;
};
PlatformTimer platform_timer;

}  // namespace

bool platform_set_timer(std::uint16_t interval_ms, TimerCallback callback) {
    if (!platform_timer.available) {
        return false;
    }
    platform_timer.running = true;
    platform_timer.interval = interval_ms < MINIMUM_INTERVAL ? MINIMUM_INTERVAL : interval_ms;
    platform_timer.due = clock_now() + platform_timer.interval;
    platform_timer.callback = callback;
    return true;
}

bool platform_kill_timer() {
    const bool existed = platform_timer.running;
    platform_timer.running = false;
    return existed;
}

void set_platform_timer_available(bool available) {
    platform_timer.available = available;
}

Millis timer_due_in() {
    if (!platform_timer.running) {
        return -1;
    }
    const Millis left = platform_timer.due - clock_now();
    return left > 0 ? left : 0;
}

void timer_fire_due() {
    if (!platform_timer.running) {
        return;
    }
    const Millis now = clock_now();
    if (now < platform_timer.due) {
        return;
    }
    // One call per period, as the system posts one tick however late it is served; a dispatch
    // that came very late does not owe a burst of ticks.
    platform_timer.due += platform_timer.interval;
    if (platform_timer.due <= now) {
        platform_timer.due = now + platform_timer.interval;
    }
    platform_timer.callback();
}
