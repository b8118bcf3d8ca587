#pragma once

#include <gtest/gtest.h>

#include "files/transfer_files.h"
#include "protocol/receive_buffer.h"
#include "protocol/transfer_context.h"
#include "serial/port.h"
#include "serial/timer.h"
#include "tests/support/memory_port.h"
#include "tests/support/recording_frontend.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_context.h"
#include "tests/support/virtual_clock.h"

// A driver test: a fresh transfer context over the in-memory port, open at the built-in 19200
// baud, with its timer started, the virtual clock and the recording front end.
class LineFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(com_open(ctx), Er_NOERROR);
        ASSERT_EQ(timer_start(ctx), Er_NOERROR);
    }

    void TearDown() override {
        timer_stop(ctx);
        com_close(ctx);
    }

    VirtualClock clock;
    MemoryPort peer{clock};
    RecordingFrontend front{clock, &peer};
    TempDir dir;
    TransferContext ctx = test_context(front, clock, &peer);
    // The parts that the test bodies look at most.
    TransferFiles& transfer = ctx.transfer;
    ReceiveSide& receive = ctx.receive;
};
