#include "app/program_stop.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/virtual_clock.h"

namespace {

using Action = ProgramStop::Action;

// One turn of the wait for the program: time passes, the front end tells what it was asked.
struct Turn {
    Millis after_ms;
    StopReason asked;
    Action action;        // what the program is to be done then
    Millis may_sleep_ms;  // what the wait may sleep next, of 60 s
};

struct StopCase {
    const char* name;
    bool asked_before;  // the stop came before the program started
    std::vector<Turn> turns;
    ProgramKill killed;
};

void PrintTo(const StopCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr Millis WAKE = 60'000;
constexpr StopReason NONE = StopReason::none;
constexpr StopReason SIGNAL = StopReason::signal;

class ProgramStopTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(ProgramStopTest, PassesTheFirstStopOnAndKillsAfterTheGraceOrASecondStop) {
    VirtualClock clock;
    StopRequest stop;
    if (GetParam().asked_before) {
        stop.ask(SIGNAL);
    }
    ProgramStop stopping(stop, clock);
    EXPECT_EQ(stopping.wait_ms(WAKE), WAKE);
    for (std::size_t i = 0; i < GetParam().turns.size(); ++i) {
        const Turn& turn = GetParam().turns[i];
        SCOPED_TRACE("turn " + std::to_string(i));
        clock.advance(turn.after_ms);
        EXPECT_EQ(stopping.after_turn(turn.asked), turn.action);
        EXPECT_EQ(stopping.wait_ms(WAKE), turn.may_sleep_ms);
    }
    EXPECT_EQ(stopping.killed(), GetParam().killed);
}

INSTANTIATE_TEST_SUITE_P(
    Stops, ProgramStopTest,
    ::testing::Values(
        StopCase{"no_stop", false, {{WAKE, NONE, Action::none, WAKE}}, ProgramKill::none},
        StopCase{"ends_in_its_time",
                 false,
                 {{5, SIGNAL, Action::pass_on, PROGRAM_STOP_GRACE_MS},
                  {4'000, NONE, Action::none, PROGRAM_STOP_GRACE_MS - 4'000}},
                 ProgramKill::none},
        StopCase{"still_running_after_the_grace",
                 false,
                 {{5, SIGNAL, Action::pass_on, PROGRAM_STOP_GRACE_MS},
                  {PROGRAM_STOP_GRACE_MS - 1, NONE, Action::none, 1},
                  {1, NONE, Action::kill, WAKE},
                  {WAKE, SIGNAL, Action::none, WAKE}},
                 ProgramKill::grace_over},
        StopCase{"a_second_stop",
                 false,
                 {{5, SIGNAL, Action::pass_on, PROGRAM_STOP_GRACE_MS},
                  {300, SIGNAL, Action::kill, WAKE}},
                 ProgramKill::second_stop},
        StopCase{"asked_before_it_started",
                 true,
                 {{0, NONE, Action::pass_on, PROGRAM_STOP_GRACE_MS}},
                 ProgramKill::none}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
