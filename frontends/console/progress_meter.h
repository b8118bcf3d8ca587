#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// The console's progress line: the counter as the dialog shows it, a bar, records per second
// and the time left.
class ProgressMeter {
  public:
    using Clock = std::chrono::steady_clock;

    void start(Clock::time_point now);
    // The line for count of total records at the given time.
    std::string line(std::uint32_t count, std::int32_t total, Clock::time_point now) const;

  private:
    Clock::time_point started_{};
};
