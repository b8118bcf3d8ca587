#pragma once

#include <gtest/gtest.h>

#include "tests/support/recording_frontend.h"
#include "tests/support/test_context.h"
#include "tests/support/virtual_clock.h"

// A transfer context of its own for one test, with a recording front end and the virtual clock.
class RecordingFixture : public ::testing::Test {
  protected:
    VirtualClock clock;
    RecordingFrontend recorder{clock, nullptr};
    TransferContext ctx = test_context(recorder, clock);
};
