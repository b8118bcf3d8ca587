#include <gtest/gtest.h>

#include "app/transfer_options.h"

namespace {

struct VerboseCase {
    std::uint16_t verbose;
    bool traces;
};

class SettingsTraceTest : public ::testing::TestWithParam<VerboseCase> {};

// Only the one trace level of the settings file turns the trace on, for every transfer of the run.
TEST_P(SettingsTraceTest, OnlyTheTraceLevelTurnsTheTraceOn) {
    ProgramSettings values;
    values.verbose = GetParam().verbose;
    TransferOptions options;
    take_settings(options, values);
    EXPECT_EQ(options.tracing, GetParam().traces);
    EXPECT_EQ(make_context(options).tracing, GetParam().traces);
}

INSTANTIATE_TEST_SUITE_P(VerboseLevels, SettingsTraceTest,
                         ::testing::Values(VerboseCase{0, false}, VerboseCase{1, false},
                                           VerboseCase{2, true}, VerboseCase{3, false}));

// A command's transfers take the settings' ports, line and file mode, and nothing of one
// transfer's context reaches the next: each is made fresh from the options.
TEST(TransferOptions, EachContextIsFreshAndCarriesTheSettingsOfTheRun) {
    ProgramSettings values;
    values.comm.port_index = 2;
    values.comm.baud_rate = 9600;
    values.port_devices[2] = "/dev/ttyTEST";
    values.binary_file = 1;
    TransferOptions options;
    take_settings(options, values);

    TransferContext first = make_context(options);
    first.causes.note("what", "happened");
    first.abort_request.ask(StopReason::abort);
    first.progress.count = 7;
    const TransferContext second = make_context(options);

    EXPECT_EQ(second.line.chosen_device(), "/dev/ttyTEST");
    EXPECT_EQ(second.line.comm.baud_rate, 9600u);
    EXPECT_TRUE(second.files.binary);
    EXPECT_FALSE(second.causes.failure_noted());
    EXPECT_FALSE(second.abort_request.asked());
    EXPECT_EQ(second.progress.count, 0);
}

}  // namespace
