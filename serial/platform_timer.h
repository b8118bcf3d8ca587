#pragma once

#include <cstdint>

#include "clock.h"

struct TimerState;

// The periodic timer under the time-out timer, over the transfer's clock. It keeps the contract
// the time-out timer relies on: setting it again replaces the interval and restarts the count, and
// killing it tells whether it existed. Its callback runs only from timer_fire_due() (timer.h),
// that is from the transfer's own dispatch.
using TimerCallback = void (*)(TimerState& timer);

struct PlatformTimer {
    bool available = true;  // false: every set fails, as when the system has no timer left
    bool running = false;
    Millis interval = 0;
    Millis due = 0;
    TimerCallback callback = nullptr;
};

// false when no timer is available (the running timer, if any, is left as it was).
bool platform_set_timer(PlatformTimer& timer, Clock& clock, std::uint16_t interval_ms,
                        TimerCallback callback);
// true when a timer was running.
bool platform_kill_timer(PlatformTimer& timer);

// Milliseconds until the running timer is due (0 when due now), or -1 with no timer.
Millis platform_timer_due_in(const PlatformTimer& timer, Clock& clock);
// Whether a tick is due now; if so, the next period is scheduled.
bool platform_timer_take_tick(PlatformTimer& timer, Clock& clock);
