#pragma once

#include <cstdint>

#include "base/stop_request.h"
#include "program_run.h"
#include "serial/clock.h"

// What the wait for a program run after a transfer does with the stops asked for meanwhile: the
// first is passed on, and the program then has PROGRAM_STOP_GRACE_MS to end; once that is over,
// or at a second stop, it is killed. Its wait never sleeps past the grace.
class ProgramStop {
  public:
    enum class Action : std::uint8_t { none, pass_on, kill };

    ProgramStop(StopRequest& stop, Clock& clock) : stop_(stop), clock_(clock) {}

    // How long the wait may sleep before its next turn: wake_ms, or less while the grace runs.
    std::int64_t wait_ms(std::int64_t wake_ms);
    // After each of the wait's turns of the front end, with what it asked for: what to do to the
    // program now.
    Action after_turn(StopReason asked);
    ProgramKill killed() const { return killed_; }

  private:
    StopRequest& stop_;
    Clock& clock_;
    Millis kill_at_ = -1;  // once the stop is passed on
    ProgramKill killed_ = ProgramKill::none;
};
