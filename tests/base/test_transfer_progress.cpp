#include "base/transfer_progress.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

#include "tests/support/recording_fixture.h"

namespace {

using ::testing::ElementsAre;

using ProgressTest = RecordingFixture;

TEST_F(ProgressTest, HandsTheFrontEndThePreviousTextToEraseAndTheNewOne) {
    show_progress(ctx, 12, 340);
    show_progress(ctx, 13, 340);
    EXPECT_THAT(recorder.progress_texts, ElementsAre("00012 / 00340", "00013 / 00340"));
    EXPECT_THAT(recorder.erased_progress_texts, ElementsAre("", "00012 / 00340"));
    EXPECT_EQ(counter_text(ctx.progress.count, ctx.progress.total), "00013 / 00340");
}

TEST_F(ProgressTest, TheWidestCounterFitsWhole) {
    show_progress(ctx, 65535, INT32_MIN);
    EXPECT_THAT(recorder.progress_texts, ElementsAre("65535 / -2147483648"));
}

}  // namespace
