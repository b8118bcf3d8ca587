#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

// The console's progress line: the counter as the dialog shows it, a bar, records per second
// and the time left.
class ProgressMeter {
  public:
    using Clock = std::chrono::steady_clock;
    // A terminal gets about ten lines a second: more only cost bytes that no one reads.
    static constexpr std::chrono::milliseconds REDRAW_INTERVAL{100};

    void start(Clock::time_point now);
    // Whether the line of count is to be drawn: the first and the last always, the others no
    // sooner than REDRAW_INTERVAL after the line drawn last. A line said due counts as drawn.
    bool due(std::uint32_t count, std::int32_t total, Clock::time_point now);
    // The line for count of total records at the given time.
    std::string line(std::uint32_t count, std::int32_t total, Clock::time_point now) const;

  private:
    Clock::time_point started_{};
    std::optional<Clock::time_point> drawn_;
};
