#pragma once

#include <cstdint>

// The periodic timer under the time-out timer, over clock_now(). It keeps the contract the
// time-out timer relies on: setting it again replaces the interval and restarts the count, and
// killing it tells whether it existed. Its callback runs only from timer_fire_due() (timer.h),
// that is from the thread's own dispatch.
using TimerCallback = void (*)();

// false when no timer is available (the running timer, if any, is left as it was).
bool platform_set_timer(std::uint16_t interval_ms, TimerCallback callback);
// true when a timer was running.
bool platform_kill_timer();

// For tests: with false, every platform_set_timer fails as when the system has no timer left.
void set_platform_timer_available(bool available);
