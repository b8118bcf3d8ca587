#include <gtest/gtest.h>
#include <unistd.h>

#include "base/log.h"
#include "tests/support/recording_fixture.h"

namespace {

using FrontendTest = RecordingFixture;

TEST_F(FrontendTest, LinesGoToTheInstalledFrontEndUntilItIsRemoved) {
    log_append("first");
    set_frontend(nullptr);
    log_append("second");
    EXPECT_EQ(recorder.log, std::vector<std::string>{"first"});
}

// Without a front end a wait must still end as soon as the port has bytes: a regression here
// shows as this test hanging for a minute.
TEST(QuietFrontendTest, AWaitEndsWhenThePortIsReadable) {
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    ASSERT_EQ(write(pipe_ends[1], "x", 1), 1);

    frontend().pump(60'000, pipe_ends[0]);

    close(pipe_ends[0]);
    close(pipe_ends[1]);
}

}  // namespace
