/*
 * Answers clock_now() through one replaceable pointer that starts at the built-in steady clock; an
 * installed clock is not owned here and must outlive its use.
 */
#include "clock.h"

#include <chrono>

namespace {

class SteadyClock : public Clock {
  public:
    Millis now() override {
        const auto since_start = std::chrono::steady_clock::now().time_since_epoch();
        return std::chrono::duration_cast<std::chrono::milliseconds>(since_start).count();
    }
};

SteadyClock steady_clock;
Clock* current_clock = &steady_clock;

}  // namespace

void set_clock(Clock* clock) {
    current_clock = clock != nullptr ? clock : &steady_clock;
}

Millis clock_now() {
    return current_clock->now();
}
