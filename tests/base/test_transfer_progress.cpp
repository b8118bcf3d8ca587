/*
 * Checks the state trace and the progress counter that a transfer shows. A pass through a state
 * calls trace_enter_state and then trace_leave_state, and what is written depends on what earlier
 * passes left in the shared progress record. The counter works in the same way: the text shown
 * last is kept there, so that the front end can erase it before the next one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

#include "base/transfer_progress.h"
#include "tests/support/recording_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The numbers are what the trace receives, and it writes them as names: 2 appears in the log as
// US3.
enum ReceiveState : std::uint16_t { US1 = 0, US2 = 1, US3 = 2, US5 = 4, US6 = 5, UQ = 10 };

// One pass of a receive state as the driver runs it: entry trace, work, leave trace.
void run_state(std::uint16_t own, std::uint16_t next, ResultCode result = Er_NOERROR) {
    trace_enter_state(own);
    trace_leave_state(own, next, result);
}

class StateTraceTest : public RecordingFixture {
  protected:
    void SetUp() override {
        RecordingFixture::SetUp();
        // Set after the base's own set-up, so that nothing done there can put the level back.
        settings.verbose = 2;
    }
};

// A pass that stays in its state writes nothing when it leaves. The three passes therefore give
// the entry, one equals sign each for the second and third, and the leave line of the last.
TEST_F(StateTraceTest, APollingStateShowsOneEntryAndAnEqualsLinePerFurtherPass) {
    run_state(US2, US2);
    run_state(US2, US2);
    run_state(US2, US3);
    EXPECT_THAT(recorder.log, ElementsAre(" <US2()", "=", "=", " >US2();us=US3"));
}

TEST_F(StateTraceTest, AStateEndingWithAnErrorAddsTheResultLine) {
    run_state(US1, UQ, Er_COMM);
    EXPECT_THAT(recorder.log, ElementsAre(" <US1()", " >US1();us=UQ", ",er=51"));
}

// The mark of having repeated belongs to the state: US5 shows "=" on its return, although US6 ran
// in between.
TEST_F(StateTraceTest, AStateThatRepeatedKeepsShowingEqualsAfterOthersRan) {
    run_state(US5, US5);
    run_state(US5, US6);
    run_state(US6, US5);
    trace_enter_state(US5);
    EXPECT_THAT(recorder.log,
                ElementsAre(" <US5()", "=", " >US5();us=US6", " <US6()", " >US6();us=US5", "="));
}

// The next state is the same, but the error makes the pass a leave: its line and the result are
// written, and the next entry is shown in full instead of as "=".
TEST_F(StateTraceTest, ARepeatWithAnErrorIsALeaveNotARepeat) {
    run_state(US2, US2, Er_ABORT);
    trace_enter_state(US2);
    EXPECT_THAT(recorder.log, ElementsAre(" <US2()", " >US2();us=US2", ",er=90", " <US2()"));
}

class TracingOffTest : public RecordingFixture, public ::testing::WithParamInterface<int> {};

TEST_P(TracingOffTest, WritesNothingAndRemembersNoState) {
    settings.verbose = static_cast<std::uint16_t>(GetParam());
    run_state(US2, US2);
    run_state(US2, US3);
    run_state(US1, UQ, Er_COMM);
    EXPECT_THAT(recorder.log, IsEmpty());
    EXPECT_EQ(progress.last_traced_state, UQ);
}

// The value 3 shows that tracing is tied to the level 2 itself and isn't switched on by every
// level from 2 upwards.
INSTANTIATE_TEST_SUITE_P(VerboseLevels, TracingOffTest, ::testing::Values(0, 1, 3));

using ProgressTest = RecordingFixture;

TEST_F(ProgressTest, HandsTheFrontEndThePreviousTextToEraseAndTheNewOne) {
    show_progress(12, 340);
    show_progress(13, 340);
    EXPECT_THAT(recorder.progress_texts, ElementsAre("00012 / 00340", "00013 / 00340"));
    EXPECT_THAT(recorder.erased_progress_texts, ElementsAre("", "00012 / 00340"));
    EXPECT_STREQ(progress.progress_text, "00013 / 00340");
}

TEST_F(ProgressTest, TheWidestCounterFitsWhole) {
    // The longest text possible from a 16-bit and a 32-bit number: 5 + 3 + 11 = 19 characters, so
    // its storage needs 20 bytes with the closing zero.
    show_progress(65535, INT32_MIN);
    EXPECT_THAT(recorder.progress_texts, ElementsAre("65535 / -2147483648"));
}

TEST_F(ProgressTest, PressingAbortAgainChangesNothing) {
    abort_pressed();
    abort_pressed();
    EXPECT_EQ(progress.abort_request, Er_ABORT);
}

}  // namespace
