#include "protocol/state_trace.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "protocol/receive_buffer.h"
#include "tests/support/recording_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class StateTraceTest : public RecordingFixture {
  protected:
    void SetUp() override { ctx.tracing = true; }

    // One pass of a receive state as the driver runs it: entry trace, work, leave trace.
    void run_state(std::uint16_t own, std::uint16_t next, ResultCode result = Er_NOERROR) {
        trace_enter_state(ctx, own);
        trace_leave_state(ctx, own, next, result);
    }
};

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

TEST_F(StateTraceTest, AStateThatRepeatedKeepsShowingEqualsAfterOthersRan) {
    run_state(US5, US5);
    run_state(US5, US6);
    run_state(US6, US5);
    trace_enter_state(ctx, US5);
    EXPECT_THAT(recorder.log,
                ElementsAre(" <US5()", "=", " >US5();us=US6", " <US6()", " >US6();us=US5", "="));
}

TEST_F(StateTraceTest, ARepeatWithAnErrorIsALeaveNotARepeat) {
    run_state(US2, US2, Er_ABORT);
    trace_enter_state(ctx, US2);
    EXPECT_THAT(recorder.log, ElementsAre(" <US2()", " >US2();us=US2", ",er=90", " <US2()"));
}

// The repeats are remembered for the trace alone.
TEST_F(StateTraceTest, WithoutTheTraceWritesNothingAndRemembersNoState) {
    ctx.tracing = false;
    run_state(US2, US2);
    run_state(US2, US3);
    run_state(US1, UQ, Er_COMM);
    EXPECT_THAT(recorder.log, IsEmpty());
    EXPECT_EQ(ctx.receive.last_traced_state, UQ);
}

}  // namespace
