#include "base/stop_request.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct StopCase {
    const char* name;
    std::vector<StopReason> asked;  // in this order
    StopReason reason;
    ResultCode result;
    bool ends_command;
};

void PrintTo(const StopCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr StopReason NONE = StopReason::none;
constexpr StopReason ABORT = StopReason::abort;
constexpr StopReason SIGNAL = StopReason::signal;
constexpr StopReason LIMIT = StopReason::time_limit;

class StopRequestTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopRequestTest, TellsTheWaitsTheResultAndTheCommandWhetherToGoOn) {
    const StopCase& c = GetParam();
    StopRequest stop;
    for (const StopReason why : c.asked) {
        stop.ask(why);
    }
    EXPECT_EQ(stop.reason, c.reason);
    EXPECT_EQ(stop.asked(), c.reason != StopReason::none);
    EXPECT_EQ(stop.result(), c.result);
    EXPECT_EQ(stop.ends_command(), c.ends_command);
}

INSTANTIATE_TEST_SUITE_P(
    Asks, StopRequestTest,
    ::testing::Values(
        StopCase{"nothing_asked", {}, NONE, Er_NOERROR, false},
        // Pressing Abort again changes nothing: the transfer still ends once, with 90.
        StopCase{"abort_pressed_twice", {ABORT, ABORT}, ABORT, Er_ABORT, true},
        StopCase{"stop_signal", {SIGNAL}, SIGNAL, Er_ABORT, true},
        // The time limit ends the one transfer as an abort does, but not what follows it.
        StopCase{"time_limit", {LIMIT}, LIMIT, Er_ABORT, false},
        StopCase{"abort_outranks_a_later_time_limit", {ABORT, LIMIT}, ABORT, Er_ABORT, true},
        StopCase{"abort_after_the_time_limit", {LIMIT, ABORT}, ABORT, Er_ABORT, true},
        StopCase{"signal_after_the_time_limit", {LIMIT, SIGNAL}, SIGNAL, Er_ABORT, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
