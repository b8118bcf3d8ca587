#pragma once

#include <cstdint>

// Milliseconds of a monotonic clock. Tests install a virtual clock so that a 30-second time-out
// runs in microseconds.
using Millis = std::int64_t;

class Clock {
  public:
    virtual ~Clock() = default;
    virtual Millis now() = 0;
};

// nullptr restores the system's monotonic clock.
void set_clock(Clock* clock);
Millis clock_now();
