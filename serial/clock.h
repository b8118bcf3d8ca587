#pragma once

#include <cstdint>

// Milliseconds of a monotonic clock. A transfer reads the clock it was given; tests give it a
// virtual one, so that a 30-second time-out runs in microseconds.
using Millis = std::int64_t;

class Clock {
  public:
    virtual ~Clock() = default;
    virtual Millis now() = 0;
};

// The system's monotonic clock.
Clock& monotonic_clock();
