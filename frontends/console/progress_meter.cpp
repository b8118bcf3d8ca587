/*
 * Decides when a progress line is due and formats it, using times that the caller passes in. Call
 * start before each transfer: the rate counts from it, and it makes the next line due at once.
 */
#include "progress_meter.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int BAR_WIDTH = 24;

}  // namespace

void ProgressMeter::start(Clock::time_point now) {
    started_ = now;
    drawn_.reset();
}

bool ProgressMeter::due(std::uint32_t count, std::int32_t total, Clock::time_point now) {
    // Widening keeps the unsigned count and signed total comparable; a total of 0 makes every call
    // count as last.
    const bool last = static_cast<std::int64_t>(count) >= total;
    if (drawn_ && !last && now - *drawn_ < REDRAW_INTERVAL) {
        return false;
    }
    drawn_ = now;
    return true;
}

std::string ProgressMeter::line(std::uint32_t count, std::int32_t total,
                                Clock::time_point now) const {
    // 50 of 200 records give 50 * 24 / 200 = 6 marks. The 64-bit product cannot overflow, and a
    // count beyond the total is held at a full bar.
    const std::int64_t filled = total > 0 ? std::int64_t{count} * BAR_WIDTH / total : 0;
    std::string bar(static_cast<std::size_t>(std::min<std::int64_t>(filled, BAR_WIDTH)), '#');
    bar.resize(BAR_WIDTH, ' ');

    const double seconds = std::chrono::duration<double>(now - started_).count();
    char text[128];
    if (count == 0 || seconds <= 0) {
        std::snprintf(text, sizeof text, "%05u / %05ld [%s]", static_cast<unsigned>(count),
                      static_cast<long>(total), bar.c_str());
        return text;
    }
    const double rate = count / seconds;
    // 50 of 200 records in 10 seconds make 5 a second, so 150 / 5 = 30 seconds are left, shown as
    // 0:30; adding 0.5 rounds to the nearest second.
    const long left =
        total > static_cast<std::int32_t>(count)
            ? static_cast<long>((total - static_cast<std::int32_t>(count)) / rate + 0.5)
            : 0;
    std::snprintf(text, sizeof text, "%05u / %05ld [%s] %.1f rec/s, %ld:%02ld left",
                  static_cast<unsigned>(count), static_cast<long>(total), bar.c_str(), rate,
                  left / 60, left % 60);
    return text;
}
