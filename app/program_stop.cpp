#include "program_stop.h"

#include <algorithm>

std::int64_t ProgramStop::wait_ms(std::int64_t wake_ms) {
    if (kill_at_ < 0 || killed_ != ProgramKill::none) {
        return wake_ms;
    }
    return std::clamp<std::int64_t>(kill_at_ - clock_.now(), 0, wake_ms);
}

ProgramStop::Action ProgramStop::after_turn(StopReason asked) {
    if (asked != StopReason::none) {
        stop_.ask(asked);
    }
    if (killed_ != ProgramKill::none) {
        return Action::none;
    }
    if (kill_at_ < 0) {
        if (!stop_.asked()) {
            return Action::none;
        }
        kill_at_ = clock_.now() + PROGRAM_STOP_GRACE_MS;
        return Action::pass_on;
    }
    if (asked != StopReason::none) {
        killed_ = ProgramKill::second_stop;
    } else if (clock_.now() >= kill_at_) {
        killed_ = ProgramKill::grace_over;
    } else {
        return Action::none;
    }
    return Action::kill;
}
