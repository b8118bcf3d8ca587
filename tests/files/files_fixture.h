#pragma once

#include <gtest/gtest.h>

#include <string>

#include "files/file_faults.h"
#include "files/names.h"
#include "files/transfer_files.h"
#include "serial/timer.h"
#include "tests/support/recording_frontend.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_context.h"
#include "tests/support/virtual_clock.h"

// A files test: a fresh directory, the recording front end over the virtual clock, and a transfer
// context of its own with its timer started.
class FilesFixture : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(timer_start(ctx), Er_NOERROR); }
    void TearDown() override { timer_stop(ctx); }

    // What follows (the next case of a table, the next command) gets a context of its own.
    void fresh_context() {
        timer_stop(ctx);
        ctx = test_context(front, clock);
        ASSERT_EQ(timer_start(ctx), Er_NOERROR);
    }

    // Names the file as the Send command does.
    ResultCode choose(const std::string& name) { return split_fname(ctx, dir / name); }

    VirtualClock clock;
    RecordingFrontend front{clock, nullptr};
    TempDir dir;
    TransferContext ctx = test_context(front, clock);
    // The parts of the context the tests look at most, by their own names.
    TransferFiles& transfer = ctx.transfer;
    FileFaults& file_faults = ctx.files.file_faults;
};
