#pragma once

#include <cstdint>

#include "base/result_code.h"
#include "clock.h"
#include "platform_timer.h"

struct LineContext;

// The one time-out timer of a transfer, counted in ticks of 10 ms.
inline constexpr unsigned TIMER_ID = 1;
inline constexpr std::uint16_t TICK_MS = 10;
inline constexpr std::uint16_t IDLE_INTERVAL = 65535;  // ms, the interval while no wait is armed

struct TimerState {
    std::uint8_t timer_armed = 0;
    std::uint8_t timer_expired = 1;
    PlatformTimer platform;
};

ResultCode timer_start(LineContext& ctx);
ResultCode timer_set(LineContext& ctx, std::uint16_t ticks);
ResultCode timer_stop(LineContext& ctx);
void TIMERPROC(TimerState& timer);

// Milliseconds until the platform timer is due (0 when due now), or -1 with no timer.
Millis timer_due_in(LineContext& ctx);
// Runs TIMERPROC once when the platform timer is due and schedules its next period; only the
// transfer's dispatch (its waits and its looks at the port) calls it.
void timer_fire_due(LineContext& ctx);
