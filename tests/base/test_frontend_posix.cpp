#include <gtest/gtest.h>
#include <unistd.h>

#include "base/frontend.h"

namespace {

// Without a front end a wait must still end as soon as the port has bytes: a regression here
// shows as this test hanging for a minute.
TEST(QuietFrontendTest, AWaitEndsWhenThePortIsReadable) {
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    ASSERT_EQ(write(pipe_ends[1], "x", 1), 1);

    EXPECT_EQ(quiet_frontend().pump(60'000, pipe_ends[0]), StopReason::none);

    close(pipe_ends[0]);
    close(pipe_ends[1]);
}

}  // namespace
