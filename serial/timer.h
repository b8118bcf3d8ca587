#pragma once

#include <cstdint>

#include "base/result_code.h"
#include "clock.h"

// The one time-out timer of a transfer, counted in ticks of 10 ms.
inline constexpr unsigned TIMER_ID = 1;
inline constexpr std::uint16_t TICK_MS = 10;
inline constexpr std::uint16_t IDLE_INTERVAL = 65535;  // ms, the interval while no wait is armed

struct TimerState {
    std::uint8_t timer_armed = 0;
    std::uint8_t timer_expired = 1;
};
extern TimerState timer;

ResultCode timer_start();
ResultCode timer_set(std::uint16_t ticks);
ResultCode timer_stop();
void TIMERPROC();

// The platform timer under the flags: periodic, over the clock. dispatch_pending() fires it.
// Milliseconds until the running platform timer is due (0 when due now), or -1 with no timer.
Millis timer_due_in();
// Runs TIMERPROC once when the platform timer is due and schedules its next period.
void timer_fire_due();
