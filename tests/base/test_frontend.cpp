#include "base/frontend.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/base_context.h"
#include "base/log.h"
#include "tests/support/recording_frontend.h"
#include "tests/support/virtual_clock.h"

namespace {

// Every line goes to the front end of its own transfer; a context that was given none has the
// quiet one, which shows nothing.
TEST(FrontendTest, LinesGoToTheFrontEndOfTheirOwnTransferOnly) {
    VirtualClock clock;
    RecordingFrontend recorder{clock, nullptr};
    BaseContext shown;
    shown.frontend = &recorder;
    BaseContext unshown;
    EXPECT_EQ(unshown.frontend, &quiet_frontend());

    log_append(shown, "first");
    log_append(unshown, "second");

    EXPECT_EQ(recorder.log, std::vector<std::string>{"first"});
}

// Nobody can be asked for field lengths where nothing is shown.
TEST(QuietFrontendTest, AnswersNoQuestion) {
    Causes causes;
    EXPECT_EQ(quiet_frontend().ask_field_text({"ITEMS.DAT", "ITEMS.FLD"}, causes), std::nullopt);
    EXPECT_EQ(quiet_frontend().pump(0, -1), StopReason::none);
}

// A front end that keeps the default sleep_through: it tells each pump and stops as it is told.
class PumpCounting : public Frontend {
  public:
    struct Pump {
        std::int64_t wait_ms;
        int port_fd;
    };
    std::vector<Pump> pumps;
    StopReason stop = StopReason::none;

    StopReason pump(std::int64_t wait_ms, int port_fd) override {
        pumps.push_back({wait_ms, port_fd});
        return stop;
    }
    void log_line(std::string_view) override {}
    void cause_line(std::string_view) override {}
    void progress(std::string_view, std::string_view) override {}
    void window_title(std::string_view) override {}
    std::optional<std::string> ask_field_text(const FieldQuestion&, Causes&) override {
        return std::nullopt;
    }
    void out_of_memory() override {}
};

struct SleepCase {
    const char* name;
    std::int64_t micros;
    std::int64_t pumped_ms;  // the rest is slept without serving anything
    StopReason stop;         // what the pump tells
};

void PrintTo(const SleepCase& c, std::ostream* out) {
    *out << c.name;
}

class SleepThroughTest : public ::testing::TestWithParam<SleepCase> {};

TEST_P(SleepThroughTest, PumpsTheWholeMillisecondsWithoutThePortAndTellsItsStop) {
    const SleepCase& c = GetParam();
    PumpCounting front;
    front.stop = c.stop;

    EXPECT_EQ(front.sleep_through(c.micros), c.stop);

    ASSERT_EQ(front.pumps.size(), 1u);
    EXPECT_EQ(front.pumps[0].wait_ms, c.pumped_ms);
    EXPECT_EQ(front.pumps[0].port_fd, -1);
}

INSTANTIATE_TEST_SUITE_P(
    Sleeps, SleepThroughTest,
    ::testing::Values(SleepCase{"whole_milliseconds", 3000, 3, StopReason::none},
                      SleepCase{"with_a_rest", 2500, 2, StopReason::none},
                      SleepCase{"below_a_millisecond", 400, 0, StopReason::none},
                      SleepCase{"abort_pressed_meanwhile", 1700, 1, StopReason::abort},
                      SleepCase{"stop_signal_meanwhile", 50'000, 50, StopReason::signal}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
