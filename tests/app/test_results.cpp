#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/results.h"
#include "base/cause.h"
#include "base/frontend.h"
#include "tests/support/recording_fixture.h"

namespace {

// The code is an int because the cases include values such as 100 and -1, which are cast to
// ResultCode only at the call.
struct LineCase {
    int code;
    const char* line;
};

// GoogleTest finds this function through the namespace of LineCase. Without it, a failure would
// print the raw bytes of the struct.
void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.code;
}

// Numbers are set to a width of two, so 1 becomes " 1", while 100 and -1 take the room they need.
// Code 0 is the exception: its line has no number and no colon.
const LineCase line_cases[] = {
    {0, "Communication Normal End."},
    {1, " 1 : Designated file not found."},
    {2, " 2 : File name entered in wrong format."},
    {3, " 3 : Number of records exceed 32767."},
    {4, " 4 : Field length is out of range."},
    {5, " 5 : Number of field length is out of range."},
    {6, " 6 : Record length is out of range."},
    {7, " 7 : Parameter mismatch."},
    {8, " 8 : Field length not found."},
    {9, " 9 : Option mismatch."},
    {51, "51 : Communication error."},
    {52, "52 : Communication error."},
    {53, "53 : Communication error."},
    {54, "54 : Communication error."},
    {55, "55 : Communication error."},
    {70, "70 : Illegal heading text format."},
    {71, "71 : Path not found."},
    {72, "72 : Disk memory full."},
    {73, "73 : No enough memories."},
    {74, "74 : Designated timers not available."},
    {75, "75 : Designated Port not available."},
    {90, "90 : Aborted by break key."},
    {99, "99 : General failure."},
    // Codes without a row keep the old spelling of the fallback message.
    {91, "91 : Genaral failure."},
    {100, "100 : Genaral failure."},
    {10, "10 : Genaral failure."},
    {-1, "-1 : Genaral failure."},
};

class ResultLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ResultLineTest, FormatsTheCodeWithItsMessage) {
    EXPECT_EQ(result_line(static_cast<ResultCode>(GetParam().code)), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(EveryCode, ResultLineTest, ::testing::ValuesIn(line_cases),
                         [](const auto& info) {
                             // Names of tests may not contain a minus sign, so -1 becomes minus_1.
                             const int code = info.param.code;
                             return code < 0 ? "minus_" + std::to_string(-code)
                                             : "code_" + std::to_string(code);
                         });

TEST(ResultTable, HoldsTheRowsInAscendingOrderForTheBinarySearch) {
    const auto table = result_table();
    // A new row has to be counted here, which is a reminder to add its line to line_cases too.
    ASSERT_EQ(table.size(), 22u);
    for (std::size_t k = 1; k < table.size(); ++k) {
        // Strictly less, so a code entered twice fails as well as one out of order.
        EXPECT_LT(table[k - 1].code, table[k].code) << "row " << k;
    }
}

using ReportResultTest = RecordingFixture;

TEST_F(ReportResultTest, WritesOneLineAndReturnsTheCode) {
    EXPECT_EQ(report_result({Er_RXRETRY, {}}, recorder), Er_RXRETRY);
    EXPECT_EQ(report_result({Er_NOERROR, {}}, recorder), Er_NOERROR);
    EXPECT_THAT(recorder.log,
                ::testing::ElementsAre("53 : Communication error.", "Communication Normal End."));
    EXPECT_FALSE(recorder.ran_out_of_memory);
}

// The causes a command takes for its outcome, as it takes them: the first one noted, and only
// for a failure.
TEST_F(ReportResultTest, TheFirstCauseNotedGoesBelowAFailuresLineOnly) {
    ctx.causes.note("/in/STOCK.FLD", "No space left on device");
    ctx.causes.note("/in/STOCK.DAT", "what the clean-up met afterwards");
    report_result({Er_PATH, ctx.causes.take(true)}, recorder);
    ctx.causes.note("/in/STOCK.DAT", "noted, but the command succeeded");
    report_result({Er_NOERROR, ctx.causes.take(false)}, recorder);
    report_result({Er_PATH, ctx.causes.take(true)}, recorder);

    EXPECT_THAT(recorder.log,
                ::testing::ElementsAre("71 : Path not found.", "Communication Normal End.",
                                       "71 : Path not found."));
    EXPECT_THAT(recorder.causes, ::testing::ElementsAre("/in/STOCK.FLD: No space left on device"));
    EXPECT_EQ(cause_text({"COM1", "busy", "close the other program"}),
              "COM1: busy; close the other program");
}

// A question that was cancelled ends its command without a result line, but what made the
// question impossible to ask is still told.
TEST_F(ReportResultTest, ACancelledCommandTellsItsCausesWithoutALine) {
    ctx.causes.note("STOCK.DAT", "no one can be asked for its field lengths");
    EXPECT_EQ(report_result({Er_CANCEL, ctx.causes.take(true)}, recorder), Er_CANCEL);

    EXPECT_TRUE(recorder.log.empty());
    EXPECT_THAT(recorder.causes,
                ::testing::ElementsAre("STOCK.DAT: no one can be asked for its field lengths"));
}

TEST_F(ReportResultTest, LackOfMemoryEndsTheProgramInsteadOfWritingALine) {
    EXPECT_EQ(report_result({Er_NOMEMORY, {}}, recorder), Er_NOMEMORY);
    EXPECT_TRUE(recorder.ran_out_of_memory);
    EXPECT_TRUE(recorder.log.empty());
}

// The front end of a context that was given none.
TEST(ReportResultDeathTest, WithTheQuietFrontEndLackOfMemoryStillEndsTheProgram) {
    EXPECT_EXIT(report_result({Er_NOMEMORY, {}}, quiet_frontend()),
                ::testing::ExitedWithCode(EXIT_FAILURE), "Out of memory.To be terminated.");
}

}  // namespace
